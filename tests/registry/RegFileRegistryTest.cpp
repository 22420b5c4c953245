/*
 * Feeds registry exports as text to RegFileRegistry and checks what a program reading
 * HKEY_LOCAL_MACHINE gets back. FromText parses the whole export first, OpenKey then picks a key,
 * and ReadString reads from the key picked. Broken exports fail during parsing, whereas a value of
 * an unsupported type fails only when it is read. Absent keys and values are no errors and read as
 * empty text.
 */
#include "platform/registry/RegFileRegistry.h"

#include "tests/support/AllocationPeak.h"

#include <gtest/gtest.h>

namespace {
using namespace std::string_literals;

// Spelt in other letter case than some of the exports below, so finding it also shows that key
// names are compared without regard to case.
const char* const kKey = "Software\\QUORBAL\\Sistemas Integrados Quorbal\\Hostbay";

// Version 5.00 files are UTF-16LE with a byte-order mark.
std::string Utf16Le(const std::string& Ascii) {
  // A zero byte after each character gives the right UTF-16LE code unit for ASCII input only.
  std::string bytes = "\xFF\xFE";
  for (char c : Ascii) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

// The result of OpenKey is ignored, so a missing key and a missing value both come back as "".
std::string ReadValue(const std::string& FileBytes, const std::string& Key = kKey) {
  RegFileRegistry registry = RegFileRegistry::FromText(FileBytes);
  registry.OpenKey(Key);
  return registry.ReadString("StringConex");
}

TEST(RegFileRegistryTest, StringAndExpandableValuesInBothFormats) {
  const std::string regedit4 =
      "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorbal\\Sistemas Integrados Quorbal\\Hostbay]\r\n"
      "\"Other\"=\"x\"\r\n\"StringConex\"=\"ab\\\\c\\\"d \xE3\"\r\n";
  EXPECT_EQ(ReadValue(regedit4), "ab\\c\"d \xE3");

  // hex(2) is an expandable string; "%PATH%" stays as stored, the text ends at its NUL.
  const std::string version5 = Utf16Le(
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\QUORBAL\\Sistemas Integrados Quorbal\\Hostbay]\r\n"
      "\"StringConex\"=hex(2):25,00,50,00,41,00,54,00,48,00,25,00,e3,00,\\\r\n"
      "  00,00,41,00\r\n");
  // The pair e3,00 comes back as the single byte E3, and the backslash joins the two lines. The
  // unit 41,00 after the terminator is dropped.
  EXPECT_EQ(ReadValue(version5), "%PATH%\xE3");

  // In the REGEDIT4 format the hex data has one byte per character, so 41,42,00 is "AB" and not a
  // UTF-16 unit. Bare line feeds are accepted as well.
  const std::string ansiExpand =
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\QUORBAL\\Sistemas Integrados Quorbal\\Hostbay]\n"
      "\"StringConex\"=hex(2):41,42,00\n";
  EXPECT_EQ(ReadValue(ansiExpand), "AB");

  // Version 5.00 keeps hex(1) and hex(2) data in UTF-16LE also in a file saved as UTF-8.
  const std::string version5Utf8 =
      "\xEF\xBB\xBFWindows Registry Editor Version 5.00\n"
      "[HKEY_LOCAL_MACHINE\\Software\\QUORBAL\\Sistemas Integrados Quorbal\\Hostbay]\n"
      "\"StringConex\"=hex(1):41,00,42,00,00,00\n";
  EXPECT_EQ(ReadValue(version5Utf8), "AB");
}

TEST(RegFileRegistryTest, OtherTypesAreTheRegistryError) {
  for (const char* data : {"dword:00000010", "hex:01,02", "hex(7):41,00,00,00", "hex(b):01"}) {
    // Outside the try block: an export with such a value must still load and its key open, and
    // only the read may fail.
    RegFileRegistry registry = RegFileRegistry::FromText(
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\QUORBAL\\Sistemas Integrados Quorbal\\Hostbay]\n"
        "\"StringConex\"="s + data + "\n");
    registry.OpenKey(kKey);
    try {
      registry.ReadString("StringConex");
      FAIL() << data;
    } catch (const RegistryError& error) {
      EXPECT_STREQ(error.what(), "Invalid data type for 'StringConex'");
    }
  }
}

TEST(RegFileRegistryTest, MissingKeysAndValuesReadAsEmpty) {
  const std::string file =
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\QUORBAL\\Sistemas Integrados Quorbal\\Hostbay]\n"
      "\"Other\"=\"x\"\n[HKEY_CURRENT_USER\\Software\\A]\n\"StringConex\"=\"y\"\n";
  EXPECT_EQ(ReadValue(file), "");
  // The key exists only under HKEY_CURRENT_USER, which must not be searched.
  EXPECT_EQ(ReadValue(file, "Software\\A"), "");
  RegFileRegistry registry = RegFileRegistry::FromText(file);
  EXPECT_FALSE(registry.OpenKey("Software\\None"));
  // "Other" does exist under the Hostbay key, but after a failed OpenKey no key is open to read it
  // from.
  EXPECT_EQ(registry.ReadString("Other"), "");
  // A file that cannot be found acts as an empty registry and does not throw.
  EXPECT_EQ(RegFileRegistry::FromFile("/nonexistent/registry.reg").OpenKey(kKey), false);
}

TEST(RegFileRegistryTest, TheThirtyTwoBitViewOfAnExportFromSixtyFourBitWindows) {
  EXPECT_EQ(ReadValue("REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\QUORBAL\\"
                      "Sistemas Integrados Quorbal\\Hostbay]\n\"StringConex\"=\"v\"\n"),
            "v");
}

TEST(RegFileRegistryTest, AFileThatIsNoRegistryExportIsAnError) {
  EXPECT_THROW(RegFileRegistry::FromText("[Cipher]\nShift=1\n"), RegistryError);
  // In turn a character that is no hex digit, a number too large for a byte (141 hex is 321), and
  // a sign.
  for (const char* hex : {"4z,00", "141,00", "-1"}) {
    SCOPED_TRACE(hex);
    EXPECT_THROW(RegFileRegistry::FromText("REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\A]\n"
                                           "\"StringConex\"=hex(2):"s + hex + "\n"),
                 RegistryError);
  }
}
}  // namespace

namespace {
// Includes the closing bracket and the line end, so whatever is put before it must open the
// bracket, and values can follow directly.
const char* const kHostbay = "\\QUORBAL\\Sistemas Integrados Quorbal\\Hostbay]\n";

TEST(RegFileRegistryTest, TheThirtyTwoBitProgramReadsTheWow6432NodeTwin) {
  // Both orders are tried because a reader that let the later section win, or the earlier one,
  // would pass with one of them.
  for (const bool twinFirst : {true, false}) {
    const std::string twin = std::string("[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node") +
                             kHostbay + "\"StringConex\"=\"32\"\n";
    const std::string plain = std::string("[HKEY_LOCAL_MACHINE\\SOFTWARE") + kHostbay +
                              "\"StringConex\"=\"64\"\n";
    EXPECT_EQ(ReadValue("REGEDIT4\n" + (twinFirst ? twin + plain : plain + twin)), "32");
  }
}

TEST(RegFileRegistryTest, ADeletedKeyGoesWithTheKeysBelowIt) {
  // Already ends in "]" and a line feed through kHostbay, which is why just the opening bracket is
  // added where it is used.
  const std::string key = std::string("HKEY_LOCAL_MACHINE\\SOFTWARE") + kHostbay;
  const std::string file = "REGEDIT4\n[" + key + "\"StringConex\"=\"v\"\n" +
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\QUORBAL\\Sistemas Integrados Quorbal\\"
                           "Hostbay\\Sub]\n\"A\"=\"b\"\n"
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\QUORBAL\\Sistemas Integrados Quorbal\\"
                           "Hostbay2]\n\"A\"=\"c\"\n"
                           "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\QUORBAL\\Sistemas Integrados Quorbal\\"
                           "Hostbay]\n";
  RegFileRegistry registry = RegFileRegistry::FromText(file);
  EXPECT_FALSE(registry.OpenKey(kKey));
  EXPECT_FALSE(registry.OpenKey(std::string(kKey) + "\\Sub"));
  // Hostbay2 begins with the deleted name but is a sibling. A plain prefix comparison would delete
  // it too; only names that go on with a backslash lie below the key.
  EXPECT_TRUE(registry.OpenKey(std::string(kKey) + "2"));
  // Written again after its deletion, it is there with only the later values.
  registry = RegFileRegistry::FromText(file + "[" + key + "\"StringConex\"=\"w\"\n");
  registry.OpenKey(kKey);
  EXPECT_EQ(registry.ReadString("StringConex"), "w");
}

// The value gathered so far was once copied and trimmed again at every line.
TEST(RegFileRegistryTest, AValueOverManyLinesCostsNoMoreThanItsLength) {
  // Each line adds 8 bytes to the file, about 160 KB in all, so the limit of 64 times its size is
  // some 10 MB. Copying the gathered value at each line would take far more: at least 30 KB on
  // average, 20000 times, is 600 MB.
  constexpr int kLines = 20000;
  std::string file = std::string("REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE") + kHostbay +
                     "\"StringConex\"=hex(2):41";
  for (int i = 0; i < kLines; ++i) file += ",\\\r\n  42";
  file += ",00\r\n";
  const AllocationPeak peak;
  EXPECT_EQ(ReadValue(file), "A" + std::string(kLines, 'B'));
  EXPECT_LT(peak.AllocatedBytes(), 64U * file.size());
}
}  // namespace
