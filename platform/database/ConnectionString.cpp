#include "platform/database/ConnectionString.h"

#include "platform/text/TextCase.h"

#include "platform/database/DatabaseError.h"

#include "platform/text/Windows1252.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <unordered_set>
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

// The words of the text after the first "password=" or "pwd=" (in any case), cut at blanks,
// '=' and ';' as the backends cut a malformed string into options. The words after a later
// key are among them, as that key's '=' is a cut too.
std::unordered_set<std::string> WordsAfterPasswordKeys(const std::string& ConnectString) {
  const std::string lower = LowerCase(ConnectString);
  std::size_t first = std::string::npos;
  for (const std::string key : {"password", "pwd"}) {
    for (auto at = lower.find(key); at != std::string::npos && at < first;
         at = lower.find(key, at + 1)) {
      auto pos = at + key.size();
      while (pos < lower.size() && (lower[pos] == ' ' || lower[pos] == '\t')) ++pos;
      if (pos < lower.size() && lower[pos] == '=') {
        first = pos;
        break;
      }
    }
  }
  std::unordered_set<std::string> words;
  if (first == std::string::npos) return words;
  for (auto start = first + 1; start < ConnectString.size();) {
    const auto end = std::min(ConnectString.find_first_of(" \t=;", start), ConnectString.size());
    if (end > start) words.insert(ConnectString.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// The Data Source of SQLOLEDB: "HOST", "HOST,PORT" or "HOST\INSTANCE". FreeTDS takes the last
// two as they stand, but refuses a server without a port where SQLOLEDB goes to 1433.
std::string OdbcServer(const std::string& DataSource) {
  std::string odbc = "Server=" + OdbcValue(DataSource) + ";";
  if (DataSource.find_first_of(",\\") == std::string::npos) odbc += "Port=1433;";
  return odbc;
}

enum class OleDbKey { Other, Provider, Server, Database, User, Password, Integrated, Timeout };

// SQLOLEDB's keys with their synonyms, lower-cased.
OleDbKey KeyOf(const std::string& Key) {
  static const std::pair<const char*, OleDbKey> kKeys[] = {
      {"provider", OleDbKey::Provider},
      {"data source", OleDbKey::Server},
      {"server", OleDbKey::Server},
      {"address", OleDbKey::Server},
      {"addr", OleDbKey::Server},
      {"network address", OleDbKey::Server},
      {"initial catalog", OleDbKey::Database},
      {"database", OleDbKey::Database},
      {"user id", OleDbKey::User},
      {"uid", OleDbKey::User},
      {"password", OleDbKey::Password},
      {"pwd", OleDbKey::Password},
      {"integrated security", OleDbKey::Integrated},
      {"trusted_connection", OleDbKey::Integrated},
      {"connect timeout", OleDbKey::Timeout},
      {"timeout", OleDbKey::Timeout},
  };
  for (const auto& [name, key] : kKeys)
    if (Key == name) return key;
  return OleDbKey::Other;
}

// Seconds, as SQLOLEDB takes them; 0 waits without end.
void CheckTimeout(const std::string& Value) {
  unsigned long seconds = 0;
  const auto [end, error] = std::from_chars(Value.data(), Value.data() + Value.size(), seconds);
  if (Value.empty() || error != std::errc() || end != Value.data() + Value.size())
    throw DatabaseError("Invalid connection string attribute");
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
    switch (KeyOf(key)) {
      case OleDbKey::Provider: provider = value; break;
      case OleDbKey::Server: odbc += OdbcServer(value); break;
      case OleDbKey::Database: odbc += "Database=" + OdbcValue(value) + ";"; break;
      case OleDbKey::User: odbc += "UID=" + OdbcValue(value) + ";"; break;
      case OleDbKey::Password: odbc += "PWD=" + OdbcValue(value) + ";"; break;
      case OleDbKey::Integrated:
        if (IsIntegratedSecurity(value)) odbc += "Trusted_Connection=Yes;";
        break;
      case OleDbKey::Timeout: CheckTimeout(value); break;
      case OleDbKey::Other: break;
    }
  }
  if (!IsSqlServerProvider(provider))
    throw DatabaseError("Provider cannot be found. It may not be properly installed.");

  target.Backend = "odbc";
#ifdef _WIN32
  // The ANSI calls of the Windows driver speak the system's code page, Windows-1252.
  target.Utf8 = false;
  target.Encoding = ConnectStringEncoding::Windows1252;
#else
  if (LowerCase(OdbcDriver).find("freetds") != std::string::npos) {
    odbc += "ClientCharset=UTF-8;";
    target.Encoding = ConnectStringEncoding::Latin1;
  }
#endif
  target.ConnectString = odbc;
  return target;
}

std::string EncodedConnectString(const SociConnectTarget& Target) {
  switch (Target.Encoding) {
    case ConnectStringEncoding::Utf8: return Windows1252ToUtf8(Target.ConnectString);
    case ConnectStringEncoding::Windows1252: return Target.ConnectString;
    case ConnectStringEncoding::Latin1: break;
  }
  std::string latin1;
  latin1.reserve(Target.ConnectString.size());
  for (const char c : Target.ConnectString) {
    const char32_t codePoint = Windows1252CodePoint(static_cast<unsigned char>(c));
    if (codePoint > 0xFF)
      throw DatabaseError("The connection string holds a letter that the ODBC driver cannot take");
    latin1 += static_cast<char>(codePoint);
  }
  return latin1;
}

// Masks each quoted piece of the message that is one of the words.
std::string MaskQuotedWords(const std::string& Message,
                            const std::unordered_set<std::string>& Words) {
  std::string out;
  out.reserve(Message.size());
  std::size_t copied = 0;
  for (std::size_t open = 0; open < Message.size(); ++open) {
    const char quote = Message[open];
    if (quote != '"' && quote != '\'') continue;
    const auto close = Message.find(quote, open + 1);
    if (close == std::string::npos) continue;
    if (close == open + 1 || !Words.contains(Message.substr(open + 1, close - open - 1))) continue;
    out.append(Message, copied, open + 1 - copied);
    out += "***";
    copied = close;
    open = close - 1;  // the closing quote may open the next piece
  }
  out.append(Message, copied, std::string::npos);
  return out;
}

// Each quoted piece of the message is looked at once, so the work grows with the lengths of
// the message and the string, not with their product. A word that holds a quote itself is
// looked for on its own; a backend's message quotes only a few.
std::string HideConnectionSecrets(const std::string& Message, const std::string& ConnectString) {
  const std::unordered_set<std::string> words = WordsAfterPasswordKeys(ConnectString);
  if (words.empty()) return Message;
  std::string out = MaskQuotedWords(Message, words);
  for (const std::string& word : words) {
    if (word.find_first_of("\"'") == std::string::npos) continue;
    for (const char quote : {'"', '\''}) {
      const std::string quoted = quote + word + quote;
      for (auto at = out.find(quoted); at != std::string::npos; at = out.find(quoted, at + 1))
        out.replace(at, quoted.size(), std::string(1, quote) + "***" + quote);
    }
  }
  return out;
}
