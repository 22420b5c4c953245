// What FreeTDS really sends to a server for the OLE DB strings of SQLOLEDB.
#include "platform/database/Connection.h"
#include "platform/database/DatabaseError.h"
#include "platform/text/Windows1252.h"
#include "tests/database/FakeTdsServer.h"

#include <gtest/gtest.h>

namespace {

// Connects once through FreeTDS (the login then fails, the server closing the connection) and
// returns the login the server received.
std::optional<TdsLogin> LoginSent(FakeTdsServer& Server, const std::string& OleDbString) {
  Connection connection([&](Connection& c) { c.SetConnectionString(OleDbString); }, "FreeTDS");
  EXPECT_THROW(connection.Open(), DatabaseError);
  return Server.Login();
}

std::string Letters(const std::u16string& Text) { return Utf16ToWindows1252(Text); }

TEST(FreeTdsLoginTest, TheServerReceivesTheLettersOfTheStoredString) {
  FakeTdsServer server("127.0.0.1", 0);
  const std::optional<TdsLogin> login = LoginSent(
      server, "Provider=SQLOLEDB.1;Data Source=127.0.0.1," + std::to_string(server.Port()) +
                  ";User ID=jo\xE3o;Password=S\xE3o \xE7\xE9\xFF;Initial Catalog=VEND\xE3");
  ASSERT_TRUE(login.has_value());
  EXPECT_EQ(login->User, u"jo\u00E3o");
  EXPECT_EQ(login->Password, u"S\u00E3o \u00E7\u00E9\u00FF");
  EXPECT_EQ(login->Database, u"VEND\u00E3");
}

TEST(FreeTdsLoginTest, SynonymsOfTheKeysReachTheServer) {
  FakeTdsServer server("127.0.0.1", 0);
  const std::optional<TdsLogin> login = LoginSent(
      server, "Provider=SQLOLEDB;Server=127.0.0.1," + std::to_string(server.Port()) +
                  ";Database=D;UID=sa;PWD=pw;Connect Timeout=30");
  ASSERT_TRUE(login.has_value());
  EXPECT_EQ(Letters(login->User), "sa");
  EXPECT_EQ(Letters(login->Password), "pw");
  EXPECT_EQ(Letters(login->Database), "D");
}

// Port 1433 and the browser's port 1434 on addresses of their own, so that no server of this
// machine is in the way; skipped where they are taken all the same.
TEST(FreeTdsLoginTest, ADataSourceWithoutPortIsTheDefaultInstanceAndAnInstanceIsAskedFor) {
  struct Case {
    const char* Address;
    const char* Instance;
    const char* DataSource;
  };
  for (const Case& c : {Case{"127.0.0.2", "", "127.0.0.2"},
                        Case{"127.0.0.3", "VEKSQL", "127.0.0.3\\VEKSQL"}}) {
    SCOPED_TRACE(c.DataSource);
    std::unique_ptr<FakeTdsServer> server;
    try {
      server = std::make_unique<FakeTdsServer>(c.Address, *c.Instance ? 0 : 1433, c.Instance);
    } catch (const std::runtime_error& error) {
      GTEST_SKIP() << error.what();
    }
    const std::optional<TdsLogin> login = LoginSent(
        *server, std::string("Provider=SQLOLEDB;Data Source=") + c.DataSource + ";User ID=u");
    ASSERT_TRUE(login.has_value());
    EXPECT_EQ(Letters(login->User), "u");
  }
}

}  // namespace
