#include "platform/database/ConnectionString.h"

#include "platform/text/TextCase.h"

#include "platform/database/DatabaseError.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace {
bool IsSociUrl(const std::string& Text, std::string& Backend, std::string& Rest) {
  const auto separator = Text.find("://");
  if (separator == std::string::npos || separator == 0) return false;
  const std::string name = Text.substr(0, separator);
  const bool plainName = std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_';
  });
  if (!plainName) return false;
  Backend = LowerCase(name);
  Rest = Text.substr(separator + 3);
  return true;
}

using KeyValues = std::vector<std::pair<std::string, std::string>>;

// A value in double or single quotes may hold ';' and its own quote doubled.
std::string ReadQuotedValue(const std::string& Text, std::size_t& Pos) {
  const char quote = Text[Pos++];
  std::string value;
  while (true) {
    if (Pos >= Text.size()) throw DatabaseError("Invalid connection string attribute");
    if (Text[Pos] == quote) {
      if (Pos + 1 < Text.size() && Text[Pos + 1] == quote) {
        value += quote;
        Pos += 2;
        continue;
      }
      ++Pos;
      return value;
    }
    value += Text[Pos++];
  }
}

// "Key=Value;Key='Value';..." with keys in any case; keys are returned lower-cased.
KeyValues ParseOleDbString(const std::string& Text) {
  KeyValues pairs;
  std::size_t pos = 0;
  while (pos < Text.size()) {
    const auto equals = Text.find('=', pos);
    const auto semicolon = Text.find(';', pos);
    if (equals == std::string::npos || (semicolon != std::string::npos && semicolon < equals)) {
      if (!TrimBlanks(Text.substr(pos, semicolon == std::string::npos ? std::string::npos
                                                                  : semicolon - pos))
               .empty()) {
        throw DatabaseError("Invalid connection string attribute");
      }
      if (semicolon == std::string::npos) break;
      pos = semicolon + 1;
      continue;
    }
    const std::string key = LowerCase(TrimBlanks(Text.substr(pos, equals - pos)));
    pos = equals + 1;
    while (pos < Text.size() && (Text[pos] == ' ' || Text[pos] == '\t')) ++pos;
    std::string value;
    if (pos < Text.size() && (Text[pos] == '"' || Text[pos] == '\'')) {
      value = ReadQuotedValue(Text, pos);
      while (pos < Text.size() && Text[pos] != ';') {
        if (!std::isspace(static_cast<unsigned char>(Text[pos])))
          throw DatabaseError("Invalid connection string attribute");
        ++pos;
      }
    } else {
      const auto end = Text.find(';', pos);
      value = TrimBlanks(Text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
      pos = end == std::string::npos ? Text.size() : end;
    }
    if (pos < Text.size()) ++pos;  // the ';'
    pairs.emplace_back(key, value);
  }
  return pairs;
}

bool IsSqlServerProvider(const std::string& Provider) {
  const std::string name = LowerCase(Provider);
  return name == "sqloledb" || name == "sqloledb.1" || name.rfind("sqlncli", 0) == 0 ||
         name.rfind("msoledbsql", 0) == 0;
}

// An ODBC value runs to the next ';' unless it starts with '{'; then it runs to a '}'.
// The standard doubles a '}' inside braces, but drivers such as FreeTDS 1.3 end the value
// at the first '}' and read the rest as keys of their own: such a value is refused, so
// that no text of the stored string can add keys.
std::string OdbcValue(const std::string& Value) {
  const bool plain = Value.find(';') == std::string::npos && Value.rfind('{', 0) != 0 &&
                     TrimBlanks(Value) == Value;
  if (plain) return Value;
  if (Value.find('}') != std::string::npos)
    throw DatabaseError("Invalid connection string attribute");
  return "{" + Value + "}";
}

// The words of the text after each "password=" or "pwd=" (in any case), cut at blanks,
// '=' and ';' as the backends cut a malformed string into options.
std::vector<std::string> WordsAfterPasswordKeys(const std::string& ConnectString) {
  std::vector<std::string> words;
  const std::string lower = LowerCase(ConnectString);
  for (const std::string key : {"password", "pwd"}) {
    for (auto at = lower.find(key); at != std::string::npos; at = lower.find(key, at + 1)) {
      auto pos = at + key.size();
      while (pos < lower.size() && (lower[pos] == ' ' || lower[pos] == '\t')) ++pos;
      if (pos >= lower.size() || lower[pos] != '=') continue;
      for (auto start = pos + 1; start < ConnectString.size();) {
        const auto end =
            std::min(ConnectString.find_first_of(" \t=;", start), ConnectString.size());
        if (end > start) words.push_back(ConnectString.substr(start, end - start));
        start = end + 1;
      }
    }
  }
  return words;
}

bool IsIntegratedSecurity(const std::string& Value) {
  const std::string value = LowerCase(Value);
  return value == "sspi" || value == "true" || value == "yes";
}
}  // namespace

std::string DefaultOdbcDriver() {
#ifdef _WIN32
  return "SQL Server";
#else
  return "FreeTDS";
#endif
}

SociConnectTarget TranslateConnectionString(const std::string& Text,
                                            const std::string& OdbcDriver) {
  if (TrimBlanks(Text).empty()) throw DatabaseError("The connection string is empty");
  SociConnectTarget target;
  std::string rest;
  if (IsSociUrl(Text, target.Backend, rest)) {
    target.ConnectString = rest;
    return target;
  }

  std::string provider = "SQLOLEDB";
  std::string odbc = "DRIVER=" + OdbcValue(OdbcDriver) + ";";
  for (const auto& [key, value] : ParseOleDbString(Text)) {
    if (key == "provider") provider = value;
    else if (key == "data source") odbc += "Server=" + OdbcValue(value) + ";";
    else if (key == "initial catalog") odbc += "Database=" + OdbcValue(value) + ";";
    else if (key == "user id") odbc += "UID=" + OdbcValue(value) + ";";
    else if (key == "password") odbc += "PWD=" + OdbcValue(value) + ";";
    else if (key == "integrated security" && IsIntegratedSecurity(value))
      odbc += "Trusted_Connection=Yes;";
  }
  if (!IsSqlServerProvider(provider))
    throw DatabaseError("Provider cannot be found. It may not be properly installed.");

  target.Backend = "odbc";
#ifdef _WIN32
  // The ANSI calls of the Windows driver speak the system's code page, Windows-1252.
  target.Utf8 = false;
#else
  if (LowerCase(OdbcDriver).find("freetds") != std::string::npos) odbc += "ClientCharset=UTF-8;";
#endif
  target.ConnectString = odbc;
  return target;
}

std::string HideConnectionSecrets(const std::string& Message, const std::string& ConnectString) {
  std::string out = Message;
  for (const std::string& word : WordsAfterPasswordKeys(ConnectString)) {
    for (const char quote : {'"', '\''}) {
      const std::string quoted = quote + word + quote;
      for (auto at = out.find(quoted); at != std::string::npos; at = out.find(quoted, at + 1))
        out.replace(at, quoted.size(), std::string(1, quote) + "***" + quote);
    }
  }
  return out;
}
