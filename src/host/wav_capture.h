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
  WavCapture(Passkey, sf_private_tag* file) : file_(file) {}
  // Closes the file.
  ~WavCapture();
  WavCapture(const WavCapture&) = delete;
  WavCapture& operator=(const WavCapture&) = delete;

  // Appends interleaved left, right frames: the audio mixer's output.
  void write(std::span<const std::int16_t> stereo);
  std::int64_t frames_written() const { return frames_written_; }
  // Whether a write has failed (for example a full disk); the file then ends where it failed.
  bool failed() const { return failed_; }

 private:
  sf_private_tag* file_;
  std::int64_t frames_written_ = 0;
  bool failed_ = false;
};

}  // namespace vemko::host
