// The device list, Start, Stop and the main loop, run over the simulator.
#include "ControllerFixture.h"

#include <gmock/gmock.h>

#include <stdexcept>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// "Function(device)@ms" for the per-device calls, "Function@ms" for the port calls.
std::vector<std::string> Timeline(const std::vector<SimCall>& Calls) {
  std::vector<std::string> lines;
  for (const SimCall& call : Calls) {
    std::string line = call.Function;
    // Port calls carry no device, so the optional is empty for them and must not be read.
    if (call.Device) line += "(" + std::to_string(*call.Device) + ")";
    lines.push_back(line + "@" + std::to_string(call.TimeMs));
  }
  return lines;
}

}  // namespace

// The tests run the real Start loop on the fake clock. Since Start returns only when the loop
// ends, each test has to arrange the end beforehand, by a Stop from a callback, a port that fails
// or an exception.
class MainLoopTest : public ControllerFixture {
 protected:
  // Stops the loop after the given number of passes.
  void StopAfterPasses(int Passes) {
    // The callback runs after each pass, also after the one in which Stop was called. Passes is
    // captured by value because the callback outlives this call. The comparison is for equality,
    // so a test that starts again must set passes_ back to 0.
    controller.OnBetweenPasses([this, Passes] {
      if (++passes_ == Passes) controller.Stop();
    });
  }

  // A device that pings and stays in stPing: one PingOnLine call per pass.
  TInnerObj& AddPingingDevice(int32_t Number) {
    sim.AddTurnstile(Number);
    TInnerObj& device = AddDevice(Number);
    device.State = stPing;
    // A good ping returns the device to ResumeState, so pointing it at stPing keeps the device
    // pinging.
    device.ResumeState = stPing;
    return device;
  }

  int passes_ = 0;
};

// The list order 3, 1, 2 differs from the numeric order, so a loop that sorted or looked up by
// number would fail here. Three devices in two passes give six steps and six pauses of 1 ms. The
// port is closed twice at the end, once by Stop and once when Start leaves the loop.
TEST_F(MainLoopTest, EveryPassStepsEachDeviceOnceInListOrderWithOneMillisecondAfterEach) {
  for (int32_t number : {3, 1, 2}) {
    sim.AddTurnstile(number);
    AddDevice(number);
  }
  StopAfterPasses(2);
  controller.Start("0001");

  // A step never runs the next state's step in the same pass: the firmware read comes
  // one pass after the connection.
  EXPECT_THAT(Timeline(sim.Calls()),
              ElementsAre("DefinirTipoConexao@0", "FecharPortaComunicacao@0",
                          "AbrirPortaComunicacao@0", "ReceberRelogio(3)@0", "ReceberRelogio(1)@1",
                          "ReceberRelogio(2)@2", "ReceberVersaoFirmware6xx(3)@3",
                          "ReceberVersaoFirmware6xx(1)@4", "ReceberVersaoFirmware6xx(2)@5",
                          "FecharPortaComunicacao@6", "FecharPortaComunicacao@6"));
  EXPECT_EQ(clock.SleptMilliseconds(), 6u);
  EXPECT_EQ(passes_, 2);
}

TEST_F(MainLoopTest, StopDuringAPassLetsTheRestOfThePassRunAndEndsTheLoopAfterIt) {
  for (int32_t number : {1, 2, 3}) AddPingingDevice(number);
  // Stop is called from inside the ping of device 2, in the middle of the pass. It closes the port
  // at 1 ms, device 3 still gets its step at 2 ms, and Start closes the port again at 3 ms.
  sim.OnCall([this](const SimCall& call) {
    if (call.Function == "PingOnLine" && call.Device == 2) controller.Stop();
  });
  // Only a limit, so that the test ends even if the Stop inside the pass had no effect.
  StopAfterPasses(100);
  controller.Start("0001");

  // Stop put device 3 back to stConnect before its step, so it connects.
  EXPECT_THAT(Timeline(sim.Calls()),
              ElementsAre("DefinirTipoConexao@0", "FecharPortaComunicacao@0",
                          "AbrirPortaComunicacao@0", "PingOnLine(1)@0", "PingOnLine(2)@1",
                          "FecharPortaComunicacao@1", "ReceberRelogio(3)@2",
                          "FecharPortaComunicacao@3"));
  EXPECT_EQ(passes_, 1);
  EXPECT_TRUE(controller.StopRequested());
}

TEST_F(MainLoopTest, StatesWithoutAStepAreSkippedButStillPaused) {
  // The cast lets the test use numbers that have no step, up to 255, the highest an uint8_t can
  // hold.
  for (uint8_t state : {18, 21, 25, 34, 255}) {
    SCOPED_TRACE(static_cast<int>(state));
    sim.ClearCalls();
    // Clears the devices of the round before. In the first round none of the numbers is in the
    // list, which RemoveDevice accepts.
    for (int32_t number : {1, 2, 3}) controller.RemoveDevice(number);
    passes_ = 0;
    const uint64_t sleptBefore = clock.SleptMilliseconds();

    AddPingingDevice(1);
    TInnerObj& skipped = AddDevice(2);
    skipped.State = static_cast<TDeviceState>(state);
    AddPingingDevice(3);
    StopAfterPasses(2);
    controller.Start("0001");

    std::vector<std::string> pings;
    for (const SimCall& call : sim.Calls()) {
      if (call.Device) pings.push_back(Timeline({call}).front());
    }
    // The clock runs on from round to round, so times are taken from the opening of the port, the
    // third call after the type and the close.
    const uint32_t opened = sim.Calls()[2].TimeMs;
    // Device 2 makes no call but still uses its millisecond: the pings come at 0 and 2 ms in the
    // first pass and at 3 and 5 ms in the second.
    EXPECT_THAT(pings, ElementsAre("PingOnLine(1)@" + std::to_string(opened),
                                   "PingOnLine(3)@" + std::to_string(opened + 2),
                                   "PingOnLine(1)@" + std::to_string(opened + 3),
                                   "PingOnLine(3)@" + std::to_string(opened + 5)));
    EXPECT_EQ(clock.SleptMilliseconds() - sleptBefore, 6u);
  }
}

// Only the first device decides the connection type and the port. The other two are given
// different values to show that they have no influence.
TEST_F(MainLoopTest, StartLogsAndOpensThePortOfTheFirstDeviceBeforeAnyStep) {
  TInnerObj& first = AddDevice(1);
  first.ConnectionType = 2;
  first.Port = 3571;
  AddDevice(2).Port = 9999;
  AddDevice(3).ConnectionType = 1;
  StopAfterPasses(1);
  controller.Start("0042");

  EXPECT_EQ(controller.BranchCode(), "0042");
  const std::vector<std::string> messages = LogMessages();
  ASSERT_GE(messages.size(), 5u);
  // Only the first five lines are compared, because the steps that follow write lines of their
  // own.
  EXPECT_THAT(std::vector<std::string>(messages.begin(), messages.begin() + 5),
              ElementsAre("Iniciar maquina online", "Definir conexao 2", "Abrir porta retorno: 0",
                          "Maquina Estados, numero equipamentos: 3", "Inner: 1 Conectar"));
  const std::vector<SimCall>& calls = sim.Calls();
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[0].Function, "DefinirTipoConexao");
  EXPECT_EQ(calls[0].Arguments, std::vector<SimArgument>{int64_t{2}});
  // The port is closed before it is opened, even at the first start.
  EXPECT_EQ(calls[1].Function, "FecharPortaComunicacao");
  EXPECT_EQ(calls[2].Function, "AbrirPortaComunicacao");
  EXPECT_EQ(calls[2].Arguments, std::vector<SimArgument>{int64_t{3571}});
  EXPECT_EQ(calls[3].Function, "ReceberRelogio");
}

TEST_F(MainLoopTest, APortThatDoesNotOpenEndsStartAtOnce) {
  TInnerObj& device = AddDevice(1);
  // Sets the stop flag before Start. It is still set afterwards, which shows that Start clears it
  // only once the port is open. The close made by this Stop is then dropped from the call list.
  controller.Stop();
  sim.ClearCalls();
  // Device 0 stands for a port call. The last two arguments are how many calls fail and the result
  // they return, and that result appears in the log line.
  sim.FailNext("AbrirPortaComunicacao", 0, 1, 1);
  controller.Start("0001");

  EXPECT_THAT(LogMessages(), ElementsAre("Iniciar maquina online", "Definir conexao 2",
                                         "Abrir porta retorno: 1"));
  EXPECT_THAT(CallNames(), ElementsAre("DefinirTipoConexao", "FecharPortaComunicacao",
                                       "AbrirPortaComunicacao"));
  EXPECT_TRUE(controller.StopRequested());
  EXPECT_EQ(device.State, stConnect);
}

// Start reads the first device for its connection type without checking the list. The branch code
// and the first log line are set before that, so they remain, and no port call has been made.
TEST_F(MainLoopTest, StartWithAnEmptyListFailsWithTheListIndexError) {
  try {
    controller.Start("0001");
    FAIL() << "Start returned";
  } catch (const std::out_of_range& error) {
    EXPECT_STREQ(error.what(), "List index out of bounds (0)");
  }
  EXPECT_EQ(controller.BranchCode(), "0001");
  EXPECT_THAT(LogMessages(), ElementsAre("Iniciar maquina online"));
  EXPECT_TRUE(sim.Calls().empty());
}

// Stop rewrites only the state. Attempts and the time of the last activity survive it, and the
// only call it makes is the closing of the port, none to a device.
TEST_F(MainLoopTest, StopPutsEveryDeviceBackToConnectAndKeepsTheRest) {
  TInnerObj& polling = AddDevice(1);
  polling.State = stPollOnline;
  polling.Attempts = 3;
  polling.LastActivity = 46000.5;
  TInnerObj& reconnecting = AddDevice(2);
  reconnecting.State = stReconnect;
  controller.Stop();

  EXPECT_THAT(CallNames(), ElementsAre("FecharPortaComunicacao"));
  EXPECT_TRUE(controller.StopRequested());
  EXPECT_EQ(polling.State, stConnect);
  EXPECT_EQ(reconnecting.State, stConnect);
  EXPECT_EQ(polling.Attempts, 3);
  EXPECT_EQ(polling.LastActivity, 46000.5);
}

TEST_F(MainLoopTest, TheListRefusesASecondDeviceOfANumberAndRemovesTheFirstOfIt) {
  TInnerObj& first = AddDevice(5);
  AddDevice(6);
  auto second = std::make_unique<TInnerObj>();
  second->Number = 5;
  // Kept for the comparison only, as the unique_ptr is empty after the move. The refused device
  // comes back to the caller, who owns it again, and here it is destroyed at the end of that
  // statement, so the pointer must not be followed later.
  TInnerObj* refused = second.get();
  EXPECT_EQ(controller.AddDevice(std::move(second)).get(), refused);  // handed back
  ASSERT_EQ(controller.Devices().size(), 2u);
  EXPECT_EQ(controller.Devices()[0].get(), &first);

  // Removing a number that is not in the list changes nothing.
  controller.RemoveDevice(7);
  EXPECT_EQ(controller.Devices().size(), 2u);
  EXPECT_TRUE(controller.HasDevice(5));
  controller.RemoveDevice(5);
  EXPECT_FALSE(controller.HasDevice(5));
  ASSERT_EQ(controller.Devices().size(), 1u);
  EXPECT_EQ(controller.Devices()[0]->Number, 6);
}

// A step with a handler of its own sends the device back to stConnect; any other
// exception ends the loop with the port open and every state as it was.
TEST_F(MainLoopTest, AnExceptionInAStepWithoutAHandlerEndsTheLoop) {
  sim.AddTurnstile(1);
  TInnerObj& device = AddDevice(1);
  device.State = stReadFirmware;
  TInnerObj& other = AddPingingDevice(2);
  // The exception leaves through the simulated call, as a fault in the turnstile library would. It
  // passes through RunStep and Start, so no closing call is recorded and the callback between
  // passes does not run.
  sim.OnCall([](const SimCall& call) {
    if (call.Function == "ReceberVersaoFirmware6xx") throw std::runtime_error("device fault");
  });
  StopAfterPasses(100);

  EXPECT_THROW(controller.Start("0001"), std::runtime_error);
  EXPECT_FALSE(controller.StopRequested());
  EXPECT_EQ(device.State, stReadFirmware);
  EXPECT_EQ(passes_, 0);
  EXPECT_THAT(CallNames(), ElementsAre("DefinirTipoConexao", "FecharPortaComunicacao",
                                       "AbrirPortaComunicacao", "ReceberVersaoFirmware6xx"));
  // Its turn in the pass had not come yet.
  EXPECT_EQ(other.State, stPing);
}

TEST_F(MainLoopTest, StepsWithAHandlerSendTheDeviceBackToConnect) {
  struct Case {
    TDeviceState State;
    const char* Function;
  };
  const Case cases[] = {{stConnect, "ReceberRelogio"},
                        {stPing, "PingOnLine"},
                        {stReconnect, "ReceberRelogio"}};
  sim.AddTurnstile(1);
  TInnerObj& device = AddDevice(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Function);
    device.State = c.State;
    device.Attempts = 2;
    // The clock counts in days, so this is 30 seconds ago. That lets the reconnect step make its
    // attempt in this one call, which the case needs for the exception to be thrown.
    device.LastConnectAttempt = clock.Now() - 30.0 / 86400;
    device.LastActivity = 0;
    // The callback keeps a reference to c, which is an element of the array and so stays valid
    // while the step runs.
    sim.OnCall([&c](const SimCall& call) {
      if (call.Function == c.Function) throw std::runtime_error("device fault");
    });
    controller.RunStep(device);
    EXPECT_EQ(device.State, stConnect);
    // An exception is not counted as a failed attempt.
    EXPECT_EQ(device.Attempts, 2);
    EXPECT_EQ(device.LastActivity, 0);  // a ping that threw sets no activity
  }
}
