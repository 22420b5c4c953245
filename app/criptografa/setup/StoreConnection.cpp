// vek-store-connection FOLDER CONNECTION-STRING [SCHEMA-FILE]
//
// Prepares a program folder as the point-of-sale software leaves it: registry.reg holding
// the encrypted connection string, and VekInner.ini with the key setting it was encrypted
// with (a fresh random key unless the file already has one). With a schema file, also
// creates the tables on that connection.
#include "app/criptografa/Criptografa.h"
#include "platform/database/Connection.h"
#include "platform/database/ConnectionString.h"
#include "platform/database/SqlScript.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

namespace {
std::string Hex(const std::string& Bytes) {
  std::string text;
  char digits[3];
  for (unsigned char c : Bytes) {
    std::snprintf(digits, sizeof digits, "%02X", c);
    text += digits;
  }
  return text;
}

// The key setting of the folder's VekInner.ini; a new random one is appended when absent.
CipherKeySetting KeySetting(const std::filesystem::path& IniFile) {
  const IniSettings settings = IniSettings::Load(IniFile.string());
  if (settings.Value("Cipher", "ScrambledKey")) return ReadCipherKeySetting(settings);
  std::random_device random;
  CipherKeySetting key;
  for (int i = 0; i < 255; ++i) key.ScrambledKey += static_cast<char>(random() % 256);
  key.Shift = static_cast<long long>(random() % 256);
  std::ofstream(IniFile, std::ios::app) << "[Cipher]\nScrambledKey=" << Hex(key.ScrambledKey)
                                        << "\nShift=" << key.Shift << "\n";
  return key;
}

void WriteRegistryFile(const std::filesystem::path& File, const std::string& Stored) {
  std::ofstream(File, std::ios::binary)
      << "REGEDIT4\r\n\r\n"
      << "[HKEY_LOCAL_MACHINE\\Software\\QUORBAL\\Sistemas Integrados Quorbal\\Hostbay]\r\n"
      << "\"StringConex\"=\"" << Stored << "\"\r\n";
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: vek-store-connection FOLDER CONNECTION-STRING [SCHEMA-FILE]\n";
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    const std::string connectionString = argv[2];
    std::filesystem::create_directories(folder);
    const CipherKeySetting key = KeySetting(folder / "VekInner.ini");
    WriteRegistryFile(folder / "registry.reg", EncryptText(connectionString, key));
    if (argc == 4) {
      Connection connection([&](Connection& c) { c.SetConnectionString(connectionString); },
                            DefaultOdbcDriver());
      RunSqlScript(connection, argv[3]);
    }
  } catch (const std::exception& error) {
    std::cerr << "vek-store-connection: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
