#include "app/messages/TerminationAwareClock.h"

#include <algorithm>

namespace {
constexpr uint32_t kSlice = 10;                // how often a long pause looks up
constexpr uint32_t kAheadWhenEnding = 3600000;  // ms
}  // namespace

void TerminationAwareClock::Sleep(uint32_t Milliseconds) {
  // A long pause is slept in slices, so that a signal met in the middle ends it.
  while (Milliseconds > 0 && !ending_()) {
    const uint32_t slice = std::min(Milliseconds, kSlice);
    system_.Sleep(slice);
    Milliseconds -= slice;
  }
}

uint32_t TerminationAwareClock::TickCount() {
  return system_.TickCount() + (ending_() ? kAheadWhenEnding : 0);
}
