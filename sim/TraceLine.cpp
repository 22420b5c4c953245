// One line of the simulator's trace: "MS Function(arg, arg, ...) = R".
#include "sim/TurnstileSimulator.h"

#include <cstdio>

namespace {
// Double-quoted; \" and \\, and \xHH for control bytes and everything from 0x7F up.
std::string QuotedText(const std::string& Text) {
  std::string quoted = "\"";
  for (const char character : Text) {
    const auto byte = static_cast<unsigned char>(character);
    if (character == '"' || character == '\\') {
      quoted += '\\';
      quoted += character;
    } else if (byte < 0x20 || byte >= 0x7F) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      quoted += escape;
    } else {
      quoted += character;
    }
  }
  return quoted + '"';
}

std::string ArgumentText(const SimArgument& Argument) {
  if (const auto* number = std::get_if<int64_t>(&Argument)) return std::to_string(*number);
  return QuotedText(std::get<std::string>(Argument));
}
}  // namespace

std::string FormatTraceLine(const SimCall& Call) {
  std::string line = std::to_string(Call.TimeMs) + " " + Call.Function + "(";
  for (size_t index = 0; index < Call.Arguments.size(); ++index) {
    if (index > 0) line += ", ";
    line += ArgumentText(Call.Arguments[index]);
  }
  return line + ") = " + std::to_string(Call.Result);
}
