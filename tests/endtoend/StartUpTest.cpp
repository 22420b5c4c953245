// Start-up: one instance per user, and the start-up errors that leave the program
// running with its tray icon until it is told to end.
#include "tests/endtoend/ProgramRun.h"

#include "demo/support/ProgramFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

constexpr const char* kRows = R"(
INSERT INTO CATRACA VALUES ('0001', '101', '1', '3570', 'LIBERADO', 'BLOQUEADO');
INSERT INTO INNERCFG VALUES ('0001', '1', '2', '3', '10', '1', '0', '5', '0', '1', '5', 'N', 'N', '2');
)";

std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> lines;
  std::istringstream stream(Text);
  std::string line;
  while (std::getline(stream, line)) lines.push_back(line);
  return lines;
}

bool LogHas(const ProgramFolder& Folder, const std::string& Text) {
  for (const std::string& line : Folder.LogLines()) {
    if (line.find(Text) != std::string::npos) return true;
  }
  return false;
}

// A folder whose program runs its one turnstile.
void PrepareRunningFolder(ProgramFolder& Folder) {
  Folder.WriteSettings();
  Folder.CreateDatabase(kRows);
  Folder.WriteScenario("device 1\n");
}

}  // namespace

TEST(StartUpTest, SecondInstanceEndsAtOnceWhileTheFirstRuns) {
  ProgramFolder folder;
  PrepareRunningFolder(folder);
  ProgramRun first(folder);
  ASSERT_TRUE(WaitUntil([&] { return LogHas(folder, "Maquina Estados"); }, 20s));

  ProgramRun second(folder);
  EXPECT_EQ(second.WaitForExit(10s), std::optional<int>(0));
  EXPECT_EQ(second.StandardError(), "");
  EXPECT_TRUE(first.Running());

  first.Signal(SIGTERM);
  EXPECT_EQ(first.WaitForExit(10s), std::optional<int>(0));
}

TEST(StartUpTest, InstanceKilledWithSigkillDoesNotBlockTheNextStart) {
  ProgramFolder folder;
  PrepareRunningFolder(folder);
  {
    ProgramRun killed(folder);
    ASSERT_TRUE(WaitUntil([&] { return LogHas(folder, "Maquina Estados"); }, 20s));
    killed.Signal(SIGKILL);
    EXPECT_EQ(killed.WaitForExit(10s), std::optional<int>(128 + SIGKILL));
  }
  ProgramRun next(folder);
  ASSERT_TRUE(WaitUntil(
      [&] {
        int starts = 0;
        for (const std::string& line : folder.LogLines())
          starts += line.find("Maquina Estados") != std::string::npos;
        return starts == 2;
      },
      20s));
  // It also took over the message socket of the killed one.
  next.Signal(SIGTERM);
  EXPECT_EQ(next.WaitForExit(10s), std::optional<int>(0));
}

TEST(StartUpTest, SigtermDuringTheAutomaticStartEndsTheProgram) {
  // The turnstile never answers: the loop, started from the creation of the form before
  // the message loop, goes on to a reconnection burst of eleven probes 300 ms apart.
  ProgramFolder folder;
  folder.WriteSettings();
  folder.CreateDatabase(kRows);
  folder.WriteScenario("");
  ProgramRun run(folder);
  ASSERT_TRUE(WaitUntil([&] { return LogHas(folder, "Inner: 1 reconectar..."); }, 30s));
  run.Signal(SIGTERM);
  EXPECT_EQ(run.WaitForExit(10s), std::optional<int>(0));

  // The burst's pauses were cut short: its eleven probes, 300 ms apart when played out,
  // came at once after the signal. The port was closed on the way out.
  const auto trace = folder.Trace();
  std::vector<uint32_t> probes;
  for (const TraceCall& call : trace) {
    if (call.Function == "ReceberRelogio") probes.push_back(call.TimeMs);
  }
  ASSERT_GE(probes.size(), 11u);
  EXPECT_LT(probes.back() - probes[probes.size() - 11], 10 * 300u);
  EXPECT_EQ(trace.back().Function, "FecharPortaComunicacao");
}

struct StartUpFailure {
  const char* name;
  std::function<void(ProgramFolder&)> prepare;
  std::function<bool(const std::string&)> isErrorLine;  // the line on standard error
};

void PrintTo(const StartUpFailure& Failure, std::ostream* Out) { *Out << Failure.name; }

std::function<bool(const std::string&)> Is(const std::string& Expected) {
  return [Expected](const std::string& Line) { return Line == Expected; };
}

class StartUpFailureTest : public ::testing::TestWithParam<StartUpFailure> {};

TEST_P(StartUpFailureTest, OneErrorLineAndTheProgramKeepsRunning) {
  ProgramFolder folder;
  folder.WriteSettings();
  folder.CreateDatabase(kRows);
  folder.WriteScenario("device 1\n");
  GetParam().prepare(folder);
  ProgramRun run(folder);

  const auto errorLines = [&] {
    int count = 0;
    for (const std::string& line : Lines(run.StandardError())) count += GetParam().isErrorLine(line);
    return count;
  };
  ASSERT_TRUE(WaitUntil([&] { return errorLines() > 0; }, 20s)) << run.StandardError();
  // Still running a while later, with no controller: nothing was started.
  EXPECT_FALSE(run.WaitForExit(1s).has_value());
  EXPECT_EQ(errorLines(), 1) << run.StandardError();
  EXPECT_FALSE(LogHas(folder, "Iniciar maquina online"));

  run.Signal(SIGTERM);
  EXPECT_EQ(run.WaitForExit(10s), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpFailureTest,
    ::testing::Values(
        StartUpFailure{"NoRegistryValue",
                       [](ProgramFolder& Folder) {
                         Folder.WriteRegistryText(
                             "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\QUORBAL]\r\n");
                       },
                       Is("The connection string is empty.")},
        StartUpFailure{"UndecryptableValue",
                       [](ProgramFolder& Folder) {
                         Folder.WriteRegistryText(
                             "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\QUORBAL\\"
                             "Sistemas Integrados Quorbal\\Hostbay]\r\n\"StringConex\"=\"ab%cd\"\r\n");
                       },
                       Is("Input is not an valid MIME Base 64 Format.")},
        StartUpFailure{"MissingKeySetting",
                       [](ProgramFolder& Folder) { Folder.WriteSettingsText("[Device]\n"); },
                       Is("VekInner.ini: the setting [Cipher] ScrambledKey is missing.")},
        StartUpFailure{"UnreachableDatabase",
                       [](ProgramFolder& Folder) {
                         // A loopback port where nothing listens.
                         Folder.WriteRegistry(
                             "postgresql://host=127.0.0.1 port=9 dbname=pos user=vek "
                             "password=secret connect_timeout=5");
                       },
                       [](const std::string& Line) {
                         // The server's refusal, without the password.
                         return Line.find("127.0.0.1") != std::string::npos &&
                                Line.find("9") != std::string::npos &&
                                Line.find("secret") == std::string::npos;
                       }}),
    [](const ::testing::TestParamInfo<StartUpFailure>& Info) { return Info.param.name; });
