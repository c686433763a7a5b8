#include "host/web/web_gamepad.h"

#include <emscripten.h>

namespace {

constexpr int kMostPads = 8;
constexpr int kWordsPerPad = 4;  // index, buttons, stick x, stick y

}  // namespace

// The pads with the standard mapping, kWordsPerPad words each: their index, the game's buttons
// down as bits in the order of host::GamepadButton, and the left stick scaled to -32767..32767.
EM_JS(int, vemko_page_gamepads, (int* words, int most_pads), {
  return window.vemkoPage.gamepads(HEAP32.subarray(words >> 2, (words >> 2) + 4 * most_pads));
});

namespace vemko::host::web {

void WebGamepads::poll(double now_s) {
  std::array<int, kMostPads * kWordsPerPad> words{};
  const int count = vemko_page_gamepads(words.data(), kMostPads);
  std::map<GamepadKeys::Pad, PadState> now;
  for (int i = 0; i < count; ++i) {
    const int* pad = &words[static_cast<std::size_t>(i * kWordsPerPad)];
    const auto id = static_cast<GamepadKeys::Pad>(pad[0]);
    const PadState state{static_cast<std::uint32_t>(pad[1]), pad[2], pad[3]};
    const PadState before = pads_.count(id) != 0 ? pads_[id] : PadState{};
    for (int b = 0; b <= static_cast<int>(GamepadButton::kStart); ++b) {
      const bool down = (state.buttons >> b & 1U) != 0;
      if (down != ((before.buttons >> b & 1U) != 0))
        keys_.button(id, static_cast<GamepadButton>(b), down, now_s);
    }
    if (state.x != before.x || state.y != before.y) keys_.stick(id, state.x, state.y, now_s);
    now[id] = state;
  }
  for (const auto& [id, state] : pads_) {
    if (now.count(id) == 0) keys_.remove(id);
  }
  pads_ = std::move(now);
  keys_.type_repeats(now_s);
}

std::optional<double> WebGamepads::next_due_s(double now_s) const {
  if (!pads_.empty()) return now_s + kPadPollPeriod_s;
  return keys_.next_repeat_s();
}

}  // namespace vemko::host::web
