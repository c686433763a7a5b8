/*
 * Turns the run's clock into numbered frames and passes them, with the sound, to the encoder in
 * the loaded module. open() settles format, module and rate in a State, which the other methods
 * work through. Pictures come in by frames_until(), which works out the numbers itself, or by
 * picture(), which is told them; each remembers its own last picture, so one recorder is to be fed
 * by one of the two. The first failure stays in error_ and stops pictures and sound, and finish()
 * reports it.
 */
#include "host/outputs/video/video_recorder.h"

#include <algorithm>

#include "hardware/audio_source.h"
#include "hardware/vga.h"
#include "host/outputs/video/video_format.h"
#include "host/outputs/video/video_module.h"
#include "host/picture/window_layout.h"

namespace vemko::host {

namespace {

// The display's own rate as a fraction the codecs take: 70.086 Hz.
constexpr int kDisplayRateNum = 70086;
constexpr int kDisplayRateDen = 1000;

}  // namespace

int video_whole_factor(int frame_height) {
  // Guards the division below.
  if (frame_height <= 0) return 1;
  // Rounds up: 200 lines give 1159 / 200 = 5, so 1000 lines; 400 give 1359 / 400 = 3, so 1200.
  return std::max(1, (kVideoMinLines + frame_height - 1) / frame_height);
}

// The module's encoder for the file, which writes everything FFmpeg writes.
struct VideoRecorder::State {
  std::filesystem::path path;
  const VemkoVideoModule* module = nullptr;
  VemkoVideoEncoder* encoder = nullptr;
  int rate_num = 0;
  int rate_den = 1;

  // Runs after ~VideoRecorder() has called finish(), so the encoder is freed last. When open()
  // failed there is no encoder to close.
  ~State() {
    if (encoder) module->close(encoder);
  }
};

VideoRecorder::VideoRecorder(std::unique_ptr<State> state) : state_(std::move(state)) {}

VideoRecorder::~VideoRecorder() {
  // The result is lost here: a caller who wants to know of a failure calls finish() first.
  if (!finished_) finish();
}

std::unique_ptr<VideoRecorder> VideoRecorder::open(const std::filesystem::path& path, int fps,
                                                   std::string& error) {
  // A name of no known kind is refused before the module is looked for.
  const auto chosen = video_format_for(path);
  if (!chosen) {
    error = refused_video_name(path);
    return nullptr;
  }
  const VemkoVideoModule* module = video_module(error);
  if (!module) return nullptr;
  auto s = std::make_unique<State>();
  s->path = path;
  s->module = module;
  s->rate_num = fps > 0 ? fps : kDisplayRateNum;
  s->rate_den = fps > 0 ? 1 : kDisplayRateDen;
  // The module takes C strings, and a string_view promises no closing zero; these copies last
  // until its open() has returned.
  const std::string name = path.string(), container(chosen->container),
                    video_codec(chosen->video_codec), audio_codec(chosen->audio_codec);
  const VemkoVideoSettings settings{
      name.c_str(), container.c_str(), video_codec.c_str(), audio_codec.c_str(),     s->rate_num,
      s->rate_den,  kVideoWidth,       kVideoHeight,        chosen->lossless ? 1 : 0};
  char line[1024] = {};
  s->encoder = module->open(&settings, line, sizeof line);
  if (!s->encoder) {
    error = line;
    return nullptr;
  }
  return std::make_unique<VideoRecorder>(std::move(s));
}

void VideoRecorder::fail(const std::string& what) {
  // The first failure is the one reported; later ones are mostly its consequences.
  if (!error_.empty()) return;
  const char* said = state_->module->failure(state_->encoder);
  error_ = said != nullptr && *said != '\0'
               ? std::string(said)
               : "cannot write the video output " + state_->path.string() + " (" + what + ")";
}

const std::filesystem::path& VideoRecorder::path() const { return state_->path; }

std::int64_t VideoRecorder::frame_at(double seconds) const {
  const int num = state_->rate_num, den = state_->rate_den;
  // Frame n's moment: n / rate seconds from the start.
  const auto moment = [num, den](std::int64_t n) { return double(n) * den / num; };
  // Only a first guess, cut to a whole number; the loops then settle it against moment() itself,
  // so rounding cannot put it one frame off. At 30 frames a second, 0.05 s gives 1.5, so 1; frame
  // 1 is at 0.033 s, too early, and the answer is 2. A time before the start gives 0.
  std::int64_t n = std::max<std::int64_t>(0, std::int64_t(seconds * num / den));
  while (n > 0 && moment(n - 1) >= seconds) --n;
  while (moment(n) < seconds) ++n;
  return n;
}

void VideoRecorder::convert(const IndexedFrame& frame) {
  // The window's rule: the 4:3 rectangle of the frame.
  const WindowRect rect = frame_rect(kVideoWidth, kVideoHeight, frame.width, frame.height, true);
  // Only points into the frame's arrays, and frames_until() keeps no copy of the frame, so the
  // module must have taken what it needs when convert() returns.
  const VemkoVideoPicture picture{frame.width,
                                  frame.height,
                                  frame.pixels.data(),
                                  frame.palette[0].data(),
                                  frame.palette_size,
                                  video_whole_factor(frame.height),
                                  rect.x,
                                  rect.y,
                                  rect.width,
                                  rect.height};
  if (state_->module->convert(state_->encoder, &picture) != 0) fail("the picture");
}

void VideoRecorder::send(std::int64_t index) {
  if (state_->module->send(state_->encoder, index) != 0) return fail("the picture");
  // Counts repeated pictures too, but only those the module took; finish() tells an empty video by
  // it.
  ++frames_written_;
}

void VideoRecorder::frames_until(const hw::Machine& machine, double until_s) {
  if (failed() || finished_) return;
  const std::int64_t end = frame_at(until_s);
  // No frame moment has been reached since the last call, as happens with short steps of time.
  if (end <= next_frame_) return;
  // The same picture as the frame before needs no conversion: the encoder is given it again.
  const Displacement displacement = display_displacement(machine.vga());
  std::vector<std::uint8_t> source = picture_source(machine);
  // Compares what the picture is made from, so an unchanged display is not even rendered. The
  // first call finds no displacement kept and converts.
  if (!last_displacement_ || *last_displacement_ != displacement || source != last_source_) {
    last_source_ = std::move(source);
    last_displacement_ = displacement;
    convert(render_display(machine));
  }
  for (; next_frame_ < end && !failed(); ++next_frame_) send(next_frame_);
}

void VideoRecorder::picture(const IndexedFrame& frame, std::int64_t index) {
  if (failed() || finished_) return;
  const bool same = last_frame_ && last_frame_->width == frame.width &&
                    last_frame_->height == frame.height && last_frame_->pixels == frame.pixels &&
                    last_frame_->palette == frame.palette;
  if (!same) {
    last_frame_ = frame;
    convert(frame);
    // Without this the encoder would be sent a frame whose conversion had failed.
    if (failed()) return;
  }
  send(index);
}

void VideoRecorder::audio(std::span<const std::int16_t> stereo) {
  if (failed() || finished_) return;
  // Nothing is the end of the sound to the encoder: only finish() says that.
  if (stereo.size() < hw::kAudioChannels) return;
  // The module counts frames, not samples: 882 samples are 441 frames.
  if (state_->module->audio(state_->encoder, stereo.data(), stereo.size() / hw::kAudioChannels) !=
      0)
    fail("the sound");
}

std::optional<std::string> VideoRecorder::finish() {
  if (finished_) return failed() ? std::optional(error_) : std::nullopt;
  finished_ = true;
  // Called even after an earlier failure, so that the module can end the file; fail() then keeps
  // the earlier line.
  if (state_->module->finish(state_->encoder) != 0) fail("the end of the file");
  // A file with no picture plays in no player: it is not left behind as if it were a video.
  if (!failed() && frames_written_ == 0) {
    std::error_code ec;
    std::filesystem::remove(state_->path, ec);
    // Set directly, since the module reported no failure to ask about. Sound alone does not count
    // as a video.
    error_ = "the video output " + state_->path.string() +
             " got no frame, as no time passed while it recorded (in a key script only waits "
             "let time pass); it was removed";
  }
  return failed() ? std::optional(error_) : std::nullopt;
}

}  // namespace vemko::host
