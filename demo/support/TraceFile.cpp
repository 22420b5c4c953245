/*
 * Turns a trace of device calls into records, taking lines such as 1500 Name(3, "text") = 0. One
 * position runs through the line from left to right, and the reading helpers move it past what
 * they took. A line that does not fit is dropped whole, so no half-filled record reaches the
 * caller.
 */
#include "demo/support/TraceFile.h"

#include <cctype>
#include <charconv>
#include <fstream>

namespace {

// Takes a minus sign but no leading blank or plus. When no number stands at At, or it overflows 64
// bits, At and Number stay unchanged. From "12, 3" at 0 it reads 12 and leaves At at 2, on the
// comma.
bool ReadNumber(const std::string& Line, std::size_t& At, int64_t& Number) {
  const char* first = Line.data() + At;
  const auto [end, error] = std::from_chars(first, Line.data() + Line.size(), Number);
  if (error != std::errc()) return false;
  At += static_cast<std::size_t>(end - first);
  return true;
}

int HexDigit(char Character) {
  if (Character >= '0' && Character <= '9') return Character - '0';
  // The cast matters because tolower is undefined for negative char values other than EOF.
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(Character)));
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

// At must stand on the opening quote and ends up just behind the closing one. A backslash takes
// the next character literally, except that \x41 gives "A". Text is appended to, so it should
// start empty. A line that ends inside the quotes gives false.
bool ReadQuoted(const std::string& Line, std::size_t& At, std::string& Text) {
  for (++At; At < Line.size(); ++At) {
    const char character = Line[At];
    if (character == '"') {
      ++At;
      return true;
    }
    if (character != '\\') {
      Text += character;
      continue;
    }
    if (++At >= Line.size()) return false;
    if (Line[At] != 'x') {
      Text += Line[At];
      continue;
    }
    if (At + 2 >= Line.size()) return false;
    const int high = HexDigit(Line[At + 1]), low = HexDigit(Line[At + 2]);
    if (high < 0 || low < 0) return false;
    Text += static_cast<char>(high * 16 + low);
    // Leaves At on the second hex digit; the loop's own step then moves past it.
    At += 2;
  }
  return false;
}

}  // namespace

std::optional<int64_t> TraceCall::Device() const {
  if (Arguments.empty()) return std::nullopt;
  // Only a number in first place names the device; a call that starts with a text has none.
  if (const auto* number = std::get_if<int64_t>(&Arguments.front())) return *number;
  return std::nullopt;
}

std::string TraceCall::Text() const {
  // Searches from the back, so the last text wins: the arguments 3, "a", "b" give "b".
  for (auto argument = Arguments.rbegin(); argument != Arguments.rend(); ++argument) {
    if (const auto* text = std::get_if<std::string>(&*argument)) return *text;
  }
  return {};
}

std::optional<TraceCall> ParseTraceLine(const std::string& Line) {
  TraceCall call;
  std::size_t at = 0;
  int64_t number = 0;
  if (!ReadNumber(Line, at, number) || at >= Line.size() || Line[at] != ' ') return std::nullopt;
  call.TimeMs = static_cast<uint32_t>(number);
  const std::size_t open = Line.find('(', ++at);
  if (open == std::string::npos) return std::nullopt;
  call.Function = Line.substr(at, open - at);
  at = open + 1;
  while (at < Line.size() && Line[at] != ')') {
    if (Line[at] == '"') {
      std::string text;
      if (!ReadQuoted(Line, at, text)) return std::nullopt;
      call.Arguments.emplace_back(std::move(text));
    } else if (ReadNumber(Line, at, number)) {
      call.Arguments.emplace_back(number);
    } else {
      return std::nullopt;
    }
    if (Line.compare(at, 2, ", ") == 0) at += 2;
  }
  // at is never past the end here, so compare does not throw, and a line cut off before its
  // closing bracket simply fails to match.
  if (Line.compare(at, 4, ") = ") != 0) return std::nullopt;
  at += 4;
  if (!ReadNumber(Line, at, number)) return std::nullopt;
  call.Result = static_cast<int>(number);
  return call;
}

std::vector<TraceCall> ReadTraceFile(const std::string& Path) {
  std::vector<TraceCall> calls;
  std::ifstream file(Path, std::ios::binary);
  std::string line;
  // A CR left at the end of a line does no harm, because ParseTraceLine ignores what follows the
  // result. A file that cannot be opened gives an empty list.
  while (std::getline(file, line)) {
    if (auto call = ParseTraceLine(line)) calls.push_back(std::move(*call));
  }
  return calls;
}
