/*
 * Looks up single settings in an already parsed file and turns them into checked values. An empty
 * setting counts as absent throughout: a required one then raises an error, an optional one takes
 * its default. Error messages name the file, section and setting but do not quote the value.
 */
#include "platform/settings/VekInnerSettings.h"

#include <cctype>
#include <charconv>
#include <filesystem>

namespace {
std::string Describe(const IniSettings& Settings, const std::string& Section,
                     const std::string& Name) {
  return Settings.FileName() + ": the setting [" + Section + "] " + Name;
}

std::string Required(const IniSettings& Settings, const std::string& Section,
                     const std::string& Name) {
  const auto value = Settings.Value(Section, Name);
  if (!value || value->empty()) throw SettingsError(Describe(Settings, Section, Name) + " is missing");
  return *value;
}

// Gives 0 to 15, or -1 for a character that is no hex digit. The cast matters because tolower is
// undefined for negative char values.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const int lower = std::tolower(static_cast<unsigned char>(c));
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

// The path operator drops Folder when File is an absolute path, so an absolute setting passes
// through unchanged.
std::string InFolder(const std::string& Folder, const std::string& File) {
  return (std::filesystem::path(Folder) / File).string();
}
}  // namespace

CipherKeySetting ReadCipherKeySetting(const IniSettings& Settings) {
  constexpr std::size_t kKeyLength = 255;
  CipherKeySetting key;
  const std::string hex = Required(Settings, "Cipher", "ScrambledKey");
  // The length is checked before the loop: with exactly 510 digits, hex[i + 1] exists for every
  // even i.
  bool wellFormed = hex.size() == 2 * kKeyLength;
  for (std::size_t i = 0; wellFormed && i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    wellFormed = high >= 0 && low >= 0;
    // The pair "4f" becomes 4 * 16 + 15 = 79. After a bad digit the byte means nothing, but the
    // loop ends and the error below discards the key.
    key.ScrambledKey += static_cast<char>(high * 16 + low);
  }
  if (!wellFormed) {
    throw SettingsError(Describe(Settings, "Cipher", "ScrambledKey") + " must be " +
                        std::to_string(2 * kKeyLength) + " hex digits");
  }
  const std::string shift = Required(Settings, "Cipher", "Shift");
  const auto [end, error] = std::from_chars(shift.data(), shift.data() + shift.size(), key.Shift);
  // from_chars stops at the first character it cannot use, so "12x" yields 12 without an error and
  // only the end pointer shows the rest. A number too large for long long is reported through
  // error.
  if (error != std::errc() || end != shift.data() + shift.size())
    throw SettingsError(Describe(Settings, "Cipher", "Shift") + " must be an integer");
  return key;
}

std::string ReadOdbcDriverSetting(const IniSettings& Settings, const std::string& Default) {
  const auto value = Settings.Value("Database", "OdbcDriver");
  return value && !value->empty() ? *value : Default;
}

std::string ReadRegistryFileSetting(const IniSettings& Settings, const std::string& ProgramFolder) {
  // A relative path is beside the program, wherever it was started from.
  const auto value = Settings.Value("Registry", "File");
  return InFolder(ProgramFolder, value && !value->empty() ? *value : "registry.reg");
}

std::string ReadDeviceLibrarySetting(const IniSettings& Settings,
                                     const std::string& ProgramFolder) {
  const auto value = Settings.Value("Device", "Library");
  // A configured library is returned as written, not joined to the program folder as the registry
  // file is; only the defaults below are placed there.
  if (value && !value->empty()) return *value;
#ifdef _WIN32
  return InFolder(ProgramFolder, "EasyInner.dll");
#else
  return InFolder(ProgramFolder, "libinnersim.so");
#endif
}
