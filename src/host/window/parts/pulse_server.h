#pragma once
// Which sound server answers PulseAudio's protocol: PulseAudio itself, or PipeWire through its
// pipewire-pulse, which most Linux desktops now run in its place. The two hold a client's stream
// differently (PipeWire moves it through its graph a quantum at a time): --verbose names the one
// that answers beside the stream it granted, which is what the latency budget counts for either.

#include <string>

namespace vemko::host {

// The server the client library reaches now, as "PulseAudio 16.1" or "PipeWire 0.3.65"; empty
// when none answers within timeout_ms (or the library is not built in).
std::string pulse_server_name(int timeout_ms);

}  // namespace vemko::host
