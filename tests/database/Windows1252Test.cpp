#include "platform/text/Windows1252.h"

#include <gtest/gtest.h>

namespace {
TEST(Windows1252Test, EveryByteRoundTripsThroughUtf8) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);
  EXPECT_EQ(Windows1252ToUtf8("Padr\xE3o \x80"), "Padr\xC3\xA3o \xE2\x82\xAC");
}

TEST(Windows1252Test, WhatCp1252CannotHoldBecomesAQuestionMark) {
  EXPECT_EQ(Utf8ToWindows1252("\xE4\xB8\xAD|\xF0\x9F\x98\x80|\xC3|\xFF"), "?|?|?|?");
}
TEST(Windows1252Test, Utf16UnitsAndLittleEndianBytes) {
  EXPECT_EQ(Utf16ToWindows1252(u"Sa\u00EDda \u20AC"), "Sa\xED" "da \x80");
  // A pair beyond the basic plane, a lone surrogate and a character outside the code page.
  EXPECT_EQ(Utf16ToWindows1252(u"\U0001F600|\xD800|\u4E2D"), "?|?|?");
  const uint8_t bytes[] = {'A', 0, 0xAC, 0x20, 'Z'};  // the odd last byte is ignored
  EXPECT_EQ(Utf16LeToWindows1252(bytes), "A\x80");
}
}  // namespace
