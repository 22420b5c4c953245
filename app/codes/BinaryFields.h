#pragma once

#include "app/codes/ByteCursor.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Column descriptors, properties and field values of the binary packet.
namespace codes {

struct BinaryColumn {
  std::string Name;
  std::uint32_t TypeWord = 0;
  std::string Subtype;  // the SUBTYPE property without its terminator ("Text", "FixedChar", ...)
};

struct BinaryProperty {
  std::string Name;
  std::uint32_t TypeWord = 0;
  std::span<const std::uint8_t> Value;  // with the array flag: the elements, one after another
};

// One field of a stored row.
struct RowField {
  enum class Mark { Value, Null, Unchanged };
  Mark State = Mark::Null;
  std::span<const std::uint8_t> Value;
};

BinaryProperty ReadProperty(ByteCursor& cursor);

// Refuses kinds whose data we cannot step over (nested tables, arrays, unknown codes).
BinaryColumn ReadColumn(ByteCursor& cursor);

// The width of each element of an array of unsigned numbers (CHANGE_LOG); refuses any other
// property.
std::uint32_t ArrayElementSize(const BinaryProperty& property);

// Reads one stored row into fields (one per column) and gives its status byte.
std::uint8_t ReadRow(ByteCursor& cursor, const std::vector<BinaryColumn>& columns,
                     std::vector<RowField>& fields);

bool ReadsAsText(const BinaryColumn& column);

// The text of a field value of a column that reads as text.
std::string FieldValueText(const BinaryColumn& column, std::span<const std::uint8_t> value);

}  // namespace codes
