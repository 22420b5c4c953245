/*
 * Follows a stored connection string through the string work done before a connect.
 * TranslateConnectionString turns it into a SOCI backend name and a connect string,
 * EncodedConnectString puts that result into the encoding the driver reads, and
 * HideConnectionSecrets masks the password's words in an error message. The tests compare exact
 * texts and open no connection themselves, so key order, quoting and the final semicolon all
 * count.
 */
#include "platform/database/ConnectionString.h"
#include "platform/database/DatabaseError.h"
#include "tests/support/AllocationPeak.h"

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
       "DRIVER=Drv;Server=srv;Port=1433;PWD={a;b\"c};UID=x y;"},
      {"Data Source=srv;Initial Catalog=db", "odbc",
       "DRIVER=Drv;Server=srv;Port=1433;Database=db;"},
      // SQLOLEDB's synonyms; a timeout is checked but not handed on.
      {"Provider=SQLOLEDB;Server=H;Database=D;UID=sa;PWD=pw;Timeout=5", "odbc",
       "DRIVER=Drv;Server=H;Port=1433;Database=D;UID=sa;PWD=pw;"},
      {"Address=h,1500;Connect Timeout=0;Trusted_Connection=yes", "odbc",
       "DRIVER=Drv;Server=h,1500;Trusted_Connection=Yes;"},
      {"Addr=h\\I;Network Address=n", "odbc", "DRIVER=Drv;Server=h\\I;Server=n;Port=1433;"},
      // No value can end early and add keys: braces where a value needs them.
      {"Data Source=\"srv;Port=1\";Password=a}b={c;User ID=\"{sa\"", "odbc",
       "DRIVER=Drv;Server={srv;Port=1};Port=1433;PWD=a}b={c;UID={{sa};"},
  };
  for (const Translation& c : cases) {
    SCOPED_TRACE(c.Text);
    SociConnectTarget target = TranslateConnectionString(c.Text, "Drv");
    EXPECT_EQ(target.Backend, c.Backend);
    EXPECT_EQ(target.ConnectString, c.ConnectString);
  }
}

TEST(ConnectionStringTest, FreeTdsIsToldTheCharacterSet) {
  // The driver name alone switches this on: the same kind of string given "Drv" above gets no
  // ClientCharset. Outside Windows the flag and the key must appear together, since the flag says
  // which encoding the data has.
  const SociConnectTarget target =
      TranslateConnectionString("Provider=SQLOLEDB;Data Source=srv", "FreeTDS");
#ifdef _WIN32
  EXPECT_FALSE(target.Utf8);
#else
  EXPECT_EQ(target.ConnectString, "DRIVER=FreeTDS;Server=srv;Port=1433;ClientCharset=UTF-8;");
  EXPECT_TRUE(target.Utf8);
#endif
}

// FreeTDS reads the string itself as ISO-8859-1 and only the data as its ClientCharset.
TEST(ConnectionStringTest, TheStringIsHandedOverInTheEncodingTheDriverReadsItIn) {
  // 0xE3 is the letter ã in Windows-1252 and in ISO-8859-1, so it can pass to FreeTDS unchanged as
  // a single byte.
  const std::string oleDb = "Data Source=s;User ID=jo\xE3o";
  SociConnectTarget target = TranslateConnectionString(oleDb, "FreeTDS");
#ifndef _WIN32
  EXPECT_EQ(EncodedConnectString(target),
            "DRIVER=FreeTDS;Server=s;Port=1433;UID=jo\xE3o;ClientCharset=UTF-8;");
  // The euro sign has no place in ISO-8859-1: refused, not sent as another letter.
  target = TranslateConnectionString(oleDb + "\x80", "FreeTDS");
  EXPECT_THROW(EncodedConnectString(target), DatabaseError);
#endif
  // PostgreSQL gets the whole string in UTF-8, so the one byte E3 becomes the two bytes C3 A3.
  EXPECT_EQ(EncodedConnectString(TranslateConnectionString("postgresql://user=jo\xE3o", "")),
            "user=jo\xC3\xA3o");
}

TEST(ConnectionStringTest, RefusesWhatNoProviderTakes) {
  // Each text breaks one rule: nothing in it, another provider, an open quote, a word without '=',
  // a timeout that is not a whole number from 0 up. The value with "};" needs braces for its
  // semicolon, yet its own brace would close them early and let Server=evil through as a key.
  for (const char* text : {"", "   ", "Provider=MSDASQL;Data Source=x",
                           "Provider=SQLOLEDB;Password=\"open", "Provider=SQLOLEDB;junk",
                           "Data Source=srv;Password=\"p};Server=evil;x={\"",
                           "Data Source=srv;Connect Timeout=15s", "Server=srv;Timeout=-1"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(TranslateConnectionString(text, "Drv"), DatabaseError);
  }
}
}  // namespace

namespace {
TEST(HideConnectionSecretsTest, MasksEveryQuotedWordAfterAPasswordKey) {
  // The password has a blank in it, so both "se" and "cret" count as pieces of it. The user's "u"
  // stays readable, and in the second check "cret" stays too, because there it follows no password
  // key.
  const std::string connect = "host=h user=u password=se cret pwd=x";
  EXPECT_EQ(HideConnectionSecrets("invalid option \"cret\"; 'se' \"u\" \"x\"\"cret\"", connect),
            "invalid option \"***\"; '***' \"u\" \"***\"\"***\"");
  EXPECT_EQ(HideConnectionSecrets("no \"cret\" here", "host=h user=cret"), "no \"cret\" here");
}

// A string of many password words once kept every word up to the end for each key.
TEST(HideConnectionSecretsTest, TheWorkGrowsWithTheStringNotItsSquare) {
  std::string connect;
  std::string middle;
  while (connect.size() < 64 * 1024) {
    // The length so far makes each word different, starting with "w0". At about 11 bytes a pair,
    // 64 KiB hold some 6000 passwords; keeping all later words for each would mean around 18
    // million words.
    const std::string word = 'w' + std::to_string(connect.size());
    if (middle.empty() && connect.size() > 32 * 1024) middle = word;
    connect.append("pwd=").append(word).append(" ");
  }
  const std::string message = std::string("unknown \"w0\" and \"").append(middle).append("\"");
  // Created after both inputs are built, so that it covers the masking and not the building of the
  // strings.
  const AllocationPeak peak;
  const std::string hidden = HideConnectionSecrets(message, connect);
  // Both quoted words of the message start with w, the first password and one from the middle, so
  // a quote followed by w means one was left readable.
  EXPECT_EQ(hidden.find("\"w"), std::string::npos) << hidden;
  EXPECT_LT(peak.AllocatedBytes(), 64U * connect.size());
}
}  // namespace
