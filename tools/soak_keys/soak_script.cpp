#include "soak_keys/soak_script.h"

#include <algorithm>
#include <random>
#include <string_view>
#include <vector>

namespace vemko::tools {

namespace {

// The answers the game acts on.
constexpr int kMainNewGame = 1, kMainLoadGame = 2, kMainOptions = 3, kMainQuit = 4;
constexpr int kOptionsCredits = 1, kOptionsAbout = 2, kOptionsBack = 3;
constexpr int kPauseSave = 1, kPauseCredits = 2, kPauseBack = 3, kPauseCdOn = 4, kPauseCdOff = 5,
              kPauseContinue = 6, kPauseQuit = 7;
constexpr int kSlotBack = 7;
constexpr int kEscape = 0;  // the answer of a menu left with Esc

// Seconds of an idle wait: the shake starts after 30 and is still going at 31.
constexpr std::string_view kIdleWait = "wait 31";
constexpr int kKeysPerLine = 20;
constexpr int kLongestRun = 20;

// One line of the script in the making: a key name, or a whole command line.
struct Step {
  std::string text;
  bool is_key;
};

class SoakWriter {
 public:
  SoakWriter(std::int64_t key_count, std::uint64_t seed, const SoakMenus& menus)
      : total_keys_(key_count), random_(seed), menus_(menus) {
    out_ = "# Soak run: " + std::to_string(key_count) + " keys from seed " + std::to_string(seed) +
           "\n";
  }

  std::string write() {
    // The logo, the copyright and the title picture, then New Game.
    for (int i = 0; i < 3; ++i) key("Enter");
    key("Enter");
    commit();
    for (;;) {
      play_one_action();
      if (keys_ + pending_keys_ + kSoakEndKeys > total_keys_) break;
      commit();
    }
    pending_.clear();
    pending_keys_ = 0;
    // The last keys before the end are steps, which always fit one by one.
    while (keys_ + kSoakEndKeys < total_keys_) {
      key(direction(below(4)));
      commit();
    }
    command("shot world");
    key("Esc");
    answer_plainly(kPauseQuit);
    answer_plainly(kMainQuit);
    command("shot closing");
    key("Enter");
    commit();
    flush_keys();
    return out_;
  }

 private:
  int below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
  bool one_in(int n) { return below(n) == 0; }

  static std::string_view direction(int d) {
    constexpr std::string_view kDirections[] = {"Up", "Down", "Left", "Right"};
    return kDirections[d];
  }

  void key(std::string_view name) {
    pending_.push_back({std::string(name), true});
    ++pending_keys_;
  }
  void command(std::string_view line) { pending_.push_back({std::string(line), false}); }

  // Moves the pending steps into the script.
  void commit() {
    for (const Step& step : pending_) {
      if (!step.is_key) {
        flush_keys();
        out_ += step.text + "\n";
        continue;
      }
      if (line_keys_ == kKeysPerLine) flush_keys();
      line_ += line_keys_ == 0 ? "key " : " ";
      line_ += step.text;
      ++line_keys_;
    }
    keys_ += pending_keys_;
    pending_.clear();
    pending_keys_ = 0;
  }
  void flush_keys() {
    if (line_keys_ == 0) return;
    out_ += line_ + "\n";
    line_.clear();
    line_keys_ = 0;
  }

  // Half a minute and a second without a key; the Space after it stops the shake, and is lost.
  void idle_shake() {
    command(kIdleWait);
    key("Space");
  }

  // Answers a menu of `items` items with `item` (kEscape: Esc), the highlight starting on item 1.
  void answer(int items, int item) {
    int selection = 1;
    const int noise = below(3);
    for (int i = 0; i < noise; ++i) {
      switch (below(4)) {
        case 0:
          key("Up");
          selection = std::max(1, selection - 1);
          break;
        case 1:
          key("Down");
          selection = std::min(items, selection + 1);
          break;
        case 2:
          key("Left");
          break;
        default:
          key("Right");
          break;
      }
    }
    if (one_in(40)) idle_shake();
    if (item == kEscape) {
      key("Esc");
      return;
    }
    for (; selection < item; ++selection) key("Down");
    for (; selection > item; --selection) key("Up");
    key("Enter");
  }
  // The same, without the noise: for the fixed end of the script.
  void answer_plainly(int item) {
    for (int i = 1; i < item; ++i) key("Down");
    key("Enter");
  }

  // One thing the player does in the world.
  void play_one_action() {
    const int roll = below(1000);
    if (roll < 20) {
      idle_shake();
    } else if (roll < 100) {
      pause_menu();
    } else {
      const auto d = direction(below(4));
      const int steps = 1 + below(kLongestRun);
      for (int i = 0; i < steps; ++i) key(d);
    }
  }

  // Esc, then the pause menu until it returns to the world (or, rarely, to the main menu).
  void pause_menu() {
    key("Esc");
    for (int round = 0;; ++round) {
      // Save and credits come back to the pause menu: at most three of them in a row.
      constexpr int kAnswers[] = {kPauseSave,    kPauseCredits,  kPauseBack, kPauseCdOn,
                                  kPauseCdOff,   kPauseContinue, kEscape,    kPauseSave,
                                  kPauseCredits, kPauseCdOn,     kPauseCdOff};
      int choice = kAnswers[below(std::size(kAnswers))];
      if (round == 3 && (choice == kPauseSave || choice == kPauseCredits)) choice = kPauseBack;
      if (one_in(60)) choice = kPauseQuit;
      answer(menus_.pause_items, choice);
      if (choice == kPauseSave) {
        const int slot = below(menus_.slot_items + 1);  // 0 is Esc
        answer(menus_.slot_items, slot);
        if (slot != kEscape && slot != kSlotBack) key("Enter");  // the key after a slot
        continue;
      }
      if (choice == kPauseCredits) {
        key("Enter");
        continue;
      }
      if (choice == kPauseQuit) main_menu();
      return;
    }
  }

  // Back at the main menu after a quit: a look at the load-game screen and the options, then
  // the next New Game.
  void main_menu() {
    const int visits = below(3);
    for (int v = 0; v < visits; ++v) {
      if (one_in(2)) {
        answer(menus_.main_items, kMainLoadGame);
        answer(menus_.slot_items, below(menus_.slot_items + 1));
        continue;
      }
      answer(menus_.main_items, kMainOptions);
      for (int round = 0;; ++round) {
        constexpr int kAnswers[] = {kOptionsCredits, kOptionsAbout, kOptionsBack, kEscape};
        int choice = kAnswers[below(std::size(kAnswers))];
        if (round == 2) choice = kOptionsBack;
        answer(menus_.options_items, choice);
        if (choice != kOptionsCredits && choice != kOptionsAbout) break;
        key("Enter");  // the picture's key
      }
    }
    answer(menus_.main_items, kMainNewGame);
  }

  const std::int64_t total_keys_;
  std::mt19937_64 random_;  // its sequence is fixed by the C++ standard, on every machine
  const SoakMenus menus_;
  std::string out_;
  std::vector<Step> pending_;
  std::int64_t pending_keys_ = 0;
  std::int64_t keys_ = 0;
  std::string line_;
  int line_keys_ = 0;
};

}  // namespace

std::string soak_script(std::int64_t key_count, std::uint64_t seed, const SoakMenus& menus) {
  if (key_count < kSoakMinimumKeys) return {};
  if (menus.main_items < kMainQuit || menus.options_items < kOptionsBack ||
      menus.slot_items < kSlotBack || menus.pause_items < kPauseQuit)
    return {};
  return SoakWriter(key_count, seed, menus).write();
}

}  // namespace vemko::tools
