#pragma once
// The CD-ROM drive and its device driver: carries out the requests that the CD-ROM extension
// hands over (request_header.h gives their layout) and plays a disc's audio sectors.
//
// Commands
//   3    IOCTL input; control codes
//          10  audio disk information (7 bytes): 1 lowest track, 2 highest track,
//              3..6 lead-out as frame, second, minute, 0
//          11  audio track information (7 bytes): 1 track number (given),
//              2..5 its INDEX 01 as frame, second, minute, 0; 6 control and ADR (0x01 audio,
//              0x41 data)
//   12   IOCTL output; control code 2 resets the drive, which ends any audio play
//   132  play audio from the first sector for the count of sectors, HSG (mode 0) or Red Book
//        (mode 1) addressing; a play request while music plays starts the new one instead
//   133  stop audio: pauses play; a second stop forgets where it was
//   136  resume audio after a stop
// Status word, written into every request
//   0x0100 done, always; 0x0200 busy: audio is playing after the request;
//   0x8000 error, with the code in the low byte:
//     0x02 not ready     no disc (disk and track information, play, resume)
//     0x03 unknown       a command or control code not listed above
//     0x08 not found     a play start at or past the lead-out, or before sector 0; a track
//                        number the disc does not have
//     0x0C failure       a play count of 0, an addressing mode other than 0 or 1, a transfer
//                        count too short for the control block, a resume with nothing stopped
//   A refused request changes nothing in the drive.
// Play
//   75 sectors a second, 588 stereo frames at 44100 Hz each, until the count runs out or the
//   lead-out comes. Pregaps play as the silence they hold; data tracks in the range are passed
//   over at once, so a mixed-mode disc still gives its music. A sector the disc does not have
//   ready yet (DiscImage::sector_ready) holds play before it, busy and silent, as a drive
//   spinning up: the requests are answered as at once, and the music starts at that sector.
//   The drive is a timed device: the machine moves its play position on with time, a frame of
//   44100 Hz at a time (frame round(t * 44100) since switch-on at time t), and the audio mixer
//   then hears the sectors it passed. A drive that nobody moves on plays as it is heard.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>

#include "hardware/audio_source.h"
#include "hardware/disc_image.h"
#include "hardware/memory.h"
#include "hardware/request_header.h"
#include "hardware/timed_device.h"

namespace vemko::hw {

inline constexpr std::uint8_t kControlReset = 2;
inline constexpr std::uint8_t kControlDiskInfo = 10;
inline constexpr std::uint8_t kControlTrackInfo = 11;
inline constexpr int kDiskInfoBytes = 7;
inline constexpr int kTrackInfoBytes = 7;
inline constexpr int kResetBytes = 1;

class CdDrive final : public AudioSource, public TimedDevice {
 public:
  // An empty drive over the memory that requests lie in.
  explicit CdDrive(Memory& memory);
  ~CdDrive() override;
  CdDrive(const CdDrive&) = delete;
  CdDrive& operator=(const CdDrive&) = delete;

  // Puts a disc in (null: takes it out). Any play ends.
  void insert(std::unique_ptr<DiscImage> disc);
  bool has_disc() const { return disc_ != nullptr; }

  // Carries out the request whose header lies at segment:offset and writes its status word
  // (and, for IOCTL input, its control block).
  void handle_request(std::uint16_t segment, std::uint16_t offset);

  // Whether audio is playing: a play request started it and neither its count, the lead-out,
  // a stop nor a reset has ended it.
  bool playing() const { return state_ == State::kPlaying; }
  // The next sector that play reads.
  std::int32_t play_sector() const { return play_sector_; }

  // The sound of the next stretch of time: of the sectors that play passed in it.
  void render(std::span<float> stereo) override;
  bool sounding() const override { return playing(); }

  // Moves the play position on to t_s: sectors pass, and play ends where its range does.
  void advance_to(double t_s) override;
  // Nothing: where play is shows only in the answers to requests, and the machine catches up
  // before a request, so no wait needs to wake for it.
  std::optional<double> next_event_s() const override { return std::nullopt; }

 private:
  enum class State { kIdle, kPlaying, kPaused };

  // Each gives the status word's error part: 0, or kStatusError | code.
  std::uint16_t ioctl_input(const RequestHeader& header);
  std::uint16_t ioctl_output(const RequestHeader& header);
  std::uint16_t play(const RequestHeader& header);
  std::uint16_t stop();
  std::uint16_t resume();
  void reset();
  // Moves play on by `frames` frames of 44100 Hz, keeping what passed for the ear.
  void pass(std::int64_t frames);
  // Moves play to the next audio sector of the range; false when the range is done (play ends)
  // or the sector is not ready (play waits).
  bool next_sector();

  // Frames of one sector that play passed at a frame since switch-on, not yet heard.
  struct Passed {
    std::int64_t at_frame;
    std::int32_t sector;
    int first_frame;  // within the sector
    int frames;
  };

  Memory& memory_;
  std::unique_ptr<DiscImage> disc_;
  State state_ = State::kIdle;
  std::int32_t play_sector_ = 0;              // the next sector to read
  std::int32_t play_end_ = 0;                 // one past the last sector to play
  int sector_frames_played_ = kSectorFrames;  // of the sector before play_sector_; all: none
  std::int64_t frames_passed_ = 0;  // where play has been moved to, in frames since switch-on
  std::int64_t frames_heard_ = 0;   // where the mixer has heard up to
  std::deque<Passed> passed_;
  std::array<float, kSectorSamples> sector_{};
  std::int32_t sector_read_ = -1;  // the sector in sector_; -1: none
};

}  // namespace vemko::hw
