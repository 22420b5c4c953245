/*
 * Picks the binary or the XML reader by the first bytes of a packet, and looks up a field's text
 * in the packet that results.
 */
#include "app/codes/DataPacket.h"

#include "app/codes/BinaryDataPacket.h"
#include "app/codes/XmlDataPacket.h"
#include "platform/text/TextCase.h"

#include <algorithm>

namespace codes {
namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

}  // namespace

std::optional<std::string> FieldText(const DataPacket& packet, std::string_view fieldName) {
  for (std::size_t index = 0; index < packet.Fields.size(); ++index) {
    // The first of several matching names wins.
    if (!SameTextIgnoringCase(packet.Fields[index].Name, fieldName)) continue;
    if (!packet.HasRecord || index >= packet.FirstRecord.size()) return std::string();
    return packet.FirstRecord[index].value_or(std::string());
  }
  return std::nullopt;
}

DataPacket ReadDataPacket(std::span<const std::uint8_t> bytes) {
  // The binary packet's magic number 0xBDE01996 in little-endian byte order.
  if (StartsWith(bytes, {0x96, 0x19, 0xE0, 0xBD})) return ReadBinaryDataPacket(bytes);
  // EF BB BF is the UTF-8 byte order mark; the XML reader receives the bytes with it still in
  // place.
  if (StartsWith(bytes, {'<'}) || StartsWith(bytes, {0xEF, 0xBB, 0xBF}))
    return ReadXmlDataPacket(bytes);
  throw DataPacketError("not a data packet");
}

}  // namespace codes
