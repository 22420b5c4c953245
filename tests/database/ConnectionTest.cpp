// When the connection connects, asks for its connection string, and connects again.
#include "platform/database/ConnectionString.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/SqlScript.h"
#include "tests/database_support/TestDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
// Supplies the connection string and counts how often it is asked for. The hook keeps a pointer to
// this object and reads Text at each call, so a test can change Text between two connects, and the
// object must stay in place for as long as its connection can connect.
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

  // The hook reads the new text at the next connect, so the same Connection object recovers
  // without being rebuilt.
  hook.Text = database.Url();
  EXPECT_TRUE(connection.Query("SELECT * FROM CATRACA", {}).empty());
  EXPECT_EQ(connection.Execute("DELETE FROM CATRACA", {}), 0);
  EXPECT_TRUE(connection.Connected());
  // One call for the failed connect and one for the successful one; the DELETE reused the open
  // connection and asked nothing.
  EXPECT_EQ(hook.Calls, 2);
}

TEST(ConnectionTest, AFailedConnectQuotesNoPieceOfThePassword) {
  // libpq takes the half of the password after the blank for an option and names it.
  for (const char* text : {"postgresql://host=127.0.0.1 port=1 user=u password=SEC RET4",
                           "postgresql://host=127.0.0.1 port=1 password=SEC \"RET4",
                           "postgresql://host=127.0.0.1 port=1 password=SEC RET4=x"}) {
    // In the third text the second half looks like a setting of its own, RET4=x. Ending the
    // password at the next '=' key would leave it readable, so it must be masked as well.
    CountingHook hook{text};
    Connection connection(hook.Hook(), DefaultOdbcDriver());
    try {
      connection.Execute("SELECT 1", {});
      FAIL() << "connected with " << text;
    } catch (const DatabaseError& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.find("RET4"), std::string::npos) << message;
      // Hiding the password must not swallow the message: it still has to say that the connect
      // failed.
      EXPECT_NE(message.find("Cannot establish connection"), std::string::npos) << message;
    }
  }
}

TEST(ConnectionTest, TextWrittenThroughOdbcReadsTheSameThroughSQLite) {
  TestDatabase database(TestBackend::OdbcSQLite);
  // Both bytes above 127 take several bytes in UTF-8, so a difference in encoding between the two
  // routes would show in the text read back.
  const std::string text = "Cart\xE3o \x80";
  database.Connect()->Execute(
      "INSERT INTO COMANDAVEK (CDFILIAL, CDCARTAOMIFARE, DSCOMANDAVEK) VALUES ('0001', :C, '1')",
      {{"C", text}});
  // Cuts the file path out of the ODBC URL: 9 is the length of "Database=". This relies on
  // Database being the last key, followed by a single closing character, which the substr in the
  // hook drops.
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

// One setting of the libpq settings "host=... port=... user=... password=...".
std::string SettingOf(const std::string& Settings, const std::string& Key) {
  // The key must be present. For "host=h port=5433 user=u" and "port" the value starts at 12 and
  // ends before the blank at 16, giving "5433". For the last setting no blank is found, and substr
  // stops at the end of the text.
  const auto start = Settings.find(Key + "=") + Key.size() + 1;
  return Settings.substr(start, Settings.find(' ', start) - start);
}

TEST(ConnectionTest, ConnectsAgainAfterThePostgresServerRestarted) {
  VEK_REQUIRE_TEST_BACKEND(TestBackend::PostgreSQL);
  PrivatePostgresServer server;
  const std::string settings = server.Settings();
  // The database must exist before a connection can name it, so a temporary connection to
  // "postgres" creates it and is gone at the end of this statement.
  Connection([&](Connection& c) {
    c.SetConnectionString("postgresql://" + settings + " dbname=postgres");
  }, DefaultOdbcDriver()).Execute("CREATE DATABASE pos", {});
  Connection setup(
      [&](Connection& c) { c.SetConnectionString("postgresql://" + settings + " dbname=pos"); },
      DefaultOdbcDriver());
  setup.Execute("CREATE TABLE CATRACA (CDFILIAL VARCHAR(4), DSENDIPCAT VARCHAR(3))", {});
  setup.Execute("INSERT INTO CATRACA VALUES (:F, :N)", {{"F", "0001"}, {"N", "001"}});
  // Closed here so that only the connection under test is open when the server restarts.
  setup.Close();

  // Directly, and through ODBC as the point-of-sale server is reached.
  const std::string urls[] = {
      "postgresql://" + settings + " dbname=pos",
      "odbc://DRIVER={PostgreSQL Unicode};Server=127.0.0.1;Port=" + SettingOf(settings, "port") +
          ";Database=pos;Uid=" + SettingOf(settings, "user") +
          ";Pwd=" + SettingOf(settings, "password") + ";"};
  const std::string select = "SELECT DSENDIPCAT FROM CATRACA WHERE CDFILIAL = :F";
  for (const std::string& url : urls) {
    // Only the scheme is shown in a failure, since the rest of the URL holds the password.
    SCOPED_TRACE(url.substr(0, url.find(':')));
    CountingHook hook{url};
    Connection connection(hook.Hook(), DefaultOdbcDriver());
    ASSERT_EQ(connection.Query(select, {{"F", "0001"}}).size(), 1u);

    // The connection still counts as open after this and learns of the loss only from its next
    // statement. That statement must fail and report the loss, not be repeated unseen on a new
    // connection.
    server.Restart();
    try {
      connection.Query(select, {{"F", "0001"}});
      FAIL() << "the statement ran on a connection whose server had restarted";
    } catch (const DatabaseError& error) {
      EXPECT_TRUE(error.ConnectionLost()) << error.what();
    }
    EXPECT_FALSE(connection.Connected());

    // The failure left the connection closed, so this query connects again. The hook count of 2
    // shows one call for the first connect and one here, with none during the failed statement.
    const auto rows = connection.Query(select, {{"F", "0001"}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Field("DSENDIPCAT").AsText(), "001");
    EXPECT_EQ(hook.Calls, 2);
  }
}
}  // namespace
