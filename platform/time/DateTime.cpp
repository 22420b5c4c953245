/*
 * Converts between calendar fields and a fractional day number. Dates pass through a whole-day
 * count from 1970, shifted by kDayZero, and times through whole milliseconds. Decoding rounds to
 * milliseconds before it splits day from time, and taking the date alone is a decode, a reset of
 * the time fields and an encode.
 */
#include "platform/time/DateTime.h"

#include <cmath>

namespace {

constexpr int64_t kMillisecondsPerDay = 86'400'000;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  // January and February count as the end of the previous year, which puts the leap day last and
  // keeps it out of the month arithmetic.
  year -= month <= 2;
  // An era is 400 years or 146,097 days. Integer division rounds toward zero, so negative years
  // are shifted first to round down.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  // Counting March as month 0, the formula gives the days before a month: 31 for April, (153 * 2 +
  // 2) / 5 = 61 for May.
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// The inverse of DaysFromCivil, with the same March-based years and eras.
void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  // The leap days passed so far are taken out before dividing by 365, or the last days of a year
  // could land in the next one.
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

const int64_t kDayZero = DaysFromCivil(1899, 12, 30);

}  // namespace

TDateTime EncodeDateTime(const DateTimeParts& Parts) {
  const int64_t days = DaysFromCivil(Parts.Year, Parts.Month, Parts.Day) - kDayZero;
  const int64_t ms =
      ((static_cast<int64_t>(Parts.Hour) * 60 + Parts.Minute) * 60 + Parts.Second) * 1000 +
      Parts.Millisecond;
  // The time is added even before day 0: 29 December 1899 at 06:00 is -1 + 0.25 = -0.75.
  return static_cast<double>(days) + static_cast<double>(ms) / kMillisecondsPerDay;
}

DateTimeParts PartsOf(const std::tm& Value) {
  DateTimeParts parts;
  parts.Year = Value.tm_year + 1900;
  parts.Month = Value.tm_mon + 1;
  parts.Day = Value.tm_mday;
  parts.Hour = Value.tm_hour;
  parts.Minute = Value.tm_min;
  parts.Second = Value.tm_sec;
  return parts;
}

DateTimeParts DecodeDateTime(TDateTime Value) {
  const auto total = static_cast<int64_t>(std::llround(Value * kMillisecondsPerDay));
  int64_t days = total / kMillisecondsPerDay;
  int64_t ms = total % kMillisecondsPerDay;
  // Division rounds toward zero, so a time before day 0 leaves a negative rest. For -0.75 that is
  // day 0 and -64,800,000 ms, corrected to day -1 and 21,600,000 ms, 06:00.
  if (ms < 0) {
    ms += kMillisecondsPerDay;
    --days;
  }
  DateTimeParts parts;
  CivilFromDays(days + kDayZero, parts.Year, parts.Month, parts.Day);
  parts.Hour = static_cast<int>(ms / 3'600'000);
  parts.Minute = static_cast<int>(ms / 60'000 % 60);
  parts.Second = static_cast<int>(ms / 1000 % 60);
  parts.Millisecond = static_cast<int>(ms % 1000);
  return parts;
}

TDateTime DateOf(TDateTime Value) {
  // Decoding rounds first, so a value within half a millisecond of midnight gives the next day.
  DateTimeParts parts = DecodeDateTime(Value);
  parts.Hour = parts.Minute = parts.Second = parts.Millisecond = 0;
  return EncodeDateTime(parts);
}
