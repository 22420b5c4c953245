// What each turnstile showed and did, read from the simulator's trace: the texts on its
// display, its releases and refusals, and when it stopped answering and answered again.
#pragma once

#include "demo/support/TraceFile.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TurnstileHappening {
  enum Kind { Shows, Releases, Refuses, StopsAnswering, AnswersAgain };
  uint32_t TimeMs = 0;
  Kind What = Shows;
  std::string Detail;  // the text shown (Windows-1252), or the release call

  bool operator==(const TurnstileHappening&) const = default;
};

// Per device number, in the order of the trace. A text shown again right after itself
// is listed once.
std::map<int64_t, std::vector<TurnstileHappening>> SummariseTurnstiles(
    const std::vector<TraceCall>& Calls);

// One line for a happening, in UTF-8: "   3.012 s  shows \"...\"".
std::string DescribeHappening(const TurnstileHappening& Happening);
