// The real vekinner, copied with libinnersim.so into a temporary program folder of its
// own, with its files and a scenario, run as a separate process. Every wait is bounded,
// so a program that hangs ends the test instead of holding it.
#pragma once

#include "demo/support/TraceFile.h"
#include "tests/support/TemporaryFolder.h"

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

class ProgramFolder {
 public:
  ProgramFolder();
  ~ProgramFolder();
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  std::string Path() const { return folder_.Path().string(); }
  std::string File(const std::string& Name) const { return Path() + "/" + Name; }
  // A private runtime folder for the instances of this test only (lock and socket).
  std::string RuntimeFolder() const { return runtime_.Path().string(); }
  std::string DatabasePath() const { return File("pos.db"); }

  // VekInner.ini with the tests' key setting, and Extra after it.
  void WriteSettings(const std::string& Extra = "");
  void WriteSettingsText(const std::string& Text);
  // registry.reg holding this connection string, encrypted with the tests' key.
  void WriteRegistry(const std::string& ConnectionString);
  void WriteRegistryText(const std::string& Text);
  // The SQLite database with the schema and these rows (@TODAY@, @YESTERDAY@), and a
  // registry.reg that points at it.
  void CreateDatabase(const std::string& DataScript);
  void WriteScenario(const std::string& Scenario);

  // Today's log, as Windows-1252 lines without their CR LF.
  std::vector<std::string> LogLines() const;
  std::vector<TraceCall> Trace() const;
  // One query on the database, every field as text.
  std::vector<std::vector<std::string>> Query(const std::string& Sql) const;

 private:
  TemporaryFolder folder_;
  TemporaryFolder runtime_;
};

class ProgramRun {
 public:
  // Starts vekinner from Folder with these arguments (the program's name is added).
  ProgramRun(const ProgramFolder& Folder, std::vector<std::string> Arguments = {"0001_101_"});
  // A run still going is killed.
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  void Signal(int Number);
  // The exit code once the program has ended, or none when it is still running after
  // Limit (a killed program gives 128 + the signal).
  std::optional<int> WaitForExit(std::chrono::milliseconds Limit);
  bool Running();
  std::string StandardError() const;

 private:
  const ProgramFolder& folder_;
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
  std::string stderrPath_;
};

// Polls Done every 20 ms until it holds or Limit has passed.
bool WaitUntil(const std::function<bool()>& Done, std::chrono::milliseconds Limit);
