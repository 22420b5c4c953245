/*
 * Pins down how the cipher, database driver, registry file and device library settings come out of
 * INI text. Each test builds an IniSettings from literal text, or from a path that does not exist,
 * and hands it to one of the Read functions. Values, defaults and complete error texts are
 * compared, so rewording a message breaks a test.
 */
#include "platform/settings/VekInnerSettings.h"

#include <gtest/gtest.h>

namespace {
// 510 digits stand for 255 bytes. The tests cut digits off with substr and put others in front,
// which keeps or breaks that length on purpose.
const std::string kHexKey(510, 'a');

TEST(VekInnerSettingsTest, CipherKeyFromHexDigitsAndShift) {
  // Section and key names in another case, leading spaces and a comment line must all be accepted.
  // "0F" takes the place of two digits, so the length stays 510 and the next pair, "aa", gives
  // 0xAA.
  const CipherKeySetting key = ReadCipherKeySetting(IniSettings::Parse(
      "; deployment\n[cipher]\n scrambledkey = 0F" + kHexKey.substr(2) + "\nShift=-3\n", "VekInner.ini"));
  ASSERT_EQ(key.ScrambledKey.size(), 255u);
  EXPECT_EQ(key.ScrambledKey[0], '\x0F');
  EXPECT_EQ(key.ScrambledKey[1], '\xAA');
  EXPECT_EQ(key.Shift, -3);
}

TEST(VekInnerSettingsTest, MissingOrMalformedCipherSettingsNameTheSetting) {
  struct Case {
    std::string Text;
    const char* Message;
  };
  // The empty text lacks both settings yet names ScrambledKey, so that one is checked before
  // Shift. The second case has 508 digits; the third keeps 510 but begins with a g.
  const Case cases[] = {
      {"", "VekInner.ini: the setting [Cipher] ScrambledKey is missing"},
      {"[Cipher]\nScrambledKey=" + kHexKey.substr(2) + "\nShift=1",
       "VekInner.ini: the setting [Cipher] ScrambledKey must be 510 hex digits"},
      {"[Cipher]\nScrambledKey=g" + kHexKey.substr(1) + "\nShift=1",
       "VekInner.ini: the setting [Cipher] ScrambledKey must be 510 hex digits"},
      {"[Cipher]\nScrambledKey=" + kHexKey, "VekInner.ini: the setting [Cipher] Shift is missing"},
      {"[Cipher]\nScrambledKey=" + kHexKey + "\nShift=7x",
       "VekInner.ini: the setting [Cipher] Shift must be an integer"},
      {"[Other]\nScrambledKey=" + kHexKey + "\nShift=7",
       "VekInner.ini: the setting [Cipher] ScrambledKey is missing"},
  };
  for (const Case& c : cases) {
    try {
      ReadCipherKeySetting(IniSettings::Parse(c.Text, "VekInner.ini"));
      FAIL() << c.Text;
    } catch (const SettingsError& error) {
      EXPECT_STREQ(error.what(), c.Message);
    }
  }
}

TEST(VekInnerSettingsTest, DefaultsBesideTheProgram) {
#ifdef _WIN32
  const std::string folder = "C:\\VekInner";
  const std::string beside = folder + "\\";
  const std::string library = "EasyInner.dll";
#else
  const std::string folder = "/opt/vek";
  const std::string beside = folder + "/";
  const std::string library = "libinnersim.so";
#endif
  // A file that does not exist gives settings without values instead of an error, so each reader
  // falls back to its default.
  const IniSettings none = IniSettings::Load("/nonexistent/VekInner.ini");
  EXPECT_EQ(ReadOdbcDriverSetting(none, "FreeTDS"), "FreeTDS");
  EXPECT_EQ(ReadRegistryFileSetting(none, folder), beside + "registry.reg");
  EXPECT_EQ(ReadDeviceLibrarySetting(none, folder), beside + library);
  const IniSettings some = IniSettings::Parse(
      "[Database]\nOdbcDriver=ODBC Driver 18 for SQL Server\n[Registry]\nFile=/etc/x.reg\n",
      "VekInner.ini");
  EXPECT_EQ(ReadOdbcDriverSetting(some, "FreeTDS"), "ODBC Driver 18 for SQL Server");
  EXPECT_EQ(ReadRegistryFileSetting(some, "/opt/vek"), "/etc/x.reg");
  // Not the working folder: the program may be started from anywhere.
  const IniSettings relative =
      IniSettings::Parse("[Registry]\nFile=conf/hklm.reg\n", "VekInner.ini");
  EXPECT_EQ(ReadRegistryFileSetting(relative, folder), beside + "conf/hklm.reg");
}
}  // namespace
