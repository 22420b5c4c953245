// What the controller asks of time: the local date-time, a sleep, and a millisecond tick
// count that wraps like a 32-bit counter. The real clock reads the system; the fake one
// lets tests run hours of turnstile time in milliseconds.
#pragma once

#include "platform/time/DateTime.h"

#include <cstdint>

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TDateTime Now() = 0;
  virtual void Sleep(uint32_t Milliseconds) = 0;
  virtual uint32_t TickCount() = 0;
};

class SystemClock : public Clock {
 public:
  TDateTime Now() override;
  void Sleep(uint32_t Milliseconds) override;
  uint32_t TickCount() override;
};

// Time stands still until Sleep or Advance moves it; both move the date-time and the
// tick count together.
class FakeClock : public Clock {
 public:
  explicit FakeClock(TDateTime Start = 0, uint32_t StartTick = 0);

  TDateTime Now() override;
  void Sleep(uint32_t Milliseconds) override;
  uint32_t TickCount() override;

  void Advance(uint32_t Milliseconds);
  void SetNow(TDateTime Value);
  uint64_t SleptMilliseconds() const { return slept_; }

 private:
  int64_t startMs_;    // the start date-time in whole milliseconds since day 0
  int64_t elapsedMs_ = 0;
  uint32_t startTick_;
  uint64_t slept_ = 0;
};
