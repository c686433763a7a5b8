/*
 * Routes each byte read or written on a port to the handlers a device has put in a table keyed by
 * port number. The device holds the returned Mapping for as long as it wants the ports; destroying
 * or overwriting it takes the handlers out. A Mapping keeps a plain pointer to its bus, so the bus
 * must outlive it.
 */
#include "hardware/port_bus.h"

namespace vemko::hw {

PortBus::Mapping::Mapping(Mapping&& other) noexcept
    : bus_(other.bus_), port_(other.port_), count_(other.count_) {
  // Left set, this pointer would make the moved-from mapping unmap ports that now belong to the
  // new one.
  other.bus_ = nullptr;
}

PortBus::Mapping& PortBus::Mapping::operator=(Mapping&& other) noexcept {
  if (this != &other) {
    release();
    bus_ = other.bus_;
    port_ = other.port_;
    count_ = other.count_;
    other.bus_ = nullptr;
  }
  return *this;
}

PortBus::Mapping::~Mapping() { release(); }

void PortBus::Mapping::release() {
  if (bus_ != nullptr) bus_->unmap(port_, count_);
  bus_ = nullptr;
}

PortBus::Mapping PortBus::map(std::uint16_t port, Reader reader, Writer writer) {
  auto [it, inserted] = handlers_.try_emplace(port, Handlers{std::move(reader), std::move(writer)});
  if (!inserted) return {};
  return Mapping(this, port, 1);
}

PortBus::Mapping PortBus::map_range(std::uint16_t first_port, std::uint16_t count,
                                    RangeReader reader, RangeWriter writer) {
  // Summed in 32 bits so that a range may end at port 0xFFFF: 0xFFF0 with 16 ports passes, with 17
  // it is refused.
  if (count == 0 || std::uint32_t{first_port} + count > 0x10000) return {};
  for (std::uint32_t i = 0; i < count; ++i) {
    if (handlers_.count(static_cast<std::uint16_t>(first_port + i)) != 0) return {};
  }
  for (std::uint16_t i = 0; i < count; ++i) {
    Reader read;
    Writer write;
    // A null range handler stays null for each port.
    if (reader) read = [reader, i] { return reader(i); };
    if (writer) write = [writer, i](std::uint8_t value) { writer(i, value); };
    handlers_.emplace(static_cast<std::uint16_t>(first_port + i), Handlers{read, write});
  }
  return Mapping(this, first_port, count);
}

std::uint8_t PortBus::in(std::uint16_t port) {
  std::uint8_t value = 0xFF;
  if (auto it = handlers_.find(port); it != handlers_.end() && it->second.reader) {
    value = it->second.reader();
  }
  if (observer_) observer_({false, port, value});
  return value;
}

void PortBus::out(std::uint16_t port, std::uint8_t value) {
  if (observer_) observer_({true, port, value});
  if (auto it = handlers_.find(port); it != handlers_.end() && it->second.writer) {
    it->second.writer(value);
  }
}

}  // namespace vemko::hw
