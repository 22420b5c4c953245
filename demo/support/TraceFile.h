// Reading the simulator's trace back: one call a line, "MS Function(arg, arg, ...) = R",
// numbers in decimal, texts double-quoted with \" \\ and \xHH escapes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct TraceCall {
  uint32_t TimeMs = 0;
  std::string Function;
  std::vector<std::variant<int64_t, std::string>> Arguments;  // texts in Windows-1252
  int Result = 0;

  // The first argument when it is a number: the device number of most calls.
  std::optional<int64_t> Device() const;
  // The last text argument; empty when there is none.
  std::string Text() const;
};

// None for a line that is not a trace line.
std::optional<TraceCall> ParseTraceLine(const std::string& Line);
// Every trace line of a file; a missing file gives none.
std::vector<TraceCall> ReadTraceFile(const std::string& Path);
