// Connection, identification and reconnection, step by step over the simulator.
#include "ControllerFixture.h"

#include <gmock/gmock.h>

#include <functional>

using ::testing::ElementsAre;

// Checks when the controller probes a device, how it counts failures and which state follows,
// using simulated time. Opening the port in the constructor puts the first call in the record and
// starts the time scale on which later calls are stamped. Tests either call RunStep directly or
// let RunPasses imitate the main loop until a condition holds, then read the probe times with
// CallTimes. The fake clock is shared by the controller and the simulator, so seconds of waiting
// pass without real delay.
class ConnectionStepsTest : public ControllerFixture {
 protected:
  ConnectionStepsTest() { sim.AbrirPortaComunicacao(3570); }

  // Passes of a one-device loop: one step, then the 1 ms pause; until Done or MaxPasses.
  int RunPasses(TInnerObj& Device, int MaxPasses, const std::function<bool()>& Done = {}) {
    int passes = 0;
    while (passes < MaxPasses && !(Done && Done())) {
      controller.RunStep(Device);
      clock.Sleep(1);
      ++passes;
    }
    return passes;
  }

  // The times (ms since the port opened) of the calls of Function.
  std::vector<uint32_t> CallTimes(const std::string& Function) const {
    std::vector<uint32_t> times;
    for (const SimCall& call : sim.Calls()) {
      if (call.Function == Function) times.push_back(call.TimeMs);
    }
    return times;
  }
};

TEST_F(ConnectionStepsTest, ElapsedSecondsIsTheSecondsFieldOfTheElapsedTime) {
  struct Case {
    double SecondsAgo;
    int Expected;
  };
  // The result is a clock field, not a total: 61 s is 0:01:01 and gives 1, and 120 s gives 0.
  // Times are taken to the nearest millisecond, so 1.9996 s becomes 2.000 and gives 2. A stamp 3 s
  // in the future gives 3, since the sign is dropped.
  const Case cases[] = {{1.9996, 2}, {59.9, 59}, {61, 1}, {120, 0}, {-3, 3}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.SecondsAgo);
    EXPECT_EQ(controller.ElapsedSeconds(clock.Now() - c.SecondsAgo / 86400), c.Expected);
  }
  // A stamp never set gives the seconds field of the clock: 10:00:05.
  EXPECT_EQ(controller.ElapsedSeconds(0), 5);
}

TEST_F(ConnectionStepsTest, ANewDeviceConnectsOnceTheClocksSecondsFieldReachesTwo) {
  sim.AddTurnstile(1);
  TInnerObj& device = AddDevice(1);
  // LastConnectAttempt is still 0, so the elapsed value is the clock's own seconds field. At
  // 10:01:00 that is below the 2 the step waits for, and the first attempt comes at 10:01:02.000.
  clock.SetNow(EncodeDateTime({2026, 12, 19, 10, 1, 0, 0}));  // seconds field 0
  RunPasses(device, 5000, [&] { return device.State != stConnect; });

  EXPECT_EQ(DecodeDateTime(device.LastConnectAttempt).Second, 2);
  EXPECT_EQ(DecodeDateTime(device.LastConnectAttempt).Millisecond, 0);
  EXPECT_EQ(device.State, stReadFirmware);
  EXPECT_EQ(device.Attempts, 0);
  EXPECT_THAT(LogMessages(), ElementsAre("Inner: 1 Conectar", "Inner: 1 Conectar retorno: 0"));
}

TEST_F(ConnectionStepsTest, ASilentDeviceMakesFourAttemptsTwoSecondsApartThenReconnects) {
  TInnerObj& device = AddDevice(7);  // no turnstile answers to 7
  RunPasses(device, 20000, [&] { return device.State != stConnect; });

  // The gap is measured from the stamp of the previous attempt. The fourth failure moves the
  // device to stReconnect, so no probe follows at 8000.
  EXPECT_THAT(CallTimes("ReceberRelogio"), ElementsAre(0, 2000, 4000, 6000));
  EXPECT_EQ(device.State, stReconnect);
  EXPECT_EQ(device.Attempts, 4);
  std::vector<std::string> expected;
  for (int attempt = 0; attempt < 4; ++attempt) {
    expected.push_back("Inner: 7 Conectar");
    expected.push_back("Inner: 7 Conectar retorno: 1");
  }
  EXPECT_EQ(LogMessages(), expected);
}

TEST_F(ConnectionStepsTest, EveryConnectStepGivesTheDeviceAFreshEventRecord) {
  TInnerObj& device = AddDevice(1);
  // Zero elapsed seconds keep the step from probing, which shows that the record is replaced even
  // on a pass that only waits.
  device.LastConnectAttempt = clock.Now();  // waiting: no attempt in these passes
  device.OnlineData = std::make_unique<TBilhete>();
  device.OnlineData->Origin = 12;
  controller.RunStep(device);
  ASSERT_NE(device.OnlineData, nullptr);
  EXPECT_EQ(device.OnlineData->Origin, 0);

  device.OnlineData.reset();  // as the on-line poll leaves it after an exception
  controller.RunStep(device);
  EXPECT_NE(device.OnlineData, nullptr);
  EXPECT_EQ(sim.Calls().size(), 1u);  // only the port opening
}

TEST_F(ConnectionStepsTest, TheModelCodeChoosesTheCollectionAndTheVersionIsKept) {
  struct Case {
    uint8_t Model;
    bool CountedBefore;
    bool CountedAfter;
  };
  // Model 7 clears the flag, while 14, 18, 19, 0, 4 and 200 set it. For 1, 2, 3 and 6 the rows
  // expect the value the flag had before.
  const Case cases[] = {{7, true, false},   {14, false, true}, {18, false, true},
                        {19, false, true},  {0, false, true},  {4, false, true},
                        {200, false, true}, {1, true, true},   {2, false, false},
                        {3, true, true},    {6, false, false}};
  SimTurnstile& turnstile = sim.AddTurnstile(1);
  turnstile.Firmware = 5;
  TInnerObj& device = AddDevice(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Model));
    turnstile.Model = c.Model;
    device.State = stReadFirmware;
    device.Attempts = 2;
    // Reset for each case so that the 5 checked below must come from this case's read and not from
    // the one before.
    device.FirmwareVersion = 0;
    device.CountedCollection = c.CountedBefore;
    controller.RunStep(device);
    EXPECT_EQ(device.CountedCollection, c.CountedAfter);
    EXPECT_EQ(device.FirmwareVersion, 5);
    EXPECT_EQ(device.State, stConfigureOffline);
    EXPECT_EQ(device.Attempts, 0);
  }
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(ConnectionStepsTest, ABiometricDeviceHoldsAfterIdentification) {
  sim.AddTurnstile(1);
  TInnerObj& device = AddDevice(1);
  device.Biometric = true;
  device.State = stReadFirmware;
  device.Attempts = 1;
  RunPasses(device, 3);

  EXPECT_EQ(device.State, stBiometricHold);
  EXPECT_EQ(device.Attempts, 0);
  EXPECT_EQ(CallTimes("ReceberVersaoFirmware6xx").size(), 1u);
  // The port opening and one firmware read. The second and third passes find the device in
  // stBiometricHold and add no call.
  EXPECT_EQ(sim.Calls().size(), 2u);  // nothing more while it holds
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(ConnectionStepsTest, TheFifthFailedFirmwareReadSendsTheDeviceToReconnect) {
  // Model 7 would clear CountedCollection after a successful read. The flag staying true, like the
  // version staying 3, shows that a failed read changes neither.
  sim.AddTurnstile(1).Model = 7;
  sim.FailNext("ReceberVersaoFirmware6xx", 1, 5);
  TInnerObj& device = AddDevice(1);
  device.State = stReadFirmware;
  device.CountedCollection = true;
  device.FirmwareVersion = 3;
  std::vector<TDeviceState> states;
  for (int pass = 0; pass < 5; ++pass) {
    controller.RunStep(device);
    states.push_back(device.State);
  }
  // This step allows one failure more than the connect step: four leave it in stReadFirmware and
  // the fifth moves it on.
  EXPECT_THAT(states, ElementsAre(stReadFirmware, stReadFirmware, stReadFirmware, stReadFirmware,
                                  stReconnect));
  EXPECT_EQ(device.Attempts, 5);
  EXPECT_TRUE(device.CountedCollection);
  EXPECT_EQ(device.FirmwareVersion, 3);
}

TEST_F(ConnectionStepsTest, FailedPingsCountAttemptsAndTheFourthReconnects) {
  struct Case {
    int Failures;
    int Steps;
    TDeviceState State;
    int Attempts;
  };
  // A ping that succeeds returns the device to ResumeState but keeps the count: two failures and a
  // success take three steps and leave Attempts at 2. Four failures in a row end in stReconnect.
  const Case cases[] = {{0, 1, stWaitTurn, 0}, {2, 3, stWaitTurn, 2}, {4, 4, stReconnect, 4}};
  sim.AddTurnstile(3);
  TInnerObj& device = AddDevice(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Failures);
    // LogMessages reads the whole file of the day, so lines from the case before would spoil the
    // count.
    std::filesystem::remove(logs.Path() / "LogController1912.txt");
    sim.FailNext("PingOnLine", 3, c.Failures);
    device.State = stPing;
    device.ResumeState = stWaitTurn;
    device.Attempts = 0;
    for (int step = 0; step < c.Steps; ++step) {
      // Cleared before each step so that the check after it proves a new stamp, not one left by an
      // earlier step.
      device.LastActivity = 0;
      controller.RunStep(device);
      EXPECT_EQ(device.LastActivity, clock.Now());  // after success and failure alike
      clock.Sleep(1);
    }
    EXPECT_EQ(device.State, c.State);
    EXPECT_EQ(device.Attempts, c.Attempts);
    EXPECT_EQ(LogMessages(), std::vector<std::string>(c.Steps, "Inner: 3 ping online..."));
  }
}

TEST_F(ConnectionStepsTest, ABurstEndsAtTheProbeThatAnswers) {
  sim.AddTurnstile(4);
  sim.FailNext("ReceberRelogio", 4, 2);
  TInnerObj& device = AddDevice(4);
  device.State = stReconnect;
  device.Attempts = 6;
  // Exactly ten seconds back, the wait required between bursts, so the burst starts in this step.
  device.LastConnectAttempt = clock.Now() - 10.0 / 86400;
  const TDateTime burstStart = clock.Now();
  controller.RunStep(device);

  EXPECT_THAT(CallTimes("ReceberRelogio"), ElementsAre(0, 300, 600));
  // Three probes with three pauses of 300 ms: the pause follows the answering probe too.
  EXPECT_EQ(clock.SleptMilliseconds(), 900u);
  // The stamp is the start of the burst, not its end 900 ms later.
  EXPECT_EQ(device.LastConnectAttempt, burstStart);
  EXPECT_EQ(device.State, stConfigureOffline);
  EXPECT_EQ(device.Attempts, 0);
  EXPECT_THAT(LogMessages(),
              ElementsAre("Inner: 4 reconectar...", "Inner: 4 reconectar retorno: 0"));
}

TEST_F(ConnectionStepsTest, ABurstWithoutAnswerMakesElevenProbesAndWaitsTenSecondsForTheNext) {
  sim.AddTurnstile(4);
  // The two calls queue up: ten failures with the default result, then one with result 7, which
  // makes eleven.
  sim.FailNext("ReceberRelogio", 4, 10);
  sim.FailNext("ReceberRelogio", 4, 1, 7);  // the last probe's result is the one logged
  TInnerObj& device = AddDevice(4);
  device.State = stReconnect;
  device.Attempts = 1;
  device.LastConnectAttempt = clock.Now() - 15.0 / 86400;
  controller.RunStep(device);

  std::vector<uint32_t> burst;
  for (uint32_t probe = 0; probe < 11; ++probe) burst.push_back(probe * 300);
  EXPECT_EQ(CallTimes("ReceberRelogio"), burst);
  EXPECT_EQ(clock.SleptMilliseconds(), 3300u);
  EXPECT_EQ(device.State, stReconnect);
  // A whole burst of eleven failed probes counts as one attempt.
  EXPECT_EQ(device.Attempts, 2);
  EXPECT_THAT(LogMessages(),
              ElementsAre("Inner: 4 reconectar...", "Inner: 4 reconectar retorno: 7"));

  // The device answers now; the next burst still waits for 10 seconds from this one's start.
  RunPasses(device, 20000, [&] { return device.State != stReconnect; });
  // The burst itself used 3300 ms of the ten seconds, so the device waits about 6.7 s more before
  // the next probe.
  EXPECT_EQ(CallTimes("ReceberRelogio").back(), 10000u);
  EXPECT_EQ(device.State, stConfigureOffline);
}

TEST_F(ConnectionStepsTest, AFailedLogLineAfterTheStampKeepsTheDeviceWaitingInConnect) {
  sim.AddTurnstile(1);
  TInnerObj& device = AddDevice(1);
  device.Attempts = 2;
  const std::filesystem::path logFile = logs.Path() / "LogController1912.txt";
  // A folder in place of the day's file: the line after the probe cannot be written.
  sim.OnCall([&](const SimCall& call) {
    if (call.Function != "ReceberRelogio") return;
    // The line written before the probe has already created the file, and a folder cannot be
    // created while a file has that name.
    std::filesystem::remove(logFile);
    std::filesystem::create_directory(logFile);
  });
  const TDateTime attempt = clock.Now();
  controller.RunStep(device);

  EXPECT_EQ(device.State, stConnect);
  // The probe was answered, but the exception from the log came before the step could act on the
  // result, so neither State nor Attempts changed.
  EXPECT_EQ(device.Attempts, 2);
  EXPECT_EQ(device.LastConnectAttempt, attempt);
  // Removes the hook before the passes below; left in place, it would block the log again at the
  // second probe.
  sim.OnCall({});
  std::filesystem::remove(logFile);
  RunPasses(device, 5000, [&] { return CallTimes("ReceberRelogio").size() == 2; });
  // The stamp was set before the failure, so the next attempt still comes a full two seconds after
  // the first instead of on the next pass.
  EXPECT_THAT(CallTimes("ReceberRelogio"), ElementsAre(0, 2000));
}
