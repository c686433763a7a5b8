#include "host/outputs/video/video_recorder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

#include "hardware/audio_source.h"
#include "hardware/vga.h"
#include "host/outputs/video/video_format.h"
#include "host/picture/window_layout.h"

namespace vemko::host {

namespace {

std::string av_text(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The display's own rate as a fraction the codecs take: 70.086 Hz.
constexpr AVRational kDisplayRate{70086, 1000};

struct CodecDeleter {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwrDeleter {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
struct FifoDeleter {
  void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};
struct SwsDeleter {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};

}  // namespace

int video_whole_factor(int frame_height) {
  if (frame_height <= 0) return 1;
  return std::max(1, (kVideoMinLines + frame_height - 1) / frame_height);
}

struct VideoRecorder::State {
  std::filesystem::path path;
  AVFormatContext* format = nullptr;
  bool header_written = false;
  AVRational rate{};
  std::unique_ptr<AVCodecContext, CodecDeleter> video;
  std::unique_ptr<AVCodecContext, CodecDeleter> sound;
  AVStream* video_stream = nullptr;
  AVStream* audio_stream = nullptr;
  std::unique_ptr<AVFrame, FrameDeleter> picture;  // the frame in the codec's pixels
  std::unique_ptr<AVFrame, FrameDeleter> samples;  // one audio frame for the codec
  std::unique_ptr<AVPacket, PacketDeleter> packet;
  std::unique_ptr<SwrContext, SwrDeleter> resampler;
  std::unique_ptr<AVAudioFifo, FifoDeleter> fifo;
  std::int64_t audio_pts = 0;
  // How much of the file was written out whole: where a failed write leaves it cut back to.
  std::int64_t whole_bytes = 0;
  // The two steps of the picture: pixel for pixel by the whole factor, then to the frame.
  std::unique_ptr<SwsContext, SwsDeleter> enlarge;
  std::unique_ptr<SwsContext, SwsDeleter> fit;
  int enlarge_from_w = 0, enlarge_from_h = 0;
  std::vector<std::uint8_t> enlarged;  // BGRA at the whole factor
  int enlarged_w = 0, enlarged_h = 0;

  ~State() {
    if (format) {
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }
};

VideoRecorder::VideoRecorder(std::unique_ptr<State> state) : state_(std::move(state)) {}

VideoRecorder::~VideoRecorder() {
  if (!finished_) finish();
}

std::unique_ptr<VideoRecorder> VideoRecorder::open(const std::filesystem::path& path, int fps,
                                                   std::string& error) {
  // The encoders' own reports (settings, statistics) would fill standard error; their errors
  // come back as codes, which become the one line of a failure.
  av_log_set_level(AV_LOG_QUIET);
  const auto chosen = video_format_for(path);
  if (!chosen) {
    error = refused_video_name(path);
    return nullptr;
  }
  const std::string name = path.string();
  const auto failed = [&](const std::string& what, int code = 0) {
    error = "cannot write the video output " + name + " (" + what +
            (code < 0 ? ": " + av_text(code) : std::string()) + ")";
    return nullptr;
  };
  auto s = std::make_unique<State>();
  s->path = path;
  s->rate = fps > 0 ? AVRational{fps, 1} : kDisplayRate;
  const std::string container(chosen->container);
  int code = avformat_alloc_output_context2(&s->format, nullptr, container.c_str(), name.c_str());
  if (code < 0 || !s->format) return failed("no " + container + " muxer", code);

  const AVCodec* video_codec =
      avcodec_find_encoder_by_name(std::string(chosen->video_codec).c_str());
  if (!video_codec) return failed("no " + std::string(chosen->video_codec) + " encoder");
  const AVCodec* audio_codec =
      avcodec_find_encoder_by_name(std::string(chosen->audio_codec).c_str());
  if (!audio_codec) return failed("no " + std::string(chosen->audio_codec) + " encoder");

  // The picture.
  s->video.reset(avcodec_alloc_context3(video_codec));
  AVCodecContext* v = s->video.get();
  v->width = kVideoWidth;
  v->height = kVideoHeight;
  v->pix_fmt = AV_PIX_FMT_YUV420P;
  v->time_base = av_inv_q(s->rate);
  v->framerate = s->rate;
  v->sample_aspect_ratio = {1, 1};
  // A key frame every two seconds: each starts a part of the file that plays on its own.
  v->gop_size = 2 * (s->rate.num + s->rate.den - 1) / s->rate.den;
  v->thread_count = 0;
  if (s->format->oformat->flags & AVFMT_GLOBALHEADER) v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* video_options = nullptr;
  if (container == "mp4") {
    av_dict_set(&video_options, "preset", "superfast", 0);
    av_dict_set(&video_options, "crf", "18", 0);
  } else {
    av_dict_set(&video_options, "deadline", "realtime", 0);
    av_dict_set(&video_options, "cpu-used", "8", 0);
    av_dict_set(&video_options, "row-mt", "1", 0);
    av_dict_set(&video_options, "tile-columns", "2", 0);
    av_dict_set(&video_options, "lag-in-frames", "0", 0);
    v->thread_count = 8;
    av_dict_set(&video_options, "crf", "24", 0);
    v->bit_rate = 0;
  }
  code = avcodec_open2(v, video_codec, &video_options);
  av_dict_free(&video_options);
  if (code < 0) return failed("the video encoder", code);

  // The sound: Opus only takes 48000 Hz, AAC the mixer's own rate.
  s->sound.reset(avcodec_alloc_context3(audio_codec));
  AVCodecContext* a = s->sound.get();
  a->sample_rate = container == "webm" ? 48000 : hw::kAudioRate_hz;
  av_channel_layout_default(&a->ch_layout, hw::kAudioChannels);
  a->sample_fmt = audio_codec->sample_fmts ? audio_codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
  a->bit_rate = 160000;
  a->time_base = {1, a->sample_rate};
  if (s->format->oformat->flags & AVFMT_GLOBALHEADER) a->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  code = avcodec_open2(a, audio_codec, nullptr);
  if (code < 0) return failed("the audio encoder", code);

  s->video_stream = avformat_new_stream(s->format, nullptr);
  s->audio_stream = avformat_new_stream(s->format, nullptr);
  if (!s->video_stream || !s->audio_stream) return failed("no streams");
  avcodec_parameters_from_context(s->video_stream->codecpar, v);
  s->video_stream->time_base = v->time_base;
  s->video_stream->avg_frame_rate = s->rate;
  s->video_stream->sample_aspect_ratio = v->sample_aspect_ratio;
  avcodec_parameters_from_context(s->audio_stream->codecpar, a);
  s->audio_stream->time_base = a->time_base;

  AVChannelLayout in_layout;
  av_channel_layout_default(&in_layout, hw::kAudioChannels);
  SwrContext* swr = nullptr;
  code = swr_alloc_set_opts2(&swr, &a->ch_layout, a->sample_fmt, a->sample_rate, &in_layout,
                             AV_SAMPLE_FMT_S16, hw::kAudioRate_hz, 0, nullptr);
  s->resampler.reset(swr);
  if (code < 0 || (code = swr_init(swr)) < 0) return failed("the resampler", code);
  s->fifo.reset(av_audio_fifo_alloc(a->sample_fmt, hw::kAudioChannels, 4096));

  s->picture.reset(av_frame_alloc());
  s->picture->format = v->pix_fmt;
  s->picture->width = v->width;
  s->picture->height = v->height;
  if ((code = av_frame_get_buffer(s->picture.get(), 0)) < 0) return failed("memory", code);
  s->samples.reset(av_frame_alloc());
  s->packet.reset(av_packet_alloc());

  code = avio_open(&s->format->pb, name.c_str(), AVIO_FLAG_WRITE);
  if (code < 0) return failed("cannot create it", code);
  AVDictionary* muxer_options = nullptr;
  // Fragments, each written out at its key frame: a run cut short (a full disk, a crash) still
  // leaves a file that plays up to its last fragment.
  if (container == "mp4")
    av_dict_set(&muxer_options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
  av_dict_set(&muxer_options, "flush_packets", "1", 0);
  code = avformat_write_header(s->format, &muxer_options);
  av_dict_free(&muxer_options);
  if (code < 0) return failed("its header", code);
  s->header_written = true;
  s->whole_bytes = avio_tell(s->format->pb);
  return std::make_unique<VideoRecorder>(std::move(s));
}

void VideoRecorder::fail(const std::string& what, int code) {
  if (!error_.empty()) return;
  // What a write that failed half way left at the end is no part of a playable file.
  if (state_->format->pb) {
    avio_closep(&state_->format->pb);
    std::error_code ec;
    if (std::filesystem::is_regular_file(state_->path, ec))
      std::filesystem::resize_file(state_->path, std::uintmax_t(state_->whole_bytes), ec);
  }
  error_ = "cannot write the video output " + state_->path.string() + " (" + what +
           (code < 0 ? ": " + av_text(code) : std::string()) + ")";
}

namespace {

// Sends one frame (nothing: the end) and writes every packet the encoder gives back.
int encode(AVFormatContext* format, AVCodecContext* codec, AVStream* stream, AVPacket* packet,
           const AVFrame* frame) {
  int code = avcodec_send_frame(codec, frame);
  if (code < 0) return code;
  for (;;) {
    code = avcodec_receive_packet(codec, packet);
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return 0;
    if (code < 0) return code;
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    code = av_interleaved_write_frame(format, packet);
    if (code < 0) return code;
    if (format->pb && format->pb->error < 0) return format->pb->error;
  }
}

}  // namespace

const std::filesystem::path& VideoRecorder::path() const { return state_->path; }

std::int64_t VideoRecorder::frame_at(double seconds) const {
  const AVRational rate = state_->rate;
  // Frame n's moment: n / rate seconds from the start.
  const auto moment = [rate](std::int64_t n) { return double(n) * rate.den / rate.num; };
  std::int64_t n = std::max<std::int64_t>(0, std::int64_t(seconds * rate.num / rate.den));
  while (n > 0 && moment(n - 1) >= seconds) --n;
  while (moment(n) < seconds) ++n;
  return n;
}

void VideoRecorder::convert(const IndexedFrame& frame) {
  State& s = *state_;
  const int factor = video_whole_factor(frame.height);
  if (frame.width != s.enlarge_from_w || frame.height != s.enlarge_from_h) {
    s.enlarge_from_w = frame.width;
    s.enlarge_from_h = frame.height;
    s.enlarged_w = frame.width * factor;
    s.enlarged_h = frame.height * factor;
    s.enlarged.assign(std::size_t(s.enlarged_w) * s.enlarged_h * 4, 0);
    s.enlarge.reset(sws_getContext(frame.width, frame.height, AV_PIX_FMT_PAL8, s.enlarged_w,
                                   s.enlarged_h, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr,
                                   nullptr));
    // The window's rule: the 4:3 rectangle of the frame, reached by linear filtering.
    const WindowRect rect = frame_rect(kVideoWidth, kVideoHeight, frame.width, frame.height, true);
    s.fit.reset(sws_getContext(s.enlarged_w, s.enlarged_h, AV_PIX_FMT_BGRA, rect.width, rect.height,
                               AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
  }
  if (!s.enlarge || !s.fit) return fail("no picture scaler", 0);

  // swscale's palette: 256 entries of native 32-bit ARGB.
  std::uint32_t palette[256] = {};
  for (int i = 0; i < frame.palette_size; ++i) {
    const auto& rgb = frame.palette[i];
    palette[i] = 0xFF000000u | (std::uint32_t{rgb[0]} << 16) | (std::uint32_t{rgb[1]} << 8) |
                 std::uint32_t{rgb[2]};
  }
  const std::uint8_t* in[4] = {frame.pixels.data(), reinterpret_cast<std::uint8_t*>(palette),
                               nullptr, nullptr};
  const int in_stride[4] = {frame.width, 0, 0, 0};
  std::uint8_t* big[4] = {s.enlarged.data(), nullptr, nullptr, nullptr};
  const int big_stride[4] = {s.enlarged_w * 4, 0, 0, 0};
  sws_scale(s.enlarge.get(), in, in_stride, 0, frame.height, big, big_stride);

  // The encoder may still hold the picture before: it gets a new one then.
  int code = av_frame_make_writable(s.picture.get());
  if (code < 0) return fail("memory", code);
  const std::uint8_t* big_in[4] = {s.enlarged.data(), nullptr, nullptr, nullptr};
  sws_scale(s.fit.get(), big_in, big_stride, 0, s.enlarged_h, s.picture->data, s.picture->linesize);
}

void VideoRecorder::send(std::int64_t index) {
  State& s = *state_;
  s.picture->pts = index;
  const int code = encode(s.format, s.video.get(), s.video_stream, s.packet.get(), s.picture.get());
  if (code < 0) return fail("the picture", code);
  s.whole_bytes = avio_tell(s.format->pb);
  ++frames_written_;
}

void VideoRecorder::frames_until(const hw::Machine& machine, double until_s) {
  if (failed() || finished_) return;
  const std::int64_t end = frame_at(until_s);
  if (end <= next_frame_) return;
  // The same picture as the frame before needs no conversion: the encoder is given it again.
  const Displacement displacement = display_displacement(machine.vga());
  std::vector<std::uint8_t> source = picture_source(machine);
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
    if (failed()) return;
  }
  send(index);
}

void VideoRecorder::audio(std::span<const std::int16_t> stereo) {
  if (failed() || finished_) return;
  State& s = *state_;
  AVCodecContext* a = s.sound.get();
  const int in_frames = int(stereo.size() / hw::kAudioChannels);
  // With nothing in: what the resampler still holds (the end).
  const int room = swr_get_out_samples(s.resampler.get(), in_frames);
  if (room > 0) {
    std::uint8_t** out = nullptr;
    int code = av_samples_alloc_array_and_samples(&out, nullptr, hw::kAudioChannels, room,
                                                  a->sample_fmt, 0);
    if (code < 0) return fail("memory", code);
    const std::uint8_t* in[1] = {reinterpret_cast<const std::uint8_t*>(stereo.data())};
    const int got =
        swr_convert(s.resampler.get(), out, room, in_frames > 0 ? in : nullptr, in_frames);
    if (got > 0) av_audio_fifo_write(s.fifo.get(), reinterpret_cast<void**>(out), got);
    av_freep(&out[0]);
    av_freep(&out);
    if (got < 0) return fail("the sound", got);
  }
  const bool end = in_frames == 0;
  const int frame_size = a->frame_size > 0 ? a->frame_size : 1024;
  while (av_audio_fifo_size(s.fifo.get()) >= frame_size ||
         (end && av_audio_fifo_size(s.fifo.get()) > 0)) {
    const int n = std::min(frame_size, av_audio_fifo_size(s.fifo.get()));
    AVFrame* f = s.samples.get();
    av_frame_unref(f);
    f->nb_samples = (n < frame_size && !(a->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) &&
                     !(a->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE))
                        ? frame_size
                        : n;
    f->format = a->sample_fmt;
    f->sample_rate = a->sample_rate;
    av_channel_layout_copy(&f->ch_layout, &a->ch_layout);
    int code = av_frame_get_buffer(f, 0);
    if (code < 0) return fail("memory", code);
    av_samples_set_silence(f->data, 0, f->nb_samples, hw::kAudioChannels, a->sample_fmt);
    av_audio_fifo_read(s.fifo.get(), reinterpret_cast<void**>(f->data), n);
    f->pts = s.audio_pts;
    s.audio_pts += n;
    code = encode(s.format, a, s.audio_stream, s.packet.get(), f);
    if (code < 0) return fail("the sound", code);
    s.whole_bytes = avio_tell(s.format->pb);
  }
}

std::optional<std::string> VideoRecorder::finish() {
  if (finished_) return failed() ? std::optional(error_) : std::nullopt;
  State& s = *state_;
  if (!failed()) audio({});
  finished_ = true;
  if (!failed()) {
    int code = encode(s.format, s.video.get(), s.video_stream, s.packet.get(), nullptr);
    if (code >= 0) code = encode(s.format, s.sound.get(), s.audio_stream, s.packet.get(), nullptr);
    if (code < 0) fail("the end of the file", code);
  }
  if (s.header_written && !failed()) {
    const int code = av_write_trailer(s.format);
    if (code < 0) fail("the end of the file", code);
  }
  if (s.format->pb) {
    avio_flush(s.format->pb);
    if (s.format->pb->error < 0) fail("the file", s.format->pb->error);
    const int code = avio_closep(&s.format->pb);
    if (code < 0) fail("closing it", code);
  }
  // A file with no picture plays in no player: it is not left behind as if it were a video.
  if (!failed() && frames_written_ == 0) {
    std::error_code ec;
    std::filesystem::remove(s.path, ec);
    error_ = "the video output " + s.path.string() +
             " got no frame, as no time passed while it recorded (in a key script only waits "
             "let time pass); it was removed";
  }
  return failed() ? std::optional(error_) : std::nullopt;
}

}  // namespace vemko::host
