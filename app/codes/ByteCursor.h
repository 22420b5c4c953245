#pragma once

#include "app/codes/DataPacket.h"

#include <cstdint>
#include <span>

namespace codes {

// Reads little-endian values from a byte range; every read is checked against the range's end,
// so hostile lengths and counts end in DataPacketError and never outside the bytes.
class ByteCursor {
 public:
  explicit ByteCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Position() const { return position_; }
  std::size_t Remaining() const { return bytes_.size() - position_; }

  void Seek(std::size_t position) {
    if (position > bytes_.size()) throw DataPacketError("offset beyond the end of the packet");
    position_ = position;
  }

  std::span<const std::uint8_t> Take(std::uint64_t count) {
    if (count > Remaining()) throw DataPacketError("truncated packet");
    const std::span<const std::uint8_t> taken =
        bytes_.subspan(position_, static_cast<std::size_t>(count));
    position_ += static_cast<std::size_t>(count);
    return taken;
  }

  // An unsigned little-endian number of 1 to 8 bytes.
  std::uint64_t Unsigned(std::size_t size) {
    const std::span<const std::uint8_t> taken = Take(size);
    std::uint64_t value = 0;
    for (std::size_t index = size; index > 0; --index) value = (value << 8) | taken[index - 1];
    return value;
  }

  std::uint8_t U8() { return static_cast<std::uint8_t>(Unsigned(1)); }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Unsigned(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Unsigned(4)); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

}  // namespace codes
