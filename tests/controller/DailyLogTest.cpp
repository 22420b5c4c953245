// The daily log: one file per day and month, one line per call, written as it stands.
#include "ControllerFixture.h"

#include "platform/time/LocalFormats.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <system_error>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class DailyLogTest : public ControllerFixture {
 protected:
  std::string FileBytes(const std::string& DayMonth) const {
    std::ifstream file(logs.Path() / ("LogController" + DayMonth + ".txt"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  // What the line of a moment begins with, in the user's formats.
  static std::string Stamp(const DateTimeParts& Parts) {
    return FormatShortDate(Parts) + " " + FormatLongTime(Parts);
  }
};

TEST_F(DailyLogTest, LinesAreWrittenAsTheyStandWithCrLf) {
  controller.WriteLog("Enviando Mensagem Padr\xE3o...");
  controller.WriteLog("");
  const std::string stamp = Stamp(DecodeDateTime(clock.Now()));
  EXPECT_EQ(FileBytes("1912"), stamp + " - Enviando Mensagem Padr\xE3o...\r\n" + stamp + " - \r\n");
}

TEST_F(DailyLogTest, MidnightOfTheLastDayOfTheYearSplitsTheFilesAndTheDateStandsAloneAtFirst) {
  clock.SetNow(EncodeDateTime({2026, 12, 31, 23, 59, 59, 500}));
  controller.WriteLog("antes");
  clock.Advance(1000);  // 00:00:00.5
  controller.WriteLog("meia-noite");
  clock.Advance(1000);  // 00:00:01.5
  controller.WriteLog("depois");

  EXPECT_THAT(LogLines("3112"), ElementsAre(Stamp({2026, 12, 31, 23, 59, 59}) + " - antes"));
  EXPECT_THAT(LogLines("0101"), ElementsAre(FormatShortDate({2027, 1, 1}) + " - meia-noite",
                                            Stamp({2027, 1, 1, 0, 0, 1}) + " - depois"));

  // A year later the same two files grow again.
  clock.SetNow(EncodeDateTime({2027, 12, 31, 8, 0, 0}));
  controller.WriteLog("outro ano");
  clock.SetNow(EncodeDateTime({2028, 1, 1, 8, 0, 0}));
  controller.WriteLog("outro ano");
  EXPECT_EQ(LogLines("3112").size(), 2u);
  EXPECT_EQ(LogLines("0101").size(), 3u);
  EXPECT_EQ(LogLines("0101").back(), Stamp({2028, 1, 1, 8, 0, 0}) + " - outro ano");
}

TEST_F(DailyLogTest, NoHandleIsHeldBetweenLines) {
  controller.WriteLog("um");
  std::filesystem::remove(logs.Path() / "LogController1912.txt");
  controller.WriteLog("dois");
  EXPECT_THAT(LogMessages(), ElementsAre("dois"));
}

TEST_F(DailyLogTest, ALogThatCannotBeWrittenRaisesAnInputOutputErrorWithTheSystemsText) {
  // A folder path under a regular file cannot be opened, whoever runs the test.
#ifdef _WIN32
  constexpr int kUnderAFile = ENOENT;  // Windows finds no such path
#else
  constexpr int kUnderAFile = ENOTDIR;
#endif
  const std::filesystem::path regularFile = logs.Path() / "not-a-folder";
  std::ofstream(regularFile) << "x";
  TController broken(sim, clock, (regularFile / "logs").string(), database);
  try {
    broken.WriteLog("linha");
    FAIL() << "WriteLog returned";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code(), std::error_code(kUnderAFile, std::generic_category()));
    EXPECT_THAT(error.what(), HasSubstr(std::generic_category().message(kUnderAFile)));
  }

  // At Start the error ends Start at its first line.
  broken.AddDevice(std::make_unique<TInnerObj>());
  EXPECT_THROW(broken.Start("0001"), std::system_error);
  EXPECT_TRUE(sim.Calls().empty());
  EXPECT_EQ(broken.BranchCode(), "");
}

TEST_F(DailyLogTest, AFolderInPlaceOfTheDaysFileFailsEveryLine) {
  std::filesystem::create_directory(logs.Path() / "LogController1912.txt");
  EXPECT_THROW(controller.WriteLog("linha"), std::system_error);
  EXPECT_THROW(controller.WriteLog("linha"), std::system_error);
}
