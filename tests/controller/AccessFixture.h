// Support for the access tests: a scripted database that records every statement, a
// device library that throws on chosen calls, and a fixture that drives one or more
// devices of the access steps against the simulator and the fake clock.
#pragma once

#include "ControllerFixture.h"

#include "controller/Controller.h"
#include "platform/time/DateTime.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

// Answers queries through Answer (no rows when unset), or hands them to Forward, and
// records every statement.
class ScriptedDatabase : public DatabaseConnection {
 public:
  struct Statement {
    std::string Sql;
    QueryParameters Parameters;
  };

  std::vector<DatabaseRow> Query(const std::string& Sql,
                                 const QueryParameters& Parameters) override {
    statements.push_back({Sql, Parameters});
    if (Down) throw std::runtime_error("database is down");
    if (Forward) return Forward->Query(Sql, Parameters);
    return Answer ? Answer(Sql, Parameters) : std::vector<DatabaseRow>{};
  }
  long long Execute(const std::string& Sql, const QueryParameters& Parameters) override {
    statements.push_back({Sql, Parameters});
    if (Down || CommandsFail) throw std::runtime_error("update refused\r\nby\tthe server");
    return Forward ? Forward->Execute(Sql, Parameters) : 1;
  }

  std::function<std::vector<DatabaseRow>(const std::string&, const QueryParameters&)> Answer;
  DatabaseConnection* Forward = nullptr;
  bool Down = false;
  bool CommandsFail = false;
  std::vector<Statement> statements;
};

inline std::vector<std::string> Values(const QueryParameters& Parameters) {
  std::vector<std::string> values;
  for (const QueryParameter& parameter : Parameters) values.push_back(parameter.Value);
  return values;
}

// The device library of the simulator, throwing from the calls named in ThrowFrom.
class ThrowingDll : public InnerDll {
 public:
  explicit ThrowingDll(InnerDll& Inner) : inner_(Inner) {}
  std::set<std::string> ThrowFrom;

#define THROWING_DLL_FORWARD(Name, Parameters, Arguments)                    \
  uint8_t Name Parameters override {                                        \
    if (ThrowFrom.count(#Name)) throw std::runtime_error(#Name " failed");  \
    return inner_.Name Arguments;                                           \
  }
  INNER_DLL_FUNCTIONS(THROWING_DLL_FORWARD)
#undef THROWING_DLL_FORWARD

 private:
  InnerDll& inner_;
};

// A controller on the simulator (through ThrowingDll), the fake clock and a database
// chosen by the test; devices are added as the configuration window builds them.
class AccessFixture : public ControllerFixture {
 protected:
  AccessFixture() : access(dll, clock, logs.Path().string(), sales) {
    access.DisplayTexts().ReleaseMessage = "  BEM-VINDO!    PODE PASSAR";
    access.DisplayTexts().BlockMessage = "  PROCURE O         CAIXA";
    access.OnStatusCaption([this](const std::string& Caption) {
      captions.push_back(Caption);
      if (Caption == ThrowOnCaption) throw std::runtime_error("caption failed");
    });
    sim.AbrirPortaComunicacao(3570);
  }

  // A turnstile that answers, and its device in the controller under test.
  TInnerObj& AddAccessDevice(int32_t Number, int32_t Equipment = 2, int32_t ReaderType = 6) {
    sim.AddTurnstile(Number);
    auto device = std::make_unique<TInnerObj>();
    device->Number = Number;
    device->OnlineMode = true;
    device->CardDigits = 16;
    device->ReaderType = ReaderType;
    device->Equipment = Equipment;
    device->ConnectionType = 2;
    device->Port = 3570;
    device->OnlineData = std::make_unique<TBilhete>();
    device->LastActivity = clock.Now();
    TInnerObj& added = *device;
    EXPECT_EQ(access.AddDevice(std::move(device)), nullptr);
    return added;
  }

  // Puts an event into the device's record as the poll would.
  static void SetEvent(TInnerObj& Device, const std::string& Card, uint8_t Origin = 1) {
    Device.OnlineData = std::make_unique<TBilhete>();
    Device.OnlineData->Origin = Origin;
    std::copy_n(Card.begin(), std::min<std::size_t>(Card.size(), 16), Device.OnlineData->Card);
  }

  // Calls of one device after the given position of the record, as "Function(args)".
  std::vector<std::string> DeviceCalls(int32_t Number, std::size_t From = 0) const {
    std::vector<std::string> calls;
    const auto& all = sim.Calls();
    for (std::size_t i = From; i < all.size(); ++i) {
      if (all[i].Device != Number) continue;
      std::string line = FormatTraceLine(all[i]);
      line = line.substr(line.find(' ') + 1);        // drop the time
      calls.push_back(line.substr(0, line.rfind(" = ")));  // and the result
    }
    return calls;
  }

  // Start stores the branch code: one pass in which no device has a step.
  void StartBranch(const std::string& BranchCode) {
    std::vector<TDeviceState> states;
    for (const auto& device : access.Devices()) {
      states.push_back(device->State);
      device->State = stReserved18;
    }
    access.OnBetweenPasses([this] { access.Stop(); });
    access.Start(BranchCode);
    access.OnBetweenPasses(nullptr);
    for (std::size_t i = 0; i < states.size(); ++i) access.Devices()[i]->State = states[i];
    sim.AbrirPortaComunicacao(3570);
    std::filesystem::remove(logs.Path() / "LogController1912.txt");
  }

  static TDateTime Today() { return DateOf(kStart); }

  ThrowingDll dll{sim};
  ScriptedDatabase sales;
  TController access;
  std::vector<std::string> captions;
  std::string ThrowOnCaption;
};

// A row of one text field; std::nullopt stands for NULL.
inline DatabaseRow TextRow(std::optional<std::string> Value) {
  return DatabaseRow({{"VALUE", std::move(Value), std::nullopt}});
}

// A row of the QR-code query: the used flag and the sale date.
inline DatabaseRow QrRow(std::optional<std::string> Used, std::optional<TDateTime> Date) {
  const std::optional<std::string> dateText = Date ? std::optional<std::string>("date") : std::nullopt;
  const std::optional<DateTimeParts> parts =
      Date ? std::optional<DateTimeParts>(DecodeDateTime(*Date)) : std::nullopt;
  return DatabaseRow({{"IDUTILQRCODEIT", std::move(Used), std::nullopt},
                      {"DTENTRVENDA", dateText, parts}});
}
