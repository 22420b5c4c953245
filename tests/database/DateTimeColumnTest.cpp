// A date-time column read back on each backend with its fraction of a second, whatever
// form it was written in.
#include "platform/database/DatabaseError.h"
#include "tests/database_support/TestDatabase.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

class DateTimeColumnTest : public DatabaseBackendTest {
 protected:
  std::optional<DateTimeParts> Store(const std::string& Date) {
    Db().Execute("DELETE FROM VENDA", {});
    Db().Execute("INSERT INTO VENDA (CDFILIAL, CDCAIXA, NRSEQVENDA, DTENTRVENDA) "
                 "VALUES ('0001', '002', '0000000001', :P_D)",
                 {{"P_D", Date}});
    const auto rows = Db().Query("SELECT DTENTRVENDA FROM VENDA", {});
    if (rows.size() != 1) throw std::logic_error("no sale");
    return rows[0].Field(0).DateTime;
  }
};

TEST_P(DateTimeColumnTest, KeepsTheFractionAndTheTimeOfDay) {
  struct Case {
    std::string Written;
    int Hour, Minute, Second, Millisecond, SubMillisecondNs;
  };
  const std::vector<Case> cases = {
      {"2026-12-19 00:00:00", 0, 0, 0, 0, 0},
      {"2026-12-19 00:00:00.250", 0, 0, 0, 250, 0},
      {"2026-12-19 00:00:00.0004", 0, 0, 0, 0, 400000},
      {"2026-12-19T10:30:00", 10, 30, 0, 0, 0},
      {"2026-12-19T00:00:00", 0, 0, 0, 0, 0},
      {"2026-12-19 00:00", 0, 0, 0, 0, 0},
      {"2026-12-19T23:59:59.999", 23, 59, 59, 999, 0},
  };
  for (const Case& c : cases) {
    const std::optional<DateTimeParts> read = Store(c.Written);
    ASSERT_TRUE(read.has_value()) << c.Written;
    EXPECT_EQ((std::vector<int>{read->Year, read->Month, read->Day, read->Hour, read->Minute,
                                read->Second, read->Millisecond, read->SubMillisecondNs}),
              (std::vector<int>{2026, 12, 19, c.Hour, c.Minute, c.Second, c.Millisecond,
                                c.SubMillisecondNs}))
        << c.Written;
  }
}

// SQLite keeps whatever was written, where PostgreSQL stores only its own form.
class SqliteDateTimeColumnTest : public DateTimeColumnTest {};

// A number is a Julian day or a Unix time, and which one the column does not say.
TEST_P(SqliteDateTimeColumnTest, ANumberInTheColumnIsAnError) {
  for (const char* number : {"2461393.5", "1797638400"}) {
    EXPECT_THROW(Store(number), DatabaseError) << number;
  }
}

// The ODBC backend reads into a buffer of the column's declared size: a longer text is
// never read as what is left of it (here midnight).
TEST_P(SqliteDateTimeColumnTest, ALongTextIsReadWholeOrNotAtAll) {
  try {
    const std::optional<DateTimeParts> read =
        Store("2026-12-19 00:00:00.00000000000000000000000000000000001");
    FAIL() << "read as " << read->Hour << ":" << read->Minute << ":" << read->Second << "."
           << read->Millisecond;
  } catch (const DatabaseError&) {
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, DateTimeColumnTest, ::testing::ValuesIn(AllTestBackends()),
                         TestBackendParamName);
INSTANTIATE_TEST_SUITE_P(Backends, SqliteDateTimeColumnTest,
                         ::testing::Values(TestBackend::SQLite, TestBackend::OdbcSQLite),
                         TestBackendParamName);

}  // namespace
