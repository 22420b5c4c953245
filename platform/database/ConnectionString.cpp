#include "platform/database/ConnectionString.h"

#include "platform/database/DatabaseError.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace {
std::string Lower(std::string Text) {
  std::transform(Text.begin(), Text.end(), Text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return Text;
}

std::string Trim(const std::string& Text) {
  const auto first = Text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = Text.find_last_not_of(" \t\r\n");
  return Text.substr(first, last - first + 1);
}

bool IsSociUrl(const std::string& Text, std::string& Backend, std::string& Rest) {
  const auto separator = Text.find("://");
  if (separator == std::string::npos || separator == 0) return false;
  const std::string name = Text.substr(0, separator);
  const bool plainName = std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_';
  });
  if (!plainName) return false;
  Backend = Lower(name);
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
      if (!Trim(Text.substr(pos, semicolon == std::string::npos ? std::string::npos
                                                                  : semicolon - pos))
               .empty()) {
        throw DatabaseError("Invalid connection string attribute");
      }
      if (semicolon == std::string::npos) break;
      pos = semicolon + 1;
      continue;
    }
    const std::string key = Lower(Trim(Text.substr(pos, equals - pos)));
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
      value = Trim(Text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
      pos = end == std::string::npos ? Text.size() : end;
    }
    if (pos < Text.size()) ++pos;  // the ';'
    pairs.emplace_back(key, value);
  }
  return pairs;
}

bool IsSqlServerProvider(const std::string& Provider) {
  const std::string name = Lower(Provider);
  return name == "sqloledb" || name == "sqloledb.1" || name.rfind("sqlncli", 0) == 0 ||
         name.rfind("msoledbsql", 0) == 0;
}

// ODBC values that hold separators or blanks at their ends go in braces.
std::string OdbcValue(const std::string& Value) {
  const bool plain = Value.find_first_of(";{}=") == std::string::npos && Trim(Value) == Value;
  if (plain) return Value;
  std::string braced = "{";
  for (char c : Value) {
    braced += c;
    if (c == '}') braced += '}';
  }
  return braced + "}";
}

bool IsIntegratedSecurity(const std::string& Value) {
  const std::string value = Lower(Value);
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
  if (Trim(Text).empty()) throw DatabaseError("The connection string is empty");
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
  if (Lower(OdbcDriver).find("freetds") != std::string::npos) odbc += "ClientCharset=UTF-8;";
#endif
  target.ConnectString = odbc;
  return target;
}
