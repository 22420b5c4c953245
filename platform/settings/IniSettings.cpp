/*
 * Turns settings text into one flat map keyed by section and name, which lookups search with a key
 * built the same way. Loading reads the whole file and hands it to the parser, and a missing file
 * is parsed as empty text. Lines that are neither a section nor a name=value pair are skipped
 * without an error.
 */
#include "platform/settings/IniSettings.h"

#include "platform/text/TextCase.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
// The newline keeps "ab" + "c" apart from "a" + "bc"; parsed names cannot contain one, as the text
// is split at newlines.
std::string KeyOf(const std::string& Section, const std::string& Name) {
  return LowerCase(Section) + "\n" + LowerCase(Name);
}
}  // namespace

IniSettings IniSettings::Load(const std::string& Path) {
  const std::string fileName = std::filesystem::path(Path).filename().string();
  if (!std::filesystem::exists(Path)) return Parse("", fileName);
  std::ifstream file(Path, std::ios::binary);
  if (!file) throw SettingsError("Cannot read " + Path);
  std::ostringstream text;
  text << file.rdbuf();
  return Parse(text.str(), fileName);
}

IniSettings IniSettings::Parse(const std::string& Text, const std::string& FileName) {
  IniSettings settings;
  settings.fileName_ = FileName;
  // A UTF-8 byte order mark is dropped, or a section on the first line would not begin with '['.
  std::istringstream lines(Text.rfind("\xEF\xBB\xBF", 0) == 0 ? Text.substr(3) : Text);
  std::string line;
  std::string section;
  while (std::getline(lines, line)) {
    line = TrimBlanks(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = TrimBlanks(line.substr(1, line.size() - 2));
      continue;
    }
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    // Only the first '=' splits, so a=b=c stores "b=c" under a. A repeated setting overwrites the
    // earlier one.
    settings.values_[KeyOf(section, TrimBlanks(line.substr(0, equals)))] = TrimBlanks(line.substr(equals + 1));
  }
  return settings;
}

std::optional<std::string> IniSettings::Value(const std::string& Section,
                                              const std::string& Name) const {
  const auto found = values_.find(KeyOf(Section, Name));
  if (found == values_.end()) return std::nullopt;
  return found->second;
}
