/*
 * Pins down the date arithmetic and the clocks built on it. Dates are counted in days from 30
 * December 1899 with the time of day as a fraction, so noon on 19 December 2026 is 46375.5.
 * FakeClock moves its date and its tick count together.
 */
#include "platform/time/Clock.h"
#include "platform/time/DateTime.h"

#include <gtest/gtest.h>

TEST(DateTime, DayZeroIsThirtiethOfDecember1899) {
  EXPECT_EQ(EncodeDateTime({1899, 12, 30, 0, 0, 0, 0}), 0.0);
  EXPECT_EQ(EncodeDateTime({1900, 1, 1, 0, 0, 0, 0}), 2.0);
  EXPECT_EQ(EncodeDateTime({2026, 12, 19, 12, 0, 0, 0}), 46375.5);
}

TEST(DateTime, DecodeRoundsToTheNearestMillisecond) {
  // This time of day has no exact binary fraction, so cutting off instead of rounding could give
  // 998.
  const DateTimeParts parts = DecodeDateTime(EncodeDateTime({2024, 2, 29, 23, 59, 59, 999}));
  EXPECT_EQ(parts.Year, 2024);
  EXPECT_EQ(parts.Month, 2);
  EXPECT_EQ(parts.Day, 29);
  EXPECT_EQ(parts.Hour, 23);
  EXPECT_EQ(parts.Second, 59);
  EXPECT_EQ(parts.Millisecond, 999);
  EXPECT_EQ(DateOf(EncodeDateTime({2024, 3, 1, 8, 30, 0, 0})), EncodeDateTime({2024, 3, 1}));
}

TEST(FakeClock, SleepAdvancesTheDateTimeAndTheTickCount) {
  // Starts 256 ticks before the 32-bit counter overflows: 300 - 256 leaves 44, which is 0x2C.
  FakeClock clock(EncodeDateTime({2026, 1, 1, 10, 0, 0, 0}), 0xFFFFFF00u);
  clock.Sleep(300);
  EXPECT_EQ(clock.TickCount(), 0x0000002Cu);  // wrapped like a 32-bit counter
  EXPECT_EQ(DecodeDateTime(clock.Now()).Millisecond, 300);
  EXPECT_EQ(clock.SleptMilliseconds(), 300u);
  // Advance moves the time without counting as sleep: 300 + 700 ms makes one full second, while
  // the slept total stays 300.
  clock.Advance(700);
  EXPECT_EQ(DecodeDateTime(clock.Now()).Second, 1);
  EXPECT_EQ(clock.SleptMilliseconds(), 300u);
}

TEST(SystemClock, TellsTheLocalDateTime) {
  SystemClock clock;
  EXPECT_GT(clock.Now(), EncodeDateTime({2020, 1, 1}));
}
