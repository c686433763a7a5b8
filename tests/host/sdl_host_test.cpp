// The window host on a real display (skipped when there is none): window events become BIOS keys,
// the window's own keys stay with the window, typed keys go into the record, closing ends the run.

#include "host/sdl_host.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <variant>

#include "hardware/machine.h"
#include "host/key_script.h"

namespace vemko::host {
namespace {

namespace fs = std::filesystem;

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
    options.record_path = dir_ / "played.keys";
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

  hw::Machine machine_{std::make_unique<hw::VirtualClock>()};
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

TEST_F(SdlHostTest, TheRecordHoldsTheKeysTheProgramReadAndReplaysThem) {
  // Two key waits as the program makes them: flush, look, wait, look. The first is answered by Up
  // with a stray 'x' behind it, which the second wait's flush throws away; 'a' answers that one.
  auto key_wait = [this](auto type_keys) {
    host_->service_input();
    machine_.memory().write8(hw::kKeyboardHeadAddress,
                             machine_.memory().read8(hw::kKeyboardTailAddress));
    host_->service_input();
    ASSERT_FALSE(machine_.keyboard().take().has_value());
    type_keys();
    host_->wait({0.0, false});
    host_->service_input();
    ASSERT_TRUE(machine_.keyboard().take().has_value());
  };
  key_wait([] {
    push_key(SDLK_UP);
    push_text("x");
  });
  key_wait([] { push_text("a"); });
  host_.reset();  // the last key ended the run

  const ParsedKeyScript parsed = parse_key_script(dir_ / "played.keys");
  ASSERT_EQ(parsed.error, "");
  const hw::BiosKey expected[] = {{0, 0x48}, {'a', 0x1E}};
  ASSERT_EQ(parsed.script.steps.size(), std::size(expected));  // the clock stood still: no waits
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const auto* step = std::get_if<KeyStep>(&parsed.script.steps[i]);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->key.character, expected[i].character);
    EXPECT_EQ(step->key.scan_code, expected[i].scan_code);
  }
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
  host_->wait({0.0, false});
  EXPECT_FALSE(machine_.keyboard().empty());
  host_->wait({0.0, true});
}

TEST_F(SdlHostTest, ClosingTheWindowEndsTheRunWithStatusZero) {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
  try {
    host_->wait({0.0, false});
    FAIL() << "the wait went on after the window was closed";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.status, 0);
  }
}

}  // namespace
}  // namespace vemko::host
