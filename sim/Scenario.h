// Scenario files: the turnstiles, their events, outages and failures, one statement a line.
//
//   device N [model M] [firmware V] [tickets K] [latency MS] [turn MS origin O]
//   at MS card N TEXT [origin O]
//   at MS key N C
//   at MS event N origin O [card TEXT]
//   at MS down N
//   at MS up N
//   fail FUNCTION N COUNT [code R]
//
// `#` outside a quoted text starts a comment, also inside a word: the key # and a card
// text holding # are written quoted ("#"). TEXT is one word or a double-quoted text with
// \" \\ and \xHH escapes (either case of hex digit). The options of `device` may come in
// any order. The device statements apply first, so a line may name a turnstile that a
// later line declares.
#pragma once

#include "sim/TurnstileSimulator.h"

#include <istream>
#include <stdexcept>
#include <string>

class ScenarioError : public std::runtime_error {
 public:
  // The message reads "line N: what is wrong".
  ScenarioError(int Line, const std::string& Problem);
  int Line() const { return line_; }

 private:
  int line_;
};

// Applies the scenario to Simulator; a bad line throws ScenarioError, and then nothing of
// the scenario has been applied unless the error is a missing turnstile.
void LoadScenario(std::istream& Input, TurnstileSimulator& Simulator);
// As LoadScenario; a file that cannot be read throws std::runtime_error naming it.
void LoadScenarioFile(const std::string& Path, TurnstileSimulator& Simulator);
