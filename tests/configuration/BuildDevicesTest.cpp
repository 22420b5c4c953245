// Building the devices from the turnstile rows and the configuration rows, on every backend.
#include "ConfigFixture.h"

#include "device/Utils.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Runs each test once per database backend. A test inserts its rows first, then calls Build and
// inspects the controller.
class BuildDevices : public ConfigFixture {
 protected:
  // Loads the configuration rows anew before building, so a test that changes rows between two
  // builds sees the change in the second.
  void Build() {
    Config().LoadConfigList();
    Config().BuildDevices();
  }

  // Throws when the device is missing. The reference must not be used after NewController, which
  // destroys the controller holding the device.
  const TInnerObj& Device(std::size_t Index) { return *Controller().Devices().at(Index); }
};

TEST_P(BuildDevices, SetsEveryFieldFromTheTurnstileRowTheConfigurationRowAndTheCodes) {
  // The literal is split after \xED because the d and a that follow are hex digits and would be
  // taken into the escape.
  InsertTurnstile("7", "3570", {{"DSMSGLIBERACAO", "   Sa\xED" "da liberada"},
                                {"DSMSGBLOQUEIO", "Acesso negado"}});
  InsertConfig("7", {{"IDLEITOR1", "4"}, {"IDACIONAMENTO1", "5"}, {"IDLEITOR2", "3"},
                     {"IDACIONAMENTO2", "6"}, {"IDEQUIPAMENTO", "8"}, {"IDTPLEITOR", "2"},
                     {"QTDIGCARTAO", "08"}, {"TMPACIONAMENTO1", "12"}, {"TMPACIONAMENTO2", "0"},
                     {"IDDOISLEITORES", "S"}, {"IDTECLADO", "S"}, {"IDTPCONEXAO", "1"}});
  Build();

  // The accented text comes back from the database byte for byte, in Windows-1252.
  EXPECT_EQ(Controller().DisplayTexts().ReleaseMessage, "   Sa\xED" "da liberada");
  EXPECT_EQ(Controller().DisplayTexts().BlockMessage, "Acesso negado");
  // Has to stop the test when it fails, as the lines below read the first device.
  ASSERT_EQ(Controller().Devices().size(), 1u);
  const TInnerObj& device = Device(0);
  EXPECT_EQ(device.Number, 7);
  EXPECT_EQ(device.ConnectionType, 1);
  EXPECT_EQ(device.Port, 3570);
  EXPECT_EQ(device.CardDigits, 8);
  EXPECT_TRUE(device.Keyboard);
  EXPECT_FALSE(device.UseAccessList);
  // A coded column isn't copied as stored: IDTPLEITOR 2 becomes reader type 3.
  EXPECT_EQ(device.ReaderType, 3);
  EXPECT_FALSE(device.Biometric);
  EXPECT_EQ(device.BioOption1, 0);
  EXPECT_EQ(device.BioOption2, 0);
  EXPECT_TRUE(device.TwoReaders);
  EXPECT_EQ(device.CardPattern, 1);
  EXPECT_EQ(device.Equipment, 8);
  EXPECT_EQ(device.State, stConnect);
  EXPECT_FALSE(device.MasterCardEnabled);
  EXPECT_EQ(device.MasterCard, "0");
  EXPECT_TRUE(device.OnlineMode);
  // IDLEITOR1 4 sets two fields, Reader1 to 2 and Inverted to true.
  EXPECT_EQ(device.Reader1, 2);
  EXPECT_TRUE(device.Inverted);
  EXPECT_EQ(device.Reader2, 3);
  // IDACIONAMENTO1 5 and IDACIONAMENTO2 6 become 8 and 9, while the times below are taken as they
  // are.
  EXPECT_EQ(device.Actuation1, 8);
  EXPECT_EQ(device.Actuation2, 9);
  EXPECT_EQ(device.ActuationTime1, 12);
  EXPECT_EQ(device.ActuationTime2, 0);
  EXPECT_EQ(device.Attempts, 0);
  EXPECT_FALSE(device.OnlineData);
}

// The fields that the building cases compare. Usual and the test's loop fill it by position, so a
// new or moved field must be changed there and in the output operator too.
struct DeviceSummary {
  int32_t Number;
  int32_t Port;
  int32_t CardDigits;
  int32_t ReaderType;
  int32_t Reader2;
  int32_t Actuation1;
  int32_t Equipment;
  bool Keyboard;
  bool operator==(const DeviceSummary&) const = default;
};

// Lets a failed comparison print readable devices instead of raw bytes.
std::ostream& operator<<(std::ostream& Out, const DeviceSummary& D) {
  return Out << "{number " << D.Number << ", port " << D.Port << ", digits " << D.CardDigits
             << ", reader type " << D.ReaderType << ", reader 2 " << D.Reader2 << ", output 1 "
             << D.Actuation1 << ", equipment " << D.Equipment << ", keypad " << D.Keyboard << "}";
}

struct Turnstile {
  std::string Number;
  std::string Port;
};

struct Configured {
  std::string Number;
  Columns Changes;
};

// Without Error the build must succeed; with it, the build must throw that text, and Devices then
// lists what was built before the failure.
struct BuildCase {
  const char* Name;
  std::vector<Turnstile> Turnstiles;
  std::vector<Configured> Rows;
  std::vector<DeviceSummary> Devices;
  std::optional<std::string> Error;
};

// The usual configuration row (see InsertConfig) built alone.
DeviceSummary Usual(int32_t Number, int32_t Port) { return {Number, Port, 10, 6, 2, 2, 2, true}; }

// Works on a copy, so a case states only how its device differs from the usual one. Change is a
// plain function pointer and accepts only lambdas that capture nothing.
DeviceSummary Changed(DeviceSummary D, void (*Change)(DeviceSummary&)) {
  Change(D);
  return D;
}

TEST_P(BuildDevices, BuildingCases) {
  const BuildCase cases[] = {
      {"two turnstile rows with one number give one device with the first port",
       {{"1", "3570"}, {"1", "3571"}}, {{"1", {}}}, {Usual(1, 3570)}, {}},
      {"DSENDIPCAT 1 is not CDINNER 001", {{"1", "3570"}}, {{"001", {}}}, {}, {}},
      {"a turnstile without a row and a row without a turnstile give nothing",
       {{"1", "3570"}, {"2", "3571"}}, {{"2", {}}, {"3", {}}}, {Usual(2, 3571)}, {}},
      {"more than 10 card digits give 10, 08 gives 8",
       {{"1", "1"}, {"2", "2"}},
       {{"1", {{"QTDIGCARTAO", "12"}}}, {"2", {{"QTDIGCARTAO", "08"}}}},
       {Changed(Usual(1, 1), [](DeviceSummary& d) { d.CardDigits = 10; }),
        Changed(Usual(2, 2), [](DeviceSummary& d) { d.CardDigits = 8; })},
       {}},
      {"a QR reader gets 16 digits and QTDIGCARTAO is not read",
       {{"1", "1"}, {"2", "2"}},
       {{"1", {{"IDTPLEITOR", "4"}, {"QTDIGCARTAO", "ab"}}},
        {"2", {{"IDTPLEITOR", "5"}, {"QTDIGCARTAO", ""}}}},
       {Changed(Usual(1, 1), [](DeviceSummary& d) { d.CardDigits = 16; d.ReaderType = 7; }),
        Changed(Usual(2, 2), [](DeviceSummary& d) { d.CardDigits = 16; d.ReaderType = 7; })},
       {}},
      {"values outside their tables keep the start values, then the previous device's",
       {{"1", "1"}, {"2", "2"}, {"3", "3"}},
       {{"1", {{"IDTPLEITOR", "9"}, {"IDEQUIPAMENTO", "9"}, {"IDLEITOR2", "4"}}},
        {"2", {{"IDTPLEITOR", "1"}, {"IDEQUIPAMENTO", "5"}, {"IDACIONAMENTO1", "3"},
               {"IDLEITOR2", "0"}}},
        {"3", {{"IDTPLEITOR", "8"}, {"IDEQUIPAMENTO", "9"}, {"IDACIONAMENTO1", "7"},
               {"IDLEITOR2", "4"}}}},
       {Changed(Usual(1, 1), [](DeviceSummary& d) { d.Equipment = 0; }),
        Changed(Usual(2, 2), [](DeviceSummary& d) {
          // All four values are within their tables here: 1, 5, 3 and 0 give 2, 5, 6 and 0. Device
          // 1 had no valid reader type, equipment or second reader and shows the start values 6, 0
          // and 2.
          d.ReaderType = 2; d.Equipment = 5; d.Actuation1 = 6; d.Reader2 = 0; }),
        Changed(Usual(3, 3), [](DeviceSummary& d) {
          // The stored 8, 9, 7 and 4 are outside the tables, so device 3 repeats all four values
          // of device 2.
          d.ReaderType = 2; d.Equipment = 5; d.Actuation1 = 6; d.Reader2 = 0; })},
       {}},
      {"IDTECLADO other than S gives no keypad",
       {{"1", "1"}, {"2", "2"}, {"3", "3"}},
       {{"1", {{"IDTECLADO", "N"}}}, {"2", {{"IDTECLADO", "s"}}}, {"3", {{"IDTECLADO", ""}}}},
       {Changed(Usual(1, 1), [](DeviceSummary& d) { d.Keyboard = false; }),
        Changed(Usual(2, 2), [](DeviceSummary& d) { d.Keyboard = false; }),
        Changed(Usual(3, 3), [](DeviceSummary& d) { d.Keyboard = false; })},
       {}},
      {"a non-numeric coded column stops the build; the earlier devices stay",
       {{"1", "1"}, {"2", "2"}, {"3", "3"}},
       {{"1", {}}, {"2", {{"IDEQUIPAMENTO", "A"}}}, {"3", {}}},
       {Usual(1, 1)}, "'A' is not a valid integer value"},
      {"a non-numeric port stops the build", {{"1", "x1"}}, {{"1", {}}}, {},
       "'x1' is not a valid integer value"},
      {"a non-numeric time stops the build", {{"1", "1"}}, {{"1", {{"TMPACIONAMENTO2", "1s"}}}},
       {}, "'1s' is not a valid integer value"},
  };
  for (const BuildCase& test : cases) {
    SCOPED_TRACE(test.Name);
    // The cases share one database, so rows of the previous case would add devices to this one.
    Db().Execute("DELETE FROM CATRACA", {});
    Db().Execute("DELETE FROM INNERCFG", {});
    for (const Turnstile& turnstile : test.Turnstiles) InsertTurnstile(turnstile.Number, turnstile.Port);
    for (const Configured& row : test.Rows) InsertConfig(row.Number, row.Changes);
    // The codes carry over from device to device and would also carry over between cases: the QR
    // reader case leaves reader type 7, where the case after it expects the start value 6.
    Config().Codes = TCurrentCodes{};
    // Devices already in a controller survive another build, so each case needs an empty one.
    NewController();

    try {
      Build();
      EXPECT_FALSE(test.Error) << "no error";
    } catch (const EConvertError& error) {
      // When a case expects no error, the comparison fails and shows the message that was thrown.
      EXPECT_EQ(test.Error.value_or("no error"), error.what());
    }
    std::vector<DeviceSummary> built;
    for (const auto& device : Controller().Devices()) {
      built.push_back({device->Number, device->Port, device->CardDigits, device->ReaderType,
                       device->Reader2, device->Actuation1, device->Equipment, device->Keyboard});
    }
    // Checked after a failed build too. With IDEQUIPAMENTO A in row 2, device 1 must be there and
    // device 3 must not. The order of the devices counts as well.
    EXPECT_EQ(built, test.Devices);
  }
}

TEST_P(BuildDevices, ASecondBuildAfterAFailedOneKeepsTheDevicesAlreadyHandedOver) {
  InsertTurnstile("1", "3570");
  InsertTurnstile("2", "3571");
  InsertConfig("1");
  InsertConfig("2", {{"IDLEITOR1", "z"}});
  // Device 1 is complete before the z of device 2 stops the build.
  EXPECT_THROW(Build(), EConvertError);
  ASSERT_EQ(Controller().Devices().size(), 1u);
  const TInnerObj* first = &Device(0);

  // Without a WHERE both rows change, so the new time 9 would show in device 1 if the second build
  // replaced or updated it. It keeps the usual 5, and only device 2 gets 9.
  Db().Execute("UPDATE INNERCFG SET IDLEITOR1 = '3', TMPACIONAMENTO1 = '9'", {});
  Build();
  ASSERT_EQ(Controller().Devices().size(), 2u);
  EXPECT_EQ(&Device(0), first);  // the new object for device 1 was dropped
  EXPECT_EQ(Device(0).ActuationTime1, 5);
  EXPECT_EQ(Device(1).ActuationTime1, 9);
}

TEST_P(BuildDevices, NoTurnstileRowGivesEmptyTextsAndNoDevice) {
  InsertConfig("1");
  // Old texts are put in first to prove that the build clears them rather than leaving them alone.
  Controller().DisplayTexts() = {"old release", "old block"};
  Build();
  EXPECT_TRUE(Controller().Devices().empty());
  EXPECT_EQ(Controller().DisplayTexts().ReleaseMessage, "");
  EXPECT_EQ(Controller().DisplayTexts().BlockMessage, "");
}

TEST_P(BuildDevices, AStoredBarCodeReaderClearsTwoReadersAndLeavesTheLastRowCurrent) {
  FakeCheckBox box;
  Config().Codes.BindTwoReadersCheckBox(&box);
  InsertTurnstile("2", "1");
  InsertTurnstile("1", "2");
  InsertConfig("1");
  InsertConfig("2", {{"IDTPLEITOR", "0"}});
  Build();
  // The box starts checked. Device 2 with reader type 0 clears it, and building device 1
  // afterwards doesn't check it again.
  EXPECT_FALSE(box.Checked);
  EXPECT_TRUE(box.Enabled);
  // Turnstile 1 was inserted second and is expected to be built last, although its configuration
  // row went in first.
  EXPECT_EQ(Config().cdsCarregaConfig.FieldText(CDINNER), "1");
  EXPECT_EQ(Config().Codes.SelectedReaderType, 6);  // the last device's
  // The box is local to this test, but the configuration lives until the fixture is destroyed and
  // must not keep a pointer to it.
  Config().Codes.BindTwoReadersCheckBox(nullptr);
}

// Without this the TEST_P bodies above would never run; the name generator tells the backends
// apart in the results.
INSTANTIATE_TEST_SUITE_P(Backends, BuildDevices, ::testing::ValuesIn(AllTestBackends()),
                         TestBackendParamName);

}  // namespace
