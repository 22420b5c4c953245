// The simulator's record of calls as trace lines without their time: "Name(args) = R".
#pragma once

#include "sim/TurnstileSimulator.h"

#include <cstddef>
#include <string>
#include <vector>

inline std::vector<std::string> CallLines(const TurnstileSimulator& Sim, std::size_t From = 0) {
  std::vector<std::string> lines;
  const std::vector<SimCall>& calls = Sim.Calls();
  for (std::size_t i = From; i < calls.size(); ++i) {
    const std::string line = FormatTraceLine(calls[i]);
    lines.push_back(line.substr(line.find(' ') + 1));
  }
  return lines;
}
