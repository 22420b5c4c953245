/*
 * Creates a throwaway database per test and removes it afterwards. A TestDatabase picks a unique
 * database name or temp folder, builds the URL from it and runs the schema script over a first
 * connection; later connections reuse that URL. The fixture checks the backend first, then opens
 * the database and one connection, and releases them in reverse order. Private servers are driven
 * through a shell script whose output supplies their settings.
 */
#include "tests/database_support/TestDatabase.h"

#include "platform/database/ConnectionString.h"
#include "platform/database/SqlScript.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <unistd.h>

namespace {
const char* const kPostgresVariable = "VEK_TEST_POSTGRES";
const char* const kPostgresScriptVariable = "VEK_TEST_POSTGRES_SCRIPT";

// Unset and empty variables both give "", so callers need just one empty() test.
std::string Environment(const char* Name) {
  const char* value = std::getenv(Name);
  return value ? value : "";
}

std::string NewTempFolder(const std::string& Prefix) {
  const std::filesystem::path pattern =
      std::filesystem::temp_directory_path() / (Prefix + ".XXXXXX");
  std::string text = pattern.string();
  // mkdtemp writes the final name over the X's in place, so it needs this writable copy, which
  // then holds the real path.
  if (!mkdtemp(text.data())) throw std::runtime_error("Cannot create a folder like " + text);
  return text;
}

// The process id separates test programs running at once, the counter separates databases within
// one program, and the random part covers equal process ids on a shared server. The result has
// only lower-case letters, digits and underscores, so it can stand unquoted in CREATE DATABASE,
// which takes no parameter for a name.
std::string UniqueName() {
  static std::atomic<int> counter{0};
  std::random_device random;
  return "vek_" + std::to_string(getpid()) + "_" + std::to_string(++counter) + "_" +
         std::to_string(random() % 1000000);
}

std::unique_ptr<Connection> ConnectTo(const std::string& Url) {
  // Url is captured by value because the hook outlives this call.
  return std::make_unique<Connection>([Url](Connection& c) { c.SetConnectionString(Url); },
                                      DefaultOdbcDriver());
}

// The ODBC backend is also an SQLite file, so it shares the SQLite schema.
std::string SchemaFile(TestBackend Backend) {
  return std::string(VEK_SCHEMA_DIR) +
         (Backend == TestBackend::PostgreSQL ? "/postgresql.sql" : "/sqlite.sql");
}

// Runs the script of scripts/postgres.sh with its output as the result.
std::string RunPostgresScript(const std::string& Command, const std::string& Folder) {
  const std::string script = Environment(kPostgresScriptVariable);
  if (script.empty()) throw std::runtime_error(std::string(kPostgresScriptVariable) + " is not set");
  // The quotes keep a path with spaces together as one argument.
  const std::string line = "bash '" + script + "' " + Command + " '" + Folder + "'";
  FILE* pipe = popen(line.c_str(), "r");
  if (!pipe) throw std::runtime_error("Cannot run " + line);
  std::string output;
  std::array<char, 256> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
  // pclose gives the exit status of the script, so output is returned only after a successful run.
  if (pclose(pipe) != 0) throw std::runtime_error(line + " failed");
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  return output;
}
}  // namespace

std::vector<TestBackend> AllTestBackends() {
  return {TestBackend::SQLite, TestBackend::PostgreSQL, TestBackend::OdbcSQLite};
}

std::string TestBackendName(TestBackend Backend) {
  switch (Backend) {
    case TestBackend::SQLite: return "SQLite";
    case TestBackend::PostgreSQL: return "PostgreSQL";
    case TestBackend::OdbcSQLite: return "OdbcSQLite";
  }
  return "Unknown";
}

// The test framework accepts just letters, digits and underscores in these suffixes, which the
// backend names satisfy.
std::string TestBackendParamName(const ::testing::TestParamInfo<TestBackend>& Info) {
  return TestBackendName(Info.param);
}

void PrintTo(TestBackend Backend, std::ostream* Out) { *Out << TestBackendName(Backend); }

bool RunningInCi() { return Environment("CI") == "true"; }

std::string TestBackendUnavailable(TestBackend Backend) {
  if (Backend == TestBackend::PostgreSQL && Environment(kPostgresVariable).empty()) {
    return std::string(kPostgresVariable) +
           " is not set: no PostgreSQL server for the tests (scripts/test.sh starts one)";
  }
  return {};
}

TestDatabase::TestDatabase(TestBackend Backend) : backend_(Backend) {
  if (Backend == TestBackend::PostgreSQL) {
    const std::string settings = Environment(kPostgresVariable);
    if (settings.empty()) throw std::runtime_error(TestBackendUnavailable(Backend));
    postgresDatabase_ = UniqueName();
    // CREATE DATABASE needs a connection to a database that already exists, hence dbname=postgres.
    // This temporary connection closes at the end of the statement.
    ConnectTo("postgresql://" + settings + " dbname=postgres")
        ->Execute("CREATE DATABASE " + postgresDatabase_, {});
    url_ = "postgresql://" + settings + " dbname=" + postgresDatabase_;
  } else {
    folder_ = NewTempFolder("vek-db");
    const std::string file = folder_ + "/pos.db";
    url_ = Backend == TestBackend::SQLite ? "sqlite3://db=" + file
                                          : "odbc://DRIVER=SQLite3;Database=" + file + ";";
  }
  RunSqlScript(*Connect(), SchemaFile(Backend));
}

TestDatabase::~TestDatabase() {
  try {
    if (!postgresDatabase_.empty()) {
      // FORCE ends sessions still open on the database, which would otherwise make the drop fail.
      ConnectTo("postgresql://" + Environment(kPostgresVariable) + " dbname=postgres")
          ->Execute("DROP DATABASE IF EXISTS " + postgresDatabase_ + " WITH (FORCE)", {});
    }
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  } catch (const std::exception&) {
    // The throwaway server and the temp folder go anyway at the end of the run.
  }
}

std::unique_ptr<Connection> TestDatabase::Connect() const { return ConnectTo(url_); }

PrivatePostgresServer::PrivatePostgresServer() : folder_(NewTempFolder("vek-own-postgres")) {
  // Only the unique name is wanted: the script receives a path that does not exist yet.
  std::filesystem::remove(folder_);
  settings_ = RunPostgresScript("cluster-start", folder_);
}

PrivatePostgresServer::~PrivatePostgresServer() {
  // An exception leaving a destructor would end the whole test program.
  try {
    RunPostgresScript("cluster-stop", folder_);
  } catch (const std::exception&) {
  }
}

void PrivatePostgresServer::Restart() { RunPostgresScript("cluster-restart", folder_); }

void DatabaseBackendTest::SetUp() {
  // When the backend is missing, the macro returns from SetUp here and both pointers stay null.
  // TearDown still runs then, and resetting a null pointer does nothing.
  VEK_REQUIRE_TEST_BACKEND(GetParam());
  database_ = std::make_unique<TestDatabase>(GetParam());
  connection_ = database_->Connect();
}

void DatabaseBackendTest::TearDown() {
  // The connection closes before its database is dropped or its file removed.
  connection_.reset();
  database_.reset();
}
