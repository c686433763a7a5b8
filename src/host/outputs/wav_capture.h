#pragma once
// The audio output as a WAV file (--audio-out): 16-bit PCM, stereo, 44100 Hz, written with
// libsndfile. The header is brought up to date after every block, so a run that is cut short
// still leaves a file that plays.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

struct sf_private_tag;

namespace vemko::host {

class WavCapture {
 public:
  // Creates (or empties) the file; nothing and one line on why in `error` when it cannot.
  static std::unique_ptr<WavCapture> open(const std::filesystem::path& path, std::string& error);
  // Only open() makes one: the key is private.
  struct Passkey {
   private:
    friend class WavCapture;
    Passkey() = default;
  };
  WavCapture(Passkey, sf_private_tag* file, std::filesystem::path path)
      : file_(file), path_(std::move(path)) {}
  // Closes the file, if close() has not.
  ~WavCapture();
  WavCapture(const WavCapture&) = delete;
  WavCapture& operator=(const WavCapture&) = delete;

  // Appends interleaved left, right frames: the audio mixer's output.
  void write(std::span<const std::int16_t> stereo);
  std::int64_t frames_written() const { return frames_written_; }
  // Whether a write has failed (for example a full disk); the file then ends where it failed,
  // its header true to what it holds.
  bool failed() const { return !failure_.empty(); }
  // "cannot write the audio output PATH: REASON" once a write or the close has failed; else empty.
  const std::string& failure() const { return failure_; }
  // Brings the header up to date and closes the file.
  void close();

 private:
  void fail(int error_number);

  sf_private_tag* file_;
  std::filesystem::path path_;
  std::int64_t frames_written_ = 0;
  std::string failure_;
};

}  // namespace vemko::host
