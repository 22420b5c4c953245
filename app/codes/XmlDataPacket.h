#pragma once

#include "app/codes/DataPacket.h"

#include <cstdint>
#include <span>

namespace codes {

// The engine's XML form: DATAPACKET, METADATA with FIELDS and PARAMS, ROWDATA with ROW elements.
// Without an encoding declaration the values are 8-bit in the writer's code page (Windows-1252).
// Throws DataPacketError.
DataPacket ReadXmlDataPacket(std::span<const std::uint8_t> bytes);

}  // namespace codes
