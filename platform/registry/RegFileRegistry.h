// HKEY_LOCAL_MACHINE as a file in the Windows .reg export format: "REGEDIT4" (text in
// Windows-1252) or "Windows Registry Editor Version 5.00" (UTF-16LE). String values are
// "text" or hex(1); expandable strings hex(2); every other type is kept only as "other".
#pragma once

#include "platform/registry/Registry.h"

#include <map>
#include <string>

class RegFileRegistry : public Registry {
 public:
  // A missing file holds no keys; a file that is not a .reg export is a RegistryError.
  static RegFileRegistry FromFile(const std::string& Path);
  static RegFileRegistry FromText(const std::string& FileBytes);

  bool OpenKey(const std::string& Key) override;
  std::string ReadString(const std::string& Name) override;
  void CloseKey() override;

 private:
  struct Value {
    bool IsString = false;
    std::string Text;  // Windows-1252, up to the first NUL
  };
  using Values = std::map<std::string, Value>;  // lower-cased value name

  std::map<std::string, Values> keys_;  // lower-cased full key path
  const Values* open_ = nullptr;

  friend class RegFileParser;
};
