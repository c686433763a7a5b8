#pragma once
// A run as a video file (--video-out), written through the video module (host/video_module.h),
// which alone uses FFmpeg's libraries: the display's picture at every frame moment of the run's
// clock, and the audio mixer's output beside it, both timed from switch-on, so that they stay in
// step however the run's time passes.
//
// The picture as the window shows it: enlarged by a whole factor, pixel for pixel, to at least
// kVideoMinLines lines, then brought to the 4:3 frame by the window's rule
// (host/picture/window_layout.h), with no border. Graphics mode fills the frame exactly across (5 x
// 320); text mode the same way. A lossless video (.mkv) takes each pixel of the frame from the
// display pixel under its centre instead, with no filtering, so that the display's picture is all
// in it, exactly.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hardware/machine.h"
#include "host/picture/frame_render.h"

namespace vemko::host {

inline constexpr int kVideoMinLines = 960;
inline constexpr int kVideoWidth = 1600;
inline constexpr int kVideoHeight = 1200;

// The whole factor a frame of `frame_height` lines is first enlarged by: the least that gives at
// least kVideoMinLines.
int video_whole_factor(int frame_height);

class VideoRecorder {
 public:
  // Opens the file for the format its extension names (host/outputs/video/video_format.h), at `fps`
  // frames a second, or at the display's own rate when `fps` is 0. Nothing, and one line on why in
  // `error`, when it cannot.
  static std::unique_ptr<VideoRecorder> open(const std::filesystem::path& path, int fps,
                                             std::string& error);
  ~VideoRecorder();
  VideoRecorder(const VideoRecorder&) = delete;
  VideoRecorder& operator=(const VideoRecorder&) = delete;

  // The display as it is now, for every frame moment from the last one written up to (not
  // including) `until_s` on the machine's clock: nothing on the screen changes while time passes
  // in a wait, so the picture of its start stands for all of it.
  void frames_until(const hw::Machine& machine, double until_s);
  // One frame: the picture for frame number `index`, counted from the video's start. Numbers
  // must grow; a number left out is a frame dropped, which shows the picture before it longer.
  void picture(const IndexedFrame& frame, std::int64_t index);
  // The number of the first frame whose moment is at or after `seconds` from the video's start.
  std::int64_t frame_at(double seconds) const;
  // Appends interleaved left, right frames at 44100 Hz: the audio mixer's output.
  void audio(std::span<const std::int16_t> stereo);
  // Writes what the encoders still hold and closes the file. Nothing when everything was
  // written; else one line naming the file and what went wrong.
  std::optional<std::string> finish();

  // Whether a write has failed; the file then ends with the last part written before.
  bool failed() const { return !error_.empty(); }
  // The line of that failure; empty when nothing failed.
  const std::string& failure() const { return error_; }
  std::int64_t frames_written() const { return frames_written_; }
  const std::filesystem::path& path() const;

  struct State;
  explicit VideoRecorder(std::unique_ptr<State> state);

 private:
  // Converts the frame into the encoder's picture.
  void convert(const IndexedFrame& frame);
  // Gives the encoder its picture as frame `index`.
  void send(std::int64_t index);
  // Keeps the module's line on what went wrong, or one naming `what` when it gave none.
  void fail(const std::string& what);

  std::unique_ptr<State> state_;
  std::int64_t next_frame_ = 0;  // frames_until()'s next frame
  std::int64_t frames_written_ = 0;
  // What the encoder's picture was made from, to convert only a picture that changed: the
  // machine's picture source and displacement (frames_until), or the frame itself (picture).
  std::vector<std::uint8_t> last_source_;
  std::optional<Displacement> last_displacement_;
  std::optional<IndexedFrame> last_frame_;
  bool finished_ = false;
  std::string error_;
};

}  // namespace vemko::host
