// The stored-ticket drain (counted and timed) and the off-line and collector texts.
#include "CallLines.h"
#include "ControllerFixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Each test gets one device and one simulated turnstile, both with number 1. The tests set the
// state by hand and call RunStep, so one call is one pass for this device and no loop is involved.
class DrainStepsTest : public ControllerFixture {
 protected:
  DrainStepsTest() : device(AddDevice(1)), turnstile(sim.AddTurnstile(1)) {}

  // Adds the bool of each comparison as 0 or 1. Fetches that failed are counted as well, which the
  // test of a silent device relies on.
  int Fetches() const {
    int count = 0;
    for (const SimCall& call : sim.Calls()) count += call.Function == "ColetarBilhete";
    return count;
  }

  TInnerObj& device;
  SimTurnstile& turnstile;
};

// The count step asks for the number of stored tickets and the collect step then lowers it by one
// per fetch. At zero the device goes back to the count step instead of ending, so tickets stored
// meanwhile would be seen.
TEST_F(DrainStepsTest, CountedDrainFetchesTheReportedTicketsOnePerPass) {
  device.CountedCollection = true;
  device.Attempts = 2;  // neither the fetches nor the reads touch it
  turnstile.StoredTickets = 3;
  device.State = stReadTicketCount;

  controller.RunStep(device);
  EXPECT_EQ(device.TicketsPending, 3);
  ASSERT_EQ(device.State, stCollectTickets);
  // With 3 reported, the passes leave 2, 1 and 0 pending. Only the last one changes the state.
  for (int pending : {2, 1, 0}) {
    controller.RunStep(device);
    EXPECT_EQ(device.TicketsPending, pending);
    EXPECT_EQ(device.State, pending > 0 ? stCollectTickets : stReadTicketCount);
  }
  // The second count finds 0 and this is what ends the drain.
  controller.RunStep(device);
  EXPECT_EQ(device.State, stSendOfflineMessages);
  EXPECT_EQ(device.Attempts, 2);
  EXPECT_EQ(CallNames(), (Lines{"ReceberQuantidadeBilhetes", "ColetarBilhete", "ColetarBilhete",
                                "ColetarBilhete", "ReceberQuantidadeBilhetes"}));
  EXPECT_EQ(turnstile.StoredTickets, 0);
}

// The collect step fetches before it looks at the pending number, so entering it with 0 still
// costs one fetch, and the count that follows puts the number right.
TEST_F(DrainStepsTest, CountedDrainEnteredWithNothingPendingFetchesOnceAndAsks) {
  struct Case {
    int32_t stored;
    int32_t pendingAfterFetch;
    int32_t reported;
    TDeviceState after;
  };
  // With 13 stored, the fetch succeeds and takes pending from 0 to -1, then the count reports the
  // 12 left and collecting goes on. With none stored, the failed fetch leaves pending at 0 and the
  // count ends the drain.
  for (const Case& c : {Case{0, 0, 0, stSendOfflineMessages}, Case{13, -1, 12, stCollectTickets}}) {
    SCOPED_TRACE(c.stored);
    sim.ClearCalls();
    device.CountedCollection = true;
    device.TicketsPending = 0;
    turnstile.StoredTickets = c.stored;
    device.State = stStartCollection;

    controller.RunStep(device);
    ASSERT_EQ(device.State, stCollectTickets);
    controller.RunStep(device);
    EXPECT_EQ(device.TicketsPending, c.pendingAfterFetch);
    EXPECT_EQ(device.State, stReadTicketCount);
    controller.RunStep(device);
    EXPECT_EQ(device.TicketsPending, c.reported);
    EXPECT_EQ(device.State, c.after);
    // Three steps ran but only two calls are expected, since stStartCollection only changes the
    // state.
    EXPECT_EQ(CallNames(), (Lines{"ColetarBilhete", "ReceberQuantidadeBilhetes"}));
  }
}

// The reported number is kept as it came, even -1, and anything below 1 ends the drain. OnlineMode
// then picks the next state: the off-line messages when set, the collector mode when not.
TEST_F(DrainStepsTest, ACountOfNoneOrBelowEndsTheDrainByTheDeviceMode) {
  struct Case {
    int32_t reported;
    bool online;
    TDeviceState after;
  };
  for (const Case& c : {Case{0, true, stSendOfflineMessages}, Case{-1, true, stSendOfflineMessages},
                        Case{-1, false, stSetCollectorMode}}) {
    SCOPED_TRACE(std::to_string(c.reported) + (c.online ? " on-line" : " off-line"));
    device.CountedCollection = true;
    device.OnlineMode = c.online;
    turnstile.StoredTickets = c.reported;
    device.State = stReadTicketCount;
    controller.RunStep(device);
    EXPECT_EQ(device.TicketsPending, c.reported);
    EXPECT_EQ(device.State, c.after);
  }
}

// A failed fetch leaves both the pending number and Attempts alone, so six failures in a row
// neither lose a ticket from the count nor lead to a reconnection.
TEST_F(DrainStepsTest, CountedDrainWaitsWithoutCountingForADeviceThatStopsAnswering) {
  device.CountedCollection = true;
  device.TicketsPending = 2;
  turnstile.StoredTickets = 5;
  turnstile.Up = false;
  device.State = stCollectTickets;
  for (int pass = 0; pass < 6; ++pass) controller.RunStep(device);
  EXPECT_EQ(device.State, stCollectTickets);
  EXPECT_EQ(device.TicketsPending, 2);
  EXPECT_EQ(device.Attempts, 0);
  EXPECT_EQ(Fetches(), 6);

  // Two good fetches take pending from 2 to 0 while 3 of the 5 tickets are still stored. The
  // device must therefore count again and not finish.
  turnstile.Up = true;
  controller.RunStep(device);
  controller.RunStep(device);
  EXPECT_EQ(device.TicketsPending, 0);
  EXPECT_EQ(device.State, stReadTicketCount);
}

// The timed window runs on its own clock so that it can start just before the tick counter
// wraps. Every call to the turnstile takes 5 ms, so 600 calls fit in the 3000 ms: the last
// one begins at 2995 ms, and at 3000 ms the window is over.
TEST(TimedCollectionTest, FetchesFor3000MillisecondsByTheTickCountAcrossAWrap) {
  struct Case {
    uint32_t startTick;
    int32_t stored;
    bool online;
  };
  // The second start wraps after 1001 ms, inside the window. The third is 3000 below the wrap, so
  // the window ends exactly at tick 0. Comparing the tick with a precomputed end would stop too
  // early in both, so the elapsed time has to be an unsigned difference.
  for (const Case& c : {Case{0, 3, true}, Case{0xFFFFFFFFu - 1000, 3, true},
                        Case{0xFFFFFFFFu - 2999, 0, false}}) {
    SCOPED_TRACE(c.startTick);
    FakeClock clock(46375.0, c.startTick);
    TurnstileSimulator sim(clock);
    NoDatabase database;
    TemporaryFolder logs;
    TController controller(sim, clock, logs.Path().string(), database);
    SimTurnstile& turnstile = sim.AddTurnstile(4);
    turnstile.StoredTickets = c.stored;
    turnstile.LatencyMs = 5;
    TInnerObj device;
    device.Number = 4;
    device.OnlineMode = c.online;
    // Values other than the defaults, so that a timed drain that wrote to either field would show
    // up in the last two checks.
    device.Attempts = 1;
    device.TicketsPending = 9;
    device.State = stCollectTickets;

    const uint32_t before = clock.TickCount();
    // A single step runs the whole window, unlike the counted drain with its one fetch per pass.
    // CountedCollection is left at its default here.
    controller.RunStep(device);
    EXPECT_EQ(static_cast<uint32_t>(clock.TickCount() - before), 3000u);

    int fetched = 0;
    for (const SimCall& call : sim.Calls()) {
      ASSERT_EQ(call.Function, "ColetarBilhete");
      // Result 0 means a ticket was fetched. Of the 600 calls, 3 succeed in the first two cases
      // and the other 597 find nothing, so an empty answer does not end the window.
      fetched += call.Result == 0;
    }
    EXPECT_EQ(sim.Calls().size(), 600u);
    EXPECT_EQ(fetched, c.stored);
    EXPECT_EQ(turnstile.StoredTickets, 0);
    EXPECT_EQ(device.State, c.online ? stSendOfflineMessages : stSetCollectorMode);
    EXPECT_EQ(device.Attempts, 1);
    EXPECT_EQ(device.TicketsPending, 9);
  }
}

// The entry and exit texts change places only when the device is inverted and its equipment is not
// 1. Inverted equipment 1 keeps the plain order, and so does whatever is not inverted.
TEST_F(DrainStepsTest, OfflineTextsArePlainOrSwappedByMountingAndEquipment) {
  const std::string entry = "\"ENTRADA LIBERADA.\"";
  const std::string exit = "\"SAIDA LIBERADA.\"";
  struct Case {
    bool inverted;
    int32_t equipment;
    bool swapped;
  };
  for (const Case& c : {Case{false, 1, false}, Case{false, 2, false}, Case{false, 8, false},
                        Case{true, 1, false}, Case{true, 2, true}, Case{true, 3, true},
                        Case{true, 8, true}}) {
    SCOPED_TRACE(std::to_string(c.equipment) + (c.inverted ? " inverted" : ""));
    sim.ClearCalls();
    device.Inverted = c.inverted;
    device.Equipment = c.equipment;
    // A successful send must bring this back to 0, so it starts from another value.
    device.Attempts = 2;
    device.State = stSendOfflineMessages;
    controller.RunStep(device);
    EXPECT_EQ(CallLines(sim),
              (Lines{"DefinirMensagemEntradaOffLine(1, " + (c.swapped ? exit : entry) + ") = 0",
                     "DefinirMensagemSaidaOffLine(1, " + (c.swapped ? entry : exit) + ") = 0",
                     "DefinirMensagemPadraoOffLine(1, \"OFF LINE \") = 0",
                     "EnviarMensagensOffLine(1) = 0"}));
    EXPECT_EQ(device.State, stSendClock);
    EXPECT_EQ(device.Attempts, 0);
  }
}

TEST_F(DrainStepsTest, CollectorModeStagesItsTextsAndChangeTimes) {
  device.OnlineMode = false;
  device.State = stSetCollectorMode;
  controller.RunStep(device);
  // The text with \xED is split in two literals because a hex escape takes every hex digit after
  // it, and the letters "da" would become part of the number.
  EXPECT_EQ(CallLines(sim), (Lines{"DefinirMensagemApresentacaoEntrada(1, \"Coletor Entrada\") = 0",
                                   "DefinirMensagemApresentacaoSaida(1, \"Coletor Sa\\xED" "da\") = 0",
                                   "InserirHorarioMudancaEntrada(14, 0, 1, 0, 16, 1) = 0",
                                   "InserirHorarioMudancaSaida(15, 0, 1, 0, 0, 2) = 0",
                                   "EnviarBufferEventosMudancaAuto(1) = 0"}));
  EXPECT_EQ(device.State, stSendClock);
}

}  // namespace
