#pragma once
// The one door from the game to the machine. Its services, each in a file of its own:
//
//   display()  screen modes, clearing, text, saved images       platform/display.h
//   files()    numbered DOS files and their text fields          platform/numbered_files.h
//   blocks()   block loads of pictures, tiles and sprites        platform/block_load.h
//   keyboard() the key read without waiting                      platform/keyboard.h
//   timer()    the idle timer event                              platform/idle_timer.h
//   random()   the seeded pseudo-random numbers                  platform/random.h
//   io()       ports, absolute memory, DMA buffers               platform/io.h
//   data_segment()  blocks and built routines in the data segment  platform/data_segment.h
//
// and, here, the clock, the check point where the program waits, the environment, the command
// line and the program's end.
//
// Operations do not throw. Each says whether it was carried out; one that is refused leaves its
// target exactly as it was, and the game goes on with its next step. Bad data in a file never
// reads or writes out of bounds: loads are clipped at the sizes the formats give. No header here
// reaches a device or the host: the game sees only the services.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/block_load.h"
#include "platform/data_segment.h"
#include "platform/display.h"
#include "platform/idle_timer.h"
#include "platform/io.h"
#include "platform/keyboard.h"
#include "platform/numbered_files.h"
#include "platform/random.h"

namespace vemko::hw {
class Machine;
}
namespace vemko::host {
class Host;
}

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

  Display& display() { return display_; }
  NumberedFiles& files() { return files_; }
  BlockLoader& blocks() { return blocks_; }
  Keyboard& keyboard() { return keyboard_; }
  IdleTimer& timer() { return timer_; }
  Random& random() { return random_; }
  Io& io() { return io_; }
  DataSegment& data_segment() { return data_segment_; }

  // Seconds since midnight, in hundredths.
  float clock();
  // Where the program may wait: delivers a due timer event, lets the host show the screen and
  // take input, and sleeps until something can happen. `frame_paced` callers animate and come
  // back by the next display frame. When the host says the run is over, the program ends here.
  void check_point(bool frame_paced = false);

  std::optional<std::string> environment(std::string_view name) const;
  const std::string& command_line() const { return config_.command_line; }
  // Ends the program: unwinds to the entry point, which returns the status.
  [[noreturn]] void end_program(int status = 0, std::string reason = {});

 private:
  hw::Machine& machine_;
  host::Host& host_;
  PlatformConfig config_;
  Display display_;
  NumberedFiles files_;
  BlockLoader blocks_;
  Keyboard keyboard_;
  IdleTimer timer_;
  Random random_;
  Io io_;
  DataSegment data_segment_;
};

}  // namespace vemko::platform
