#pragma once

#include "app/codes/DataPacket.h"

#include <cstdint>
#include <span>

namespace codes {

// The engine's default form: header, column descriptors, properties, then the rows.
// Throws DataPacketError.
DataPacket ReadBinaryDataPacket(std::span<const std::uint8_t> bytes);

}  // namespace codes
