// The window host on a real display (skipped when there is none): window events become BIOS keys,
// the window's own keys stay with the window, closing ends the run, a sound device that goes
// away is let go of with one line.

#include "host/window/sdl_host.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "hardware/machine.h"
#include "support/sound_transfer.h"
#include "support/virtual_gamepad.h"

namespace vemko::host {
namespace {

namespace fs = std::filesystem;

// SDL's disk driver, which always opens, into a file of the test's; the old choice back after.
struct DiskDriver {
  explicit DiskDriver(const fs::path& file) {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  }
  ~DiskDriver() {
    if (old_) {
      setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
    } else {
      unsetenv("SDL_AUDIODRIVER");
    }
    unsetenv("SDL_DISKAUDIOFILE");
  }
  DiskDriver(const DiskDriver&) = delete;
  DiskDriver& operator=(const DiskDriver&) = delete;
  std::optional<std::string> old_;
};

class SdlHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
    dir_ = fs::temp_directory_path() / ("vemko_sdl_host_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    old_dir_ = fs::current_path();
    fs::current_path(dir_);
    SdlHostOptions options;
    options.scale = 1;
    options.captures = dir_;
    std::string error;
    host_ = SdlHost::create(machine_, options, error);
    if (!host_) GTEST_SKIP() << error;
  }
  void TearDown() override {
    host_.reset();
    if (!old_dir_.empty()) fs::current_path(old_dir_);
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  static void push_key(SDL_Keycode keycode, std::uint16_t modifiers = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = keycode;
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
  }
  static void push_text(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    SDL_PushEvent(&event);
  }

  hw::VirtualClock clock_;
  hw::Machine machine_{clock_};
  std::unique_ptr<SdlHost> host_;
  fs::path dir_, old_dir_;
};

TEST_F(SdlHostTest, WindowEventsBecomeBiosKeysWithAPcsCodes) {
  push_key(SDLK_UP);
  push_text("a");
  push_key(SDLK_F12);  // the window's: a screenshot, no key
  push_key(SDLK_RETURN);
  host_->service_input();

  const hw::BiosKey expected[] = {{0, 0x48}, {'a', 0x1E}, {13, 0x1C}};
  for (const hw::BiosKey& key : expected) {
    const auto taken = machine_.keyboard().take();
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->character, key.character);
    EXPECT_EQ(taken->scan_code, key.scan_code);
  }
  EXPECT_TRUE(machine_.keyboard().empty());
  EXPECT_TRUE(fs::exists(dir_ / "vemko-001.png"));
}

TEST_F(SdlHostTest, ScreenshotsTakeTheFirstFreeNumber) {
  std::ofstream(dir_ / "vemko-001.png") << "taken";
  push_key(SDLK_F12);
  host_->service_input();
  EXPECT_TRUE(fs::exists(dir_ / "vemko-002.png"));
  EXPECT_TRUE(machine_.keyboard().empty());
}

TEST_F(SdlHostTest, AWaitWithAKeyInTheBufferReturnsAndPresents) {
  machine_.vga().set_mode(hw::Vga::Mode::kGraphics320x200);
  push_text("x");
  // The clock is virtual and stands still: a deadline already passed never sleeps either.
  EXPECT_FALSE(host_->wait({0.0, false}));
  EXPECT_FALSE(machine_.keyboard().empty());
  EXPECT_FALSE(host_->wait({0.0, true}));
}

TEST_F(SdlHostTest, AGamepadPluggedInAfterTheFirstPictureTypesAndRepeatsItsDirections) {
  // Without a window manager the window may never get the keyboard, which SDL otherwise wants
  // before it passes on a pad's input.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  EXPECT_FALSE(host_->wait({0.0, false})) << "the first picture, then the gamepads start";
  testing::VirtualGamepad pad;
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  host_->service_input();

  pad.set_button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_FALSE(host_->wait({0.0, false})) << "the key is in the buffer: no sleep";
  const auto take_scan_code = [this]() -> int {
    const auto key = machine_.keyboard().take();
    return key ? key->scan_code : -1;
  };
  EXPECT_EQ(take_scan_code(), 0x4B);
  EXPECT_TRUE(machine_.keyboard().empty());
  // Held past the delay: the program's next look at the keyboard finds the repeat.
  machine_.advance_to(0.55);
  host_->service_input();
  EXPECT_EQ(take_scan_code(), 0x4B);
  EXPECT_TRUE(machine_.keyboard().empty());

  pad.set_button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  host_->service_input();
  machine_.advance_to(5.0);
  host_->service_input();
  EXPECT_TRUE(machine_.keyboard().empty()) << "released";

  pad.set_button(SDL_CONTROLLER_BUTTON_A, true);
  host_->service_input();
  EXPECT_EQ(take_scan_code(), 0x1C);
}

// SDL's news that a sound device went away lets go of the window's device when it names that
// device, with one line, and the game goes on; a capture device or another output is not ours.
TEST_F(SdlHostTest, TheSoundDeviceGoingAwayIsSaidOnceAndTheGameGoesOnSilent) {
  DiskDriver driver(dir_ / "sound.raw");
  host_->wait({0.0, false});  // the first picture: the device opens
  ASSERT_NE(host_->audio(), nullptr);
  ::testing::internal::CaptureStderr();
  const std::uint32_t device = host_->audio()->device_id();
  const auto removed = [](std::uint32_t which, bool capture) {
    SDL_Event event{};
    event.type = SDL_AUDIODEVICEREMOVED;
    event.adevice.which = which;
    event.adevice.iscapture = capture ? 1 : 0;
    SDL_PushEvent(&event);
  };
  removed(device + 1, false);
  removed(device, true);
  host_->service_input();
  EXPECT_NE(host_->audio(), nullptr) << "another device's news took the window's sound";
  removed(device, false);
  host_->service_input();
  EXPECT_EQ(host_->audio(), nullptr);
  removed(device, false);  // said once, whatever else SDL says
  host_->service_input();
  EXPECT_FALSE(host_->wait({0.0, false})) << "the run ended with the sound";
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "vemko: the sound device went away (SDL's disk driver lost it); the game goes on "
            "silent\n");
}

TEST_F(SdlHostTest, TheListeningVolumeScalesTheDevicesSoundAndNotTheGames) {
  // A steady level handed to the device through SDL's disk driver, which writes what it plays;
  // the loudest sample it played, at each volume.
  struct Case {
    int percent;
    bool muted;
    int loudest;
  };
  constexpr std::int16_t kLevel = 16000;
  const Case cases[] = {{100, false, kLevel}, {50, false, kLevel / 8}, {100, true, 0}};
  for (const Case& c : cases) {
    host_.reset();
    const fs::path played = dir_ / ("sound-" + std::to_string(c.percent) + ".raw");
    std::vector<std::int16_t> heard;
    {
      DiskDriver driver(played);
      SdlHostOptions options;
      options.scale = 1;
      options.volume_percent = c.percent;
      options.muted = c.muted;
      std::string error;
      host_ = SdlHost::create(machine_, options, error);
      ASSERT_NE(host_, nullptr) << error;
      host_->wait({0.0, false});  // the first picture: the device opens
      ASSERT_NE(host_->audio(), nullptr);
      // A third of a second, more than the feed waits for before it plays.
      const std::vector<std::int16_t> block(2 * 441, kLevel);
      for (int i = 0; i < 33; ++i) host_->audio()->push(block);
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      host_.reset();  // the device closes its file
    }
    std::ifstream file(played, std::ios::binary);
    std::int16_t sample = 0;
    int loudest = 0;
    while (file.read(reinterpret_cast<char*>(&sample), sizeof sample)) {
      loudest = std::max(loudest, std::abs(int{sample}));
    }
    EXPECT_NEAR(loudest, c.loudest, 1 + c.loudest / 100) << c.percent << (c.muted ? " muted" : "");
  }
}

// The window's work never holds the machine: while it goes on the render thread takes its turns
// and the sound is rendered on time. Without a render in between, a present at full screen, a
// switch of full screen or an encoder finished was a dropout.
class SdlHostWindowWorkTest : public SdlHostTest {
 protected:
  void SetUp() override {
    SdlHostTest::SetUp();
    if (IsSkipped()) return;
    driver_.emplace(dir_ / "sound.raw");
    host_->wait({0.0, false});  // the first picture: the device opens and the render thread starts
    ASSERT_NE(host_->render_thread(), nullptr);
    // Something sounds: the render thread renders whenever it has the machine.
    testing::start_sound_transfer(machine_);
  }
  long renders() const { return host_->render_thread()->renders(); }

  std::optional<DiskDriver> driver_;
};

TEST_F(SdlHostWindowWorkTest, TheSoundIsRenderedWhileAVideoIsFinished) {
  machine_.vga().set_mode(hw::Vga::Mode::kGraphics320x200);
  push_key(SDLK_F11);
  host_->service_input();
  ASSERT_TRUE(host_->recording().recording()) << "no video started";
  // Two seconds of pictures for the encoder, all still to be written when F11 comes again: far
  // more than one turn of the render thread's, however fast the encoder.
  clock_.advance_by(2.0);
  host_->wait({0.0, false});
  const long before = renders();
  push_key(SDLK_F11);
  host_->service_input();
  EXPECT_FALSE(host_->recording().recording());
  EXPECT_GT(renders(), before) << "the machine was held while the encoder finished";
  EXPECT_TRUE(fs::exists(dir_ / "vemko-001.mp4"));
}

TEST_F(SdlHostWindowWorkTest, TheSoundIsRenderedWhileTheWindowSwitchesFullScreen) {
  // SDL tells the window's news to an event watch as it happens, inside the switch: there the
  // render thread must get its turn.
  struct Watch {
    const SoundRenderThread* thread;
    int window_events = 0;
    bool rendered = false;
  } watch{host_->render_thread()};
  const auto on_event = [](void* data, SDL_Event* event) -> int {
    auto& w = *static_cast<Watch*>(data);
    if (event->type != SDL_WINDOWEVENT || w.rendered) return 0;
    ++w.window_events;
    const long before = w.thread->renders();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (!w.rendered && std::chrono::steady_clock::now() < until) {
      w.rendered = w.thread->renders() > before;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
  };
  SDL_AddEventWatch(on_event, &watch);
  for (int i = 0; i < 2 && !watch.rendered; ++i) {
    push_key(SDLK_RETURN, KMOD_LALT);
    host_->service_input();
  }
  SDL_DelEventWatch(on_event, &watch);
  EXPECT_GT(watch.window_events, 0) << "the switch said nothing to the watch";
  EXPECT_TRUE(watch.rendered) << "the machine was held through every window event of the switch";
}

TEST_F(SdlHostTest, ClosingTheWindowEndsTheRunWithStatusZero) {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
  const auto stop = host_->wait({0.0, false});
  ASSERT_TRUE(stop) << "the wait went on after the window was closed";
  EXPECT_EQ(stop->status, 0);
}

}  // namespace
}  // namespace vemko::host
