#include "app/configuration/WholeNumber.h"

#include "device/Utils.h"

#include <charconv>
#include <system_error>

int32_t StrToInt(const std::string& Text) {
  int32_t value = 0;
  const char* begin = Text.data();
  const char* end = begin + Text.size();
  // from_chars takes no plus sign; a leading one is still a number.
  if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-') ++begin;
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (Text.empty() || error != std::errc() || stop != end) {
    throw EConvertError("'" + Text + "' is not a valid integer value");
  }
  return value;
}
