#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Writes small data packets in both forms straight from the file format, so the reader's tests
// need no engine.
namespace codes::test {

enum class Kind { String, FixedString, WideString, Integer, Float, Memo };

struct Field {
    std::string Name;
    Kind Type = Kind::String;
    std::uint16_t Width = 4;
};

struct Row {
    std::uint8_t Status = 0;
    std::vector<std::optional<std::string>> Values;  // UTF-8 texts, one per field; nothing is NULL
    std::set<std::size_t> Unchanged;                 // binary form only: fields marked unchanged
};

struct Packet {
    std::vector<Field> Fields;
    std::vector<Row> Rows;
    std::vector<std::uint32_t> ChangeLog;  // triples of new row, old row, action
};

enum class XmlEncoding { Utf8, EightBit };

std::vector<std::uint8_t> BinaryPacket(const Packet& packet);
std::vector<std::uint8_t> XmlPacket(const Packet& packet, XmlEncoding encoding);

// The Windows-1252 bytes of a UTF-8 text holding only Latin-1 letters and the euro sign.
std::string Windows1252(const std::string& utf8);

} // namespace codes::test
