// When the connection connects, asks for its connection string, and connects again.
#include "platform/database/ConnectionString.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/SqlScript.h"
#include "tests/database_support/TestDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
struct CountingHook {
  std::string Text;
  int Calls = 0;
  Connection::BeforeConnectHook Hook() {
    return [this](Connection& c) {
      ++Calls;
      c.SetConnectionString(Text);
    };
  }
};

TEST(ConnectionTest, ConnectsOnFirstUseAndAsksTheHookBeforeEveryConnect) {
  TestDatabase database(TestBackend::SQLite);
  CountingHook hook{"sqlite3://db=/nonexistent-folder/x.db"};
  Connection connection(hook.Hook(), DefaultOdbcDriver());
  EXPECT_FALSE(connection.Connected());
  EXPECT_EQ(hook.Calls, 0);

  // A connect that fails leaves it closed; the next use asks the hook again.
  EXPECT_THROW(connection.Query("SELECT * FROM CATRACA", {}), DatabaseError);
  EXPECT_FALSE(connection.Connected());
  EXPECT_EQ(hook.Calls, 1);

  hook.Text = database.Url();
  EXPECT_TRUE(connection.Query("SELECT * FROM CATRACA", {}).empty());
  EXPECT_EQ(connection.Execute("DELETE FROM CATRACA", {}), 0);
  EXPECT_TRUE(connection.Connected());
  EXPECT_EQ(hook.Calls, 2);
}

TEST(ConnectionTest, TextWrittenThroughOdbcReadsTheSameThroughSQLite) {
  TestDatabase database(TestBackend::OdbcSQLite);
  const std::string text = "Cart\xE3o \x80";
  database.Connect()->Execute(
      "INSERT INTO COMANDAVEK (CDFILIAL, CDCARTAOMIFARE, DSCOMANDAVEK) VALUES ('0001', :C, '1')",
      {{"C", text}});
  const std::string file = database.Url().substr(database.Url().find("Database=") + 9);
  Connection sqlite(
      [&](Connection& c) {
        c.SetConnectionString("sqlite3://db=" + file.substr(0, file.size() - 1));
      },
      DefaultOdbcDriver());
  const auto rows = sqlite.Query("SELECT CDCARTAOMIFARE FROM COMANDAVEK", {});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Field(0).AsText(), text);
}

TEST(ConnectionTest, ConnectsAgainAfterThePostgresServerRestarted) {
  VEK_REQUIRE_TEST_BACKEND(TestBackend::PostgreSQL);
  PrivatePostgresServer server;
  Connection([&](Connection& c) {
    c.SetConnectionString("postgresql://" + server.Settings() + " dbname=postgres");
  }, DefaultOdbcDriver()).Execute("CREATE DATABASE pos", {});
  CountingHook hook{"postgresql://" + server.Settings() + " dbname=pos"};
  Connection connection(hook.Hook(), DefaultOdbcDriver());
  connection.Execute("CREATE TABLE CATRACA (CDFILIAL VARCHAR(4), DSENDIPCAT VARCHAR(3))", {});
  connection.Execute("INSERT INTO CATRACA VALUES (:F, :N)", {{"F", "0001"}, {"N", "001"}});

  server.Restart();
  try {
    connection.Query("SELECT DSENDIPCAT FROM CATRACA WHERE CDFILIAL = :F", {{"F", "0001"}});
    FAIL() << "the statement ran on a connection whose server had restarted";
  } catch (const DatabaseError& error) {
    EXPECT_TRUE(error.ConnectionLost()) << error.what();
  }
  EXPECT_FALSE(connection.Connected());

  const auto rows =
      connection.Query("SELECT DSENDIPCAT FROM CATRACA WHERE CDFILIAL = :F", {{"F", "0001"}});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Field("DSENDIPCAT").AsText(), "001");
  EXPECT_EQ(hook.Calls, 2);
}
}  // namespace
