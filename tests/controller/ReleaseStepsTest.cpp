/*
 * Checks what follows a granted access: releasing the turnstile, waiting for the turn, asking for
 * the direction, and switching the relays. Most tests set a device's state, flags and attempts by
 * hand, call one step of the controller directly, and compare the recorded calls, the log and the
 * new state. The direction travels from the validation or the key to the release in four pending
 * flags, and the QR code waits in LastQrCode until the turn, when it is marked in the database.
 * Calls and log lines pile up over a test, so loops remember a start index or delete the log.
 */
#include "AccessFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ReleaseSteps = AccessFixture;

// The text begins after sixteen spaces. In the next constant "PODE PASSAR" starts at the same
// position, so the spaces are part of what is compared and must not be trimmed.
const std::string kEntryText = std::string(16, ' ') + "ENTRADA LIBERADA";
const std::string kReleaseText = "  BEM-VINDO!    PODE PASSAR";

// The order of the four values is the order in which the release step looks at the flags. The
// tables below depend on it.
std::vector<bool> Flags(const TInnerObj& Device) {
  return {Device.PendingEntry, Device.PendingEntryInverted, Device.PendingExit,
          Device.PendingExitInverted};
}

// Expects four values in the order that the function above returns.
void SetFlags(TInnerObj& Device, const std::vector<bool>& Flags) {
  Device.PendingEntry = Flags[0];
  Device.PendingEntryInverted = Flags[1];
  Device.PendingExit = Flags[2];
  Device.PendingExitInverted = Flags[3];
}

// The flags are tried in a fixed order: entry, entry inverted, exit, exit inverted. With all four
// set, only the entry is released and cleared and the other three stay. With none set, the
// turnstile is released both ways. Only the two entry flags bring the entry text.
TEST_F(ReleaseSteps, TheFirstPendingFlagDecidesAndOnlyItIsCleared) {
  struct Case {
    std::vector<bool> Before;
    std::string Text;
    std::string Release;
    std::vector<bool> After;
  };
  const std::vector<Case> cases = {
      {{true, true, true, true}, kEntryText, "LiberarCatracaEntrada", {false, true, true, true}},
      {{false, true, true, true}, kEntryText, "LiberarCatracaEntradaInvertida", {false, false, true, true}},
      {{true, false, true, false}, kEntryText, "LiberarCatracaEntrada", {false, false, true, false}},
      {{false, false, true, true}, kReleaseText, "LiberarCatracaSaida", {false, false, false, true}},
      {{false, false, false, true}, kReleaseText, "LiberarCatracaSaidaInvertida", {false, false, false, false}},
      {{false, false, false, false}, kReleaseText, "LiberarCatracaDoisSentidos", {false, false, false, false}},
  };
  TInnerObj& device = AddAccessDevice(5);
  for (const Case& c : cases) {
    std::filesystem::remove(logs.Path() / "LogController1912.txt");
    // The call list keeps growing in this loop, so the comparison starts from its present length.
    const std::size_t from = sim.Calls().size();
    SetFlags(device, c.Before);
    device.State = stRelease;
    // A successful release must set the attempts to 0 and the last activity to now, so both start
    // from other values.
    device.Attempts = 2;
    device.LastActivity = 0;
    access.DoRelease(device);
    EXPECT_EQ(DeviceCalls(5, from),
              (std::vector<std::string>{"EnviarMensagemPadraoOnLine(5, 0, \"" + c.Text + "\")",
                                        c.Release + "(5)", "AcionarBipCurto(5)"}));
    // The log writes the name of the release in both ways with a small d, unlike the function
    // itself.
    const std::string logName =
        c.Release == "LiberarCatracaDoisSentidos" ? "LiberarCatracadoisSentidos" : c.Release;
    EXPECT_EQ(LogMessages(), (std::vector<std::string>{"Inner: 5 Liberar giro da catraca...",
                                                       "Inner: 5 " + logName + " ret: 0"}));
    EXPECT_EQ(Flags(device), c.After) << c.Release;
    EXPECT_EQ(device.State, stWaitTurn);
    EXPECT_EQ(device.Attempts, 0);
    EXPECT_EQ(device.LastActivity, clock.Now());
  }
}

// The flag is cleared even when its release fails, so the next try goes on to the following flag
// or, as here, to both ways. The exit failure makes 1 attempt and three more failures make 4, at
// which the device reconnects.
TEST_F(ReleaseSteps, AFailedReleaseTriesTheNextFlagAndTheFourthFailureReconnects) {
  TInnerObj& device = AddAccessDevice(5);
  device.PendingExit = true;
  device.State = stRelease;
  // One call fails with result 9, which the log must show. Further down no result is given and the
  // log shows 1.
  sim.FailNext("LiberarCatracaSaida", 5, 1, 9);
  access.DoRelease(device);
  EXPECT_EQ(LogMessages().back(), "Inner: 5 LiberarCatracaSaida ret: 9");
  EXPECT_EQ(device.State, stRelease);
  EXPECT_EQ(device.Attempts, 1);
  // The beep follows only a release that worked.
  EXPECT_EQ(sim.Turnstile(5)->ShortBeeps, 0);

  // The exit flag is spent: the next attempt releases both ways.
  sim.FailNext("LiberarCatracaDoisSentidos", 5, 3);
  for (int pass = 0; pass < 3; ++pass) access.DoRelease(device);
  EXPECT_EQ(device.State, stReconnect);
  EXPECT_EQ(device.Attempts, 4);
  EXPECT_EQ(sim.Turnstile(5)->Releases.size(), 0u);
  EXPECT_EQ(LogMessages().back(), "Inner: 5 LiberarCatracadoisSentidos ret: 1");
}

TEST_F(ReleaseSteps, TheTurnMarksTheQrCodeUnlessNobodyTurned) {
  struct Case {
    int32_t ReaderType;
    uint8_t Origin;
    bool Marked;
  };
  // The mark needs both reader type 7 and an origin other than 5. Type 7 with origin 3 is marked
  // like origin 1, while type 6 is not marked even after a real turn.
  const std::vector<Case> cases = {{7, 1, true}, {7, 5, false}, {7, 3, true}, {6, 1, false},
                                   {2, 5, false}};
  for (const Case& c : cases) {
    // A new device for each case, because the reader type is given when it is added.
    access.RemoveDevice(5);
    std::filesystem::remove(logs.Path() / "LogController1912.txt");
    sales.statements.clear();
    TInnerObj& device = AddAccessDevice(5, 2, c.ReaderType);
    device.LastQrCode = "1230000004567089";
    device.State = stWaitTurn;
    access.DoWaitTurn(device);  // nothing yet: keeps waiting
    EXPECT_EQ(device.State, stWaitTurn);
    // The earlier poll found no event and changed nothing. Now there is one, and the same step
    // ends the wait.
    sim.QueueEvent(5, 0, c.Origin);
    access.DoWaitTurn(device);
    EXPECT_EQ(device.State, stShowDefaultMessage);
    EXPECT_EQ(device.LastActivity, kStart);
    EXPECT_EQ(device.OnlineData->Origin, 0);  // the turn is polled into a record of its own
    EXPECT_EQ(LogMessages(), (std::vector<std::string>{
                                 "Inner: 5 Giro OK", "Inner: 5 Retorno: " + std::to_string(c.Origin)}));
    ASSERT_EQ(sales.statements.size(), c.Marked ? 1u : 0u) << c.ReaderType << " " << int(c.Origin);
    if (c.Marked) {
      EXPECT_EQ(sales.statements[0].Sql.rfind("UPDATE ITEMVENDA SET IDUTILQRCODEIT = 'S'", 0), 0u);
      // The code is cut into 123, 0000004567 and 089. The second value is the branch, empty here
      // because no branch was started.
      EXPECT_EQ(Values(sales.statements[0].Parameters),
                (std::vector<std::string>{"123", "", "0000004567", "089"}));
    }
  }
}

// The person has already passed when the update fails, so the error is logged and the device still
// goes on to the default message.
TEST_F(ReleaseSteps, AFailedUsedMarkIsLoggedWithDeviceCodeAndErrorAndTheDeviceGoesOn) {
  TInnerObj& device = AddAccessDevice(5, 2, 7);
  device.LastQrCode = "1230000004567089";
  device.State = stWaitTurn;
  sales.CommandsFail = true;
  sim.QueueEvent(5, 0, 1);
  access.DoWaitTurn(device);
  EXPECT_EQ(device.State, stShowDefaultMessage);
  EXPECT_EQ(LogMessages().back(),
            "Inner: 5 Erro ao marcar QR Code 1230000004567089 como utilizado: update refused  by "
            "the server");

  // A code read with a line break in it still gives one line.
  device.LastQrCode = "123000\r\n0004567089";
  device.State = stWaitTurn;
  sim.QueueEvent(5, 0, 1);
  access.DoWaitTurn(device);
  const std::vector<std::string> lines = LogMessages();
  // Each of the two turns writes three lines: the turn, its origin and the error. A raw line break
  // in the code would add another.
  ASSERT_EQ(lines.size(), 6u);
  // The \r and the \n each become a space, which gives the two spaces inside the code.
  EXPECT_EQ(lines.back(),
            "Inner: 5 Erro ao marcar QR Code 123000  0004567089 como utilizado: update refused  by "
            "the server");
}

// The steps of the two devices are interleaved on purpose. If the direction or the code were kept
// in the controller and not in the device, the second validation would overwrite what the first
// turnstile still needs.
TEST_F(ReleaseSteps, TwoTurnstilesKeepTheirOwnDirectionAndQrCode) {
  sales.Answer = [](const std::string&, const QueryParameters&) {
    return std::vector<DatabaseRow>{QrRow("N", Today())};
  };
  TInnerObj& first = AddAccessDevice(5, 2, 7);   // entry
  TInnerObj& second = AddAccessDevice(6, 3, 7);  // exit
  SetEvent(first, "1230000000001001");
  SetEvent(second, "1230000000002001");
  first.State = second.State = stValidateAccess;
  access.DoValidateAccess(first);
  access.DoValidateAccess(second);  // before the first one has turned
  access.DoRelease(first);
  access.DoRelease(second);
  EXPECT_EQ(sim.Turnstile(5)->Releases, std::vector<std::string>{"LiberarCatracaEntrada"});
  EXPECT_EQ(sim.Turnstile(6)->Releases, std::vector<std::string>{"LiberarCatracaSaida"});

  // Drops the queries of the validations, so that the two statements counted below are the two
  // marks.
  sales.statements.clear();
  sim.QueueEvent(5, 0, 1);
  access.DoWaitTurn(first);
  sim.QueueEvent(6, 0, 1);
  access.DoWaitTurn(second);
  ASSERT_EQ(sales.statements.size(), 2u);
  // Index 2 is the ten-digit part, the one in which the two codes differ.
  EXPECT_EQ(Values(sales.statements[0].Parameters)[2], "0000000001");
  EXPECT_EQ(Values(sales.statements[1].Parameters)[2], "0000000002");
}

TEST_F(ReleaseSteps, TheDirectionQuestionShowsItselfAndListensToTheKeypad) {
  TInnerObj& device = AddAccessDevice(5, 1, 2);
  device.State = stAskDirection;
  // Two failures and a success take three passes. Each pass sends the question again before it
  // sets the keypad, which makes the six calls below, the last two from the pass that worked.
  sim.FailNext("EnviarFormasEntradasOnLine", 5, 2);
  for (int pass = 0; pass < 3; ++pass) access.DoAskDirection(device);
  EXPECT_EQ(device.State, stWaitDirectionKey);
  EXPECT_TRUE(device.DirectionAsked);
  EXPECT_EQ(device.Attempts, 2);  // kept: two failed releases in a row now reconnect
  const std::vector<std::string> calls = DeviceCalls(5);
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[4], "EnviarMensagemPadraoOnLine(5, 0, \"ENTRADA OU SAIDA?\")");
  EXPECT_EQ(calls[5], "EnviarFormasEntradasOnLine(5, 0, 0, 1, 10, 32)");
  EXPECT_TRUE(LogMessages().empty());
}

// B and C choose entry and exit, and an inverted device gets the inverted flag for the same key.
// The # key sets no flag, so the release step will open both ways. With * or A the question is
// given up without a beep, and another key or a card leaves the device waiting.
TEST_F(ReleaseSteps, DirectionKeys) {
  struct Case {
    char Key;  // 0 for a card
    bool Inverted;
    TDeviceState Expected;
    std::vector<bool> Flags;
    std::vector<std::string> Calls;  // after the poll
    // Only * sets the attempts back to 0; the other inputs keep the 2.
    int Attempts;
  };
  const std::string beep = "AcionarBipCurto(5)";
  const std::vector<Case> cases = {
      {'B', false, stRelease, {true, false, false, false}, {beep}, 2},
      {'B', true, stRelease, {false, true, false, false}, {beep}, 2},
      {'C', false, stRelease, {false, false, true, false}, {beep}, 2},
      {'C', true, stRelease, {false, false, false, true}, {beep}, 2},
      {'#', false, stRelease, {false, false, false, false},
       {beep, "EnviarMensagemPadraoOnLine(5, 0, \"LIBERAdo doIS   SENTIdoS\")"}, 2},
      {'*', false, stSetOnlineEntries, {false, false, false, false}, {}, 0},
      {'A', false, stSetOnlineEntries, {false, false, false, false}, {}, 2},
      {'1', false, stWaitDirectionKey, {false, false, false, false}, {}, 2},
      {0, false, stWaitDirectionKey, {false, false, false, false}, {}, 2},
  };
  TInnerObj& device = AddAccessDevice(5, 1, 2);
  for (const Case& c : cases) {
    if (c.Key) sim.QueueKey(5, 0, c.Key);
    else sim.QueueCard(5, 0, "123456");
    // One device serves all the cases, so whatever the step may change is set again each time.
    device.State = stWaitDirectionKey;
    device.DirectionAsked = true;
    device.Inverted = c.Inverted;
    device.Attempts = 2;
    SetFlags(device, {false, false, false, false});
    // The poll is the first call of the step, and the one added here skips it.
    const std::size_t from = sim.Calls().size() + 1;  // after the poll
    access.DoWaitDirectionKey(device);
    EXPECT_EQ(device.State, c.Expected) << c.Key;
    // Cleared after any input, even one that leaves the device waiting.
    EXPECT_FALSE(device.DirectionAsked) << c.Key;
    EXPECT_EQ(Flags(device), c.Flags) << c.Key;
    EXPECT_EQ(DeviceCalls(5, from), c.Calls) << c.Key;
    EXPECT_EQ(device.Attempts, c.Attempts) << c.Key;
    EXPECT_EQ(device.LastActivity, kStart) << c.Key;  // a key is no activity of its own
  }
}

// Both collector states do the same things and differ only in the relay. The beep comes before the
// relay and the text last.
TEST_F(ReleaseSteps, TheCollectorSwitchesARelayAndHoldsItsText) {
  for (const auto& [state, relay] : std::vector<std::pair<TDeviceState, std::string>>{
           {stCollectorRelease, "AcionarRele1"}, {stCollectorRelease2, "AcionarRele2"}}) {
    access.RemoveDevice(5);
    TInnerObj& device = AddAccessDevice(5, 0);
    device.State = state;
    device.Attempts = 3;
    // The result of the relay call is ignored: despite the failure the light, the text and the
    // change of state follow.
    sim.FailNext(relay, 5, 1);  // not examined
    const std::size_t from = sim.Calls().size();
    access.RunStep(device);
    EXPECT_EQ(DeviceCalls(5, from),
              (std::vector<std::string>{"AcionarBipCurto(5)", relay + "(5)", "LigarBackLite(5)",
                                        "EnviarMensagemPadraoOnLine(5, 0, \"Acesso Liberado!!\")"}));
    EXPECT_EQ(device.State, stHoldMessage);
    EXPECT_EQ(device.Attempts, 0);
    // The time from which the text is held.
    EXPECT_EQ(device.MessageShownAt, clock.Now());
  }
  EXPECT_TRUE(sales.statements.empty());
}

// The origin of the event in the device's record chooses the relay: 3 gives the second and 1 the
// first. The step polls nothing, so the record must still be that of the access.
TEST_F(ReleaseSteps, RelayOffSwitchesTheRelayOfTheLastEvent) {
  struct Case {
    uint8_t Origin;
    uint32_t SinceConnect;  // ms
    std::vector<std::string> Calls;
    TDeviceState Expected;
  };
  // At 1999 ms after the last connection attempt the relay is still switched off. At 2000 ms the
  // step makes no call and the device stays in stRelayOff.
  const std::vector<Case> cases = {{3, 1000, {"DesabilitarRele2(5)"}, stSetOnlineEntries},
                                   {1, 1999, {"DesabilitarRele1(5)"}, stSetOnlineEntries},
                                   {3, 2000, {}, stRelayOff}};
  TInnerObj& device = AddAccessDevice(5);
  for (const Case& c : cases) {
    SetEvent(device, "", c.Origin);
    device.State = stRelayOff;
    // Set before the clock moves, so that the advance is exactly the time the step measures.
    device.LastConnectAttempt = clock.Now();
    clock.Advance(c.SinceConnect);
    const std::size_t from = sim.Calls().size();
    access.DoRelayOff(device);
    EXPECT_EQ(DeviceCalls(5, from), c.Calls) << int(c.Origin);
    EXPECT_EQ(device.State, c.Expected);
  }
}

}  // namespace
