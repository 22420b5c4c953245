// Local date-times as the device objects hold them: a day count with the time of day as
// the fraction, day 0 being 30 December 1899; 0 means never set.
#pragma once

#include <cstdint>
#include <ctime>

using TDateTime = double;

struct DateTimeParts {
  int Year = 1899;
  int Month = 12;
  int Day = 30;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;
  // The part of the second below Millisecond, 0 to 999,999 ns: databases keep it (a
  // DATETIME2, a PostgreSQL timestamp), a TDateTime does not, and EncodeDateTime drops it.
  int SubMillisecondNs = 0;
};

TDateTime EncodeDateTime(const DateTimeParts& Parts);
// The calendar fields of a C library broken-down time, milliseconds 0.
DateTimeParts PartsOf(const std::tm& Value);
// Rounds to the nearest millisecond first, so 23:59:59.9996 is the next day.
DateTimeParts DecodeDateTime(TDateTime Value);
// The date alone: the day at midnight.
TDateTime DateOf(TDateTime Value);
