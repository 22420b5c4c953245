#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// What the program takes from a client-data-set file ("data packet"): its field list and the
// first record as the engine shows it, every value that reads as text in Windows-1252.
namespace codes {

// The packet is malformed, truncated, of a kind we do not read, or not a data packet at all.
class DataPacketError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DataPacketField {
  std::string Name;     // the field's real name, Windows-1252
  bool IsText = false;  // strings, integers and text memos read as text; other kinds do not
};

struct DataPacket {
  std::vector<DataPacketField> Fields;
  bool HasRecord = false;
  // One entry per field: the text, or nothing for NULL and for a field that does not read as text.
  std::vector<std::optional<std::string>> FirstRecord;
};

// The text of a field of the first record, found by name without regard to case; the empty text
// for NULL, for a packet without records and for a field that does not read as text.
// Nothing when the packet has no such field.
std::optional<std::string> FieldText(const DataPacket& packet, std::string_view fieldName);

// Reads a whole packet in either form, told apart by its first bytes. Throws DataPacketError.
DataPacket ReadDataPacket(std::span<const std::uint8_t> bytes);

}  // namespace codes
