/*
 * Checks the built-in schedule list entry by entry, its independence between calls, and the
 * argument order of the constructor.
 */
#include "device/Horarios.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using Entry = std::tuple<int, int, int, int, int>;  // schedule, day, range, hour, minute

// Packs the five fields into a tuple, so one comparison covers them all.
Entry Fields(const THorarios& h) {
  return {h.ScheduleNumber, h.DayCode, h.RangeNumber, h.RangeHour, h.RangeMinute};
}

TEST(BuildScheduleList, GivesTheEightRangesOfScheduleOneInOrder) {
  const std::vector<Entry> expected = {
      {1, 1, 1, 8, 0}, {1, 1, 2, 12, 0}, {1, 1, 3, 13, 0}, {1, 1, 4, 18, 0},
      {1, 2, 1, 8, 0}, {1, 2, 2, 12, 0}, {1, 2, 3, 13, 0}, {1, 2, 4, 18, 0},
  };
  std::vector<Entry> actual;
  for (const auto& h : BuildScheduleList()) actual.push_back(Fields(h));
  EXPECT_EQ(actual, expected);
}

TEST(BuildScheduleList, EveryCallGivesAnIndependentList) {
  auto first = BuildScheduleList();
  const auto second = BuildScheduleList();
  // Both lists exist before the first is changed, so shared storage would show here as hour 9 or
  // as seven entries.
  first[0].RangeHour = 9;
  first.pop_back();
  ASSERT_EQ(second.size(), 8u);
  EXPECT_EQ(second[0].RangeHour, 8);
  EXPECT_EQ(Fields(second[7]), Entry(1, 2, 4, 18, 0));
}

TEST(THorarios, TheConstructorTakesScheduleDayRangeHourMinute) {
  // The five values all differ, so two swapped arguments cannot go unnoticed.
  EXPECT_EQ(Fields(THorarios(7, 2, 3, 23, 59)), Entry(7, 2, 3, 23, 59));
}

}  // namespace
