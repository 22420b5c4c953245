/*
 * Gets the encrypted connection string from the registry, decrypts it and supplies it to a
 * connection about to open. GetStrConexVek has to run before that connection opens, because the
 * hook only looks in the list and passes on an empty text when it finds no entry.
 */
#include "app/criptografa/ConnectionStrings.h"

#include "platform/text/TextCase.h"

#include "app/criptografa/Criptografa.h"

#include <algorithm>
#include <cctype>

namespace {
const char* const kPointOfSaleKey = "Software\\QUORBAL\\Sistemas Integrados Quorbal\\Hostbay";
const char* const kDefaultEntry = "211";

class OpenKeyGuard {
 public:
  explicit OpenKeyGuard(Registry& LocalMachine) : registry_(LocalMachine) {}
  ~OpenKeyGuard() { registry_.CloseKey(); }
  // Not copyable, since a copy would close the key a second time.
  OpenKeyGuard(const OpenKeyGuard&) = delete;
  OpenKeyGuard& operator=(const OpenKeyGuard&) = delete;

 private:
  Registry& registry_;
};
}  // namespace

std::string ReadConnectionString(Registry& LocalMachine, const CipherKeySetting& Key,
                                 const std::string& Suffix) {
  OpenKeyGuard guard(LocalMachine);
  LocalMachine.OpenKey(kPointOfSaleKey);  // a key that does not open reads as empty
  return DecryptText(LocalMachine.ReadString("StringConex" + Suffix), Key);
}

std::function<std::string()> DeploymentConnectionStringReader(const IniSettings& Settings,
                                                              const std::string& ProgramFolder) {
  // The lambda holds copies of the settings and the folder, so it may outlive the caller's
  // objects. The key setting is read first: an error in it ends the call before the registry is
  // opened.
  return [Settings, ProgramFolder]() {
    const CipherKeySetting key = ReadCipherKeySetting(Settings);
    const auto registry =
        OpenLocalMachineRegistry(ReadRegistryFileSetting(Settings, ProgramFolder));
    return ReadConnectionString(*registry, key, "");
  };
}

void MainFormConnectionStrings::GetStrConexVek() {
  if (CachedConnectionString.empty()) CachedConnectionString = read_();
  ConnectionStrings.push_back(std::string(kDefaultEntry) + "=" + CachedConnectionString);
}

std::string MainFormConnectionStrings::_GetStringConexVek(const std::string& Name) const {
  const std::string name = Name.empty() ? kDefaultEntry : Name;
  for (const std::string& entry : ConnectionStrings) {
    const auto equals = entry.find('=');
    // Only the first "=" separates, so "211=Server=x" yields "Server=x". Entries without one are
    // skipped.
    if (equals != std::string::npos && SameTextIgnoringCase(entry.substr(0, equals), name))
      return entry.substr(equals + 1);
  }
  return {};
}

void MainFormConnectionStrings::adcCatracaBeforeConnect(Connection& Connecting) const {
  Connecting.SetConnectionString(_GetStringConexVek(""));
}

Connection::BeforeConnectHook MainFormConnectionStrings::BeforeConnectHook() const {
  // The hook keeps a pointer to this object, which must therefore outlive every connection that
  // holds the hook. The list is read when the connection opens, not when the hook is made.
  return [this](Connection& Connecting) { adcCatracaBeforeConnect(Connecting); };
}
