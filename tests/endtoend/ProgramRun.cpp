/*
 * Builds a separate folder for the program and controls the process started from it. ProgramFolder
 * copies in the program and the simulator library and writes the input files; ProgramRun starts
 * that copy with an environment pointing at them. The trace, log and database are then read back
 * from the same folder. Inputs needed at start-up must be written before the ProgramRun is
 * constructed. Signals, waits and the destructor all go through Running, which collects the exit
 * status once.
 */
#include "tests/endtoend/ProgramRun.h"

#include "demo/support/ProgramFiles.h"
#include "platform/database/Connection.h"
#include "platform/database/ConnectionString.h"
#include "platform/time/Clock.h"
#include "platform/time/DateTime.h"
#include "tests/criptografa/CipherKey.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

std::vector<std::string> Environment(const ProgramFolder& Folder) {
  const std::vector<std::pair<std::string, std::string>> own = {
      {"INNERSIM_SCENARIO", Folder.File("scenario.txt")},
      {"INNERSIM_TRACE", Folder.File("trace.txt")},
      {"XDG_RUNTIME_DIR", Folder.RuntimeFolder()},
      {"QT_QPA_PLATFORM", "offscreen"}};
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    bool replaced = false;
    // rfind with position 0 is a prefix test, and the '=' keeps a longer variable name from
    // matching. Inherited entries with these names are dropped, since a name present twice would
    // leave open which value the program sees.
    for (const auto& [name, value] : own) replaced = replaced || text.rfind(name + "=", 0) == 0;
    if (!replaced) environment.push_back(text);
  }
  for (const auto& [name, value] : own) environment.push_back(name + "=" + value);
  return environment;
}

// The pointers borrow the strings' buffers, so Texts must outlive them unchanged. The closing null
// marks the end of the array for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& Texts) {
  std::vector<char*> pointers;
  for (std::string& text : Texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Day comes before month: 5 March gives LogController0503.txt. The date is taken afresh at each
// call.
std::string TodaysLogName() {
  SystemClock clock;
  const DateTimeParts today = DecodeDateTime(clock.Now());
  char name[32];
  std::snprintf(name, sizeof name, "LogController%02d%02d.txt", today.Day, today.Month);
  return name;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& Done, std::chrono::milliseconds Limit) {
  // The steady clock is unaffected by changes to the system time. Done is tested before the limit,
  // so it runs at least once even with a limit of zero.
  const auto end = std::chrono::steady_clock::now() + Limit;
  while (!Done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

ProgramFolder::ProgramFolder() {
  // The XDG rules want the runtime folder open to its owner alone, mode 0700.
  std::filesystem::permissions(runtime_.Path(), std::filesystem::perms::owner_all);
  const auto copy = [this](const char* From) {
    std::filesystem::copy_file(From, folder_.Path() / std::filesystem::path(From).filename());
  };
  copy(VEKINNER_PROGRAM);
  copy(INNERSIM_LIBRARY);
  // The environment names this file in each run, so it exists even if a test writes no scenario.
  WriteScenario("");
}

ProgramFolder::~ProgramFolder() = default;

void ProgramFolder::WriteSettings(const std::string& Extra) { WriteSettingsText(IniWithKey() + Extra); }

void ProgramFolder::WriteSettingsText(const std::string& Text) {
  WriteWholeFile(File("VekInner.ini"), Text);
}

void ProgramFolder::WriteRegistry(const std::string& ConnectionString) {
  WriteRegistryText(RegistryFileText(ConnectionString, TestCipherKey()));
}

void ProgramFolder::WriteRegistryText(const std::string& Text) {
  WriteWholeFile(File("registry.reg"), Text);
}

void ProgramFolder::CreateDatabase(const std::string& DataScript) {
  CreateSalesDatabase(DatabasePath(), std::string(VEK_SCHEMA_DIR) + "/sqlite.sql", DataScript);
  // This replaces any earlier registry.reg, so a test that wants another connection string must
  // write it after this call.
  WriteRegistry(SqliteUrl(DatabasePath()));
}

void ProgramFolder::WriteScenario(const std::string& Scenario) {
  WriteWholeFile(File("scenario.txt"), Scenario);
}

std::vector<std::string> ProgramFolder::LogLines() const {
  std::vector<std::string> lines;
  // A log that does not exist yet gives an empty list, which lets callers poll while the program
  // is still starting.
  std::ifstream file(File(TodaysLogName()), std::ios::binary);
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<TraceCall> ProgramFolder::Trace() const { return ReadTraceFile(File("trace.txt")); }

std::vector<std::vector<std::string>> ProgramFolder::Query(const std::string& Sql) const {
  const std::string url = SqliteUrl(DatabasePath());
  Connection database([url](Connection& Connecting) { Connecting.SetConnectionString(url); },
                      DefaultOdbcDriver());
  std::vector<std::vector<std::string>> rows;
  for (const DatabaseRow& row : database.Query(Sql, {})) {
    std::vector<std::string> fields;
    for (std::size_t index = 0; index < row.FieldCount(); ++index)
      fields.push_back(row.Field(index).AsText());
    rows.push_back(fields);
  }
  return rows;
}

ProgramRun::ProgramRun(const ProgramFolder& Folder, std::vector<std::string> Arguments)
    : folder_(Folder) {
  // The counter is shared by all runs of the test process, so two instances in one folder write to
  // different files, such as stderr-1.txt and stderr-2.txt.
  static int runs = 0;
  stderrPath_ = Folder.File("stderr-" + std::to_string(++runs) + ".txt");
  std::vector<std::string> argv = {Folder.File("vekinner")};
  argv.insert(argv.end(), Arguments.begin(), Arguments.end());
  std::vector<std::string> environment = Environment(Folder);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, stderrPath_.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  auto argvPointers = Pointers(argv);
  auto environmentPointers = Pointers(environment);
  const int error = posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, argvPointers.data(),
                                environmentPointers.data());
  // Freed before the check so that the throwing path releases it too. posix_spawn returns its
  // error number directly.
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + argv[0]);
}

ProgramRun::~ProgramRun() {
  if (!Running()) return;
  // SIGKILL cannot be caught, so even a hung program ends; the wait then reaps it and leaves no
  // zombie.
  kill(pid_, SIGKILL);
  WaitForExit(5s);
}

void ProgramRun::Signal(int Number) {
  // Once the process has been reaped its number may belong to another one, so nothing is sent
  // after that.
  if (Running()) kill(pid_, Number);
}

bool ProgramRun::Running() {
  // A reaped child cannot be waited for again, so the stored code answers later calls.
  if (exitCode_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  // A program ended by SIGKILL, signal 9, gives 128 + 9 = 137.
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

std::optional<int> ProgramRun::WaitForExit(std::chrono::milliseconds Limit) {
  // The result of the wait is not needed: exitCode_ stays empty if the limit passed first.
  WaitUntil([this] { return !Running(); }, Limit);
  return exitCode_;
}

std::string ProgramRun::StandardError() const {
  try {
    // A file that cannot be read counts as no output, so this can be polled.
    return ReadWholeFile(stderrPath_);
  } catch (const std::runtime_error&) {
    return {};
  }
}
