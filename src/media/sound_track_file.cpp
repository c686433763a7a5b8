#include "media/sound_track_file.h"

#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "hardware/audio_source.h"

namespace vemko::media {

namespace {

constexpr int kChannels = 2;
// Input frames read from the file at a time while resampling.
constexpr sf_count_t kInputBlockFrames = 4096;
// How much input the resampler is given before a sector it seeks to, so that its filter is full
// of the signal by then: a tenth of a second.
constexpr int kWarmUpsPerSecond = 10;

struct SndfileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
struct SoxrDeleter {
  void operator()(soxr* resampler) const { soxr_delete(resampler); }
};
using Resampler = std::unique_ptr<soxr, SoxrDeleter>;

class SoundFile final : public TrackFile {
 public:
  SoundFile(const std::filesystem::path& path, std::unique_ptr<SNDFILE, SndfileCloser> file,
            const SF_INFO& info)
      : TrackFile(path),
        file_(std::move(file)),
        input_frames_(info.frames),
        channels_(info.channels),
        rate_hz_(info.samplerate),
        // Whole blocks of input and output frames that last exactly as long: where a seek may
        // start the resampler.
        block_input_frames_(rate_hz_ / std::gcd(rate_hz_, hw::kAudioRate_hz)),
        block_output_frames_(hw::kAudioRate_hz / std::gcd(rate_hz_, hw::kAudioRate_hz)),
        output_frames_((input_frames_ * hw::kAudioRate_hz + rate_hz_ - 1) / rate_hz_),
        decoded_(static_cast<std::size_t>(kInputBlockFrames * channels_)),
        stereo_(static_cast<std::size_t>(kInputBlockFrames * kChannels)) {}

  std::int64_t sectors() const override {
    return (output_frames_ + hw::kSectorFrames - 1) / hw::kSectorFrames;
  }

  void read(std::int64_t sector, std::span<float, hw::kSectorSamples> samples) override {
    std::fill(samples.begin(), samples.end(), 0.0f);
    if (sector < 0 || sector >= sectors()) return;
    reading_sector_ = sector;
    const std::int64_t frame = sector * hw::kSectorFrames;
    if (rate_hz_ == hw::kAudioRate_hz) {
      if (frame != next_frame_ && !seek_input(frame)) return;
      decode(samples.data(), std::min<sf_count_t>(hw::kSectorFrames, input_frames_ - frame));
      next_frame_ = frame + hw::kSectorFrames;
      return;
    }
    if ((frame != next_frame_ || !resampler_) && !restart_resampler(frame)) return;
    soxr_output(resampler_.get(), samples.data(), hw::kSectorFrames);
    next_frame_ = frame + hw::kSectorFrames;
  }

 private:
  bool seek_input(std::int64_t input_frame) {
    next_frame_ = -1;
    if (sf_seek(file_.get(), input_frame, SEEK_SET) < 0) {
      report_lost(reading_sector_);
      return false;
    }
    input_frame_ = input_frame;
    return true;
  }

  // Decodes `frames` frames at the input position into stereo `out`; a file that ends sooner
  // than it did when opened leaves the rest silent, and says so.
  std::int64_t decode(float* out, std::int64_t frames) {
    if (frames <= 0) return 0;
    const sf_count_t got =
        std::max<sf_count_t>(sf_readf_float(file_.get(), decoded_.data(), frames), 0);
    if (got < frames) report_lost(reading_sector_);
    input_frame_ += got;
    for (sf_count_t f = 0; f < got; ++f) {
      const auto at = static_cast<std::size_t>(f * channels_);
      out[2 * f] = decoded_[at];
      out[2 * f + 1] = decoded_[channels_ == 2 ? at + 1 : at];
    }
    return got;
  }

  static std::size_t feed(void* state, soxr_in_t* data, std::size_t requested_frames) {
    auto& self = *static_cast<SoundFile*>(state);
    const std::int64_t frames =
        std::min<std::int64_t>({static_cast<std::int64_t>(requested_frames), kInputBlockFrames,
                                self.input_frames_ - self.input_frame_});
    *data = self.stereo_.data();
    return static_cast<std::size_t>(self.decode(self.stereo_.data(), frames));
  }

  // Starts the resampler on a block boundary before `output_frame`, and runs it up to there.
  bool restart_resampler(std::int64_t output_frame) {
    const std::int64_t wanted_input =
        output_frame * rate_hz_ / hw::kAudioRate_hz - rate_hz_ / kWarmUpsPerSecond;
    const std::int64_t block = std::max<std::int64_t>(wanted_input, 0) / block_input_frames_;
    resampler_.reset();
    if (!seek_input(block * block_input_frames_)) return false;
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    resampler_.reset(
        soxr_create(rate_hz_, hw::kAudioRate_hz, kChannels, &error, &io, &quality, &runtime));
    if (error != nullptr || !resampler_ ||
        soxr_set_input_fn(resampler_.get(), &SoundFile::feed, this,
                          static_cast<std::size_t>(kInputBlockFrames)) != nullptr) {
      resampler_.reset();
      return false;
    }
    std::int64_t skip = output_frame - block * block_output_frames_;
    std::vector<float> discarded(static_cast<std::size_t>(hw::kSectorSamples));
    while (skip > 0) {
      const std::size_t got =
          soxr_output(resampler_.get(), discarded.data(),
                      static_cast<std::size_t>(std::min<std::int64_t>(skip, hw::kSectorFrames)));
      if (got == 0) break;
      skip -= static_cast<std::int64_t>(got);
    }
    return true;
  }

  std::unique_ptr<SNDFILE, SndfileCloser> file_;
  std::int64_t input_frames_;
  int channels_;
  int rate_hz_;
  std::int64_t block_input_frames_;
  std::int64_t block_output_frames_;
  std::int64_t output_frames_;
  std::vector<float> decoded_;  // as the file holds its frames
  std::vector<float> stereo_;   // the resampler's input
  Resampler resampler_;
  std::int64_t input_frame_ = 0;
  std::int64_t next_frame_ = 0;  // the output frame that follows the last sector read
  std::int64_t reading_sector_ = 0;
};

}  // namespace

TrackFileOpening open_sound_track_file(const std::filesystem::path& path) {
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file) {
    return {nullptr, "the track file " + quoted_path(path) +
                         " cannot be read as audio: " + sf_strerror(nullptr)};
  }
  if (info.channels != 1 && info.channels != 2) {
    return {nullptr, "the track file " + quoted_path(path) + " has " +
                         std::to_string(info.channels) +
                         " channels; disc audio must be mono or stereo"};
  }
  if (info.samplerate <= 0) {
    return {nullptr, "the track file " + quoted_path(path) + " has no sample rate"};
  }
  return {std::make_unique<SoundFile>(path, std::move(file), info), {}};
}

}  // namespace vemko::media
