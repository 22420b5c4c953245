#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Writes small data packets in both forms straight from the file format, so the reader's tests
// need no engine.
namespace codes::test {

// Raw: binary form only, a field of any type word whose row data is given byte by byte.
enum class Kind { String, FixedString, WideString, Integer, Float, Memo, Raw };

// A binary property: the bytes after the type word (length prefix or element count included).
struct Property {
  std::string Name;
  std::uint32_t TypeWord = 0;
  std::string Value;
};

struct Field {
  std::string Name;
  Kind Type = Kind::String;
  std::uint16_t Width = 4;
  std::uint32_t TypeWord = 0;          // Kind::Raw only
  std::vector<Property> Properties{};  // binary form: after the ones the kind brings
};

struct Row {
  std::uint8_t Status = 0;
  std::vector<std::optional<std::string>> Values;  // UTF-8 texts, one per field; nothing is NULL
  std::set<std::size_t> Unchanged;                 // binary form only: fields marked unchanged
  std::uint32_t Copies = 1;                        // stored this many times, one after another
};

struct Packet {
  std::vector<Field> Fields;
  std::vector<Row> Rows;
  std::vector<std::uint32_t> ChangeLog;  // triples of new row, old row, action
  // Binary form only: dataset properties after LCID and CHANGE_LOG, blank bytes after the
  // 24 of the header, and whether the header gives the first row's offset.
  std::vector<Property> Properties{};
  std::uint32_t HeaderPadding = 0;
  bool WithFirstRowOffset = true;
};

// Utf8WithByteOrderMark: the mark, then a declaration that names no encoding.
enum class XmlEncoding { Utf8, EightBit, Utf8WithByteOrderMark };

std::vector<std::uint8_t> BinaryPacket(const Packet& packet);
std::vector<std::uint8_t> XmlPacket(const Packet& packet, XmlEncoding encoding);

// The Windows-1252 bytes of a UTF-8 text holding only Latin-1 letters and the euro sign.
std::string Windows1252(const std::string& utf8);

}  // namespace codes::test
