#pragma once
// The files a desktop run writes as it goes, besides its shots: --audio-out, a headless run's
// --video-out, --record and --trace. They open before the host, in that order, and the first one
// that cannot be opened ends the start with its one line. While the run plays, a write that fails
// ends the run at its next check point. At the end the machine lets go of them first, so that
// nothing it does after can write into a closed one; then each closes, and what went wrong with
// it is said once (not again when it is what ended the run), the run's status then the output's.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>

#include "hardware/bios_keyboard.h"
#include "hardware/machine.h"
#include "host/headless/key_recorder.h"
#include "host/outputs/line_file.h"
#include "host/outputs/trace_writer.h"
#include "host/outputs/video/video_recorder.h"
#include "host/outputs/wav_capture.h"
#include "host/outputs/write_behind.h"

namespace vemko::host {

// What the command line asks a run to write.
struct OutputRequest {
  std::optional<std::filesystem::path> audio_out;
  std::optional<std::filesystem::path> video_out;
  int video_fps = 0;  // 0: the display's own rate
  std::optional<std::filesystem::path> record;
  std::optional<std::filesystem::path> trace;
  // A headless run writes its video here; the window records its own, once it is open, and only
  // the video's name is judged here.
  bool headless = false;
};

class RunOutputs {
 public:
  // Opens what `request` asks for and, for the trace, watches the machine's ports and CD-ROM
  // extension calls. Nothing when an output cannot be opened: its line is said on standard error
  // and `status` is the run's (2, or 1 for the key record).
  static std::unique_ptr<RunOutputs> open(const OutputRequest& request, hw::Machine& machine,
                                          int& status);

  // Whether an output takes the run's sound, or its pictures.
  bool takes_sound() const { return capture_ || video_; }
  bool takes_pictures() const { return static_cast<bool>(video_); }
  // The audio mixer's output, into the WAV capture and the video.
  void audio(std::span<const std::int16_t> stereo);
  // A headless run's video takes its frames up to `until_s`, before time moves there.
  void pictures_until(double until_s);
  // A key the program read, into the key record, at clock time `at_s`.
  void record_key(hw::BiosKey key, double at_s);
  // The window was closed at clock time `at_s`: the key record ends there, so that its replay
  // ends at the same moment.
  void record_end(double at_s);
  bool records_keys() const { return recorder_.has_value(); }

  // The window's recordings close among the outputs, where a headless run's video does; `stop`
  // says what went wrong with them.
  void close_with_the_video(std::function<std::optional<std::string>()> stop);

  // The end of the run: the machine lets go of every output (the audio mixer's output too), the
  // reason an end signal or a failed output gave becomes the status of a run that ended well,
  // and each output closes, its failure said unless it is `said`, the line the run ended with.
  void close(const std::string& said, int& status);

 private:
  RunOutputs(const OutputRequest& request, hw::Machine& machine);
  // What the key recorder wrote since the last call.
  std::string take_record_text();

  OutputRequest request_;
  hw::Machine& machine_;
  std::unique_ptr<WavCapture> capture_;
  // The window's capture is written behind, off the thread that holds the machine; a headless
  // run writes its own at once, its failure stopping it at the block that failed.
  std::unique_ptr<WriteBehind<std::int16_t>> capture_behind_;
  std::atomic<bool> capture_failed_ = false;
  std::unique_ptr<VideoRecorder> video_;
  std::function<std::optional<std::string>()> stop_window_recordings_;
  // The key record: the recorder's lines for each key, handed to the file written behind.
  std::unique_ptr<LineFile> record_file_;
  std::ostringstream record_text_;
  std::optional<KeyRecorder> recorder_;
  bool record_stopped_ = false;  // its failure has ended the run
  std::unique_ptr<TraceWriter> trace_;
};

}  // namespace vemko::host
