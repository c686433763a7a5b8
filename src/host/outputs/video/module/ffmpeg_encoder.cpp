// The video module (vemko-video.so): the one part of the program that uses FFmpeg's libraries,
// loaded only when a video is asked for. It writes what the program's video recorder
// (host/video_recorder.h) hands it through the table of video_encoder_abi.h: pictures of the
// display, each enlarged into the video's frame, and the mixer's sound.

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
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/outputs/video/module/video_encoder_abi.h"

namespace {

// The mixer's sound: interleaved left, right at 44100 Hz.
constexpr int kAudioRate_hz = 44100;
constexpr int kAudioChannels = 2;

std::string av_text(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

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

struct VemkoVideoEncoder {
  std::filesystem::path path;
  bool lossless = false;
  AVFormatContext* format = nullptr;
  bool header_written = false;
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
  // The two steps of the lossy picture: pixel for pixel by the whole factor, then to the frame.
  std::unique_ptr<SwsContext, SwsDeleter> enlarge;
  std::unique_ptr<SwsContext, SwsDeleter> fit;
  int enlarge_from_w = 0, enlarge_from_h = 0, enlarge_factor = 0;
  std::vector<std::uint8_t> enlarged;  // BGRA at the whole factor
  int enlarged_w = 0, enlarged_h = 0;
  bool finished = false;
  std::string error;

  ~VemkoVideoEncoder() {
    if (format) {
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  bool failed() const { return !error.empty(); }
  int fail(const std::string& what, int code);
  int convert(const VemkoVideoPicture& frame);
  int convert_exact(const VemkoVideoPicture& frame);
  int send(std::int64_t index);
  int audio(const std::int16_t* stereo, std::size_t frames);
  int finish();
};

namespace {

VemkoVideoEncoder* open_encoder(const VemkoVideoSettings* settings, char* error_out,
                                std::size_t error_size) {
  // The encoders' own reports (settings, statistics) would fill standard error; their errors
  // come back as codes, which become the one line of a failure.
  av_log_set_level(AV_LOG_QUIET);
  const std::string name = settings->path;
  const auto failed = [&](const std::string& what, int code = 0) -> VemkoVideoEncoder* {
    const std::string line = "cannot write the video output " + name + " (" + what +
                             (code < 0 ? ": " + av_text(code) : std::string()) + ")";
    if (error_size > 0) {
      const std::size_t n = std::min(line.size(), error_size - 1);
      std::memcpy(error_out, line.data(), n);
      error_out[n] = '\0';
    }
    return nullptr;
  };
  auto s = std::make_unique<VemkoVideoEncoder>();
  s->path = name;
  s->lossless = settings->lossless != 0;
  const AVRational rate{settings->rate_num, settings->rate_den};
  const std::string container = settings->container;
  int code = avformat_alloc_output_context2(&s->format, nullptr, container.c_str(), name.c_str());
  if (code < 0 || !s->format) return failed("no " + container + " muxer", code);

  const AVCodec* video_codec = avcodec_find_encoder_by_name(settings->video_codec);
  if (!video_codec) return failed("no " + std::string(settings->video_codec) + " encoder");
  const AVCodec* audio_codec = avcodec_find_encoder_by_name(settings->audio_codec);
  if (!audio_codec) return failed("no " + std::string(settings->audio_codec) + " encoder");

  // The picture.
  s->video.reset(avcodec_alloc_context3(video_codec));
  AVCodecContext* v = s->video.get();
  v->width = settings->width;
  v->height = settings->height;
  v->pix_fmt = s->lossless ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_YUV420P;
  v->time_base = av_inv_q(rate);
  v->framerate = rate;
  v->sample_aspect_ratio = {1, 1};
  // A key frame every two seconds: each starts a part of the file that plays on its own.
  v->gop_size = 2 * (rate.num + rate.den - 1) / rate.den;
  v->thread_count = 0;
  if (s->format->oformat->flags & AVFMT_GLOBALHEADER) v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* video_options = nullptr;
  if (s->lossless) {
    // H.264's lossless coding (quantiser 0) of the RGB picture itself: a frame like the one
    // before costs next to nothing, where an intra-only codec such as FFV1 writes each of the
    // display's 70 frames a second whole, six to eight times the bytes.
    av_dict_set(&video_options, "preset", "superfast", 0);
    av_dict_set(&video_options, "qp", "0", 0);
  } else if (container == "mp4") {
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

  // The sound: Opus only takes 48000 Hz; AAC and FLAC the mixer's own rate, FLAC in the mixer's
  // own 16-bit samples, so that they are kept as they are.
  s->sound.reset(avcodec_alloc_context3(audio_codec));
  AVCodecContext* a = s->sound.get();
  a->sample_rate = container == "webm" ? 48000 : kAudioRate_hz;
  av_channel_layout_default(&a->ch_layout, kAudioChannels);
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
  s->video_stream->avg_frame_rate = rate;
  s->video_stream->sample_aspect_ratio = v->sample_aspect_ratio;
  avcodec_parameters_from_context(s->audio_stream->codecpar, a);
  s->audio_stream->time_base = a->time_base;

  AVChannelLayout in_layout;
  av_channel_layout_default(&in_layout, kAudioChannels);
  SwrContext* swr = nullptr;
  code = swr_alloc_set_opts2(&swr, &a->ch_layout, a->sample_fmt, a->sample_rate, &in_layout,
                             AV_SAMPLE_FMT_S16, kAudioRate_hz, 0, nullptr);
  s->resampler.reset(swr);
  if (code < 0 || (code = swr_init(swr)) < 0) return failed("the resampler", code);
  s->fifo.reset(av_audio_fifo_alloc(a->sample_fmt, kAudioChannels, 4096));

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
  return s.release();
}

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

int VemkoVideoEncoder::fail(const std::string& what, int code) {
  if (!error.empty()) return -1;
  // What a write that failed half way left at the end is no part of a playable file.
  if (format->pb) {
    avio_closep(&format->pb);
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec))
      std::filesystem::resize_file(path, std::uintmax_t(whole_bytes), ec);
  }
  error = "cannot write the video output " + path.string() + " (" + what +
          (code < 0 ? ": " + av_text(code) : std::string()) + ")";
  return -1;
}

int VemkoVideoEncoder::convert(const VemkoVideoPicture& frame) {
  if (failed() || finished) return -1;
  // The encoder may still hold the picture before: it gets a new one then.
  int code = av_frame_make_writable(picture.get());
  if (code < 0) return fail("memory", code);
  if (lossless) return convert_exact(frame);

  const int factor = frame.whole_factor;
  if (frame.width != enlarge_from_w || frame.height != enlarge_from_h || factor != enlarge_factor) {
    enlarge_from_w = frame.width;
    enlarge_from_h = frame.height;
    enlarge_factor = factor;
    enlarged_w = frame.width * factor;
    enlarged_h = frame.height * factor;
    enlarged.assign(std::size_t(enlarged_w) * enlarged_h * 4, 0);
    enlarge.reset(sws_getContext(frame.width, frame.height, AV_PIX_FMT_PAL8, enlarged_w, enlarged_h,
                                 AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr));
    fit.reset(sws_getContext(enlarged_w, enlarged_h, AV_PIX_FMT_BGRA, frame.rect_width,
                             frame.rect_height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr,
                             nullptr));
  }
  if (!enlarge || !fit) return fail("no picture scaler", 0);

  // swscale's palette: 256 entries of native 32-bit ARGB.
  std::uint32_t argb[256] = {};
  for (int i = 0; i < frame.palette_size && i < 256; ++i) {
    const std::uint8_t* rgb = frame.palette + 3 * i;
    argb[i] = 0xFF000000u | (std::uint32_t{rgb[0]} << 16) | (std::uint32_t{rgb[1]} << 8) |
              std::uint32_t{rgb[2]};
  }
  const std::uint8_t* in[4] = {frame.pixels, reinterpret_cast<std::uint8_t*>(argb), nullptr,
                               nullptr};
  const int in_stride[4] = {frame.width, 0, 0, 0};
  std::uint8_t* big[4] = {enlarged.data(), nullptr, nullptr, nullptr};
  const int big_stride[4] = {enlarged_w * 4, 0, 0, 0};
  sws_scale(enlarge.get(), in, in_stride, 0, frame.height, big, big_stride);
  const std::uint8_t* big_in[4] = {enlarged.data(), nullptr, nullptr, nullptr};
  sws_scale(fit.get(), big_in, big_stride, 0, enlarged_h, picture->data, picture->linesize);
  return 0;
}

int VemkoVideoEncoder::convert_exact(const VemkoVideoPicture& frame) {
  // Each pixel of the rectangle shows the display pixel under its centre, its colour as it is;
  // the frame around the rectangle is black. Every display pixel covers at least one pixel of the
  // frame, which is larger in both directions, so the display's picture is all there.
  const int width = picture->width, height = picture->height;
  std::vector<int> column(std::size_t(std::max(frame.rect_width, 0)));
  for (int x = 0; x < frame.rect_width; ++x)
    column[std::size_t(x)] = int((2 * std::int64_t(x) + 1) * frame.width / (2 * frame.rect_width));
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = picture->data[0] + std::ptrdiff_t(y) * picture->linesize[0];
    std::memset(row, 0, std::size_t(width) * 4);
    const int inside = y - frame.rect_y;
    if (inside < 0 || inside >= frame.rect_height) continue;
    const int sy = int((2 * std::int64_t(inside) + 1) * frame.height / (2 * frame.rect_height));
    const std::uint8_t* source = frame.pixels + std::ptrdiff_t(sy) * frame.width;
    for (int x = 0; x < frame.rect_width; ++x) {
      const int out = frame.rect_x + x;
      if (out < 0 || out >= width) continue;
      const std::uint8_t* rgb = frame.palette + 3 * source[column[std::size_t(x)]];
      std::uint8_t* pixel = row + std::ptrdiff_t(out) * 4;  // blue, green, red, unused
      pixel[0] = rgb[2];
      pixel[1] = rgb[1];
      pixel[2] = rgb[0];
    }
  }
  return 0;
}

int VemkoVideoEncoder::send(std::int64_t index) {
  if (failed() || finished) return -1;
  picture->pts = index;
  const int code = encode(format, video.get(), video_stream, packet.get(), picture.get());
  if (code < 0) return fail("the picture", code);
  whole_bytes = avio_tell(format->pb);
  return 0;
}

int VemkoVideoEncoder::audio(const std::int16_t* stereo, std::size_t frames) {
  if (failed() || finished) return -1;
  AVCodecContext* a = sound.get();
  const int in_frames = int(frames);
  // With nothing in: what the resampler still holds (the end).
  const int room = swr_get_out_samples(resampler.get(), in_frames);
  if (room > 0) {
    std::uint8_t** out = nullptr;
    int code =
        av_samples_alloc_array_and_samples(&out, nullptr, kAudioChannels, room, a->sample_fmt, 0);
    if (code < 0) return fail("memory", code);
    const std::uint8_t* in[1] = {reinterpret_cast<const std::uint8_t*>(stereo)};
    const int got =
        swr_convert(resampler.get(), out, room, in_frames > 0 ? in : nullptr, in_frames);
    if (got > 0) av_audio_fifo_write(fifo.get(), reinterpret_cast<void**>(out), got);
    av_freep(&out[0]);
    av_freep(&out);
    if (got < 0) return fail("the sound", got);
  }
  const bool end = in_frames == 0;
  const int frame_size = a->frame_size > 0 ? a->frame_size : 1024;
  while (av_audio_fifo_size(fifo.get()) >= frame_size ||
         (end && av_audio_fifo_size(fifo.get()) > 0)) {
    const int n = std::min(frame_size, av_audio_fifo_size(fifo.get()));
    AVFrame* f = samples.get();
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
    av_samples_set_silence(f->data, 0, f->nb_samples, kAudioChannels, a->sample_fmt);
    av_audio_fifo_read(fifo.get(), reinterpret_cast<void**>(f->data), n);
    f->pts = audio_pts;
    audio_pts += n;
    code = encode(format, a, audio_stream, packet.get(), f);
    if (code < 0) return fail("the sound", code);
    whole_bytes = avio_tell(format->pb);
  }
  return 0;
}

int VemkoVideoEncoder::finish() {
  if (finished) return failed() ? -1 : 0;
  if (!failed()) audio(nullptr, 0);
  finished = true;
  if (!failed()) {
    int code = encode(format, video.get(), video_stream, packet.get(), nullptr);
    if (code >= 0) code = encode(format, sound.get(), audio_stream, packet.get(), nullptr);
    if (code < 0) fail("the end of the file", code);
  }
  if (header_written && !failed()) {
    const int code = av_write_trailer(format);
    if (code < 0) fail("the end of the file", code);
  }
  if (format->pb) {
    avio_flush(format->pb);
    if (format->pb->error < 0) fail("the file", format->pb->error);
    const int code = avio_closep(&format->pb);
    if (code < 0) fail("closing it", code);
  }
  return failed() ? -1 : 0;
}

namespace {

const VemkoVideoModule kModule = {
    kVemkoVideoAbiVersion,
    open_encoder,
    [](VemkoVideoEncoder* e, const VemkoVideoPicture* p) { return e->convert(*p); },
    [](VemkoVideoEncoder* e, std::int64_t index) { return e->send(index); },
    [](VemkoVideoEncoder* e, const std::int16_t* stereo, std::size_t frames) {
      return e->audio(stereo, frames);
    },
    [](VemkoVideoEncoder* e) { return e->finish(); },
    [](const VemkoVideoEncoder* e) { return e->error.c_str(); },
    [](VemkoVideoEncoder* e) { delete e; },
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const VemkoVideoModule* vemko_video_module() {
  return &kModule;
}
