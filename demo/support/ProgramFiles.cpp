/*
 * Prepares the demo's database and registry text, and moves whole files in and out of memory. For
 * the database, the old file goes first, then the schema makes the tables, and only then do the
 * data rows follow. The data script is converted and its day markers are filled in before it is
 * split into statements. Unreadable files, failed writes and unconvertible scripts are reported by
 * exceptions.
 */
#include "demo/support/ProgramFiles.h"

#include "app/criptografa/Criptografa.h"
#include "platform/database/Connection.h"
#include "platform/database/ConnectionString.h"
#include "platform/database/SqlScript.h"
#include "platform/text/Windows1252.h"
#include "platform/time/Clock.h"
#include "platform/time/DateTime.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// The time is written as zeros whatever Day holds, because IsToday accepts a sale only at exactly
// midnight.
std::string MidnightText(TDateTime Day) {
  const DateTimeParts parts = DecodeDateTime(Day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d 00:00:00", parts.Year, parts.Month, parts.Day);
  return text;
}

// The search resumes behind the inserted text, so a To that contains From is not replaced again:
// "a" to "aa" turns "aba" into "aabaa". From must not be empty, since an empty text is found at
// every position and the loop would not end.
void ReplaceAll(std::string& Text, const std::string& From, const std::string& To) {
  for (std::size_t at = Text.find(From); at != std::string::npos;
       at = Text.find(From, at + To.size()))
    Text.replace(at, From.size(), To);
}

// Script files are UTF-8, while the connection takes the program's Windows-1252 texts and
// converts them for the database itself: passed on unconverted, an "ã" would be stored
// as two characters.
std::string ProgramText(const std::string& Script) {
  std::string text = Utf8ToWindows1252(Script);
  // Converting back and comparing reveals any character that the first conversion changed or lost.
  if (Windows1252ToUtf8(text) != Script)
    throw std::runtime_error(
        "The data script is not UTF-8 text, or holds a character that Windows-1252 lacks");
  return text;
}

}  // namespace

std::string SqliteUrl(const std::string& DatabasePath) {
  return "sqlite3://db=" + DatabasePath;
}

void CreateSalesDatabase(const std::string& DatabasePath, const std::string& SchemaPath,
                         const std::string& DataScript) {
  // A missing file is no error for remove, so a first run works too. This must come before the
  // connection opens the path, or old tables and rows would still be there.
  std::filesystem::remove(DatabasePath);
  const std::string url = SqliteUrl(DatabasePath);
  Connection database([url](Connection& Connecting) { Connecting.SetConnectionString(url); },
                      DefaultOdbcDriver());
  RunSqlScript(database, SchemaPath);
  SystemClock clock;
  // The clock is read once, so the two markers stay one day apart even when midnight passes during
  // the run. TDateTime counts in days, hence today - 1.
  const TDateTime today = DateOf(clock.Now());
  std::string data = ProgramText(DataScript);
  ReplaceAll(data, "@TODAY@", MidnightText(today));
  ReplaceAll(data, "@YESTERDAY@", MidnightText(today - 1));
  for (const std::string& statement : SplitSqlScript(data)) database.Execute(statement, {});
}

std::string RegistryFileText(const std::string& ConnectionString, const CipherKeySetting& Key) {
  // Base64 holds neither quotes nor backslashes, so the value needs no escapes.
  return "REGEDIT4\r\n\r\n"
         "[HKEY_LOCAL_MACHINE\\Software\\QUORBAL\\Sistemas Integrados Quorbal\\Hostbay]\r\n"
         "\"StringConex\"=\"" +
         EncryptText(ConnectionString, Key) + "\"\r\n";
}

std::string ReadWholeFile(const std::string& Path) {
  // Binary mode keeps line ends as they are; text mode on Windows would change CR LF to LF.
  std::ifstream file(Path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + Path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteWholeFile(const std::string& Path, const std::string& Bytes) {
  std::ofstream file(Path, std::ios::binary | std::ios::trunc);
  file << Bytes;
  // Closing writes out what is still buffered, so a failure such as a full disk may show only now.
  // The stream is therefore tested after it.
  file.close();
  if (!file) throw std::runtime_error("cannot write " + Path);
}
