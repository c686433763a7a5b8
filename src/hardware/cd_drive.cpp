/*
 * Acts as a CD-ROM drive that takes requests from memory and plays a disc image as time passes.
 * The play, stop and resume commands only set the state and the sector range. Play itself moves on
 * in pass, called by advance_to or render, whichever first reaches a later frame. pass queues the
 * stretches it played in passed_, and render takes them out, reads their sectors and adds them to
 * the sound. Because of that queue, music that played before a stop or reset is still heard when
 * its frames are rendered.
 */
#include "hardware/cd_drive.h"

#include <algorithm>
#include <cmath>

namespace vemko::hw {

namespace {

constexpr std::uint16_t refused(std::uint8_t code) { return kStatusError | code; }

// A Red Book address as four bytes: frame, second, minute, 0.
void write_msf(FarBytes& block, int index, std::int32_t sector) {
  const Msf msf = msf_of_sector(sector);
  block.write8(index, static_cast<std::uint8_t>(msf.frame));
  block.write8(index + 1, static_cast<std::uint8_t>(msf.second));
  block.write8(index + 2, static_cast<std::uint8_t>(msf.minute));
  block.write8(index + 3, 0);
}

}  // namespace

CdDrive::CdDrive(Memory& memory) : memory_(memory) {}

CdDrive::~CdDrive() = default;

void CdDrive::insert(std::unique_ptr<DiscImage> disc) {
  reset();
  passed_.clear();  // what the old disc played and is not yet heard goes with it
  // sector_ may still hold samples of the old disc; -1 matches no queued sector, so render has to
  // read again.
  sector_read_ = -1;
  disc_ = std::move(disc);
}

void CdDrive::handle_request(std::uint16_t segment, std::uint16_t offset) {
  RequestHeader header(memory_, segment, offset);
  std::uint16_t error = 0;
  switch (header.command()) {
    case kCommandIoctlInput:
      error = ioctl_input(header);
      break;
    case kCommandIoctlOutput:
      error = ioctl_output(header);
      break;
    case kCommandPlayAudio:
      error = play(header);
      break;
    case kCommandStopAudio:
      error = stop();
      break;
    case kCommandResumeAudio:
      error = resume();
      break;
    default:
      error = refused(kErrorUnknownCommand);
      break;
  }
  // The status is formed after the command has run, so its busy bit shows the state the command
  // left behind.
  header.set_status(
      static_cast<std::uint16_t>(error | kStatusDone | (playing() ? kStatusBusy : 0)));
}

std::uint16_t CdDrive::ioctl_input(const RequestHeader& header) {
  FarBytes block = header.control_block();
  const std::uint8_t code = block.read8(0);
  if (code != kControlDiskInfo && code != kControlTrackInfo) return refused(kErrorUnknownCommand);
  // One minimum serves both codes, since each of them writes as far as byte 6 of the block.
  if (header.transfer_count() < kDiskInfoBytes) return refused(kErrorGeneralFailure);
  if (!disc_) return refused(kErrorNotReady);
  const auto& tracks = disc_->tracks();
  if (code == kControlDiskInfo) {
    block.write8(1, static_cast<std::uint8_t>(tracks.front().number));
    block.write8(2, static_cast<std::uint8_t>(tracks.back().number));
    write_msf(block, 3, disc_->lead_out_sector());
    return 0;
  }
  const int number = block.read8(1);
  const auto track = std::find_if(tracks.begin(), tracks.end(),
                                  [number](const DiscTrack& t) { return t.number == number; });
  if (track == tracks.end()) return refused(kErrorSectorNotFound);
  write_msf(block, 2, track->start_sector);
  // Bit 6 (0x40) marks a data track.
  block.write8(6, track->audio ? 0x01 : 0x41);
  return 0;
}

std::uint16_t CdDrive::ioctl_output(const RequestHeader& header) {
  const FarBytes block = header.control_block();
  if (block.read8(0) != kControlReset) return refused(kErrorUnknownCommand);
  if (header.transfer_count() < kResetBytes) return refused(kErrorGeneralFailure);
  // A drive resets with or without a disc in it.
  reset();
  return 0;
}

std::uint16_t CdDrive::play(const RequestHeader& header) {
  // 64 bits hold any unsigned 32-bit sector without a change of sign, and keep first + count below
  // from overflowing.
  std::int64_t first = 0;
  switch (header.addressing_mode()) {
    case kAddressingHsg:
      first = header.first_sector();
      break;
    case kAddressingRedBook: {
      // A Red Book address is packed with the minute in bits 16..23, the second in 8..15 and the
      // frame in 0..7.
      const std::uint32_t address = header.first_sector();
      first = sector_of_msf({static_cast<int>((address >> 16) & 0xFF),
                             static_cast<int>((address >> 8) & 0xFF),
                             static_cast<int>(address & 0xFF)});
      break;
    }
    default:
      return refused(kErrorGeneralFailure);
  }
  if (!disc_) return refused(kErrorNotReady);
  const std::uint32_t count = header.sector_count();
  if (count == 0) return refused(kErrorGeneralFailure);
  const std::int32_t lead_out = disc_->lead_out_sector();
  if (first < 0 || first >= lead_out) return refused(kErrorSectorNotFound);
  // The fields change only after every test has passed, so a refused play leaves the current one
  // running.
  play_sector_ = static_cast<std::int32_t>(first);
  // A range past the end is cut at the lead-out: 5000 sectors from 1000 on a disc of 4000 stop at
  // 4000.
  play_end_ = static_cast<std::int32_t>(std::min<std::int64_t>(first + count, lead_out));
  // A full count means the current sector is used up, which makes pass fetch one through
  // next_sector before it plays anything.
  sector_frames_played_ = kSectorFrames;
  state_ = State::kPlaying;
  return 0;
}

// The first stop pauses and keeps the position for resume. A stop while paused or idle clears it,
// and resume is refused from then on.
std::uint16_t CdDrive::stop() {
  if (state_ == State::kPlaying) {
    state_ = State::kPaused;
  } else {
    reset();
  }
  return 0;
}

std::uint16_t CdDrive::resume() {
  if (!disc_) return refused(kErrorNotReady);
  if (state_ != State::kPaused) return refused(kErrorGeneralFailure);
  state_ = State::kPlaying;
  return 0;
}

void CdDrive::reset() {
  state_ = State::kIdle;
  play_sector_ = 0;
  play_end_ = 0;
  sector_frames_played_ = kSectorFrames;
}

bool CdDrive::next_sector() {
  // Data tracks are jumped over, so a play from sector 0 of a mixed disc begins at its first audio
  // track. The jump can land beyond play_end_, hence the test after the loop.
  while (play_sector_ < play_end_) {
    const DiscTrack* track = disc_->track_at(play_sector_);
    if (track == nullptr || track->audio) break;
    play_sector_ = track->end_sector;
  }
  if (play_sector_ >= play_end_) {
    reset();
    return false;
  }
  // A sector not there yet holds play where it is while time passes: the music starts at the
  // sector asked for once it comes.
  if (!disc_->sector_ready(play_sector_)) return false;
  // From here play_sector_ is the sector after the one being played, which is why pass queues
  // play_sector_ - 1.
  ++play_sector_;
  sector_frames_played_ = 0;
  return true;
}

void CdDrive::pass(std::int64_t frames) {
  std::int64_t done = 0;
  while (done < frames && state_ == State::kPlaying) {
    if (sector_frames_played_ == kSectorFrames && !next_sector()) break;
    // A stretch never crosses a sector boundary. With 588 frames to a sector (44100 / 75), passing
    // 1000 frames from a new play queues 588 and then 412.
    const int take = static_cast<int>(
        std::min<std::int64_t>(frames - done, kSectorFrames - sector_frames_played_));
    passed_.push_back({frames_passed_ + done, play_sector_ - 1, sector_frames_played_, take});
    done += take;
    sector_frames_played_ += take;
    // The last sector played through: play is over now, not when the next frame is asked for.
    if (sector_frames_played_ == kSectorFrames && play_sector_ >= play_end_) reset();
  }
  // The whole span counts even if the loop ended early; frames with nothing queued for them stay
  // silent.
  frames_passed_ += frames;
}

void CdDrive::advance_to(double t_s) {
  const std::int64_t frame = std::llround(t_s * kAudioRate_hz);
  // render may already have run ahead of this time, so only the frames not yet passed are added.
  if (frame > frames_passed_) pass(frame - frames_passed_);
}

void CdDrive::render(std::span<float> stereo) {
  const auto frames = static_cast<std::int64_t>(stereo.size() / kAudioChannels);
  const std::int64_t end = frames_heard_ + frames;
  if (end > frames_passed_) pass(end - frames_passed_);
  while (!passed_.empty() && passed_.front().at_frame < end) {
    Passed& p = passed_.front();
    const int take = static_cast<int>(std::min<std::int64_t>(p.frames, end - p.at_frame));
    // A sector is often split over several stretches or render calls; keeping the last one read
    // avoids fetching it again.
    if (p.sector != sector_read_) {
      disc_->read_audio_sector(p.sector, sector_);
      sector_read_ = p.sector;
    }
    // The stretch lands at its own distance from the first frame of this call, leaving any gap
    // before it untouched.
    const auto to = static_cast<std::size_t>(p.at_frame - frames_heard_) * kAudioChannels;
    const auto from = static_cast<std::size_t>(p.first_frame) * kAudioChannels;
    for (std::size_t i = 0; i < static_cast<std::size_t>(take) * kAudioChannels; ++i) {
      stereo[to + i] += sector_[from + i];
    }
    // What does not fit waits for the next call: a new stretch of 588 frames at 1000, with end at
    // 1024, gives 24 now and stays queued as 564 frames at 1024.
    p.at_frame += take;
    p.first_frame += take;
    p.frames -= take;
    if (p.frames == 0) passed_.pop_front();
  }
  frames_heard_ = end;
}

}  // namespace vemko::hw
