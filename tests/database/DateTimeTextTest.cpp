// The date-time texts of the backends, read to the nanosecond; what cannot be read exactly
// gives no value.
#include "platform/database/DateTimeText.h"
#include "tests/support/EnvironmentVariable.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

// The fraction is split in two: whole milliseconds, then the nanoseconds left over, from 0 to
// 999999. So .0004 is 0 ms and 400000 ns, and .999999999 is 999 ms and 999999 ns.
struct Expected {
  int Year, Month, Day, Hour, Minute, Second, Millisecond, SubMillisecondNs;
};

// A refused text stays an empty optional, so readable and refused cases go through the same
// comparison.
std::optional<Expected> Read(const std::string& Text) {
  const std::optional<DateTimeParts> parts = ReadDateTimeText(Text);
  if (!parts) return std::nullopt;
  return Expected{parts->Year, parts->Month,  parts->Day,         parts->Hour,
                  parts->Minute, parts->Second, parts->Millisecond, parts->SubMillisecondNs};
}

// Used when EXPECT_EQ compares two optionals: two empty ones are equal, and an empty one never
// equals a filled one.
bool operator==(const Expected& A, const Expected& B) {
  return A.Year == B.Year && A.Month == B.Month && A.Day == B.Day && A.Hour == B.Hour &&
         A.Minute == B.Minute && A.Second == B.Second && A.Millisecond == B.Millisecond &&
         A.SubMillisecondNs == B.SubMillisecondNs;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Expected; a failure then prints the date rather than raw bytes.
void PrintTo(const Expected& E, std::ostream* Out) {
  *Out << E.Year << '-' << E.Month << '-' << E.Day << ' ' << E.Hour << ':' << E.Minute << ':'
       << E.Second << " +" << E.Millisecond << "ms +" << E.SubMillisecondNs << "ns";
}

// Local time three hours behind UTC, with no summer time, for the zone cases.
class DateTimeTextTest : public ::testing::Test {
 protected:
  // Members are built before this body runs, so TZ is already set when tzset reads it.
  DateTimeTextTest() { tzset(); }
  ~DateTimeTextTest() override {
    // Members are destroyed only after the destructor's body. Without the reset here, tzset would
    // read the zone of the test again and leave it in force for later tests.
    zone_.reset();
    tzset();
  }
  // In a POSIX zone text the offset counts westward, so 3 means UTC-3; the part in angle brackets
  // is only the zone's name. std::in_place builds the object inside the optional, with no copy or
  // move.
  std::optional<ScopedVariable> zone_{std::in_place, "TZ", "<-03>3"};
};

TEST_F(DateTimeTextTest, ReadsEveryFormWithItsFraction) {
  struct Case {
    std::string Text;
    std::optional<Expected> Parts;
  };
  // A zone is first taken off to reach UTC, then three hours more: 05:30+0230 is 03:00 UTC and so
  // 00:00 local, while 00:00Z falls on 21:00 of the day before. Digits past the ninth of the
  // fraction may only be zeros. Impossible dates are refused, not rolled over: 2026 is no leap
  // year, so its 29 February gives no value.
  const std::vector<Case> cases = {
      {"2026-12-19", Expected{2026, 12, 19, 0, 0, 0, 0, 0}},
      {"2026-12-19 00:00:00", Expected{2026, 12, 19, 0, 0, 0, 0, 0}},
      {"2026-12-19T00:00:00", Expected{2026, 12, 19, 0, 0, 0, 0, 0}},
      {"2026-12-19T10:30:00", Expected{2026, 12, 19, 10, 30, 0, 0, 0}},
      {"2026-12-19 10:30", Expected{2026, 12, 19, 10, 30, 0, 0, 0}},
      {"2026-12-19T00:00", Expected{2026, 12, 19, 0, 0, 0, 0, 0}},
      {"2026-12-19 00:00:00.250", Expected{2026, 12, 19, 0, 0, 0, 250, 0}},
      {"2026-12-19T00:00:00.25", Expected{2026, 12, 19, 0, 0, 0, 250, 0}},
      {"2026-12-19 00:00:00.000", Expected{2026, 12, 19, 0, 0, 0, 0, 0}},
      // Finer than a millisecond: a DATETIME2's 100 ns, a PostgreSQL microsecond.
      {"2026-12-19 00:00:00.0000001", Expected{2026, 12, 19, 0, 0, 0, 0, 100}},
      {"2026-12-19 00:00:00.000400", Expected{2026, 12, 19, 0, 0, 0, 0, 400000}},
      {"2026-12-18 23:59:59.999999999", Expected{2026, 12, 18, 23, 59, 59, 999, 999999}},
      {"2026-12-19 00:00:00.000000000000", Expected{2026, 12, 19, 0, 0, 0, 0, 0}},
      {"2026-12-19 00:00:00.0000000000001", std::nullopt},  // finer than a nanosecond
      {"  2026-12-19 00:00:00  ", Expected{2026, 12, 19, 0, 0, 0, 0, 0}},
      {"2024-02-29 00:00:00", Expected{2024, 2, 29, 0, 0, 0, 0, 0}},
      // A zone is turned into local time (three hours behind UTC here).
      {"2026-12-19T03:00:00.000Z", Expected{2026, 12, 19, 0, 0, 0, 0, 0}},
      {"2026-12-19 00:00:00Z", Expected{2026, 12, 18, 21, 0, 0, 0, 0}},
      {"2026-12-19 00:00:00-03", Expected{2026, 12, 19, 0, 0, 0, 0, 0}},
      {"2026-12-19 02:00:00.5-01:00", Expected{2026, 12, 19, 0, 0, 0, 500, 0}},
      {"2026-12-19 05:30:00+0230", Expected{2026, 12, 19, 0, 0, 0, 0, 0}},
      {"2026-12-19 00:00:00.0000000 -03:00", Expected{2026, 12, 19, 0, 0, 0, 0, 0}},
      {"2026-12-19 03:06:28+00:06:28", Expected{2026, 12, 19, 0, 0, 0, 0, 0}},
      // Nothing that cannot be read exactly.
      {"2461393.5", std::nullopt},   // a Julian day
      {"1797638400", std::nullopt},  // a Unix time
      {"infinity", std::nullopt},
      {"2026-12-19 00:00:00 BC", std::nullopt},
      {"12026-12-19 00:00:00", std::nullopt},
      {"19/12/2026 00:00:00", std::nullopt},
      {"2026-12-19 24:00:00", std::nullopt},
      {"2026-02-29 00:00:00", std::nullopt},
      {"2026-13-01", std::nullopt},
      {"0000-01-01", std::nullopt},
      {"2026-12-19 00:00:", std::nullopt},
      {"2026-12-19 00:00:00.", std::nullopt},
      {"2026-12-19 00:00:00+", std::nullopt},
      {"2026-12-19 00:00:00+3", std::nullopt},
      {"2026-12-19 00:00:00 x", std::nullopt},
      {"2026-12-19T", std::nullopt},
      {"00:00:00", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.Text), c.Parts) << c.Text;
}

}  // namespace
