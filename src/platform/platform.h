#pragma once
// The one door from the game to the machine: screen modes and text, saved images, block loads,
// numbered files, the keyboard, the clock, random numbers, the idle timer event, ports, absolute
// memory, the environment and the command line.
//
// Operations do not throw. Each says whether it was carried out; one that is refused leaves its
// target exactly as it was, and the game goes on with its next step. Bad data in a file never
// reads or writes out of bounds: loads are clipped at the sizes the formats give.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "hardware/machine.h"
#include "host/host.h"
#include "platform/idle_timer.h"
#include "platform/numbered_files.h"
#include "platform/random.h"
#include "platform/saved_image.h"
#include "platform/text_screen.h"

namespace vemko::platform {

struct PlatformConfig {
  std::filesystem::path root;                      // the game's current directory
  std::map<std::string, std::string> environment;  // the game's environment
  std::string command_line;                        // the text after the program name
};

class Platform {
 public:
  Platform(hw::Machine& machine, host::Host& host, PlatformConfig config);
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  hw::Machine& machine() { return machine_; }

  // --- Screen and text -------------------------------------------------------------------
  // 320 x 200 x 256. From another mode: display memory 0, the default palette, cursor (1, 1),
  // colour 15. Already in it: nothing happens.
  void set_graphics_mode();
  // 80 x 25, colour 7 on 0, blank, cursor (1, 1).
  void set_text_mode();
  // Every pixel 0 (text mode: blanks); cursor (1, 1).
  void clear_screen();
  // Refused (cursor stays) outside rows 1..25 and columns 1..40 (80 in the text mode).
  bool set_text_position(int row, int column);
  // Refused outside 0..255.
  bool set_text_colour(int colour);
  // Prints the text at the cursor and ends the line, wrapping and scrolling as the screen does.
  void print_line(std::string_view text);

  // --- Saved images ---------------------------------------------------------------------
  // Stores the rectangle (x1, y1)-(x2, y2) in the saved-image layout (word width * 8, word
  // height, then the pixels) from `element` on. Refused when it does not fit in the rest of the
  // array or leaves the screen.
  bool save_rectangle(int x1, int y1, int x2, int y2, std::span<std::int16_t> array, int element);
  // Draws a saved image with its top-left pixel at (x, y). Refused, nothing drawn, when its
  // bottom-right pixel is off the screen, (x, y) is, or the image runs past the array.
  bool put_image(int x, int y, std::span<const std::int16_t> array, int element, PutAction action);

  // --- Block loads ----------------------------------------------------------------------
  // To the address in the file's header (for a picture, display memory), clipped to display memory.
  bool block_load(std::string_view dos_name);
  // To an array, from a byte offset in it (the header's address is ignored), cut at its end.
  bool block_load(std::string_view dos_name, std::span<std::int16_t> array,
                  std::int32_t byte_offset);

  // --- Numbered files -------------------------------------------------------------------
  bool open_file(std::string_view dos_name, int number, FileMode mode);
  bool read_field(int number, std::int16_t& value);
  bool read_field(int number, std::string& text);
  bool read_bytes(int number, std::span<std::uint8_t> destination,
                  std::optional<std::int32_t> position = std::nullopt);
  std::optional<std::int32_t> file_length(int number);
  void close_file(int number);

  // --- Keyboard, clock, random numbers --------------------------------------------------
  // Without waiting: "" when no key; one character; an extended key is character 0 followed by
  // its scan code as a character.
  std::string read_key();
  // Seconds since midnight, in hundredths.
  float clock();
  void seed_random(float seed);
  // Uniform in [0, 1).
  float random();

  // --- The idle timer event -------------------------------------------------------------
  void register_idle_timer(double period_s, std::function<void()> handler);
  void arm_idle_timer();
  void disarm_idle_timer();
  // Where the program may wait: delivers a due timer event, lets the host show the screen and
  // take input, and sleeps until something can happen. `frame_paced` callers animate and come
  // back by the next display frame.
  void check_point(bool frame_paced = false);

  // --- Ports, memory, environment, command line, end --------------------------------------
  void out(std::uint16_t port, std::uint8_t value);
  std::uint8_t in(std::uint16_t port);
  std::uint8_t peek(std::uint32_t address);
  void poke(std::uint32_t address, std::uint8_t value);
  // A block of conventional memory that DMA can read (it crosses no 64 KiB page); its address.
  std::uint32_t allocate_dma_buffer(std::uint32_t length_bytes);
  std::optional<std::string> environment(std::string_view name) const;
  const std::string& command_line() const { return config_.command_line; }
  // Ends the program with exit status 0: unwinds to the entry point.
  [[noreturn]] void end_program();

 private:
  std::optional<std::filesystem::path> existing_file(std::string_view dos_name) const;

  hw::Machine& machine_;
  host::Host& host_;
  PlatformConfig config_;
  TextScreen screen_;
  NumberedFiles files_;
  IdleTimer timer_;
  Random random_;
  std::uint32_t next_dma_buffer_ = 0x10000;
};

}  // namespace vemko::platform
