/*
 * Asks the server for its name over a short-lived connection, on a main loop that the calling
 * thread runs itself, so the caller is held until the answer, a failure or the timeout. The
 * callback runs inside that loop's dispatch and fills a Query on the caller's stack, so no lock is
 * needed. Without an answer the name stays empty.
 */
#include "host/window/parts/pulse_server.h"

#ifdef VEMKO_HAVE_PULSE
#include <pulse/pulseaudio.h>
#endif

#include <algorithm>
#include <chrono>
#include <string_view>

namespace vemko::host {

#ifdef VEMKO_HAVE_PULSE
namespace {
// PipeWire's server calls itself "PulseAudio (on PipeWire 0.3.65)", with the version of the
// protocol it speaks as its own; PulseAudio calls itself "pulseaudio".
std::string server_name_from(std::string_view name, std::string_view version) {
  constexpr std::string_view kOnPipeWire = "(on PipeWire ";
  const auto on = name.find(kOnPipeWire);
  if (on != std::string_view::npos) {
    auto pipewire_version = name.substr(on + kOnPipeWire.size());
    // With no closing parenthesis, find gives npos and the rest of the name is kept whole.
    pipewire_version = pipewire_version.substr(0, pipewire_version.find(')'));
    return "PipeWire " + std::string(pipewire_version);
  }
  if (name == "pulseaudio") return "PulseAudio " + std::string(version);
  return std::string(name) + " " + std::string(version);
}

struct Query {
  std::string name;
  bool done = false;
};

// A null info means the request failed: the name stays empty, but done is still set, so the loop
// ends at once instead of waiting out the timeout.
void on_server_info(pa_context*, const pa_server_info* info, void* userdata) {
  auto* query = static_cast<Query*>(userdata);
  if (info != nullptr) {
    query->name = server_name_from(info->server_name ? info->server_name : "",
                                   info->server_version ? info->server_version : "");
  }
  query->done = true;
}
}  // namespace

std::string pulse_server_name(int timeout_ms) {
  pa_mainloop* loop = pa_mainloop_new();
  if (loop == nullptr) return {};
  pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "vemko");
  Query query;
  pa_operation* operation = nullptr;
  // Never start a server only to ask its name.
  if (context != nullptr &&
      pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!query.done && std::chrono::steady_clock::now() < deadline) {
      const auto state = pa_context_get_state(context);
      if (!PA_CONTEXT_IS_GOOD(state)) break;
      // Connecting is asynchronous, so the request waits for the ready state; the null check keeps
      // later rounds from sending it again.
      if (state == PA_CONTEXT_READY && operation == nullptr) {
        operation = pa_context_get_server_info(context, &on_server_info, &query);
        if (operation == nullptr) break;
      }
      const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
          deadline - std::chrono::steady_clock::now());
      // The timeout is in microseconds, and a negative one would wait without limit, hence the
      // floor of 0 once the deadline has passed.
      if (pa_mainloop_prepare(loop, static_cast<int>(std::max<long long>(left.count(), 0))) < 0 ||
          pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0) {
        break;
      }
    }
  }
  if (operation != nullptr) {
    // After a timeout the request may still be pending; cancelling it keeps the callback from
    // writing to query later.
    pa_operation_cancel(operation);
    pa_operation_unref(operation);
  }
  if (context != nullptr) {
    pa_context_disconnect(context);
    pa_context_unref(context);
  }
  pa_mainloop_free(loop);
  return query.name;
}
#else
std::string pulse_server_name(int) { return {}; }
#endif

}  // namespace vemko::host
