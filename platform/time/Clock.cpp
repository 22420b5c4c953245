/*
 * Supplies date-time, sleep and tick count from the system, or from counters that only calls move.
 * The system version takes the date-time from the wall clock and the ticks from a separate running
 * counter. The fake one derives both from a start value plus one shared elapsed count in whole
 * milliseconds, so repeated small steps add no rounding error.
 */
#include "platform/time/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {
constexpr double kMillisecondsPerDay = 86'400'000.0;
}

TDateTime SystemClock::Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The time_t holds whole seconds, so the milliseconds within the second are taken separately and
  // added to the parts below.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      now.time_since_epoch()).count() % 1000;
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  DateTimeParts parts = PartsOf(local);
  parts.Millisecond = static_cast<int>(ms);
  return EncodeDateTime(parts);
}

void SystemClock::Sleep(uint32_t Milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}

uint32_t SystemClock::TickCount() {
#ifdef _WIN32
  return GetTickCount();
#else
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  // The cast keeps the low 32 bits, so the count wraps after 2^32 ms, about 49.7 days.
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
#endif
}

FakeClock::FakeClock(TDateTime Start, uint32_t StartTick)
    : startMs_(std::llround(Start * kMillisecondsPerDay)), startTick_(StartTick) {}

TDateTime FakeClock::Now() {
  return static_cast<double>(startMs_ + elapsedMs_) / kMillisecondsPerDay;
}

void FakeClock::Sleep(uint32_t Milliseconds) {
  // Only Sleep adds to slept_; time moved by Advance alone is not counted as slept.
  slept_ += Milliseconds;
  Advance(Milliseconds);
}

uint32_t FakeClock::TickCount() {
  // The sum is made in 64 bits and then cut to 32, so a start tick of 4294967290 plus 10 ms reads
  // 4.
  return static_cast<uint32_t>(startTick_ + static_cast<uint64_t>(elapsedMs_));
}

void FakeClock::Advance(uint32_t Milliseconds) { elapsedMs_ += Milliseconds; }

void FakeClock::SetNow(TDateTime Value) {
  // The tick count keeps running: only the wall clock jumps.
  const int64_t target = std::llround(Value * kMillisecondsPerDay);
  // This must come before elapsedMs_ is cleared, since TickCount reads it: start 100 with 50
  // elapsed becomes start 150, and the count does not jump.
  startTick_ = TickCount();
  startMs_ = target;
  elapsedMs_ = 0;
}
