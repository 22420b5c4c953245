/*
 * Stands in for the registry with the contents of a regedit export file. The parser turns the
 * bytes into Windows-1252 text, joins continued lines and fills a map of keys, each a map of
 * values, with all names in lower case. OpenKey then points open_ at one key of that map, and
 * ReadString reads from it until CloseKey or another OpenKey. Nothing is written back to the file.
 */
#include "platform/registry/RegFileRegistry.h"

#include "platform/text/TextCase.h"

#include "platform/text/Windows1252.h"

#include <algorithm>
#include <cstdint>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {
// In lower case, as the parser stores the keys.
const char* const kRootKey = "hkey_local_machine\\";

// String data written as hex carries its closing NUL: 41,00,00,00 in UTF-16LE is "A" and a NUL,
// and gives "A". A text without a NUL stays whole.
std::string UpToNul(const std::string& Text) { return Text.substr(0, Text.find('\0')); }

std::string Utf16LeText(const std::string& Bytes) {
  return Utf16LeToWindows1252(
      {reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size()});
}

bool EndsInBackslash(const std::string& Line) {
  const auto last = Line.find_last_not_of(" \t\r\n");
  return last != std::string::npos && Line[last] == '\\';
}

// A hex list goes on after a line that ends in a backslash. Each line is trimmed and appended
// once, so a value spread over many lines costs no more than its length.
std::vector<std::string> LogicalLines(const std::string& Text) {
  std::vector<std::string> lines;
  std::istringstream stream(Text);
  std::string line;
  std::string pending;
  bool hexList = false;
  while (std::getline(stream, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (pending.empty()) {
      pending = line;
      // Decided on the first line of a value only, so a backslash at the end of any other kind of
      // line joins nothing.
      hexList = line.find("=hex") != std::string::npos;
    } else {
      pending += TrimBlanks(line);
    }
    if (hexList && EndsInBackslash(pending)) {
      pending.erase(pending.find_last_not_of(" \t\r\n"));  // the backslash and what follows
      continue;
    }
    lines.push_back(std::move(pending));
    // A moved-from string has no certain content, and an empty pending is what marks the start of
    // a new logical line.
    pending.clear();
  }
  // Reached with text only when the file ends while a hex list still goes on.
  if (!pending.empty()) lines.push_back(pending);
  return lines;
}

// A double-quoted text with \\ and \" escapes, starting at Text[Pos].
bool ReadQuoted(const std::string& Text, std::size_t& Pos, std::string& Out) {
  // On success Pos stands just after the closing quote, where the caller looks for the '='. The
  // result is false when the opening or the closing quote is missing.
  if (Pos >= Text.size() || Text[Pos] != '"') return false;
  for (++Pos; Pos < Text.size(); ++Pos) {
    if (Text[Pos] == '\\' && Pos + 1 < Text.size()) {
      // Takes the character after a backslash as it is, so C:\\Temp in the file gives C:\Temp.
      Out += Text[++Pos];
    } else if (Text[Pos] == '"') {
      ++Pos;
      return true;
    } else {
      Out += Text[Pos];
    }
  }
  return false;
}

std::string HexBytes(const std::string& List) {
  std::string bytes;
  std::istringstream items(List);
  std::string item;
  while (std::getline(items, item, ',')) {
    item = TrimBlanks(item);
    // Empty items do no harm, such as the one between a trailing comma and a joined line.
    if (item.empty()) continue;
    const auto isHexDigit = [](unsigned char c) { return std::isxdigit(c) != 0; };
    // Checked first because std::stoi alone would accept "+1" or stop quietly at the x of "4x".
    const bool hexByte = item.size() <= 2 && std::all_of(item.begin(), item.end(), isHexDigit);
    if (!hexByte) throw RegistryError("Not a registry export file");
    bytes += static_cast<char>(std::stoi(item, nullptr, 16));
  }
  return bytes;
}
}  // namespace

// Fills the maps of a RegFileRegistry in file order, so later lines override or delete what
// earlier ones wrote.
class RegFileParser {
 public:
  static RegFileRegistry Parse(const std::string& FileBytes) {
    std::string text;
    // The byte order mark picks the encoding and is cut off, since the header line is compared
    // exactly. Without a mark the bytes are taken as they are.
    if (FileBytes.rfind("\xFF\xFE", 0) == 0) {
      text = Utf16LeText(FileBytes.substr(2));
    } else if (FileBytes.rfind("\xEF\xBB\xBF", 0) == 0) {
      text = Utf8ToWindows1252(FileBytes.substr(3));
    } else {
      text = FileBytes;
    }
    RegFileRegistry registry;
    RegFileRegistry::Values* current = nullptr;
    bool header = false;
    bool unicode = false;  // hex(1) and hex(2) data of version 5.00 are UTF-16LE
    for (const std::string& raw : LogicalLines(text)) {
      const std::string line = TrimBlanks(raw);
      if (line.empty() || line[0] == ';') continue;
      // The first line that is neither blank nor a ';' comment must be the header. A file without
      // any such line gives an empty registry and no error.
      if (!header) {
        unicode = line == "Windows Registry Editor Version 5.00";
        if (line != "REGEDIT4" && !unicode) throw RegistryError("Not a registry export file");
        header = true;
        continue;
      }
      if (line.front() == '[') {
        const std::string key = LowerCase(line.substr(1, line.rfind(']') - 1));
        if (key.rfind('-', 0) == 0) {
          DeleteKey(registry, key.substr(1));
          // Values that follow a deleted key are skipped until the next key line.
          current = nullptr;
        } else {
          // A key that appears twice goes on filling the same entry.
          current = &registry.keys_[key];
        }
        continue;
      }
      if (current) ParseValue(line, unicode, *current);
    }
    return registry;
  }

 private:
  // regedit's [-KEY]: the key and every key below it, as far as the file wrote them.
  static void DeleteKey(RegFileRegistry& Registry, const std::string& Key) {
    Registry.keys_.erase(Key);
    // The backslash keeps neighbours apart: deleting a\b removes a\b\c but not a\bc. As the map is
    // sorted, all keys with this beginning stand in one run.
    const std::string below = Key + "\\";
    auto first = Registry.keys_.lower_bound(below);
    auto last = first;
    while (last != Registry.keys_.end() && last->first.rfind(below, 0) == 0) ++last;
    Registry.keys_.erase(first, last);
  }

  static void ParseValue(const std::string& Line, bool Unicode, RegFileRegistry::Values& Key) {
    std::size_t pos = 0;
    std::string name;
    // '@' is the key's default value; it is stored under the empty name, so ReadString("") finds
    // it.
    if (Line[0] == '@') {
      pos = 1;
    } else if (!ReadQuoted(Line, pos, name)) {
      return;
    }
    if (pos >= Line.size() || Line[pos] != '=') return;
    const std::string data = TrimBlanks(Line.substr(pos + 1));
    RegFileRegistry::Value value;
    // Removes a value that an earlier part of the file set; for an unknown name nothing happens.
    if (data == "-") {
      Key.erase(LowerCase(name));
      return;
    }
    if (!data.empty() && data[0] == '"') {
      std::size_t start = 0;
      std::string text;
      ReadQuoted(data, start, text);
      value = {true, UpToNul(text)};
    } else if (LowerCase(data).rfind("hex(2):", 0) == 0 || LowerCase(data).rfind("hex(1):", 0) == 0) {
      // 7 is the length of "hex(2):" and of "hex(1):".
      const std::string bytes = HexBytes(data.substr(7));
      // The same letter A is 41,00 in a version 5.00 file and just 41 in a REGEDIT4 file.
      const std::string text = Unicode ? Utf16LeText(bytes) : bytes;
      value = {true, UpToNul(text)};
    }
    // Data of other kinds, such as dword, is entered too, without its content, so the name counts
    // as present.
    Key[LowerCase(name)] = value;
  }
};

RegFileRegistry RegFileRegistry::FromFile(const std::string& Path) {
  // A missing file is an empty registry, in which no key opens; one that exists but cannot be
  // opened is an error.
  if (!std::filesystem::exists(Path)) return RegFileRegistry();
  std::ifstream file(Path, std::ios::binary);
  if (!file) throw RegistryError("Cannot read " + Path);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  try {
    return FromText(bytes.str());
  } catch (const RegistryError& error) {
    // Adds the path, which the parser does not know.
    throw RegistryError(std::string(error.what()) + ": " + Path);
  }
}

RegFileRegistry RegFileRegistry::FromText(const std::string& FileBytes) {
  return RegFileParser::Parse(FileBytes);
}

bool RegFileRegistry::OpenKey(const std::string& Key) {
  std::string key = LowerCase(Key);
  while (!key.empty() && key.front() == '\\') key.erase(0, 1);
  // The program is 32-bit: on 64-bit Windows its view of SOFTWARE is SOFTWARE\WOW6432Node,
  // and the key itself only on 32-bit Windows, whose exports have no WOW6432Node.
  auto found = keys_.end();
  // For \Software\A\B the first lookup is hkey_local_machine\software\wow6432node\a\b, the second
  // the same without wow6432node; substr(9) drops "software\".
  if (key.rfind("software\\", 0) == 0)
    found = keys_.find(kRootKey + ("software\\wow6432node\\" + key.substr(9)));
  if (found == keys_.end()) found = keys_.find(kRootKey + key);
  // A failed attempt also leaves the key opened before, so later reads cannot take values from the
  // wrong one.
  open_ = found == keys_.end() ? nullptr : &found->second;
  return open_ != nullptr;
}

std::string RegFileRegistry::ReadString(const std::string& Name) {
  // No open key, an unknown name and an empty value all give the same empty text; only a value
  // that is not a string throws.
  if (!open_) return {};
  const auto found = open_->find(LowerCase(Name));
  if (found == open_->end()) return {};
  if (!found->second.IsString) throw RegistryError(InvalidDataTypeMessage(Name));
  return found->second.Text;
}

void RegFileRegistry::CloseKey() { open_ = nullptr; }
