/*
 * Builds test packets in the binary and XML forms from one Packet description, so that a test can
 * compare how both are read. The binary path writes columns and properties into a metadata buffer
 * first, because the header may have to state where the rows begin, and then appends header,
 * metadata and rows. The Put helpers append to the buffer they are given, so the order of calls is
 * the byte order of the packet. Texts come in as UTF-8 and are converted on the way out.
 */
#include "tests/codes/PacketWriter.h"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace codes::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the lowest byte first: 0x0102 with size 2 gives 02 01. Bytes of the value beyond size are
// dropped silently.
void PutUnsigned(Bytes& out, std::uint64_t value, std::size_t size) {
  for (std::size_t index = 0; index < size; ++index)
    out.push_back(static_cast<std::uint8_t>(value >> (8 * index)));
}

void PutText(Bytes& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}

// Expects well-formed UTF-8. A sequence cut off at the end of the text throws std::out_of_range
// through at().
std::u32string CodePoints(const std::string& utf8) {
  std::u32string points;
  for (std::size_t index = 0; index < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[index]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte. For C3 A9 the length is 2 and the mask
    // 0x1F, leaving 3; the next step gives (3 << 6) | 0x29 = 0xE9.
    char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t next = 1; next < length; ++next)
      point = (point << 6) | (static_cast<unsigned char>(utf8.at(index + next)) & 0x3F);
    points.push_back(point);
    index += length;
  }
  return points;
}

Bytes Utf16Le(const std::string& utf8) {
  Bytes out;
  for (char32_t point : CodePoints(utf8)) {
    // Points above 0xFFFF need a surrogate pair: 0x1F600 becomes 0xF600, which is written as D83D
    // and DE00.
    if (point >= 0x10000) {
      point -= 0x10000;
      PutUnsigned(out, 0xD800 + (point >> 10), 2);
      PutUnsigned(out, 0xDC00 + (point & 0x3FF), 2);
    } else {
      PutUnsigned(out, point, 2);
    }
  }
  return out;
}

// The name's length goes into one byte, so a name may have at most 255 bytes. The value is copied
// as given, with any length or count prefix already in it.
void PutProperty(Bytes& out, const std::string& name, std::uint32_t typeWord, const Bytes& value) {
  out.push_back(static_cast<std::uint8_t>(name.size()));
  PutText(out, name);
  PutUnsigned(out, typeWord, 4);
  out.insert(out.end(), value.begin(), value.end());
}

void PutProperties(Bytes& out, const std::vector<Property>& properties) {
  for (const Property& property : properties)
    PutProperty(out, property.Name, property.TypeWord,
                Bytes(property.Value.begin(), property.Value.end()));
}

// For the variable-length kinds the low half equals the size of the length prefix that PutValue
// writes: 1, 2 or 4 bytes. For a fixed string it is the width itself, so width 3 gives 0x00090003.
std::uint32_t TypeWord(const Field& field) {
  switch (field.Type) {
    case Kind::String: return 0x00490001;
    case Kind::FixedString: return 0x00090000U | field.Width;
    case Kind::WideString: return 0x004A0002;
    case Kind::Integer: return 0x00010004;
    case Kind::Float: return 0x00040008;
    case Kind::Memo: return 0x004B0004;
    case Kind::Raw: return field.TypeWord;
  }
  throw std::logic_error("kind");
}

void PutColumn(Bytes& out, const Field& field) {
  out.push_back(static_cast<std::uint8_t>(field.Name.size()));
  PutText(out, field.Name);
  PutUnsigned(out, TypeWord(field), 4);
  PutUnsigned(out, 0, 2);  // attributes
  const std::size_t count = field.Properties.size();
  if (field.Type == Kind::Memo) {
    // The count must include the property added here, or a reader would take the bytes that follow
    // for something else.
    PutUnsigned(out, 1 + count, 2);
    // The value starts with its own two-byte length: 5 for the four letters and the closing zero.
    PutProperty(out, "SUBTYPE", 0x00490002, {5, 0, 'T', 'e', 'x', 't', 0});
  } else if (field.Type == Kind::String || field.Type == Kind::WideString) {
    PutUnsigned(out, 1 + count, 2);
    // The width is written as one byte and a zero, so it must not exceed 255.
    PutProperty(out, "WIDTH", 0x00020002, {static_cast<std::uint8_t>(field.Width), 0});
  } else {
    PutUnsigned(out, count, 2);
  }
  PutProperties(out, field.Properties);
}

void PutValue(Bytes& out, const Field& field, const std::string& text) {
  switch (field.Type) {
    case Kind::String:
      // The prefix counts bytes after conversion, not UTF-8 bytes: "é" counts as 1. One byte holds
      // it, which limits the text to 255.
      out.push_back(static_cast<std::uint8_t>(Windows1252(text).size()));
      PutText(out, Windows1252(text));
      return;
    case Kind::FixedString: {
      std::string bytes = Windows1252(text);
      // Pads a short text with zero bytes and cuts a long one, since no length is stored with the
      // value.
      bytes.resize(field.Width, '\0');
      PutText(out, bytes);
      return;
    }
    case Kind::WideString: {
      const Bytes units = Utf16Le(text);
      // The prefix counts bytes, not UTF-16 units: "001" gives 6.
      PutUnsigned(out, units.size(), 2);
      out.insert(out.end(), units.begin(), units.end());
      return;
    }
    // Negative numbers come out in two's complement: -1 is written as FF FF FF FF.
    case Kind::Integer: PutUnsigned(out, static_cast<std::uint64_t>(std::stoll(text)), 4); return;
    case Kind::Float: PutUnsigned(out, std::bit_cast<std::uint64_t>(std::stod(text)), 8); return;
    case Kind::Memo:
      PutUnsigned(out, Windows1252(text).size(), 4);
      PutText(out, Windows1252(text));
      return;
    case Kind::Raw: PutText(out, text); return;
  }
}

void PutRow(Bytes& out, const Packet& packet, const Row& row) {
  out.push_back(row.Status);
  // Two bits per field, four fields to a byte, rounded up. 1 marks NULL and 2 marks unchanged; 0
  // means that a value follows. Two NULL fields give the single byte 0x05, so such a row takes two
  // bytes with its status.
  Bytes flags((packet.Fields.size() + 3) / 4, 0);
  for (std::size_t index = 0; index < packet.Fields.size(); ++index) {
    const unsigned shift = 2 * (index % 4);
    // Unchanged is tested first and wins over whatever Values holds for the field.
    if (row.Unchanged.contains(index))
      flags[index / 4] |= static_cast<std::uint8_t>(2U << shift);
    else if (!row.Values.at(index))
      flags[index / 4] |= static_cast<std::uint8_t>(1U << shift);
  }
  out.insert(out.end(), flags.begin(), flags.end());
  for (std::size_t index = 0; index < packet.Fields.size(); ++index) {
    // Must skip exactly the fields flagged above, because the reader finds the values by those
    // flags.
    if (!row.Unchanged.contains(index) && row.Values[index])
      PutValue(out, packet.Fields[index], *row.Values[index]);
  }
}

std::string XmlFieldType(const Field& field) {
  switch (field.Type) {
    case Kind::String: return "fieldtype=\"string\" WIDTH=\"" + std::to_string(field.Width) + "\"";
    case Kind::FixedString:
      return "fieldtype=\"string\" SUBTYPE=\"FixedChar\" WIDTH=\"" + std::to_string(field.Width) +
             "\"";
    case Kind::WideString:
      // The XML width counts bytes, two per character, so width 3 is written as 6; the binary
      // column stores the 3.
      return "fieldtype=\"string.uni\" WIDTH=\"" + std::to_string(field.Width * 2) + "\"";
    case Kind::Integer: return "fieldtype=\"i4\"";
    case Kind::Float: return "fieldtype=\"r8\"";
    case Kind::Memo: return "fieldtype=\"bin.hex\" SUBTYPE=\"Text\"";
    case Kind::Raw: break;
  }
  throw std::logic_error("raw fields are written in the binary form only");
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // An XML parser turns a raw tab or line break in an attribute into a space, so control
        // characters are written as references: a carriage return becomes &#013;.
        if (byte < 0x20)
          out += "&#" + std::string(byte < 10 ? "00" : "0") + std::to_string(byte) + ";";
        else
          out.push_back(c);
    }
  }
  return out;
}

// Copies are counted one by one, as the header's row count must match the rows actually written.
std::uint64_t StoredRowCount(const Packet& packet) {
  std::uint64_t count = 0;
  for (const Row& row : packet.Rows) count += row.Copies;
  return count;
}

}  // namespace

// Maps the euro sign to 0x80 and keeps ASCII and 0xA0 to 0xFF unchanged. Other characters throw,
// so a test cannot lose a letter unnoticed.
std::string Windows1252(const std::string& utf8) {
  std::string out;
  for (char32_t point : CodePoints(utf8)) {
    if (point == 0x20AC)
      out.push_back('\x80');
    else if (point < 0x80 || (point >= 0xA0 && point <= 0xFF))
      out.push_back(static_cast<char>(point));
    else
      throw std::invalid_argument("not a Latin-1 letter");
  }
  return out;
}

std::vector<std::uint8_t> BinaryPacket(const Packet& packet) {
  Bytes metadata;
  for (const Field& field : packet.Fields) PutColumn(metadata, field);
  // LCID is always written and CHANGE_LOG only when there is a log, hence 1 or 2 before the
  // packet's own properties.
  PutUnsigned(metadata, (packet.ChangeLog.empty() ? 1 : 2) + packet.Properties.size(), 2);
  PutProperty(metadata, "LCID", 0x00010004, {0x16, 0x04, 0, 0});
  if (!packet.ChangeLog.empty()) {
    Bytes log;
    // The count is of numbers, not of groups of three: two log entries give 6.
    PutUnsigned(log, packet.ChangeLog.size(), 4);
    for (std::uint32_t number : packet.ChangeLog) PutUnsigned(log, number, 4);
    PutProperty(metadata, "CHANGE_LOG", 0x00820004, log);
  }
  PutProperties(metadata, packet.Properties);

  Bytes out;
  PutUnsigned(out, 0xBDE01996, 4);
  PutUnsigned(out, 1, 2);
  PutUnsigned(out, 0, 2);
  const std::uint32_t headerSize = 24 + packet.HeaderPadding;
  PutUnsigned(out, headerSize, 4);
  PutUnsigned(out, packet.Fields.size(), 2);
  PutUnsigned(out, StoredRowCount(packet), 4);
  PutUnsigned(out, packet.WithFirstRowOffset ? 3 : 1, 4);
  // Rows begin right after the metadata. The offset has two bytes, so header and metadata together
  // must stay below 65536 when it is written.
  PutUnsigned(out, packet.WithFirstRowOffset ? headerSize + metadata.size() : 0, 2);
  // The fields above fill 24 bytes; this adds HeaderPadding zero bytes up to the stated header
  // size.
  out.resize(headerSize, 0);
  out.insert(out.end(), metadata.begin(), metadata.end());
  for (const Row& row : packet.Rows) {
    // The row is encoded once and its bytes repeated, which keeps a million copies cheap.
    Bytes stored;
    PutRow(stored, packet, row);
    for (std::uint32_t copy = 0; copy < row.Copies; ++copy)
      out.insert(out.end(), stored.begin(), stored.end());
  }
  return out;
}

std::vector<std::uint8_t> XmlPacket(const Packet& packet, XmlEncoding encoding) {
  // Only the EightBit form converts its values to Windows-1252, and it declares no encoding. The
  // form with a byte order mark declares none either and relies on the mark.
  const bool utf8 = encoding != XmlEncoding::EightBit;
  std::string xml = encoding == XmlEncoding::Utf8
                        ? "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                        : "<?xml version=\"1.0\" standalone=\"yes\"?>";
  if (encoding == XmlEncoding::Utf8WithByteOrderMark) xml.insert(0, "\xEF\xBB\xBF");
  xml += "  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
  for (const Field& field : packet.Fields)
    xml += "<FIELD attrname=\"" + field.Name + "\" " + XmlFieldType(field) + "/>";
  xml += "</FIELDS><PARAMS";
  if (!packet.ChangeLog.empty()) {
    xml += " CHANGE_LOG=\"";
    for (std::size_t index = 0; index < packet.ChangeLog.size(); ++index)
      xml += (index == 0 ? "" : " ") + std::to_string(packet.ChangeLog[index]);
    xml += "\"";
  }
  xml += " LCID=\"1046\"/></METADATA><ROWDATA>";
  for (const Row& row : packet.Rows) {
    std::string stored = "<ROW";
    if (row.Status != 0) stored += " RowState=\"" + std::to_string(row.Status) + "\"";
    for (std::size_t index = 0; index < packet.Fields.size(); ++index) {
      // A NULL field has no attribute at all. Unchanged is not consulted here, so a value given
      // for such a field is written out, whereas the binary form leaves it out.
      if (row.Values.at(index))
        stored += " " + packet.Fields[index].Name + "=\"" +
                  Escaped(utf8 ? *row.Values[index] : Windows1252(*row.Values[index])) + "\"";
    }
    stored += "/>";
    for (std::uint32_t copy = 0; copy < row.Copies; ++copy) xml += stored;
  }
  xml += "</ROWDATA></DATAPACKET>";
  return Bytes(xml.begin(), xml.end());
}

}  // namespace codes::test
