// The configuration steps, the entry-forms code and the retry rules of every sending step.
#include "AccessFixture.h"
#include "CallLines.h"
#include "ControllerFixture.h"

#include "device/Utils.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Runs controller steps one at a time against the simulator and compares the recorded call lines,
// the next state and Attempts with expected values. A test sets the fields and State of a device,
// calls RunStep, and reads back what the step sent and where it left the device. The shared device
// has a turnstile of the same number in the simulator, so its calls succeed unless FailNext arms a
// failure. State, Attempts and the call record carry over between steps, so the tests that loop
// over cases set or clear what they compare before each one.
class ConfigurationStepsTest : public ControllerFixture {
 protected:
  ConfigurationStepsTest() : device(AddDevice(1)) { sim.AddTurnstile(1); }

  // Refers to the object held by the controller's list. AddDevice moves only the unique_ptr, so
  // the address stays good for as long as the base fixture's controller keeps the device.
  TInnerObj& device;
};

// Pins the code as a plain number for combinations of the four device fields. With equipment 2 and
// no biometrics, the keyboard adds 1 (134 to 135) and two readers give 162. With biometrics the
// base is 68, the keyboard adds 1 and two readers add 2, so both give 71. With equipment 9 the
// rows expect 417 or 2147 whatever the readers and keyboard are.
TEST_F(ConfigurationStepsTest, EntryFormsCodes) {
  struct Case {
    bool biometric;
    int32_t equipment;
    bool twoReaders;
    bool keyboard;
    int32_t code;
  };
  const Case cases[] = {
      {false, 2, false, false, 134}, {false, 2, false, true, 135}, {false, 2, true, false, 162},
      {false, 2, true, true, 163},   {false, 9, false, false, 417}, {false, 9, true, true, 417},
      {true, 2, false, false, 68},   {true, 2, false, true, 69},   {true, 2, true, false, 70},
      {true, 2, true, true, 71},     {true, 9, false, false, 2147}, {true, 9, true, true, 2147},
  };
  // One device is reused for the whole table, so each case has to assign all four fields; one left
  // out would keep the value of the row before.
  for (const Case& c : cases) {
    device.Biometric = c.biometric;
    device.Equipment = c.equipment;
    device.TwoReaders = c.twoReaders;
    device.Keyboard = c.keyboard;
    EXPECT_EQ(controller.BuildEntryForms(device), c.code)
        << c.biometric << " " << c.equipment << " " << c.twoReaders << " " << c.keyboard;
  }
  // The option numbers go in as decimal text, the second one first: "01" "0" "1" "0" "10" "0".
  device.Biometric = true;
  device.Equipment = 2;
  device.TwoReaders = false;
  device.Keyboard = false;
  device.BioOption1 = 1;
  // Joined, the pieces read 01010100 in binary, which is 64 + 16 + 4 = 84. Against the 68 of the
  // same device without the option, BioOption1 contributes the 16.
  EXPECT_EQ(controller.BuildEntryForms(device), 84);
}

// Checks the whole call sequence, not just the last call: the Definir calls stage values and the
// final Enviar call transmits them, so a staging call that moved behind it would miss the
// transfer. The comparison of the full list catches a changed order, a missing call and an extra
// one.
TEST_F(ConfigurationStepsTest, AutoSwitchStagesTheModeAndEntryFormsAndSends) {
  struct Case {
    int32_t connectionType;
    bool biometric;
    int32_t equipment;
    bool twoReaders;
    bool inverted;
    bool keyboard;
    int32_t bioOption1;
    // First argument of HabilitarMudancaOnLineOffLine. The rows expect 2 for the connection types
    // 1 and 2, and 1 for the types 0 and -1.
    std::string mode;
    std::string online;
    // The expected off-line call without its result. Its first argument follows the keyboard
    // field, the next two depend on equipment, readers and inversion, and in the biometric variant
    // the fourth equals bioOption1. Without biometrics, a single reader on equipment 2 gives 3, or
    // 4 when inverted; two inverted readers give 1 and 2.
    std::string offline;
  };
  const Case cases[] = {
      {2, false, 2, false, false, false, 0, "2", "134",
       "DefinirEntradasMudancaOffLine(0, 3, 0, 0)"},
      {0, false, 2, false, true, true, 0, "1", "135", "DefinirEntradasMudancaOffLine(1, 4, 0, 0)"},
      {1, false, 2, true, true, false, 0, "2", "162", "DefinirEntradasMudancaOffLine(0, 1, 2, 0)"},
      {2, false, 9, true, true, true, 0, "2", "417", "DefinirEntradasMudancaOffLine(1, 0, 2, 0)"},
      {-1, true, 9, false, false, true, 0, "1", "2147",
       "DefinirEntradasMudancaOffLineComBiometria(1, 0, 3, 0, 0)"},
      {2, true, 3, true, false, true, 1, "2", "87",
       "DefinirEntradasMudancaOffLineComBiometria(1, 3, 3, 1, 0)"},
      {2, true, 3, false, false, false, 1, "2", "84",
       "DefinirEntradasMudancaOffLineComBiometria(0, 3, 0, 1, 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offline);
    sim.ClearCalls();
    device.ConnectionType = c.connectionType;
    device.Biometric = c.biometric;
    device.Equipment = c.equipment;
    device.TwoReaders = c.twoReaders;
    device.Inverted = c.inverted;
    device.Keyboard = c.keyboard;
    device.BioOption1 = c.bioOption1;
    // Starts above zero so that the later check for 0 proves that the step resets the count on
    // success.
    device.Attempts = 2;
    device.State = stSetAutoSwitch;
    controller.RunStep(device);
    EXPECT_EQ(CallLines(sim),
              (Lines{"HabilitarMudancaOnLineOffLine(" + c.mode + ", 10) = 0",
                     "DefinirConfiguracaoTecladoOnLine(10, 0, 5, 17) = 0",
                     "DefinirEntradasMudancaOnLine(" + c.online + ") = 0", c.offline + " = 0",
                     "DefinirMensagemPadraoMudancaOffLine(1, \" Modo OffLine\") = 0",
                     "DefinirMensagemPadraoMudancaOnLine(1, \" Modo Online\") = 0",
                     "EnviarConfiguracoesMudancaAutomaticaOnLineOffLine(1) = 0"}));
    EXPECT_EQ(device.State, stShowDefaultMessage);
    EXPECT_EQ(device.Attempts, 0);
  }
}

// Covers both sides of UseAccessList. Without it the step makes no call at all yet still moves on;
// with it the schedules go first, then the card pattern and users, and the access list last.
TEST_F(ConfigurationStepsTest, AccessListsAreSentOnlyWhenTheDeviceUsesThem) {
  device.Attempts = 2;
  device.State = stSendAccessLists;
  controller.RunStep(device);
  EXPECT_TRUE(sim.Calls().empty());
  EXPECT_EQ(device.State, stStartCollection);
  EXPECT_EQ(device.Attempts, 0);  // the success path, though nothing was sent

  // Two blocks of four entries with the same times, 8:00, 12:00, 13:00 and 18:00; only the second
  // argument tells the blocks apart. They are expected for every card pattern in the table.
  const Lines schedule = {
      "InserirHorarioAcesso(1, 1, 1, 8, 0) = 0", "InserirHorarioAcesso(1, 1, 2, 12, 0) = 0",
      "InserirHorarioAcesso(1, 1, 3, 13, 0) = 0", "InserirHorarioAcesso(1, 1, 4, 18, 0) = 0",
      "InserirHorarioAcesso(1, 2, 1, 8, 0) = 0", "InserirHorarioAcesso(1, 2, 2, 12, 0) = 0",
      "InserirHorarioAcesso(1, 2, 3, 13, 0) = 0", "InserirHorarioAcesso(1, 2, 4, 18, 0) = 0"};
  struct Case {
    int32_t cardPattern;
    // The calls between the two transfers. Pattern 0 sets 14 digits and inserts six users, pattern
    // 1 sets 10 digits and inserts nobody, and pattern 2 adds no call.
    Lines pattern;
  };
  const Case cases[] = {
      {0,
       {"DefinirPadraoCartao(0) = 0", "DefinirQuantidadeDigitosCartao(14) = 0",
        "InserirUsuarioListaAcesso(\"0\", 101) = 0", "InserirUsuarioListaAcesso(\"1\", 101) = 0",
        "InserirUsuarioListaAcesso(\"2\", 101) = 0", "InserirUsuarioListaAcesso(\"3\", 101) = 0",
        "InserirUsuarioListaAcesso(\"4\", 101) = 0", "InserirUsuarioListaAcesso(\"5\", 101) = 0"}},
      {1, {"DefinirPadraoCartao(1) = 0", "DefinirQuantidadeDigitosCartao(10) = 0"}},
      {2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cardPattern);
    sim.ClearCalls();
    // A schedule that the device refuses does not count: only the access list decides.
    sim.FailNext("EnviarHorariosAcesso", 1, 1);
    device.UseAccessList = true;
    device.CardPattern = c.cardPattern;
    device.Attempts = 1;
    device.State = stSendAccessLists;
    controller.RunStep(device);
    Lines expected = schedule;
    expected.push_back("EnviarHorariosAcesso(1) = 1");
    expected.insert(expected.end(), c.pattern.begin(), c.pattern.end());
    expected.push_back("EnviarListaAcesso(1) = 0");
    EXPECT_EQ(CallLines(sim), expected);
    EXPECT_EQ(device.State, stStartCollection);
    // Attempts goes from 1 to 0 although the schedule transfer returned 1, so that refusal is
    // neither counted nor retried.
    EXPECT_EQ(device.Attempts, 0);
  }
}

TEST_F(ConfigurationStepsTest, ConfigurationIsStagedOffLineOrOnLineAndSent) {
  for (const TDeviceState state : {stConfigureOffline, stConfigureOnline}) {
    const bool online = state == stConfigureOnline;
    sim.ClearCalls();
    device.State = state;
    controller.RunStep(device);
    EXPECT_EQ(device.ConfigureOnline, online ? 1 : 0);
    EXPECT_EQ(device.State, online ? stSetAutoSwitch : stSendAccessLists);
    const Lines calls = CallLines(sim);
    // Stops the test here when calls are missing, because calls[1] and back() would otherwise read
    // outside the vector.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[1], online ? "ConfigurarInnerOnLine() = 0" : "ConfigurarInnerOffLine() = 0");
    // The transfer has to be the last call, after everything that was staged for it.
    EXPECT_EQ(calls.back(), "EnviarConfiguracoes(1) = 0");
  }
}

TEST_F(ConfigurationStepsTest, ClockIsSentAsTheComputersLocalTime) {
  device.State = stSendClock;
  controller.RunStep(device);
  // The arguments after the device number are day, month, two-digit year, hour, minute and second:
  // 19/12/26 10:00:05 is the fixture's start time.
  EXPECT_EQ(CallLines(sim), (Lines{"EnviarRelogio(1, 19, 12, 26, 10, 0, 5) = 0"}));
  EXPECT_EQ(device.State, stConfigureOnline);
}

// A clock that moves on by one millisecond at every reading.
class SteppingClock : public FakeClock {
 public:
  using FakeClock::FakeClock;
  // Returns the time from before the advance, so the first reading is exactly the start value and
  // the reading after it is 1 ms later.
  TDateTime Now() override {
    const TDateTime now = FakeClock::Now();
    Advance(1);
    return now;
  }
};

TEST(SendClockTest, ReadsTheClockOnceForEachValueFromTheSecondToTheDay) {
  // Three milliseconds before midnight. The readings fall at .997, .998 and .999 of the old year
  // and the fourth at 00:00:00.000 of the new one, so both the number of readings and their order
  // show in the arguments sent. A single reading would give 31, 12, 26 instead of 1, 1, 27.
  SteppingClock clock(EncodeDateTime(DateTimeParts{2026, 12, 31, 23, 59, 59, 997}));
  TurnstileSimulator sim(clock);
  sim.AddTurnstile(1);
  NoDatabase database;
  TemporaryFolder logs;
  TController controller(sim, clock, logs.Path().string(), database);
  TInnerObj device;
  device.Number = 1;
  device.State = stSendClock;
  controller.RunStep(device);
  // Second, minute and hour read in 2026; year, month and day after midnight.
  EXPECT_EQ(CallLines(sim), (Lines{"EnviarRelogio(1, 1, 1, 27, 23, 59, 59) = 0"}));
}

TEST_F(ConfigurationStepsTest, DefaultTextAndOnlineEntriesAreLoggedAndSent) {
  device.Keyboard = true;
  device.TwoReaders = true;
  device.Attempts = 3;
  device.State = stShowDefaultMessage;
  controller.RunStep(device);
  EXPECT_EQ(device.State, stSetOnlineEntries);
  EXPECT_EQ(device.Attempts, 0);
  device.Attempts = 3;
  // Moves the clock between the two steps, so the LastActivity check can only pass if the second
  // step stamps the time itself.
  clock.Advance(61000);
  controller.RunStep(device);
  EXPECT_EQ(device.State, stPollOnline);
  EXPECT_EQ(device.Attempts, 0);
  EXPECT_DOUBLE_EQ(device.LastActivity, clock.Now());
  // The fourth argument of the entries call, 163, is the entry-forms code of a device with
  // equipment 2, two readers and a keyboard.
  EXPECT_EQ(CallLines(sim), (Lines{"EnviarMensagemPadraoOnLine(1, 1, \"Modo Online\") = 0",
                                   "EnviarFormasEntradasOnLine(1, 10, 1, 163, 15, 17) = 0"}));
  EXPECT_EQ(LogMessages(), (Lines{"Inner: 1 Enviando Mensagem Padr\xE3o...",
                                  "Inner: 1 Configura entradas online..."}));
}

// Contrasts two outcomes of an exception raised outside the device library. A guarded step
// swallows it and sets stConnect; stSetAutoSwitch lets it out of RunStep with State unchanged, so
// the caller has to deal with it.
TEST_F(ConfigurationStepsTest, GuardedStepsStartOverOnAnExceptionTheOthersPassItOn) {
  // No log can be written: the two logging steps go back to stConnect before any call.
  std::filesystem::remove_all(logs.Path());
  for (const TDeviceState state : {stShowDefaultMessage, stSetOnlineEntries}) {
    device.Attempts = 2;
    device.State = state;
    controller.RunStep(device);
    EXPECT_EQ(device.State, stConnect) << int(state);
    EXPECT_EQ(device.Attempts, 2);
  }
  EXPECT_TRUE(sim.Calls().empty());

  // An option number that is no digit breaks the entry-forms code.
  device.Biometric = true;
  // The option enters the binary text as decimal digits, so -1 puts a minus sign in it and the
  // conversion fails with EConvertError.
  device.BioOption2 = -1;
  device.State = stSetAutoSwitch;
  EXPECT_THROW(controller.RunStep(device), EConvertError);
  EXPECT_EQ(device.State, stSetAutoSwitch);
}

// A device-library fault inside a step: the guarded steps start the device over from
// stConnect with its attempts kept; the others let it end the main loop.
TEST_F(ConfigurationStepsTest, WhichStepsCatchADeviceLibraryFault) {
  ThrowingDll dll{sim};
  // A second controller over the throwing library. The device stays in the first controller's
  // list, which is enough here because RunStep works on the device passed to it.
  TController throwing(dll, clock, logs.Path().string(), database);
  struct Case {
    TDeviceState state;
    const char* function;
    bool caught;
  };
  const Case cases[] = {
      {stConfigureOffline, "EnviarConfiguracoes", true},
      {stConfigureOffline, "ConfigurarLeitor1", true},
      {stConfigureOnline, "EnviarConfiguracoes", true},
      {stSendClock, "EnviarRelogio", true},
      {stShowDefaultMessage, "EnviarMensagemPadraoOnLine", true},
      {stSetOnlineEntries, "EnviarFormasEntradasOnLine", true},
      {stSendAccessLists, "EnviarListaAcesso", false},
      {stSetAutoSwitch, "EnviarConfiguracoesMudancaAutomaticaOnLineOffLine", false},
      {stCollectTickets, "ColetarBilhete", false},
      {stReadTicketCount, "ReceberQuantidadeBilhetes", false},
      {stSendOfflineMessages, "EnviarMensagensOffLine", false},
      {stSetCollectorMode, "EnviarBufferEventosMudancaAuto", false},
  };
  // Without this the stSendAccessLists step would send nothing, and its fault would never be
  // raised.
  device.UseAccessList = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    dll.ThrowFrom = {c.function};
    // The ticket collection is chosen by CountedCollection, so that state runs with both values;
    // the others leave the loop after the first pass.
    for (bool counted : {false, true}) {
      device.CountedCollection = counted;
      device.Attempts = 2;
      device.State = c.state;
      if (c.caught) {
        throwing.RunStep(device);
        EXPECT_EQ(device.State, stConnect);
      } else {
        EXPECT_THROW(throwing.RunStep(device), std::runtime_error);
        EXPECT_EQ(device.State, c.state);
      }
      // Holds in both branches: a thrown fault is not counted as a failed attempt, unlike an error
      // result.
      EXPECT_EQ(device.Attempts, 2);
      if (c.state != stCollectTickets) break;  // both collections only there
    }
  }
}

// Every sending step: how many failures in a row send the device to stReconnect, and what
// a success after fewer failures leaves in Attempts.
TEST_F(ConfigurationStepsTest, RetryAndFiveFailureCountsOfTheSendingSteps) {
  struct Case {
    TDeviceState state;
    std::string function;
    // The failure with this number changes the state. With 4, three failures leave the device in
    // its state with Attempts 1, 2 and 3, and the fourth moves it to stReconnect.
    // stSetCollectorMode is the row that needs 5.
    int failuresToReconnect;
    TDeviceState next;
    // True for stReadTicketCount, where a success after three failures leaves Attempts at 3; in
    // the other rows the success sets it to 0.
    bool attemptsKept;
  };
  const Case cases[] = {
      {stConfigureOffline, "EnviarConfiguracoes", 4, stSendAccessLists, false},
      {stSendAccessLists, "EnviarListaAcesso", 4, stStartCollection, false},
      {stReadTicketCount, "ReceberQuantidadeBilhetes", 4, stSendOfflineMessages, true},
      {stSendOfflineMessages, "EnviarMensagensOffLine", 4, stSendClock, false},
      {stSetCollectorMode, "EnviarBufferEventosMudancaAuto", 5, stSendClock, false},
      {stSendClock, "EnviarRelogio", 4, stConfigureOnline, false},
      {stConfigureOnline, "EnviarConfiguracoes", 4, stSetAutoSwitch, false},
      {stSetAutoSwitch, "EnviarConfiguracoesMudancaAutomaticaOnLineOffLine", 4,
       stShowDefaultMessage, false},
      {stShowDefaultMessage, "EnviarMensagemPadraoOnLine", 4, stSetOnlineEntries, false},
      {stSetOnlineEntries, "EnviarFormasEntradasOnLine", 4, stPollOnline, false},
  };
  int32_t number = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    // One failure short of the limit, then a success.
    {
      TInnerObj& recovering = AddDevice(++number);
      // Makes stSendAccessLists call EnviarListaAcesso, so the armed failures are reached.
      recovering.UseAccessList = true;
      sim.AddTurnstile(number);
      sim.FailNext(c.function, number, c.failuresToReconnect - 1);
      recovering.State = c.state;
      for (int failure = 1; failure < c.failuresToReconnect; ++failure) {
        controller.RunStep(recovering);
        EXPECT_EQ(recovering.State, c.state);
        EXPECT_EQ(recovering.Attempts, failure);
      }
      controller.RunStep(recovering);
      EXPECT_EQ(recovering.State, c.next);
      EXPECT_EQ(recovering.Attempts, c.attemptsKept ? c.failuresToReconnect - 1 : 0);
    }
    // Failures up to the limit.
    {
      TInnerObj& failing = AddDevice(++number);
      failing.UseAccessList = true;
      sim.AddTurnstile(number);
      sim.FailNext(c.function, number, c.failuresToReconnect);
      failing.State = c.state;
      for (int failure = 1; failure <= c.failuresToReconnect; ++failure) {
        controller.RunStep(failing);
      }
      EXPECT_EQ(failing.State, stReconnect);
      // The count is not cleared on the way to stReconnect; it still shows the failures that led
      // there.
      EXPECT_EQ(failing.Attempts, c.failuresToReconnect);
    }
  }
}

}  // namespace
