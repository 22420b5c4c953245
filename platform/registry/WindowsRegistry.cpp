// The Windows registry itself: read only, on the 32-bit view, since the point-of-sale
// software that writes the value is a 32-bit program.
#include "platform/registry/Registry.h"

#ifdef _WIN32
#include <windows.h>

#include <vector>

namespace {
class WindowsRegistry : public Registry {
 public:
  // Releases a key still open when the object goes away, so a caller that leaves early does not
  // leak the handle.
  ~WindowsRegistry() override { CloseKey(); }

  bool OpenKey(const std::string& Key) override {
    // A key left open by an earlier call is closed first, as overwriting key_ would lose its
    // handle.
    CloseKey();
    return RegOpenKeyExA(HKEY_LOCAL_MACHINE, Key.c_str(), 0, KEY_READ | KEY_WOW64_32KEY,
                         &key_) == ERROR_SUCCESS;
  }

  std::string ReadString(const std::string& Name) override {
    if (!key_) return {};
    DWORD type = 0;
    DWORD size = 0;
    // This call passes no buffer and only learns the type and the size in bytes, so the type is
    // judged before data is read.
    if (RegQueryValueExA(key_, Name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
      return {};
    if (type != REG_SZ && type != REG_EXPAND_SZ) throw RegistryError(InvalidDataTypeMessage(Name));
    // A stored string need not end in NUL, so the buffer gets one zero byte more: a value stored
    // as the 3 bytes abc fills 3 of 4 bytes and the text still ends there.
    std::vector<char> data(size + 1, '\0');
    if (RegQueryValueExA(key_, Name.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
      return {};
    return std::string(data.data());  // up to the first NUL
  }

  void CloseKey() override {
    if (key_) RegCloseKey(key_);
    // Cleared so that a second CloseKey, or the destructor after one, does not close the handle
    // twice.
    key_ = nullptr;
  }

 private:
  HKEY key_ = nullptr;
};
}  // namespace

std::unique_ptr<Registry> OpenLocalMachineRegistry(const std::string&) {
  return std::make_unique<WindowsRegistry>();
}

#else
#include "platform/registry/RegFileRegistry.h"

std::unique_ptr<Registry> OpenLocalMachineRegistry(const std::string& RegFile) {
  return std::make_unique<RegFileRegistry>(RegFileRegistry::FromFile(RegFile));
}
#endif
