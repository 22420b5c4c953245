// The Windows registry itself, written with reg.exe as the point-of-sale software's
// installer would, and read back through the 32-bit view.
#ifdef _WIN32
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A key of its own under HKEY_LOCAL_MACHINE\Software, removed from both views afterwards.
class WindowsRegistryTest : public ::testing::Test {
 protected:
  // The process id keeps simultaneous runs apart. Tests within one process share the name, so each
  // has to leave the key removed for the next.
  const std::string key = "Software\\VekInnerTest\\" + std::to_string(GetCurrentProcessId());

  // Runs also after a fatal assertion has ended the test body. Exit codes are ignored because a
  // test may have written to just one view, or to none, and deleting an absent key fails.
  ~WindowsRegistryTest() override {
    Reg({"delete", "HKLM\\" + key, "/f", "/reg:32"});
    Reg({"delete", "HKLM\\" + key, "/f", "/reg:64"});
  }

  // One value with reg add; View is "32" or "64".
  void Add(const std::string& View, const std::string& Name, const std::string& Type,
           const std::string& Data) {
    // A fatal failure here leaves Add but not the test that called it. The /f switch overwrites
    // without a prompt, which would otherwise wait for an answer.
    ASSERT_EQ(Reg({"add", "HKLM\\" + key, "/v", Name, "/t", Type, "/d", Data, "/f", "/reg:" + View}),
              0u);
  }

  std::string Read(const std::string& Name) {
    const std::unique_ptr<Registry> registry = OpenLocalMachineRegistry("unused.reg");
    EXPECT_TRUE(registry->OpenKey(key));
    return registry->ReadString(Name);
  }

 private:
  // reg.exe started without a shell, which would expand %...% in the data; its exit code.
  static DWORD Reg(const std::vector<std::string>& Arguments) {
    std::string command = "reg";
    // Quoting each argument keeps spaces together and lets empty data arrive as an argument of its
    // own. Nothing is escaped, so an argument must not contain a quote or end in a backslash.
    for (const std::string& argument : Arguments) command += " \"" + argument + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
      return GetLastError();
    WaitForSingleObject(process.hProcess, INFINITE);
    // Stays 1, a failure, if the exit code cannot be fetched.
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
  }
};

TEST_F(WindowsRegistryTest, StringValuesOfThe32BitViewReadAsStored) {
  Add("32", "StringConex", "REG_SZ", "QmFzZTY0+/=");
  Add("32", "Expandable", "REG_EXPAND_SZ", "%SystemRoot%\\x");
  Add("32", "Empty", "REG_SZ", "");
  EXPECT_EQ(Read("StringConex"), "QmFzZTY0+/=");
  EXPECT_EQ(Read("Expandable"), "%SystemRoot%\\x");  // nothing expanded
  EXPECT_EQ(Read("Empty"), "");
  EXPECT_EQ(Read("Missing"), "");
}

TEST_F(WindowsRegistryTest, TheValueOfThe64BitViewIsNotSeen) {
  Add("64", "StringConex", "REG_SZ", "sixty-four");
  const std::unique_ptr<Registry> registry = OpenLocalMachineRegistry("unused.reg");
  // The key now exists in the 64-bit view alone, so even opening it must fail.
  EXPECT_FALSE(registry->OpenKey(key));
  EXPECT_EQ(registry->ReadString("StringConex"), "");

  // This creates the key in the 32-bit view. Opening it now succeeds, and StringConex must still
  // read as empty instead of being looked up in the other view.
  Add("32", "Other", "REG_SZ", "thirty-two");
  EXPECT_EQ(Read("StringConex"), "");
  EXPECT_EQ(Read("Other"), "thirty-two");
}

TEST_F(WindowsRegistryTest, AValueOfAnotherTypeIsARegistryError) {
  Add("32", "StringConex", "REG_DWORD", "7");
  const std::unique_ptr<Registry> registry = OpenLocalMachineRegistry("unused.reg");
  // The type does not matter for opening; the error belongs to the read, with the same text as for
  // an exported file.
  ASSERT_TRUE(registry->OpenKey(key));
  try {
    registry->ReadString("StringConex");
    FAIL() << "no error";
  } catch (const RegistryError& error) {
    EXPECT_STREQ(error.what(), "Invalid data type for 'StringConex'");
  }
}

TEST_F(WindowsRegistryTest, AMissingKeyOpensNotAndReadsEmpty) {
  const std::unique_ptr<Registry> registry = OpenLocalMachineRegistry("unused.reg");
  EXPECT_FALSE(registry->OpenKey(key + "\\Nowhere"));
  // Reading after a failed open gives empty text rather than an error, so callers need not check
  // OpenKey first.
  EXPECT_EQ(registry->ReadString("StringConex"), "");
}

}  // namespace
#endif
