#include "platform/database/ConnectionString.h"
#include "platform/database/DatabaseError.h"

#include <gtest/gtest.h>

namespace {
struct Translation {
  const char* Text;
  const char* Backend;
  const char* ConnectString;
};

TEST(ConnectionStringTest, SociUrlsStandAndOleDbStringsBecomeOdbc) {
  const Translation cases[] = {
      {"sqlite3://db=/tmp/pos.db", "sqlite3", "db=/tmp/pos.db"},
      {"postgresql://host=h dbname=d", "postgresql", "host=h dbname=d"},
      {"odbc://DRIVER=SQLite3;Database=/x.db;", "odbc", "DRIVER=SQLite3;Database=/x.db;"},
      {"Provider=SQLOLEDB.1;Password=pw;Persist Security Info=True;User ID=sa;"
       "Initial Catalog=VENDAS;Data Source=SRV\\SQL2008",
       "odbc", "DRIVER=Drv;PWD=pw;UID=sa;Database=VENDAS;Server=SRV\\SQL2008;"},
      {" provider = sqlncli11 ; data source = 10.0.0.5,1433 ; integrated security = SSPI ",
       "odbc", "DRIVER=Drv;Server=10.0.0.5,1433;Trusted_Connection=Yes;"},
      {"Provider=MSOLEDBSQL;Data Source=srv;Password=\"a;b\"\"c\";User ID='x y'", "odbc",
       "DRIVER=Drv;Server=srv;PWD={a;b\"c};UID=x y;"},
      {"Data Source=srv;Initial Catalog=db", "odbc", "DRIVER=Drv;Server=srv;Database=db;"},
      // No value can end early and add keys: braces where a value needs them.
      {"Data Source=\"srv;Port=1\";Password=a}b={c;User ID=\"{sa\"", "odbc",
       "DRIVER=Drv;Server={srv;Port=1};PWD=a}b={c;UID={{sa};"},
  };
  for (const Translation& c : cases) {
    SCOPED_TRACE(c.Text);
    SociConnectTarget target = TranslateConnectionString(c.Text, "Drv");
    EXPECT_EQ(target.Backend, c.Backend);
    EXPECT_EQ(target.ConnectString, c.ConnectString);
  }
}

TEST(ConnectionStringTest, FreeTdsIsToldTheCharacterSet) {
  const SociConnectTarget target =
      TranslateConnectionString("Provider=SQLOLEDB;Data Source=srv", "FreeTDS");
#ifdef _WIN32
  EXPECT_FALSE(target.Utf8);
#else
  EXPECT_EQ(target.ConnectString, "DRIVER=FreeTDS;Server=srv;ClientCharset=UTF-8;");
  EXPECT_TRUE(target.Utf8);
#endif
}

TEST(ConnectionStringTest, RefusesWhatNoProviderTakes) {
  for (const char* text : {"", "   ", "Provider=MSDASQL;Data Source=x",
                           "Provider=SQLOLEDB;Password=\"open", "Provider=SQLOLEDB;junk",
                           "Data Source=srv;Password=\"p};Server=evil;x={\""}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(TranslateConnectionString(text, "Drv"), DatabaseError);
  }
}
}  // namespace
