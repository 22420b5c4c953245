/*
 * Turns the bytes of column descriptors, properties and rows into structures, and field values
 * into text. A type word steers each step: its low 16 bits hold a size, the next six a kind, and
 * higher bits mark variable, array and composite data. ReadColumn refuses what cannot be stepped
 * over, so ReadRow can walk the fields in column order without offsets. Property and field values
 * are spans into the cursor's bytes, which must outlive them; FieldValueText makes the text later,
 * for columns that ReadsAsText accepts.
 */
#include "app/codes/BinaryFields.h"

#include "platform/text/Windows1252.h"

namespace codes {
namespace {

constexpr std::uint32_t kVariableLength = 0x00400000;
constexpr std::uint32_t kArray = 0x00800000;
constexpr std::uint32_t kComposite = 0x01000000;
// Tested on a four-byte length prefix in a row, not on the type word like the flags above.
constexpr std::uint32_t kNotFetched = 0x80000000;

enum TypeCode : std::uint32_t {
  kSigned = 1,
  kUnsigned = 2,
  kBoolean = 3,
  kFloat = 4,
  kBcd = 5,
  kDate = 6,
  kTime = 7,
  kDateTime = 8,
  kString = 9,
  kWideString = 10,
  kBytes = 11,
  kAdt = 12,
  kReference = 16,
  kSqlTimestamp = 17,
  kFmtBcd = 18,
  kSingle = 27,
  kTimestampOffset = 36,
};

// The mask drops the flags from bit 22 up: 0x00490001 gives 0x49 & 0x3F = 9, a string, whose
// variable flag is set and whose size is 1.
std::uint32_t Code(std::uint32_t typeWord) {
  return (typeWord >> 16) & 0x3F;
}
// The width of a fixed value, of the length prefix of a variable one, or of one array element.
std::uint32_t Size(std::uint32_t typeWord) {
  return typeWord & 0xFFFF;
}
bool IsVariable(std::uint32_t typeWord) {
  return (typeWord & kVariableLength) != 0;
}

bool IsIntegerSize(std::uint32_t size) {
  return size == 1 || size == 2 || size == 4 || size == 8;
}

// The bytes a fixed-length field takes in a row; fields have no offsets, so a kind we cannot
// step over makes the rest of the row unreadable.
std::uint32_t FixedWidth(std::uint32_t typeWord) {
  const std::uint32_t size = Size(typeWord);
  switch (Code(typeWord)) {
    case kSigned:
    case kUnsigned:
      // IntegerText relies on this check: the value is never empty and fits in 64 bits.
      if (!IsIntegerSize(size)) throw DataPacketError("integer field of an unknown size");
      return size;
    case kBoolean:
    case kFloat:
    case kString:
    case kWideString:
    case kBytes: return size;
    // From here on the kind alone sets the width and the declared size is ignored.
    case kBcd:
    case kFmtBcd: return 18;
    case kDate:
    case kTime: return 4;
    case kDateTime:
    case kSingle: return 8;
    case kSqlTimestamp: return 16;
    case kTimestampOffset: return 20;
    default: throw DataPacketError("field of an unknown kind");
  }
}

std::string Bytes(std::span<const std::uint8_t> value) {
  return std::string(value.begin(), value.end());
}

std::string WithoutTrailingPadding(std::string text) {
  // The length 2 is given because the literal starts with a zero byte, which would otherwise end
  // it at once. Text that is all padding becomes empty.
  const std::size_t end = text.find_last_not_of(std::string_view("\0 ", 2));
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

// Expects 1 to 8 little-endian bytes. Signed FE FF gives 0xFFFE; its top bit is set, so the upper
// 48 bits are filled with ones and the result is -2.
std::string IntegerText(bool isSigned, std::span<const std::uint8_t> value) {
  std::uint64_t number = 0;
  for (std::size_t index = value.size(); index > 0; --index)
    number = (number << 8) | value[index - 1];
  if (!isSigned) return std::to_string(number);
  const std::size_t bits = value.size() * 8;
  // Eight bytes already carry their sign, and a shift by 64 would be undefined.
  if (bits < 64 && (number >> (bits - 1)) != 0)
    number |= ~std::uint64_t{0} << bits;  // extend the sign of a short number
  return std::to_string(static_cast<std::int64_t>(number));
}

}  // namespace

BinaryProperty ReadProperty(ByteCursor& cursor) {
  BinaryProperty property;
  property.Name = Bytes(cursor.Take(cursor.U8()));
  property.TypeWord = cursor.U32();
  const std::uint32_t size = Size(property.TypeWord);
  // The array flag is tested first, so it wins when the variable flag is set too.
  if ((property.TypeWord & kArray) != 0) {
    // Held in 64 bits so that count * size cannot wrap before Take compares it with the bytes
    // left.
    const std::uint64_t count = cursor.U32();
    property.Value = cursor.Take(count * size);
  } else if (IsVariable(property.TypeWord)) {
    if (size != 1 && size != 2 && size != 4)
      throw DataPacketError("property of an unknown length prefix");
    property.Value = cursor.Take(cursor.Unsigned(size));
  } else {
    property.Value = cursor.Take(size);
  }
  return property;
}

BinaryColumn ReadColumn(ByteCursor& cursor) {
  BinaryColumn column;
  column.Name = Bytes(cursor.Take(cursor.U8()));
  column.TypeWord = cursor.U32();
  cursor.U16();  // attributes
  const std::uint16_t propertyCount = cursor.U16();
  for (std::uint16_t index = 0; index < propertyCount; ++index) {
    // Each property is read even if its name is of no interest, since the next one starts where it
    // ends. The last SUBTYPE wins.
    const BinaryProperty property = ReadProperty(cursor);
    if (property.Name == "SUBTYPE") column.Subtype = WithoutTrailingPadding(Bytes(property.Value));
  }

  const std::uint32_t code = Code(column.TypeWord);
  if ((column.TypeWord & (kArray | kComposite)) != 0 || (code >= kAdt && code <= kReference))
    throw DataPacketError("nested fields are not read");
  // A variable field carries its own length in each row, so its kind need not be known to step
  // over it.
  if (IsVariable(column.TypeWord)) {
    const std::uint32_t prefix = Size(column.TypeWord);
    if (prefix != 1 && prefix != 2 && prefix != 4)
      throw DataPacketError("field of an unknown length prefix");
    if (code == kSigned || code == kUnsigned)
      throw DataPacketError("integer field of a variable length");
  } else {
    // Called only for its exception; a kind without a known width is refused here, before any row
    // is read.
    FixedWidth(column.TypeWord);
  }
  return column;
}

std::uint32_t ArrayElementSize(const BinaryProperty& property) {
  const std::uint32_t size = Size(property.TypeWord);
  if (!IsIntegerSize(size) || (property.TypeWord & kArray) == 0)
    throw DataPacketError("property is not an array of numbers");
  return size;
}

std::uint8_t ReadRow(ByteCursor& cursor, const std::vector<BinaryColumn>& columns,
                     std::vector<RowField>& fields) {
  const std::uint8_t status = cursor.U8();
  // Two flag bits per column, rounded up to whole bytes: 5 columns take (5 + 3) / 4 = 2 bytes.
  const std::span<const std::uint8_t> flags = cursor.Take((columns.size() + 3) / 4);
  // Callers reuse the vector from row to row, so the marks and spans of the previous row are
  // cleared.
  fields.assign(columns.size(), RowField{});
  for (std::size_t index = 0; index < columns.size(); ++index) {
    // Column 5 has its bits in byte 1, shifted right by 2. The low bit is tested first, so a field
    // with both bits set is null; neither mark has value bytes in the row.
    const unsigned bits = (flags[index / 4] >> (2 * (index % 4))) & 3U;
    RowField& field = fields[index];
    if ((bits & 1U) != 0) {
      field.State = RowField::Mark::Null;
      continue;
    }
    if ((bits & 2U) != 0) {
      field.State = RowField::Mark::Unchanged;
      continue;
    }
    const std::uint32_t typeWord = columns[index].TypeWord;
    field.State = RowField::Mark::Value;
    if (!IsVariable(typeWord)) {
      field.Value = cursor.Take(FixedWidth(typeWord));
      continue;
    }
    const std::uint32_t prefix = Size(typeWord);
    const std::uint64_t length = cursor.Unsigned(prefix);
    if (prefix == 4 && (length & kNotFetched) != 0) {
      field.State = RowField::Mark::Null;  // a blob left on the server: no bytes follow
      continue;
    }
    field.Value = cursor.Take(length);
  }
  return status;
}

bool ReadsAsText(const BinaryColumn& column) {
  switch (Code(column.TypeWord)) {
    case kSigned:
    case kUnsigned:
    case kString:
    case kWideString: return true;
    // The subtype is compared exactly, case included.
    case kBytes: return column.Subtype == "Text" || column.Subtype == "WideText";
    default: return false;
  }
}

std::string FieldValueText(const BinaryColumn& column, std::span<const std::uint8_t> value) {
  const std::uint32_t code = Code(column.TypeWord);
  const bool fixed = !IsVariable(column.TypeWord);
  switch (code) {
    case kSigned:
    case kUnsigned: return IntegerText(code == kSigned, value);
    // Trailing blanks are padding only in a fixed-length field; in a variable one they belong to
    // the value.
    case kString: return fixed ? WithoutTrailingPadding(Bytes(value)) : Bytes(value);
    case kWideString: {
      // Converted before trimming, so that padding is removed as whole characters, not as halves
      // of UTF-16 units.
      std::string text = Utf16LeToWindows1252(value);
      return fixed ? WithoutTrailingPadding(std::move(text)) : text;
    }
    default: return column.Subtype == "WideText" ? Utf16LeToWindows1252(value) : Bytes(value);
  }
}

}  // namespace codes
