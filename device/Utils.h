// Text helpers applied to card numbers, comanda numbers and the entry-forms code.
// Texts are 8-bit; characters compare by unsigned byte value.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// The conversion error of a text that is not a number.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// S without its leading characters at or below the digit zero (zeros, blanks, signs, points).
std::string StripLeadingZeros(const std::string& S);

// The decimal digits of S, in order.
std::string DigitsOnly(const std::string& S);

// S trimmed and left-padded with zeros to Size characters when it is a number of digits
// and points; otherwise, or when it already has Size characters or is blank, S itself.
std::string PadLeftZeros(const std::string& S, int32_t Size);

// S, a text of digits, read as a base-2 number, as decimal text ("101" gives "5").
// Throws EConvertError on a character that is not a digit.
std::string BinaryToDecimal(const std::string& S);
