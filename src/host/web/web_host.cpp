#include "host/web/web_host.h"

#include "host/wake_rule.h"
#include "host/web/page_shots.h"
#include "host/web/web_keymap.h"
#include "host/web/web_page.h"

namespace vemko::host::web {

namespace {

// The longest the game keeps the page's thread from the browser: a scripted run lets the page
// draw and handle its events this often, and a live run that finds something due at once every
// time it looks gives the browser its turn as often.
constexpr double kTurn_ms = 30.0;
// How often a live run renders its sound while something sounds: the page's timers keep that
// well, and each render is one hand-over to the page's sound player.
constexpr double kRenderPeriod_s = 0.02;

bool same_frame(const IndexedFrame& a, const IndexedFrame& b) {
  return a.width == b.width && a.height == b.height && a.palette_size == b.palette_size &&
         a.palette == b.palette && a.pixels == b.pixels;
}

}  // namespace

WebHost::WebHost(hw::Machine& machine, std::optional<KeyScript> script)
    : machine_(machine), pads_(machine.keyboard()) {
  if (script) {
    script_ =
        std::make_unique<HeadlessHost>(machine, std::move(*script), std::make_unique<PageShots>());
    if (address_parameter("sound") == "keep") {
      machine_.audio().set_output([](std::span<const std::int16_t> stereo) { keep_sound(stereo); });
    }
  } else {
    // Only a live run sounds: a scripted run's time is virtual, far from the speaker's.
    sound_ = std::make_unique<PageSound>(machine_.audio(), kRenderPeriod_s);
    machine_.audio().set_render_period_s(kRenderPeriod_s);
    machine_.audio().set_output(
        [sound = sound_.get()](std::span<const std::int16_t> stereo) { sound->take(stereo); });
  }
}

WebHost::~WebHost() { machine_.audio().set_output({}); }

void WebHost::service_input() {
  if (!script_) take_keys();
}

void WebHost::take_keys() {
  while (const auto key = next_key()) {
    if (page_command_for(key->dom_key, key->modifiers) == PageCommand::kToggleFullscreen) {
      toggle_fullscreen();
    } else if (const auto bios = bios_key_for_dom_key(key->dom_key, key->modifiers)) {
      // A key typed into a full buffer is lost, as on a PC.
      machine_.keyboard().type(*bios);
    }
  }
  pads_.poll(machine_.clock().now_s());
}

void WebHost::present_if_changed() {
  IndexedFrame frame = render_display(machine_);
  if (!take_repaint() && shown_ && same_frame(frame, *shown_)) return;
  draw(frame);
  shown_ = std::move(frame);
}

void WebHost::present_now() {
  shown_.reset();
  present_if_changed();
}

std::optional<Stop> WebHost::wait(const WaitRequest& request) {
  if (script_) {
    if (const double now = now_ms(); now - last_turn_ms_ >= kTurn_ms) {
      present_if_changed();
      yield_to_browser();
      last_turn_ms_ = now_ms();
    }
    return script_->wait(request);
  }

  take_keys();
  present_if_changed();
  machine_.catch_up();
  if (!machine_.keyboard().empty()) return std::nullopt;

  const double now_s = machine_.clock().now_s();
  const auto until_s =
      wake_s(request, now_s, machine_.ran_to_s(), machine_.next_event_s(), pads_.next_due_s(now_s));
  // -1: nothing to wake for but an event.
  if (const int ms = until_s ? timeout_ms(*until_s, now_s) : -1; ms != 0) {
    wait_for_event(ms);
    last_turn_ms_ = now_ms();
  } else if (now_ms() - last_turn_ms_ >= kTurn_ms) {
    // Due at once again and again: on a machine too slow for the sound's own work (a render
    // taking longer than its period), the browser still gets its turn for the player's keys and
    // the picture, where the game would otherwise never let go of the page's thread.
    yield_to_browser();
    last_turn_ms_ = now_ms();
  }
  take_keys();
  machine_.catch_up();
  return std::nullopt;
}

}  // namespace vemko::host::web
