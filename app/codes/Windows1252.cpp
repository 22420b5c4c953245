/*
 * Converts between bytes, code points and UTF-16 text, with one table for 0x80 to 0x9F, the range
 * where a byte and its code point can differ. The UTF-16LE form joins byte pairs into units and
 * hands them to the UTF-16 form. That one replaces surrogates itself and passes the other units on
 * to AppendWindows1252.
 */
#include "app/codes/Windows1252.h"

#include <array>

namespace codes {
namespace {

// Bytes 0x80 to 0x9F; every other byte is the code point of the same value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

} // namespace

char32_t CodePointOfWindows1252(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighControls[byte - 0x80];
    return byte;
}

void AppendWindows1252(std::string& text, char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        text.push_back(static_cast<char>(codePoint));
        return;
    }
    // Searched by value, with the index giving the byte: 0x20AC is at index 0 and becomes 0x80.
    // Code points 0x80 to 0x9F come here too, so 0x81 is found at index 1, while 0x80 is not in
    // the table and becomes "?".
    for (std::size_t index = 0; index < kHighControls.size(); ++index) {
        if (kHighControls[index] == codePoint) {
            text.push_back(static_cast<char>(0x80 + index));
            return;
        }
    }
    text.push_back('?');
}

std::string Windows1252FromUtf16(std::u16string_view units)
{
    std::string text;
    text.reserve(units.size());
    for (std::size_t index = 0; index < units.size(); ++index) {
        const char16_t unit = units[index];
        if (IsHighSurrogate(unit) && index + 1 < units.size() && IsLowSurrogate(units[index + 1])) {
            // A character beyond the basic plane never has a Windows-1252 byte.
            text.push_back('?');
            // Steps over the low half, so that a pair gives one "?" and not two.
            ++index;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            text.push_back('?');
        } else {
            AppendWindows1252(text, unit);
        }
    }
    return text;
}

std::string Windows1252FromUtf16Le(std::span<const std::uint8_t> bytes)
{
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // The low byte comes first: AC 20 gives 0x20AC.
    for (std::size_t index = 0; index + 1 < bytes.size(); index += 2)
        units.push_back(static_cast<char16_t>(bytes[index] | (bytes[index + 1] << 8)));
    return Windows1252FromUtf16(units);
}

} // namespace codes
