// Fresh point-of-sale databases (the schema of platform/database/schema) for tests, on
// SQLite, on PostgreSQL and through ODBC with the SQLite ODBC driver.
//
// PostgreSQL is the throwaway server of scripts/postgres.sh, reached through the
// environment variable VEK_TEST_POSTGRES. Without it the PostgreSQL tests are skipped
// with a message, except with CI=true, where they fail.
//
//   class MyTest : public DatabaseBackendTest {};
//   TEST_P(MyTest, Something) { Db().Execute("INSERT ...", {{"P", "v"}}); }
//   INSTANTIATE_TEST_SUITE_P(Backends, MyTest, ::testing::ValuesIn(AllTestBackends()),
//                            TestBackendParamName);
#pragma once

#include "platform/database/Connection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

enum class TestBackend { SQLite, PostgreSQL, OdbcSQLite };

std::vector<TestBackend> AllTestBackends();
std::string TestBackendName(TestBackend Backend);
std::string TestBackendParamName(const ::testing::TestParamInfo<TestBackend>& Info);
void PrintTo(TestBackend Backend, std::ostream* Out);

// Empty when the backend can be used here; otherwise why it cannot.
std::string TestBackendUnavailable(TestBackend Backend);
bool RunningInCi();

// A fresh database holding the schema; dropped, with its folder, by the destructor.
class TestDatabase {
 public:
  explicit TestDatabase(TestBackend Backend);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  TestBackend Backend() const { return backend_; }
  // The SOCI URL of the database ("sqlite3://db=...", "postgresql://...", "odbc://...").
  const std::string& Url() const { return url_; }
  // A connection whose before-connect hook hands it Url().
  std::unique_ptr<Connection> Connect() const;

 private:
  TestBackend backend_;
  std::string folder_;
  std::string postgresDatabase_;
  std::string url_;
};

// A PostgreSQL server of the test's own (scripts/postgres.sh cluster-start), for tests
// that stop or restart it. Needs VEK_TEST_POSTGRES_SCRIPT.
class PrivatePostgresServer {
 public:
  PrivatePostgresServer();
  ~PrivatePostgresServer();
  PrivatePostgresServer(const PrivatePostgresServer&) = delete;
  PrivatePostgresServer& operator=(const PrivatePostgresServer&) = delete;

  // libpq settings of a role that may create databases, without dbname.
  const std::string& Settings() const { return settings_; }
  void Restart();

 private:
  std::string folder_;
  std::string settings_;
};

// In a test body or SetUp: skips the test when the backend is not available here, or
// fails it in CI.
#define VEK_REQUIRE_TEST_BACKEND(backend)                                   \
  do {                                                                      \
    const std::string vekUnavailable = TestBackendUnavailable(backend);     \
    if (!vekUnavailable.empty()) {                                          \
      if (RunningInCi()) FAIL() << vekUnavailable;                          \
      GTEST_SKIP() << vekUnavailable;                                       \
    }                                                                       \
  } while (false)

// A test over every backend: a fresh database and a connection to it for each test.
class DatabaseBackendTest : public ::testing::TestWithParam<TestBackend> {
 protected:
  void SetUp() override;
  void TearDown() override;

  TestDatabase& Database() { return *database_; }
  Connection& Db() { return *connection_; }

 private:
  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<Connection> connection_;
};
