// The daily log in a folder whose name holds a Windows-1252 letter: the folder reaches the
// controller as 8-bit text in the ANSI code page, as the program's path comes from Windows.
#ifdef _WIN32
#include "ControllerFixture.h"

#include <windows.h>

#include <string>

TEST_F(ControllerFixture, TheDailyLogLandsInAFolderNamedWithAWindows1252Letter) {
  ASSERT_EQ(GetACP(), 1252u) << "the test names the folder in code page 1252";
  const std::string folder = logs.Path().string() + "\\Log S\xE3o";
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  TController logging(sim, clock, folder, database);

  logging.WriteLog("Enviando Mensagem Padr\xE3o...");

  // Looked up by its Unicode name, so a folder made under a mangled name is not found.
  const std::wstring file = logs.Path().wstring() + L"\\Log S\u00E3o\\LogController1912.txt";
  EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
  std::ifstream log(std::filesystem::path(file), std::ios::binary);
  std::string line;
  std::getline(log, line);
  EXPECT_TRUE(line.ends_with(" - Enviando Mensagem Padr\xE3o...\r")) << line;
}
#endif
