#include "device/Utils.h"

#include <clocale>
#include <cstdio>

namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Blanks and control characters: what trimming removes.
bool IsBlank(unsigned char c) { return c <= ' '; }

std::string Trimmed(const std::string& S) {
  std::size_t first = 0;
  std::size_t last = S.size();
  while (first < last && IsBlank(static_cast<unsigned char>(S[first]))) ++first;
  while (last > first && IsBlank(static_cast<unsigned char>(S[last - 1]))) --last;
  return S.substr(first, last - first);
}

// The decimal separator of the number settings reads alone as 0, as the platform's
// text-to-number conversion takes it; any other character that is not a digit fails.
int DigitValue(char c) {
  if (IsDigit(static_cast<unsigned char>(c))) return c - '0';
  const char* separator = std::localeconv()->decimal_point;
  if (separator && separator[0] == c && separator[1] == '\0') return 0;
  throw EConvertError("'" + std::string(1, c) + "' is not a valid integer value");
}

// Whole numbers of up to 15 digits come out as plain integers; larger ones in the
// general format's exponent form.
std::string GeneralFormat(double Value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15G", Value);
  return text;
}

}  // namespace

std::string StripLeadingZeros(const std::string& S) {
  for (std::size_t i = 0; i < S.size(); ++i) {
    if (static_cast<unsigned char>(S[i]) > '0') return S.substr(i);
  }
  return {};
}

std::string DigitsOnly(const std::string& S) {
  std::string digits;
  for (char c : S) {
    if (IsDigit(static_cast<unsigned char>(c))) digits += c;
  }
  return digits;
}

std::string PadLeftZeros(const std::string& S, int32_t Size) {
  const std::string T = Trimmed(S);
  if (T.empty() || static_cast<int64_t>(T.size()) == Size) return S;
  for (char c : T) {
    if (!IsDigit(static_cast<unsigned char>(c)) && c != '.') return S;
  }
  const int64_t missing = static_cast<int64_t>(Size) - static_cast<int64_t>(T.size());
  if (missing <= 0) return T;
  return std::string(static_cast<std::size_t>(missing), '0') + T;
}

std::string BinaryToDecimal(const std::string& S) {
  double sum = 0;
  double weight = 1;  // 2 to the power of the position from the last character
  for (auto it = S.rbegin(); it != S.rend(); ++it) {
    // Past 1024 positions the weight is infinite, and a zero times it would make the sum NaN.
    if (const int digit = DigitValue(*it); digit != 0) sum += digit * weight;
    weight *= 2;
  }
  return GeneralFormat(sum);
}
