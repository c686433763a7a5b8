#pragma once
// What the program and its video module (vemko-video.so, built from this folder) say to each
// other: a plain C table of functions, so that the program links none of FFmpeg's libraries and
// loads them only when a video is asked for (host/video_module.h). Both sides include this one
// header; the module's table carries the version it was built with, and the program refuses a
// module of any other, so a module left over from another build is never called with a table it
// does not match. Change kVemkoVideoAbiVersion whenever anything below changes.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { kVemkoVideoAbiVersion = 1 };

// The function the module exports by this name, returning its table.
#define VEMKO_VIDEO_MODULE_ENTRY "vemko_video_module"

// One encoder writing one file; the module's own.
typedef struct VemkoVideoEncoder VemkoVideoEncoder;

// What a file is to hold, chosen by the program from the file's name (host/video_format.h).
typedef struct VemkoVideoSettings {
  const char* path;
  const char* container;    // the muxer's name
  const char* video_codec;  // the encoder's name
  const char* audio_codec;
  int32_t rate_num;  // frames a second, as a fraction
  int32_t rate_den;
  int32_t width;  // the video's frame
  int32_t height;
  // Every pixel of the frame taken from the display pixel under its centre, kept in RGB; else
  // enlarged by a whole factor pixel for pixel, then brought to the rectangle by linear
  // filtering, in the codec's YUV.
  int32_t lossless;
} VemkoVideoSettings;

// One displayed picture and where it goes in the frame.
typedef struct VemkoVideoPicture {
  int32_t width;  // palette indexes, row by row from the top
  int32_t height;
  const uint8_t* pixels;
  const uint8_t* palette;  // red, green, blue of each index
  int32_t palette_size;
  int32_t whole_factor;  // the enlargement pixel for pixel, before the linear filtering
  int32_t rect_x;        // the picture's rectangle in the frame
  int32_t rect_y;
  int32_t rect_width;
  int32_t rect_height;
} VemkoVideoPicture;

// Every function but open() returns 0 when it worked; after a failure, failure() says what went
// wrong, in one line naming the file, and the encoder writes no more. The file then ends with the
// last part written whole before.
typedef struct VemkoVideoModule {
  uint32_t abi_version;  // kVemkoVideoAbiVersion of the module's build
  // Opens the file and writes its header; nothing, and one line in `error`, when it cannot.
  VemkoVideoEncoder* (*open)(const VemkoVideoSettings* settings, char* error, size_t error_size);
  // Makes the picture the encoder is given from now on.
  int (*convert)(VemkoVideoEncoder* encoder, const VemkoVideoPicture* picture);
  // Gives the encoder that picture as frame `index`, counted from the video's start.
  int (*send)(VemkoVideoEncoder* encoder, int64_t index);
  // Interleaved left, right frames at 44100 Hz; none: the end of the sound.
  int (*audio)(VemkoVideoEncoder* encoder, const int16_t* stereo, size_t frames);
  // Writes what the encoders still hold and closes the file.
  int (*finish)(VemkoVideoEncoder* encoder);
  const char* (*failure)(const VemkoVideoEncoder* encoder);
  // Closes the file if it is open, and frees the encoder.
  void (*close)(VemkoVideoEncoder* encoder);
} VemkoVideoModule;

typedef const VemkoVideoModule* (*VemkoVideoModuleEntry)(void);

#ifdef __cplusplus
}
#endif
