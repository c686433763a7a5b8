/*
 * Starts or stops the disc's music by building driver requests byte by byte in the data segment
 * and passing their far addresses to CallMscdex. Both public operations begin with
 * OpenAndResetDrive, whose drive number then addresses the later requests. Playing needs two more:
 * one has the driver fill in where the disc ends, and that position, turned into a sector count,
 * becomes the length of the play request. A Block gives its memory back at the end of its scope,
 * so a request has to be sent, and its answer read, before then.
 */
#include "cdaudio/cd_requests.h"

#include "cdaudio/mscdex_calls.h"

namespace vemko {

namespace {

// CallMscdex answers in a signed 16-bit value, so ADADh is held as -21075; a plain 0xADAD (44461)
// would never compare equal.
constexpr std::int16_t kRedirectorSignature = static_cast<std::int16_t>(0xADAD);
constexpr std::uint16_t kIoctlRequestBytes = 26;
constexpr std::uint16_t kPlayRequestBytes = 22;
constexpr std::uint8_t kIoctlOutput = 12;
constexpr std::uint8_t kIoctlInput = 3;
constexpr std::uint8_t kPlayAudio = 132;
constexpr std::uint8_t kResetDrive = 2;
constexpr std::uint8_t kAudioDiskInfo = 10;
constexpr std::uint16_t kResetBlockBytes = 1;
constexpr std::uint16_t kDiskInfoBlockBytes = 7;

// A zero-filled block of the data segment, given back when it goes.
class Block {
 public:
  // Offset 0 stands for a failed allocation; set and get do not test for it, so callers ask ok()
  // first.
  Block(Game& g, std::uint16_t length_bytes)
      : data_(g.platform.data_segment()), offset_(data_.allocate(length_bytes)) {}
  ~Block() {
    if (offset_ != 0) data_.release(offset_);
  }
  // A copy would release the same offset a second time.
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;

  bool ok() const { return offset_ != 0; }
  std::int16_t offset() const { return static_cast<std::int16_t>(offset_); }
  std::int16_t segment() const { return static_cast<std::int16_t>(data_.segment()); }
  void set(int index, std::int16_t value) {
    data_.write8(static_cast<std::uint16_t>(offset_ + index), static_cast<std::uint8_t>(value));
  }
  std::int32_t get(int index) const {
    return data_.read8(static_cast<std::uint16_t>(offset_ + index));
  }

 private:
  platform::DataSegment& data_;
  std::uint16_t offset_;
};

// An IOCTL request for a control block: length byte, command, transfer address and count.
void FillIoctlHeader(Block& header, std::uint8_t lengthByte, std::uint8_t command,
                     const Block& block, std::int16_t count) {
  header.set(0, lengthByte);
  header.set(2, command);
  const std::int16_t offset = block.offset();
  const std::int16_t segment = block.segment();
  // Offset before segment, low bytes first, is the layout of a real-mode far pointer.
  header.set(14, LowByte(offset));
  header.set(15, HighByte(offset));
  header.set(16, LowByte(segment));
  header.set(17, HighByte(segment));
  header.set(18, LowByte(count));
  header.set(19, HighByte(count));
}

void SendRequest(Game& g, std::int16_t cdDrive, const Block& header) {
  if (!header.ok()) return;
  CallMscdex(g, kMscdexSendRequest, cdDrive, header.segment(), header.offset());
}

// The opening steps of both operations: the drive, the check (ending the program without the
// extension), the reset. Gives the drive.
std::int16_t OpenAndResetDrive(Game& g) {
  const std::int16_t cdDrive = CallMscdex(g, kMscdexDriveLetters);
  // CallMscdex also gives 0 when it finds no room for its routine, and that ends the program here
  // too.
  if (CallMscdex(g, kMscdexDriveCheck, cdDrive) != kRedirectorSignature) g.platform.end_program();

  Block block(g, kResetBlockBytes);
  Block header(g, kIoctlRequestBytes);
  if (block.ok() && header.ok()) {
    block.set(0, kResetDrive);
    FillIoctlHeader(header, 26, kIoctlOutput, block, 1);
    SendRequest(g, cdDrive, header);
  }
  return cdDrive;
}

}  // namespace

// A minute is 60 * 75 = 4500 sectors. A lead-out at 10:30:15 gives 45000 + 2250 + 15 - 150 =
// 47115.
std::int32_t DiscSectors(std::int32_t minute, std::int32_t second, std::int32_t frame) {
  return minute * 4500 + second * 75 + frame - 150;
}

// 300000 gives {224, 147, 4, 0}, since 4 * 65536 + 147 * 256 + 224 = 300000. Three bytes are
// enough for a lead-out read as single bytes, which stays below 1.2 million sectors.
std::array<std::uint8_t, 4> SectorCountBytes(std::int32_t discSectors) {
  if (discSectors < 0) return {0, 0, 0, 0};
  return {static_cast<std::uint8_t>(discSectors % 256),
          static_cast<std::uint8_t>((discSectors % 65536) / 256),
          static_cast<std::uint8_t>(discSectors / 65536), 0};
}

void ResetCdDrive(Game& g) { OpenAndResetDrive(g); }

void PlayCdAudio(Game& g) {
  const std::int16_t cdDrive = OpenAndResetDrive(g);

  std::int32_t minute = 0, second = 0, frame = 0;
  {
    // This scope returns both blocks before the play header is allocated, so the address is copied
    // out inside it.
    Block block(g, kDiskInfoBlockBytes);
    Block header(g, kIoctlRequestBytes);
    if (block.ok() && header.ok()) {
      block.set(0, kAudioDiskInfo);
      FillIoctlHeader(header, 13, kIoctlInput, block, kDiskInfoBlockBytes);
      SendRequest(g, cdDrive, header);
      minute = block.get(5);
      second = block.get(4);
      frame = block.get(3);
    }
  }
  // With no disc the block stays 0: -150 sectors, and the play asks for none.
  const std::int32_t discSectors = DiscSectors(minute, second, frame);

  Block header(g, kPlayRequestBytes);
  if (!header.ok()) return;
  header.set(0, 12);
  header.set(2, kPlayAudio);
  header.set(13, 0);
  const auto count = SectorCountBytes(discSectors);
  for (int i = 0; i < 4; ++i) header.set(18 + i, count[static_cast<std::size_t>(i)]);
  SendRequest(g, cdDrive, header);
}

}  // namespace vemko
