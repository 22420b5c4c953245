#include "platform/settings/IniSettings.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
std::string Trim(const std::string& Text) {
  const auto first = Text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return Text.substr(first, Text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Lower(std::string Text) {
  std::transform(Text.begin(), Text.end(), Text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return Text;
}

std::string KeyOf(const std::string& Section, const std::string& Name) {
  return Lower(Section) + "\n" + Lower(Name);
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
  std::istringstream lines(Text.rfind("\xEF\xBB\xBF", 0) == 0 ? Text.substr(3) : Text);
  std::string line;
  std::string section;
  while (std::getline(lines, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = Trim(line.substr(1, line.size() - 2));
      continue;
    }
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    settings.values_[KeyOf(section, Trim(line.substr(0, equals)))] = Trim(line.substr(equals + 1));
  }
  return settings;
}

std::optional<std::string> IniSettings::Value(const std::string& Section,
                                              const std::string& Name) const {
  const auto found = values_.find(KeyOf(Section, Name));
  if (found == values_.end()) return std::nullopt;
  return found->second;
}
