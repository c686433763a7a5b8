#pragma once
// What a video file's name asks for: its extension chooses the container and the codecs. Plain
// logic, without the encoders, so that a name is judged before anything is opened.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vemko::host {

struct VideoFormat {
  std::string_view container;    // the muxer's name
  std::string_view video_codec;  // the encoder's name
  std::string_view audio_codec;
  // Every pixel and every sample kept as it is, for players who archive their runs.
  bool lossless = false;
};

// .mp4: H.264 and AAC; .webm: VP9 and Opus; .mkv: H.264's lossless coding of RGB and FLAC;
// nothing for any other extension.
std::optional<VideoFormat> video_format_for(const std::filesystem::path& path);

// Why a file of that name cannot be a video, one line for standard error.
std::string refused_video_name(const std::filesystem::path& path);

// The frame rates --video-fps takes besides the display's own.
inline constexpr int kVideoFpsChoices[] = {60, 30};

}  // namespace vemko::host
