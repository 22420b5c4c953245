// A settings file of sections and name=value lines (VekInner.ini). Section and value
// names match without regard to case; ';' and '#' begin comment lines.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>

class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IniSettings {
 public:
  // A file that does not exist gives no settings; one that cannot be read is an error.
  static IniSettings Load(const std::string& Path);
  static IniSettings Parse(const std::string& Text, const std::string& FileName);

  // The value as written, blanks around it removed; none when the setting is absent.
  std::optional<std::string> Value(const std::string& Section, const std::string& Name) const;
  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
  std::map<std::string, std::string> values_;  // "section\nname" lower-cased -> value
};
