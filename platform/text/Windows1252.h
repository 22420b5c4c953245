// Texts inside the program are 8-bit Windows-1252; database backends and widgets that
// speak UTF-8 are converted at their border with these two.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The Unicode code point of one Windows-1252 byte.
char32_t Windows1252CodePoint(unsigned char Byte);

std::string Windows1252ToUtf8(std::string_view Text);
// Characters that Windows-1252 cannot hold, and bytes that are not UTF-8, become '?'.
std::string Utf8ToWindows1252(std::string_view Text);
// The same for UTF-16 code units (a lone surrogate becomes '?'), and for UTF-16
// little-endian bytes (an odd last byte is ignored).
std::string Utf16ToWindows1252(std::u16string_view Units);
std::string Utf16LeToWindows1252(std::span<const uint8_t> Bytes);
