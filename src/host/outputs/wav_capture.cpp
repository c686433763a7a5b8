/*
 * Writes blocks of samples to a WAV file through libsndfile and keeps the first failure as one
 * line. After it write() does nothing, but close() still releases the file, at the latest from the
 * destructor.
 */
#include "host/outputs/wav_capture.h"

#include <sndfile.h>

#include <cerrno>
#include <cstring>

#include "hardware/audio_source.h"

namespace vemko::host {

std::unique_ptr<WavCapture> WavCapture::open(const std::filesystem::path& path,
                                             std::string& error) {
  SF_INFO info{};
  info.samplerate = hw::kAudioRate_hz;
  info.channels = hw::kAudioChannels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    // With no handle to ask, libsndfile gives the error of the failed open.
    error = "cannot write the audio output " + path.string() + " (" + sf_strerror(nullptr) + ")";
    return nullptr;
  }
  sf_command(file, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
  return std::make_unique<WavCapture>(Passkey{}, file, path);
}

WavCapture::~WavCapture() { close(); }

void WavCapture::close() {
  if (file_ == nullptr) return;
  // Cleared so that fail() does not quote an error left by some earlier call; if it stays 0,
  // fail() uses general words.
  errno = 0;
  const int closed = sf_close(file_);
  // Makes a second close() do nothing.
  file_ = nullptr;
  if (closed != 0) fail(errno);
}

void WavCapture::fail(int error_number) {
  if (!failure_.empty()) return;
  failure_ = "cannot write the audio output " + path_.string() + ": " +
             (error_number != 0 ? std::strerror(error_number) : "the file cannot be written");
}

void WavCapture::write(std::span<const std::int16_t> stereo) {
  if (failed() || file_ == nullptr || stereo.empty()) return;
  const sf_count_t frames = static_cast<sf_count_t>(stereo.size() / hw::kAudioChannels);
  errno = 0;
  const sf_count_t written = sf_writef_short(file_, stereo.data(), frames);
  // A short write still counts the frames that went in.
  frames_written_ += written;
  if (written != frames) fail(errno);
}

}  // namespace vemko::host
