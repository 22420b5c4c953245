/*
 * Loads real shared libraries through LoadInnerDll and checks the three outcomes: a complete
 * library that can be called, one that lacks an export, and a path that cannot be loaded.
 */
#include "platform/library/LoadInnerDll.h"
#include "tests/support/EnvironmentVariable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

// Turns the outcome into text that a test can compare. An exception that is no std::runtime_error
// passes through and fails the test.
std::string LoadError(const std::string& Path) {
  try {
    LoadInnerDll(Path);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "loaded";
}

TEST(LoadInnerDllTest, BindsEveryExportOfTheSimulatorLibrary) {
  // Cleared before the load, so that a scenario left in the environment cannot declare turnstiles
  // and change the ping result below.
  RemoveEnvironmentValue("INNERSIM_SCENARIO");
  RemoveEnvironmentValue("INNERSIM_TRACE");
  const std::unique_ptr<InnerDll> library = LoadInnerDll(INNERSIM_LIBRARY);
  ASSERT_NE(library, nullptr);
  // No scenario in this process: the port opens, no turnstile answers.
  EXPECT_EQ(library->DefinirTipoConexao(2), 0);
  EXPECT_EQ(library->PingOnLine(1), 1);
}

TEST(LoadInnerDllTest, MissingExportIsNamed) {
  EXPECT_EQ(LoadError(INNERSIM_LEFTOUT_LIBRARY),
            std::string("the device library ") + INNERSIM_LEFTOUT_LIBRARY +
                " has no export LigarBackLite");
}

TEST(LoadInnerDllTest, LibraryThatCannotBeLoadedIsNamedWithTheReason) {
  const std::string error = LoadError("/nonexistent/libnothing.so");
  // Searching backwards from position 0 can match only at the start, so this tests the prefix; the
  // system's own reason follows it.
  EXPECT_EQ(error.rfind("cannot load the device library /nonexistent/libnothing.so: ", 0), 0u)
      << error;
#ifdef _WIN32
  EXPECT_NE(error.find(": error 126: "), std::string::npos) << error;  // module not found
#else
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
#endif
}

}  // namespace
