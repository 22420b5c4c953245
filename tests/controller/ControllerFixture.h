// A controller wired to the simulator, a fake clock and a throwaway log folder.
#pragma once

#include "controller/Controller.h"
#include "platform/time/Clock.h"
#include "sim/TurnstileSimulator.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A database that must not be touched: the steps under test run no statement.
class NoDatabase : public DatabaseConnection {
 public:
  std::vector<DatabaseRow> Query(const std::string& Sql, const QueryParameters&) override {
    throw std::logic_error("unexpected query: " + Sql);
  }
  long long Execute(const std::string& Sql, const QueryParameters&) override {
    throw std::logic_error("unexpected command: " + Sql);
  }
};

class ControllerFixture : public ::testing::Test {
 protected:
  // 19 December 2026, 10:00:05: the seconds field of the clock lets stConnect act at once.
  static constexpr TDateTime kStart = 46375.0 + (10 * 3600 + 5) / 86400.0;

  ControllerFixture() : clock(kStart), sim(clock), controller(sim, clock, logs.Path().string(), database) {}

  // A device as the configuration window builds it, in the controller's list.
  TInnerObj& AddDevice(int32_t Number) {
    auto device = std::make_unique<TInnerObj>();
    device->Number = Number;
    device->CardPattern = 1;
    device->OnlineMode = true;
    device->CardDigits = 10;
    device->ReaderType = 6;
    device->Reader1 = 1;
    device->Reader2 = 2;
    device->Actuation1 = 3;
    device->Actuation2 = 3;
    device->ActuationTime1 = 5;
    device->ActuationTime2 = 5;
    device->Equipment = 2;
    device->MasterCard = "0";
    device->ConnectionType = 2;
    device->Port = 3570;
    TInnerObj& added = *device;
    EXPECT_EQ(controller.AddDevice(std::move(device)), nullptr);
    return added;
  }

  // Every line of the log file of the given day and month ("DDMM"), without line ends.
  std::vector<std::string> LogLines(const std::string& DayMonth = "1912") const {
    std::ifstream file(logs.Path() / ("LogController" + DayMonth + ".txt"), std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  // The messages of the log lines: what follows the first " - ".
  std::vector<std::string> LogMessages(const std::string& DayMonth = "1912") const {
    std::vector<std::string> messages;
    for (const std::string& line : LogLines(DayMonth)) {
      const auto separator = line.find(" - ");
      messages.push_back(separator == std::string::npos ? line : line.substr(separator + 3));
    }
    return messages;
  }

  // The names of the recorded calls, in order.
  std::vector<std::string> CallNames() const {
    std::vector<std::string> names;
    for (const SimCall& call : sim.Calls()) names.push_back(call.Function);
    return names;
  }

  TemporaryFolder logs;
  NoDatabase database;
  FakeClock clock;
  TurnstileSimulator sim;
  TController controller;
};
