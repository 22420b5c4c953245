// Schedule entries: one time range of an access schedule as the device library takes it.
#pragma once

#include <cstdint>
#include <vector>

class THorarios {
 public:
  THorarios(uint8_t ScheduleNumber, uint8_t DayCode, uint8_t RangeNumber, uint8_t RangeHour,
            uint8_t RangeMinute);

  uint8_t RangeNumber;
  uint8_t DayCode;
  uint8_t RangeHour;
  uint8_t RangeMinute;
  uint8_t ScheduleNumber;
};

// A new list of the system's one fixed schedule: schedule 1, day codes 1 and 2, each with
// the ranges 1 to 4 at 08:00, 12:00, 13:00 and 18:00.
std::vector<THorarios> BuildScheduleList();
