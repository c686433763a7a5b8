#include "hardware/port_bus.h"

namespace vemko::hw {

PortBus::Mapping::Mapping(Mapping&& other) noexcept : bus_(other.bus_), port_(other.port_) {
  other.bus_ = nullptr;
}

PortBus::Mapping& PortBus::Mapping::operator=(Mapping&& other) noexcept {
  if (this != &other) {
    release();
    bus_ = other.bus_;
    port_ = other.port_;
    other.bus_ = nullptr;
  }
  return *this;
}

PortBus::Mapping::~Mapping() { release(); }

void PortBus::Mapping::release() {
  if (bus_ != nullptr) bus_->unmap(port_);
  bus_ = nullptr;
}

PortBus::Mapping PortBus::map(std::uint16_t port, Reader reader, Writer writer) {
  auto [it, inserted] = handlers_.try_emplace(port, Handlers{std::move(reader), std::move(writer)});
  if (!inserted) return {};
  return Mapping(this, port);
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
