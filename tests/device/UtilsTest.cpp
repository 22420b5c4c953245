/*
 * Checks the text helpers from device/Utils.h against tables of inputs and expected results. The
 * loops use EXPECT rather than ASSERT and print the input, so one run reports each row that fails.
 * The tests share no data and can run in any order.
 */
#include "device/Utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TextCase {
  std::string Input;
  std::string Expected;
};

TEST(StripLeadingZeros, DropsEveryLeadingCharacterAtOrBelowZero) {
  // Stripping ends at the first character above '0' and leaves the rest alone. In "0\t./:1" the
  // zero, tab, dot and slash go, while ':' sorts just after '9' and stays with the 1 behind it.
  const std::vector<TextCase> cases = {
      {"00012", "12"},   {" 0012A", "12A"}, {"0A01", "A01"},    {"-007", "7"},
      {"1000", "1000"},  {"000", ""},       {"", ""},           {"0\t./:1", ":1"},
      {"00\xE9" "0", "\xE9" "0"},  // bytes of 128 and more sort above the digits
      {"0 10 ", "10 "},
  };
  for (const auto& c : cases) EXPECT_EQ(StripLeadingZeros(c.Input), c.Expected) << c.Input;
}

TEST(DigitsOnly, KeepsTheDigitsInOrder) {
  // '/' and ':' are the direct neighbours of '0' and '9', so they catch a range that is one too
  // wide.
  const std::vector<TextCase> cases = {
      {"00-12 34", "001234"}, {"abcXYZ", ""}, {"", ""}, {"\xB9" "1/9:", "19"},
  };
  for (const auto& c : cases) EXPECT_EQ(DigitsOnly(c.Input), c.Expected) << c.Input;
}

TEST(PadLeftZeros, PadsATrimmedNumberToSizeOrGivesTheTextBack) {
  // "12.5" has four characters and gets six zeros to reach ten. Text that is not an unsigned
  // number comes back with its blanks.
  const std::vector<TextCase> cases = {
      {"123", "0000000123"},
      {" 123 \t", "0000000123"},
      {"12.5", "00000012.5"},
      {"12A", "12A"},
      {" 0000000123", " 0000000123"},  // trimmed it already has ten characters
      {"12345678901", "12345678901"},
      {" 12345678901 ", "12345678901"},  // longer than Size: trimmed, not cut
      {"   ", "   "},
      {"", ""},
      {" -12", " -12"},
  };
  for (const auto& c : cases) EXPECT_EQ(PadLeftZeros(c.Input, 10), c.Expected) << c.Input;
}

TEST(PadLeftZeros, ASizeOfZeroOrLessAddsNothing) {
  EXPECT_EQ(PadLeftZeros(" 12 ", 0), "12");
  EXPECT_EQ(PadLeftZeros(" 12 ", -5), "12");
}

TEST(BinaryToDecimal, ReadsTheDigitsAsBaseTwo) {
  // Weights double from the right: "1.1" is 4 + 0 + 1 = 5. With 1025 characters the first weight
  // is 2^1024, infinite as a double, and infinity times zero would give NaN instead of "0".
  const std::vector<TextCase> cases = {
      {"101", "5"},        {"110", "6"},        {"12", "4"},  // a 1 worth 2, a 2 worth 2
      {"", "0"},           {"0000", "0"},       {"11111111", "255"},
      {"110000001", "385"}, {"9", "9"},
      {"1.1", "5"},  // the decimal separator of the number settings reads as 0
      {"1111111111111111111111111111111111111111111111111", "562949953421311"},  // 15 digits
      // Zeros beyond the largest double's weight add nothing; a one there is infinite.
      {std::string(1025, '0'), "0"},
      {"1" + std::string(3000, '0') + "1", "INF"},
      {std::string(2000, '0') + "101", "5"},
  };
  for (const auto& c : cases) EXPECT_EQ(BinaryToDecimal(c.Input), c.Expected) << c.Input;
}

TEST(BinaryToDecimal, ACharacterThatIsNotADigitRaisesTheConversionError) {
  for (const std::string input : {"1x1", "1 1", "-1", "1,"}) {
    EXPECT_THROW(BinaryToDecimal(input), EConvertError) << input;
  }
  // EXPECT_THROW looks at the type alone, so the message is checked here; FAIL is reached if
  // nothing is thrown.
  try {
    BinaryToDecimal("1x1");
    FAIL();
  } catch (const EConvertError& error) {
    EXPECT_STREQ(error.what(), "'x' is not a valid integer value");
  }
}

}  // namespace
