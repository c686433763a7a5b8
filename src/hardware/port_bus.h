#pragma once
// The I/O port bus: devices map byte-wide handlers on the ports they decode.
// A read of a port that nothing decodes gives 0xFF (the bus floats high); a write to it is lost.
// An observer, when set, sees every access in the order it happens (the trace).

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace vemko::hw {

struct PortAccess {
  bool is_write;
  std::uint16_t port;
  std::uint8_t value;  // the byte written, or the byte the read gave
};

class PortBus {
 public:
  using Reader = std::function<std::uint8_t()>;
  using Writer = std::function<void(std::uint8_t)>;
  using Observer = std::function<void(const PortAccess&)>;
  // Handlers of a range of ports, told the port's offset from the first one.
  using RangeReader = std::function<std::uint8_t(std::uint16_t offset)>;
  using RangeWriter = std::function<void(std::uint16_t offset, std::uint8_t)>;

  // A port mapping that unmaps itself when it goes.
  class Mapping {
   public:
    Mapping() = default;
    Mapping(PortBus* bus, std::uint16_t first_port, std::uint32_t count)
        : bus_(bus), port_(first_port), count_(count) {}
    Mapping(Mapping&& other) noexcept;
    Mapping& operator=(Mapping&& other) noexcept;
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    ~Mapping();
    bool mapped() const { return bus_ != nullptr; }

   private:
    void release();
    PortBus* bus_ = nullptr;
    std::uint16_t port_ = 0;
    std::uint32_t count_ = 0;
  };

  PortBus() = default;
  PortBus(const PortBus&) = delete;
  PortBus& operator=(const PortBus&) = delete;

  // Maps a port; a null reader reads 0xFF, a null writer drops the byte. A port that is mapped
  // already stays with its first device and the returned mapping is empty.
  [[nodiscard]] Mapping map(std::uint16_t port, Reader reader, Writer writer);
  // Maps `count` ports from `first_port` on, each handler told the offset of the port it serves.
  // All or nothing: when any of them is mapped already, none is and the mapping is empty.
  [[nodiscard]] Mapping map_range(std::uint16_t first_port, std::uint16_t count, RangeReader reader,
                                  RangeWriter writer);

  std::uint8_t in(std::uint16_t port);
  void out(std::uint16_t port, std::uint8_t value);

  void set_observer(Observer observer) { observer_ = std::move(observer); }

 private:
  struct Handlers {
    Reader reader;
    Writer writer;
  };
  void unmap(std::uint16_t first_port, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i)
      handlers_.erase(static_cast<std::uint16_t>(first_port + i));
  }

  std::unordered_map<std::uint16_t, Handlers> handlers_;
  Observer observer_;
};

}  // namespace vemko::hw
