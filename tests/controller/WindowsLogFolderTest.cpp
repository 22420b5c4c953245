// The daily log and the pending marks file in a folder whose name holds a Windows-1252
// letter: the folder reaches the controller as 8-bit text in the ANSI code page, as the
// program's path comes from Windows.
#ifdef _WIN32
#include "AccessFixture.h"

#include <windows.h>

#include <string>

namespace {

const std::string kFolderName = "Log S\xE3o";
// The same name in Unicode: files are looked up by it, so that a folder or file made under
// a mangled name is not found.
const std::wstring kWideFolderName = L"Log S\u00E3o";

std::string WideFileText(const std::wstring& File) {
  std::ifstream in(std::filesystem::path(File), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WideFileExists(const std::wstring& File) {
  return GetFileAttributesW(File.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

TEST_F(ControllerFixture, TheDailyLogLandsInAFolderNamedWithAWindows1252Letter) {
  ASSERT_EQ(GetACP(), 1252u) << "the test names the folder in code page 1252";
  const std::string folder = logs.Path().string() + "\\" + kFolderName;
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  TController logging(sim, clock, folder, database);

  logging.WriteLog("Enviando Mensagem Padr\xE3o...");

  const std::wstring file = logs.Path().wstring() + L"\\" + kWideFolderName + L"\\LogController1912.txt";
  EXPECT_TRUE(WideFileExists(file));
  std::ifstream log(std::filesystem::path(file), std::ios::binary);
  std::string line;
  std::getline(log, line);
  EXPECT_TRUE(line.ends_with(" - Enviando Mensagem Padr\xE3o...\r")) << line;
}

TEST_F(AccessFixture, ThePendingMarksFileIsKeptInAFolderNamedWithAWindows1252Letter) {
  ASSERT_EQ(GetACP(), 1252u) << "the test names the folder in code page 1252";
  const std::string folder = logs.Path().string() + "\\" + kFolderName;
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  const std::string file = folder + "\\PendingUsedMarks.txt";
  const std::wstring wideFolder = logs.Path().wstring() + L"\\" + kWideFolderName + L"\\";
  const std::wstring wideFile = wideFolder + L"PendingUsedMarks.txt";

  // Written, then written over: the temporary file is renamed over the existing one.
  const PendingUsedMark first{"0001", "1230000000001001"};
  const PendingUsedMark second{"0002", "4560000000007002"};
  WritePendingUsedMarksFile(file, {first});
  WritePendingUsedMarksFile(file, {first, second});
  EXPECT_EQ(WideFileText(wideFile), "0001\t1230000000001001\r\n0002\t4560000000007002\r\n");
  EXPECT_FALSE(WideFileExists(wideFile + L".tmp"));
  const PendingUsedMarksRead read = ReadPendingUsedMarksFile(file);
  EXPECT_EQ(read.Marks, (std::vector<PendingUsedMark>{first, second}));
  EXPECT_EQ(read.Problem, "");

  // A controller started on the folder sets a malformed file aside, writes the mark it
  // could read anew, and names the file in the log as the folder is named.
  const std::string malformed = "0001\t1230000000001001\r\nnot a mark\r\n";
  std::ofstream(std::filesystem::path(wideFile), std::ios::binary) << malformed;
  TController restarted(dll, clock, folder, sales);
  EXPECT_EQ(restarted.PendingUsedMarks(), std::vector<PendingUsedMark>{first});
  EXPECT_EQ(WideFileText(wideFolder + L"PendingUsedMarks.unreadable.txt"), malformed);
  EXPECT_EQ(WideFileText(wideFile), "0001\t1230000000001001\r\n");

  // At stop the database takes the mark, and the file goes.
  auto device = std::make_unique<TInnerObj>();
  device->Number = 5;
  device->ConnectionType = 2;
  device->Port = 3570;
  device->State = stReserved18;
  restarted.AddDevice(std::move(device));
  restarted.OnBetweenPasses([&restarted] { restarted.Stop(); });
  restarted.Start("0001");
  EXPECT_FALSE(WideFileExists(wideFile));
  const std::string log = WideFileText(wideFolder + L"LogController1912.txt");
  EXPECT_NE(log.find(" - Arquivo " + file +
                     " com erro: line 2 is malformed; marcas lidas: 1; guardado como "
                     "PendingUsedMarks.unreadable.txt\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(" - QR Code 1230000000001001 marcado como utilizado\r\n"), std::string::npos)
      << log;
}
#endif
