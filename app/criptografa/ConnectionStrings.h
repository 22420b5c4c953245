// The stored connection string and what the main form keeps of it for its connection
// adcCatraca: the name=value list ConnectionStrings with its entry "211", the cache of the
// decrypted text, and the before-connect hook that hands the text to the connection.
#pragma once

#include "platform/database/Connection.h"
#include "platform/registry/Registry.h"
#include "platform/settings/VekInnerSettings.h"

#include <functional>
#include <string>
#include <vector>

// Reads the value "StringConex" + Suffix of the point-of-sale key and decrypts it; the
// key is closed again in every case.
std::string ReadConnectionString(Registry& LocalMachine, const CipherKeySetting& Key,
                                 const std::string& Suffix);

// ReadConnectionString("") over the deployment: the registry (or the .reg file of
// VekInner.ini) and the key setting, which is read, and checked, at each call.
std::function<std::string()> DeploymentConnectionStringReader(const IniSettings& Settings,
                                                              const std::string& ProgramFolder);

class MainFormConnectionStrings {
 public:
  explicit MainFormConnectionStrings(std::function<std::string()> ReadStoredConnectionString)
      : read_(std::move(ReadStoredConnectionString)) {}

  // Reads and decrypts once (an empty result is read again next time), then adds the
  // entry "211" at every call; an error adds nothing and leaves the cache as it was.
  void GetStrConexVek();
  // The text after the first "=" of the first entry of that name; the empty name stands
  // for "211"; empty when there is no such entry.
  std::string _GetStringConexVek(const std::string& Name) const;
  // adcCatraca's before-connect event: sets the connection string of the connection.
  void adcCatracaBeforeConnect(Connection& Connecting) const;
  Connection::BeforeConnectHook BeforeConnectHook() const;

  std::vector<std::string> ConnectionStrings;
  std::string CachedConnectionString;

 private:
  std::function<std::string()> read_;
};
