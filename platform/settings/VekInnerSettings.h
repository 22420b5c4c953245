// The settings of VekInner.ini that the program needs, each with its default or, where
// there is none, a clear error naming the setting.
#pragma once

#include "platform/settings/IniSettings.h"

#include <string>

// [Cipher]: the scrambled key text from which the cipher key of the stored connection
// string is restored, and its shift.
struct CipherKeySetting {
  std::string ScrambledKey;  // 255 bytes
  long long Shift = 0;
};

// Throws SettingsError when ScrambledKey is missing or not 510 hex digits, or Shift is
// missing or not an integer.
CipherKeySetting ReadCipherKeySetting(const IniSettings& Settings);
// [Database] OdbcDriver; Default when absent (DefaultOdbcDriver() of the connection).
std::string ReadOdbcDriverSetting(const IniSettings& Settings, const std::string& Default);
// [Registry] File, a relative path taken against the program's folder; default registry.reg
// in the program's folder.
std::string ReadRegistryFileSetting(const IniSettings& Settings, const std::string& ProgramFolder);
// [Device] Library: default EasyInner.dll (Windows) or libinnersim.so beside the program.
std::string ReadDeviceLibrarySetting(const IniSettings& Settings,
                                     const std::string& ProgramFolder);
