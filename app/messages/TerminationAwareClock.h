// The controller's clock: the system's, until the program is asked to end. From then on
// a Sleep returns at once and the tick count stands an hour ahead, so a step that pauses
// (the reconnection burst) or collects for a time (the timed ticket drain) ends without
// waiting, and the loop reaches the stop between passes within moments.
#pragma once

#include "platform/time/Clock.h"

#include <functional>

class TerminationAwareClock : public Clock {
 public:
  explicit TerminationAwareClock(std::function<bool()> Ending) : ending_(std::move(Ending)) {}

  TDateTime Now() override { return system_.Now(); }
  void Sleep(uint32_t Milliseconds) override;
  uint32_t TickCount() override;

 private:
  std::function<bool()> ending_;
  SystemClock system_;
};
