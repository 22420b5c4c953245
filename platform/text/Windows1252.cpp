/*
 * Converts between one-byte Windows-1252 text and UTF-8 or UTF-16. Both directions use the same
 * table for 0x80 to 0x9F, indexed by byte one way and searched by code point the other. The UTF-8
 * loops alternate between copying an ASCII run and converting one character, while the UTF-16 byte
 * version first assembles code units and then shares the code unit loop. Bad input never stops a
 * conversion; it comes out as '?'.
 */
#include "platform/text/Windows1252.h"

#include <array>
#include <cstdint>

namespace {
// 0x80 to 0x9F; the five codes that Windows-1252 leaves free map to the C1 control of the
// same value, as Windows itself converts them.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes one to three bytes, which reaches U+FFFF; the highest code a Windows-1252 byte maps to is
// U+2122. For example, 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& Out, char32_t Code) {
  if (Code < 0x80) {
    Out += static_cast<char>(Code);
  } else if (Code < 0x800) {
    Out += static_cast<char>(0xC0 | (Code >> 6));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  } else {
    Out += static_cast<char>(0xE0 | (Code >> 12));
    Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  }
}

char Windows1252Of(char32_t Code) {
  // Codes 0x80 to 0x9F are left out here because those bytes mean other characters. They go
  // through the table: U+0081 is found at index 1 and gives 0x81, while U+0080 is not in it and
  // gives '?'.
  if (Code < 0x80 || (Code >= 0xA0 && Code <= 0xFF)) return static_cast<char>(Code);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == Code) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// Plain ASCII is the same in both encodings and makes up nearly every statement and value,
// so it is copied in runs rather than a character at a time.
std::size_t AsciiRunLength(std::string_view Text, std::size_t Pos) {
  std::size_t end = Pos;
  while (end < Text.size() && static_cast<unsigned char>(Text[end]) < 0x80) ++end;
  return end - Pos;
}

bool IsHighSurrogate(char16_t Unit) { return Unit >= 0xD800 && Unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t Unit) { return Unit >= 0xDC00 && Unit <= 0xDFFF; }

// Decodes one UTF-8 sequence at Text[Pos]; advances Pos. Malformed input gives U+FFFD
// and skips one byte.
char32_t NextCodePoint(std::string_view Text, std::size_t& Pos) {
  // The high bits of the lead byte tell the length and the mask keeps its share of the code. C3 A9
  // gives 3, then (3 << 6) | 0x29 = 0xE9.
  const auto lead = static_cast<unsigned char>(Text[Pos]);
  std::size_t length = 0;
  char32_t code = 0;
  if (lead < 0x80) {
    ++Pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07;
  } else {
    ++Pos;
    return 0xFFFD;
  }
  // A sequence cut off by the end of the text is skipped byte by byte, so a final E2 82 ends up as
  // two '?'.
  if (Pos + length > Text.size()) {
    ++Pos;
    return 0xFFFD;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(Text[Pos + i]);
    // Only the lead byte is skipped, so a good character after a broken one survives: C3 41 gives
    // '?' and then 'A'.
    if ((next & 0xC0) != 0x80) {
      ++Pos;
      return 0xFFFD;
    }
    code = (code << 6) | (next & 0x3F);
  }
  Pos += length;
  return code;
}
}  // namespace

char32_t Windows1252CodePoint(unsigned char Byte) {
  if (Byte >= 0x80 && Byte <= 0x9F) return kHighControls[Byte - 0x80];
  return Byte;
}

std::string Windows1252ToUtf8(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  std::size_t pos = 0;
  while (pos < Text.size()) {
    const std::size_t ascii = AsciiRunLength(Text, pos);
    out.append(Text, pos, ascii);
    pos += ascii;
    // The run may have reached the end of the text; otherwise the byte at pos is 0x80 or above.
    if (pos < Text.size()) {
      AppendUtf8(out, Windows1252CodePoint(static_cast<unsigned char>(Text[pos++])));
    }
  }
  return out;
}

std::string Utf8ToWindows1252(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  std::size_t pos = 0;
  while (pos < Text.size()) {
    const std::size_t ascii = AsciiRunLength(Text, pos);
    out.append(Text, pos, ascii);
    pos += ascii;
    // NextCodePoint moves pos by at least one byte even on malformed input, so the loop ends.
    if (pos < Text.size()) out += Windows1252Of(NextCodePoint(Text, pos));
  }
  return out;
}

std::string Utf16ToWindows1252(std::u16string_view Units) {
  std::string out;
  out.reserve(Units.size());
  for (std::size_t i = 0; i < Units.size(); ++i) {
    const char16_t unit = Units[i];
    // Both halves of a pair are consumed together, giving one '?' for the character instead of
    // two.
    if (IsHighSurrogate(unit) && i + 1 < Units.size() && IsLowSurrogate(Units[i + 1])) {
      ++i;  // beyond the basic plane: never a Windows-1252 character
      out += '?';
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      out += '?';
    } else {
      out += Windows1252Of(unit);
    }
  }
  return out;
}

std::string Utf16LeToWindows1252(std::span<const uint8_t> Bytes) {
  std::u16string units;
  units.reserve(Bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < Bytes.size(); i += 2) {
    // The low byte comes first, so AC 20 becomes 0x20AC.
    units += static_cast<char16_t>(Bytes[i] | (Bytes[i + 1] << 8));
  }
  return Utf16ToWindows1252(units);
}
