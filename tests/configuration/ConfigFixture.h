// A branch's point-of-sale database on one backend, the configuration over it and a
// controller to build the devices into.
#pragma once

#include "app/configuration/Configuration.h"
#include "platform/time/Clock.h"
#include "sim/TurnstileSimulator.h"
#include "tests/database_support/RecordingDatabase.h"
#include "tests/database_support/TestDatabase.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

// The window's controls as a test sets them.
class FakeControls : public ConfigurationControls {
 public:
  // Returns whatever the test last put in Entry, as if the user had typed it.
  TConfigEntry ReadEntry() const override { return Entry; }
  void ShowMessage(const std::string& Text) override { Messages.push_back(Text); }
  void SetExcluirEnabled(bool Enabled) override { ExcluirEnabled = Enabled; }

  TConfigEntry Entry;
  std::vector<std::string> Messages;
  bool ExcluirEnabled = false;
};

// Starts enabled and checked, so a test can see both a call to Clear and a disabling.
class FakeCheckBox : public TwoReadersCheckBox {
 public:
  void SetEnabled(bool Value) override { Enabled = Value; }
  void Clear() override { Checked = false; }
  bool Enabled = true;
  bool Checked = true;
};

using Columns = std::map<std::string, std::string>;

class ConfigFixture : public ::testing::TestWithParam<TestBackend> {
 protected:
  void SetUp() override {
    VEK_REQUIRE_TEST_BACKEND(GetParam());
    database_ = std::make_unique<TestDatabase>(GetParam());
    connection_ = database_->Connect();
    // The configuration works through the recorder, while Db and the insert helpers use the
    // connection beneath it. Statements that only prepare a test therefore don't appear in Sent.
    recording_ = std::make_unique<RecordingDatabase>(*connection_);
    config_ = std::make_unique<Configuration>(*recording_);
    // The insert helpers write rows for the same branch and cash register; changing one side alone
    // would leave the configuration without rows.
    config_->CdFilial = "0001";
    config_->CdCaixa = "001";
    config_->SetControls(&controls);
    NewController();
  }

  Configuration& Config() { return *config_; }
  Connection& Db() { return *connection_; }
  RecordingDatabase& Sent() { return *recording_; }

  // A fresh controller as the configuration's MainController.
  TController& NewController() {
    // Destroys the previous controller with its devices, so MainController has to be set again at
    // once and earlier device references are lost.
    controller_ = std::make_unique<TController>(sim_, clock_, logs_.Path().string(), *connection_);
    config_->MainController = controller_.get();
    return *controller_;
  }
  TController& Controller() { return *controller_; }

  // Names and markers come from one pass over the map and so stay in step: CDFILIAL and CDINNER
  // give "(CDFILIAL, CDINNER) VALUES (:P_CDFILIAL, :P_CDINNER)". Only the values are bound; the
  // table and column names go into the statement as given. At least one column is needed.
  void Insert(const std::string& Table, const Columns& Values) {
    std::string names, markers;
    QueryParameters parameters;
    for (const auto& [column, value] : Values) {
      names += (names.empty() ? "" : ", ") + column;
      markers += (markers.empty() ? ":P_" : ", :P_") + column;
      parameters.push_back({"P_" + column, value});
    }
    Db().Execute("INSERT INTO " + Table + " (" + names + ") VALUES (" + markers + ")", parameters);
  }

  void InsertTurnstile(const std::string& Number, const std::string& Port, Columns More = {}) {
    // insert leaves existing keys alone, so a column given in More wins over the value here, even
    // over Number and Port.
    More.insert({{"CDFILIAL", "0001"}, {"CDCAIXA", "001"}, {"DSENDIPCAT", Number},
                 {"CDPORTACAT", Port}});
    Insert("CATRACA", More);
  }

  // A configuration row of branch 0001; Changes replace the usual values.
  void InsertConfig(const std::string& Number, const Columns& Changes = {}) {
    Columns row{{"CDFILIAL", "0001"},      {"CDINNER", Number},        {"IDEQUIPAMENTO", "2"},
                {"IDTPLEITOR", "3"},       {"QTDIGCARTAO", "10"},      {"IDLEITOR1", "1"},
                {"IDACIONAMENTO1", "0"},   {"TMPACIONAMENTO1", "5"},   {"IDLEITOR2", "2"},
                {"IDACIONAMENTO2", "1"},   {"TMPACIONAMENTO2", "6"},   {"IDDOISLEITORES", "N"},
                {"IDTECLADO", "S"},        {"IDTPCONEXAO", "2"}};
    // Assignment replaces a usual value or adds a further column; an empty text is stored as
    // given, not as a request for the usual value.
    for (const auto& [column, value] : Changes) row[column] = value;
    Insert("INNERCFG", row);
  }

  FakeControls controls;

 private:
  // Members are destroyed from the bottom up, so the order matters: the controller goes before the
  // log folder, simulator, clock and connection it was given, and the configuration before the
  // recorder and the connection. The controls above outlive the configuration that points to them.
  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<Connection> connection_;
  std::unique_ptr<RecordingDatabase> recording_;
  std::unique_ptr<Configuration> config_;
  FakeClock clock_{46375.0};
  TurnstileSimulator sim_{clock_};
  TemporaryFolder logs_;
  std::unique_ptr<TController> controller_;
};
