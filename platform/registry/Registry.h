// Read-only access to HKEY_LOCAL_MACHINE, as the registry accessor of the class library
// gives it: open a key without creating it, read string values, close.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

class RegistryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Registry {
 public:
  virtual ~Registry() = default;

  // Opens a key of HKEY_LOCAL_MACHINE for reading; false when it cannot be opened.
  virtual bool OpenKey(const std::string& Key) = 0;
  // The text of a string or expandable-string value of the open key, as stored (nothing
  // expanded), up to its first NUL. Empty when no key is open or the value is missing.
  // A value of another type raises RegistryError "Invalid data type for '<Name>'".
  virtual std::string ReadString(const std::string& Name) = 0;
  virtual void CloseKey() = 0;
};

// Windows: the registry itself, on the 32-bit view (RegFile is not used). Elsewhere: the
// .reg file RegFile standing in for it.
std::unique_ptr<Registry> OpenLocalMachineRegistry(const std::string& RegFile);

inline std::string InvalidDataTypeMessage(const std::string& Name) {
  return "Invalid data type for '" + Name + "'";
}
