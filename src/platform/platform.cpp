#include "platform/platform.h"

#include <cmath>

#include "platform/block_load.h"
#include "platform/dos_path.h"
#include "platform/program_end.h"

namespace vemko::platform {

namespace {
constexpr std::uint32_t kDmaPageBytes = 0x10000;
// Conventional memory that DMA buffers may use: above the BIOS and the program, below the screen.
constexpr std::uint32_t kDmaBuffersEnd = hw::kGraphicsMemory;
}  // namespace

Platform::Platform(hw::Machine& machine, host::Host& host, PlatformConfig config)
    : machine_(machine),
      host_(host),
      config_(std::move(config)),
      screen_(machine),
      files_(config_.root),
      timer_(machine.clock()) {}

void Platform::set_graphics_mode() { screen_.set_graphics_mode(); }
void Platform::set_text_mode() { screen_.set_text_mode(); }
void Platform::clear_screen() { screen_.clear(); }
bool Platform::set_text_position(int row, int column) { return screen_.set_position(row, column); }
bool Platform::set_text_colour(int colour) { return screen_.set_colour(colour); }
void Platform::print_line(std::string_view text) { screen_.print_line(text); }

bool Platform::save_rectangle(int x1, int y1, int x2, int y2, std::span<std::int16_t> array,
                              int element) {
  return platform::save_rectangle(machine_.memory(), x1, y1, x2, y2, array, element);
}

bool Platform::put_image(int x, int y, std::span<const std::int16_t> array, int element,
                         PutAction action) {
  return platform::put_image(machine_.memory(), x, y, array, element, action);
}

std::optional<std::filesystem::path> Platform::existing_file(std::string_view dos_name) const {
  return resolve_dos_path(config_.root, dos_name, PathUse::kExisting);
}

bool Platform::block_load(std::string_view dos_name) {
  const auto path = existing_file(dos_name);
  if (!path) return false;
  const auto block = read_block_file(*path);
  return block && load_block_to_display(*block, machine_.memory());
}

bool Platform::block_load(std::string_view dos_name, std::span<std::int16_t> array,
                          std::int32_t byte_offset) {
  const auto path = existing_file(dos_name);
  if (!path) return false;
  const auto block = read_block_file(*path);
  return block && load_block_to_array(*block, array, byte_offset);
}

bool Platform::open_file(std::string_view dos_name, int number, FileMode mode) {
  return files_.open(dos_name, number, mode);
}
bool Platform::read_field(int number, std::int16_t& value) {
  return files_.read_number(number, value);
}
bool Platform::read_field(int number, std::string& text) { return files_.read_text(number, text); }
bool Platform::read_bytes(int number, std::span<std::uint8_t> destination,
                          std::optional<std::int32_t> position) {
  return files_.read_bytes(number, destination, position);
}
std::optional<std::int32_t> Platform::file_length(int number) { return files_.length(number); }
void Platform::close_file(int number) { files_.close(number); }

std::string Platform::read_key() {
  host_.service_input();
  const auto key = machine_.keyboard().take();
  if (!key) return {};
  // Keys with no character (arrows, function keys) come as 0 and the scan code; the enhanced
  // keyboard's grey keys say 0xE0 instead of 0.
  if (key->character == 0 || key->character == 0xE0) {
    return std::string{'\0', static_cast<char>(key->scan_code)};
  }
  return std::string(1, static_cast<char>(key->character));
}

float Platform::clock() {
  return static_cast<float>(std::floor(machine_.clock().time_of_day_s() * 100.0) / 100.0);
}

void Platform::seed_random(float seed) { random_.seed(seed); }
float Platform::random() { return random_.next(); }

void Platform::register_idle_timer(double period_s, std::function<void()> handler) {
  timer_.register_handler(period_s, std::move(handler));
}
void Platform::arm_idle_timer() { timer_.arm(); }
void Platform::disarm_idle_timer() { timer_.disarm(); }

void Platform::check_point(bool frame_paced) {
  // After a handler has run the caller polls again at once; a key may have come meanwhile.
  if (timer_.deliver_due()) return;
  host_.wait({timer_.deadline_s(), frame_paced});
}

void Platform::out(std::uint16_t port, std::uint8_t value) { machine_.ports().out(port, value); }
std::uint8_t Platform::in(std::uint16_t port) { return machine_.ports().in(port); }

std::uint8_t Platform::peek(std::uint32_t address) {
  // The BIOS data area changes under the program whenever a key comes in.
  if (address >= hw::kBiosDataArea && address < hw::kBiosDataArea + 0x100) host_.service_input();
  return machine_.memory().read8(address);
}

void Platform::poke(std::uint32_t address, std::uint8_t value) {
  machine_.memory().write8(address, value);
}

std::uint32_t Platform::allocate_dma_buffer(std::uint32_t length_bytes) {
  std::uint32_t address = next_dma_buffer_;
  if ((address % kDmaPageBytes) + length_bytes > kDmaPageBytes) {
    address = (address / kDmaPageBytes + 1) * kDmaPageBytes;
  }
  if (length_bytes > kDmaPageBytes || address + length_bytes > kDmaBuffersEnd) return 0;
  next_dma_buffer_ = address + length_bytes;
  return address;
}

std::optional<std::string> Platform::environment(std::string_view name) const {
  const auto it = config_.environment.find(std::string(name));
  if (it == config_.environment.end()) return std::nullopt;
  return it->second;
}

void Platform::end_program() { throw ProgramEnd{0}; }

}  // namespace vemko::platform
