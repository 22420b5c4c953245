/*
 * Follows the connection string from the encrypted registry value to an open database. A reader
 * function decrypts the value, MainFormConnectionStrings calls it and keeps the result as
 * name=value entries, and its before-connect hook hands the text to a Connection when that first
 * connects. GetStrConexVek therefore runs before the first query.
 */
#include "app/criptografa/ConnectionStrings.h"
#include "app/criptografa/Criptografa.h"
#include "platform/database/ConnectionString.h"
#include "platform/registry/RegFileRegistry.h"
#include "tests/criptografa/CipherKey.h"
#include "tests/database_support/TestDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {
// Value goes in as it stands: a text needs its own quotes, and dword:00000001 makes a value of
// another type.
std::string RegFileWith(const std::string& Value) {
  return "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\QUORBAL\\Sistemas Integrados Quorbal"
         "\\Hostbay]\r\n\"StringConex\"=" + Value + "\r\n";
}

TEST(GetStringConexVekTest, FirstEntryOfTheNameAndTheWholeTextAfterItsFirstEquals) {
  MainFormConnectionStrings strings([] { return std::string(); });
  // The name ends at the first equals sign, so the ones inside the connection string survive. An
  // empty name is answered like 211.
  strings.ConnectionStrings = {"100=other", "211=Provider=SQLOLEDB;Data Source=x", "211=later"};
  EXPECT_EQ(strings._GetStringConexVek(""), "Provider=SQLOLEDB;Data Source=x");
  EXPECT_EQ(strings._GetStringConexVek("211"), "Provider=SQLOLEDB;Data Source=x");
  EXPECT_EQ(strings._GetStringConexVek("100"), "other");
  EXPECT_EQ(strings._GetStringConexVek("999"), "");
}

TEST(GetStrConexVekTest, ReadsUntilATextComesAndAddsAnEntryAtEveryCall) {
  // The first call reads the empty text and the second reads a; the third finds a text already
  // cached and reads nothing, so b stays unread. Each call still adds an entry, which makes three.
  std::vector<std::string> stored = {"", "sqlite3://db=a", "sqlite3://db=b"};
  int reads = 0;
  MainFormConnectionStrings strings([&] { return stored.at(reads++); });
  strings.GetStrConexVek();
  EXPECT_EQ(strings.CachedConnectionString, "");
  strings.GetStrConexVek();
  strings.GetStrConexVek();
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(strings.ConnectionStrings,
            (std::vector<std::string>{"211=", "211=sqlite3://db=a", "211=sqlite3://db=a"}));
  EXPECT_EQ(strings._GetStringConexVek(""), "");  // the first entry still answers
}

// The reader throws before anything is stored, so neither the list nor the cached text changes.
TEST(GetStrConexVekTest, AnErrorAddsNothing) {
  MainFormConnectionStrings strings(
      [] { return DecryptText("bad!", TestCipherKey()); });
  EXPECT_THROW(strings.GetStrConexVek(), CipherError);
  EXPECT_TRUE(strings.ConnectionStrings.empty());
  EXPECT_EQ(strings.CachedConnectionString, "");
}

TEST(ReadConnectionStringTest, DecryptsTheRegistryValueAndClosesTheKey) {
  RegFileRegistry registry = RegFileRegistry::FromText(RegFileWith("\"nJtqPzvR\""));
  EXPECT_EQ(ReadConnectionString(registry, TestCipherKey(), ""), "Data S");
  // The value is still in the registry, so the empty answer shows that the key is no longer open.
  EXPECT_EQ(registry.ReadString("StringConex"), "");  // closed again

  RegFileRegistry dword = RegFileRegistry::FromText(RegFileWith("dword:00000001"));
  try {
    ReadConnectionString(dword, TestCipherKey(), "");
    FAIL();
  } catch (const RegistryError& error) {
    EXPECT_STREQ(error.what(), "Invalid data type for 'StringConex'");
  }
  // The key is closed on the way out of the error too.
  EXPECT_EQ(dword.ReadString("StringConex"), "");

  // A key that does not exist gives an empty text, not an error.
  RegFileRegistry empty = RegFileRegistry::FromText("REGEDIT4\r\n");
  EXPECT_EQ(ReadConnectionString(empty, TestCipherKey(), ""), "");
}

// The whole road at start-up: VekInner.ini and registry.reg beside the program, the
// before-connect hook, and the first query connecting with the decrypted text.
TEST(ReadConnectionStringTest, DeploymentFilesLeadToAConnectedDatabase) {
  TestDatabase database(TestBackend::SQLite);
  const std::filesystem::path folder = std::filesystem::path(database.Url().substr(13)).parent_path();
  // The stream is a temporary, so the file is written and closed before the reader opens it.
  std::ofstream(folder / "registry.reg", std::ios::binary)
      << RegFileWith("\"" + EncryptText(database.Url(), TestCipherKey()) + "\"");
  const IniSettings settings = IniSettings::Parse(IniWithKey(), "VekInner.ini");

  MainFormConnectionStrings strings(DeploymentConnectionStringReader(settings, folder.string()));
  strings.GetStrConexVek();
  Connection adcCatraca(strings.BeforeConnectHook(), DefaultOdbcDriver());
  EXPECT_TRUE(adcCatraca.Query("SELECT * FROM CATRACA", {}).empty());
  EXPECT_EQ(adcCatraca.ConnectionString(), database.Url());
}

// The message names the ini file, the section and the setting.
TEST(ReadConnectionStringTest, AMissingKeySettingIsAClearError) {
  const IniSettings settings = IniSettings::Parse("[Registry]\nFile=/none.reg\n", "VekInner.ini");
  try {
    DeploymentConnectionStringReader(settings, "/tmp")();
    FAIL();
  } catch (const SettingsError& error) {
    EXPECT_STREQ(error.what(), "VekInner.ini: the setting [Cipher] ScrambledKey is missing");
  }
}
}  // namespace
