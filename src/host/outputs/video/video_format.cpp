/*
 * Chooses container and codecs by looking at the file name alone, and words the refusal for a name
 * it does not know. The literals returned live as long as the program, so the views in VideoFormat
 * stay valid.
 */
#include "host/outputs/video/video_format.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace vemko::host {

std::optional<VideoFormat> video_format_for(const std::filesystem::path& path) {
  // A file named just ".mp4" has no extension by the library's rule and is refused; "RUN.MP4"
  // passes, lowercased below.
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".mp4") return VideoFormat{"mp4", "libx264", "aac", false};
  if (extension == ".webm") return VideoFormat{"webm", "libvpx-vp9", "libopus", false};
  if (extension == ".mkv") return VideoFormat{"matroska", "libx264rgb", "flac", true};
  return std::nullopt;
}

std::string refused_video_name(const std::filesystem::path& path) {
  return "the video output " + path.string() +
         " must end in .mp4 (H.264 and AAC), .webm (VP9 and Opus) or .mkv (H.264 in RGB "
         "and FLAC, lossless)";
}

}  // namespace vemko::host
