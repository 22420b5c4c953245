#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Conversions between Unicode and the 8-bit Windows-1252 text that the program works in.
// A character that Windows-1252 cannot hold becomes "?", as the Windows conversion does by default.
namespace codes {

// The Unicode code point of one Windows-1252 byte (the five unassigned bytes map to themselves).
char32_t CodePointOfWindows1252(unsigned char byte);

// Appends the Windows-1252 byte of one code point.
void AppendWindows1252(std::string& text, char32_t codePoint);

// UTF-16 little-endian bytes (a lone surrogate is unmappable; an odd last byte is ignored).
std::string Windows1252FromUtf16Le(std::span<const std::uint8_t> bytes);

// UTF-16 code units, as a QString holds them.
std::string Windows1252FromUtf16(std::u16string_view units);

} // namespace codes
