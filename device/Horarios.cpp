/*
 * Builds the entries of the fixed access schedule, one object for each day code and time range.
 * The list is made anew on every call, so a caller may change its own copy freely.
 */
#include "device/Horarios.h"

// The members are set in the order the class declares them, which differs from the order of the
// parameters. All five are the same type, so swapped arguments would still compile.
THorarios::THorarios(uint8_t ScheduleNumber, uint8_t DayCode, uint8_t RangeNumber,
                     uint8_t RangeHour, uint8_t RangeMinute)
    : RangeNumber(RangeNumber),
      DayCode(DayCode),
      RangeHour(RangeHour),
      RangeMinute(RangeMinute),
      ScheduleNumber(ScheduleNumber) {}

std::vector<THorarios> BuildScheduleList() {
  constexpr uint8_t Schedule = 1;
  constexpr uint8_t RangeHours[] = {8, 12, 13, 18};
  std::vector<THorarios> list;
  // Two day codes with four ranges each make the 8 entries; a longer table of hours would still
  // work, only with a reallocation.
  list.reserve(8);
  for (uint8_t day = 1; day <= 2; ++day) {
    // Range numbers start again at 1 for each day code, so 13:00 is range 3 on both.
    uint8_t range = 1;
    for (uint8_t hour : RangeHours) list.emplace_back(Schedule, day, range++, hour, 0);
  }
  return list;
}
