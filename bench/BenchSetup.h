// What the benchmarks share: devices as the configuration window builds them, a branch
// code given to the controller without running its loop, and the bare log append that a
// log line is measured against.
#pragma once

#include "controller/Controller.h"

#include <cstdint>
#include <filesystem>
#include <string>

// A database that must not be touched: the workload runs no statement.
class NoDatabase : public DatabaseConnection {
 public:
  std::vector<DatabaseRow> Query(const std::string& Sql, const QueryParameters&) override;
  long long Execute(const std::string& Sql, const QueryParameters&) override;
};

// An on-line device in the controller's list, with its event record, in State.
TInnerObj& AddOnlineDevice(TController& Controller, int32_t Number, int32_t ReaderType,
                           int32_t Equipment, TDeviceState State);

// Start stores the branch code: one pass in which no device has a step. The port is open
// afterwards, as after a real start.
void StartBranch(TController& Controller, InnerDll& Dll, const std::string& BranchCode);

// Puts an event into the device's record as the poll would.
void SetCardEvent(TInnerObj& Device, const std::string& Card);

// Opens, appends Bytes and closes, as bare as the C library allows.
void AppendBare(const std::filesystem::path& Path, const std::string& Bytes);

// A log line of Message as the daily log writes it now, line end included.
std::string LogLineBytes(const std::string& Message);
