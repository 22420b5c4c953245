/*
 * Drives the steps around a refused card and the card urn against simulated turnstiles and a fake
 * clock. Most tests put a device into a state, call one step of access directly, and then compare
 * the new state, the calls the turnstile received and the log. The urn path goes from the deposit
 * text to monitoring, and from there to release or to a held message; a refusal shows its text and
 * then holds it. One test lets the main loop run through a whole minute of waiting.
 */
#include "AccessFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using UrnSteps = AccessFixture;

// Compared character by character inside the recorded call, so each blank counts.
const std::string kBlockText = "  PROCURE O         CAIXA";

TEST_F(UrnSteps, TheDepositTextSwitchesRelay2AndTheFourthFailureReconnects) {
  TInnerObj& device = AddAccessDevice(5, 8, 2);
  device.State = stUrnMessage;
  device.Attempts = 2;
  // A value the clock would not give, so a step that wrote the time here would show up. Attempts
  // starts at 2 for a similar reason: success has to reset it.
  device.LastActivity = 1;
  access.DoUrnMessage(device);
  EXPECT_EQ(DeviceCalls(5), (std::vector<std::string>{
                                "EnviarMensagemPadraoOnLine(5, 0, \" DEPOSITE O        CARTAO\")",
                                "AcionarRele2(5)"}));
  EXPECT_EQ(device.State, stMonitorUrn);
  EXPECT_EQ(device.Attempts, 0);
  EXPECT_EQ(device.LastActivity, 1);
  EXPECT_EQ(LogMessages(), std::vector<std::string>{"Inner: 5 mensagem urna..."});

  access.RemoveDevice(5);
  TInnerObj& failing = AddAccessDevice(6, 8, 2);
  failing.State = stUrnMessage;
  // Three failures leave the device in stUrnMessage and the fourth sends it to stReconnect. The
  // relay is switched after an accepted text, so it stays off here.
  sim.FailNext("EnviarMensagemPadraoOnLine", 6, 4);
  for (int pass = 0; pass < 3; ++pass) access.DoUrnMessage(failing);
  EXPECT_EQ(failing.State, stUrnMessage);
  access.DoUrnMessage(failing);
  EXPECT_EQ(failing.State, stReconnect);
  EXPECT_FALSE(sim.Turnstile(6)->Relay2);
  // One line from the first device and four from this one: a failed attempt is logged as well.
  EXPECT_EQ(LogMessages().size(), 5u);  // the line on every attempt
}

// Origin 7 releases, while 5 and 20 go straight to the held message without passing through
// stAccessDenied. Other origins leave the device monitoring.
TEST_F(UrnSteps, TheUrnReportDecides) {
  struct Case {
    uint8_t Origin;
    TDeviceState Expected;
    std::vector<std::string> Calls;  // after the poll
  };
  const std::vector<Case> cases = {
      {7, stRelease, {}},
      {5, stHoldMessage, {"EnviarMensagemPadraoOnLine(5, 0, \"     ACESSO          NEGADO\")"}},
      {20, stHoldMessage,
       {"AcionarBipLongo(5)", "EnviarMensagemPadraoOnLine(5, 0, \"   URNA CHEIA    ESVAZIAR URNA\")"}},
      {1, stMonitorUrn, {}},
      {12, stMonitorUrn, {}},
  };
  TInnerObj& device = AddAccessDevice(5, 8, 2);
  for (const Case& c : cases) {
    // Without this the lines of earlier cases would pile up, and the check for exactly two lines
    // would fail from the second case on.
    std::filesystem::remove(logs.Path() / "LogController1912.txt");
    device.State = stUrnMessage;
    // Entering through the deposit text makes each case a new wait, so the monitoring line is
    // logged again.
    access.DoUrnMessage(device);
    sim.QueueEvent(5, 0, c.Origin, "998877");
    device.MessageShownAt = 0;
    device.PendingExit = true;
    // One more than the calls so far, which leaves out the poll that DoMonitorUrn makes first.
    const std::size_t from = sim.Calls().size() + 1;
    access.DoMonitorUrn(device);
    EXPECT_EQ(device.State, c.Expected) << int(c.Origin);
    EXPECT_EQ(DeviceCalls(5, from), c.Calls) << int(c.Origin);
    // Zeroed above, so a start time appears just for the cases that show a message and have to
    // hold it.
    EXPECT_EQ(device.MessageShownAt, c.Expected == stHoldMessage ? clock.Now() : 0);
    EXPECT_TRUE(device.PendingExit);  // the release spends it
    EXPECT_EQ(device.LastActivity, kStart);  // the urn's silence runs from before the urn
    EXPECT_EQ(LogMessages(), (std::vector<std::string>{"Inner: 5 mensagem urna...",
                                                       "Inner: 5 monitora urna..."}));
  }
}

TEST_F(UrnSteps, AWaitOfAMinuteLogsOnceAtItsStartAndOnceAfterEachPing) {
  TInnerObj& device = AddAccessDevice(5, 8, 2);
  device.State = stUrnMessage;
  sim.QueueEvent(5, 60000, 7);  // the card is deposited a minute later
  int passes = 0;
  access.OnBetweenPasses([&] {
    ++passes;
    // Checked between passes, so the loop stops before the release step runs. The limit on passes
    // ends the test if the deposit is never noticed.
    if (device.State == stRelease || passes > 100000) access.Stop();
  });
  access.Start("0001");
  ASSERT_EQ(device.State, stConnect);  // the stop after the card was taken

  std::vector<std::string> lines = LogMessages();
  lines.erase(lines.begin(), lines.begin() + 4);  // Start's lines
  const std::vector<std::string> calls = CallNames();
  const auto pings = static_cast<std::size_t>(std::count(calls.begin(), calls.end(), "PingOnLine"));
  // 60 s at one ping per 3 s gives 20, and the last would fall at about the moment of the deposit,
  // hence 19 as the lower bound.
  EXPECT_GE(pings, 19u);  // every 3 seconds of silence
  // Built from the number of pings counted, so the test fixes the pattern of the lines rather than
  // an exact count. A monitoring line repeated between two pings would break the comparison.
  std::vector<std::string> expected = {"Inner: 5 mensagem urna...", "Inner: 5 monitora urna..."};
  for (std::size_t ping = 0; ping < pings; ++ping) {
    expected.push_back("Inner: 5 ping online...");
    expected.push_back("Inner: 5 monitora urna...");
  }
  EXPECT_EQ(lines, expected);
  EXPECT_GT(passes, 50000);  // the old line a pass would have written one for each
}

TEST_F(UrnSteps, ARefusalShowsTheBlockTextBeepsAndLightsTheLed) {
  TInnerObj& device = AddAccessDevice(5);
  device.State = stAccessDenied;
  device.Attempts = 0;
  sim.FailNext("EnviarMensagemPadraoOnLine", 5, 4);
  // Four failed texts are tolerated, one more than in the urn step. Beep and LED wait until the
  // text has been accepted, so neither is on yet.
  for (int pass = 0; pass < 4; ++pass) access.DoAccessDenied(device);
  EXPECT_EQ(device.State, stAccessDenied);
  EXPECT_EQ(device.Attempts, 4);
  EXPECT_EQ(sim.Turnstile(5)->LongBeeps, 0);
  EXPECT_FALSE(sim.Turnstile(5)->RedLed);

  // Taken after the four failures, so the list below holds the calls of the successful attempt
  // alone.
  const std::size_t from = sim.Calls().size();
  access.DoAccessDenied(device);
  EXPECT_EQ(DeviceCalls(5, from),
            (std::vector<std::string>{"EnviarMensagemPadraoOnLine(5, 0, \"" + kBlockText + "\")",
                                      "AcionarBipLongo(5)", "LigarLedVermelho(5)"}));
  EXPECT_EQ(device.State, stHoldMessage);
  EXPECT_EQ(device.Attempts, 0);
  // The hold is measured from this moment.
  EXPECT_EQ(device.MessageShownAt, clock.Now());
  EXPECT_TRUE(LogMessages().empty());
}

// The counter is left at 5 on the way to stReconnect; success is what sets it back to zero.
TEST_F(UrnSteps, TheFifthFailedRefusalReconnects) {
  TInnerObj& device = AddAccessDevice(5);
  device.State = stAccessDenied;
  sim.FailNext("EnviarMensagemPadraoOnLine", 5, 5);
  for (int pass = 0; pass < 5; ++pass) access.DoAccessDenied(device);
  EXPECT_EQ(device.State, stReconnect);
  EXPECT_EQ(device.Attempts, 5);
}

TEST_F(UrnSteps, TheHoldLastsTwoSecondsThenSwitchesTheLedOff) {
  TInnerObj& device = AddAccessDevice(5);
  device.State = stAccessDenied;
  // The refusal step itself lights the LED and stamps MessageShownAt, so the hold starts from the
  // state it has in use.
  access.DoAccessDenied(device);
  ASSERT_EQ(device.State, stHoldMessage);
  // 19 steps of 100 ms make 1900 ms, still within the hold. The next one reaches exactly 2000 ms
  // and ends it, so the limit itself counts as elapsed.
  for (int pass = 0; pass < 19; ++pass) {
    clock.Advance(100);
    access.DoHoldMessage(device);
  }
  EXPECT_EQ(device.State, stHoldMessage);
  EXPECT_TRUE(sim.Turnstile(5)->RedLed);
  clock.Advance(100);
  access.DoHoldMessage(device);
  EXPECT_EQ(device.State, stShowDefaultMessage);
  EXPECT_FALSE(sim.Turnstile(5)->RedLed);
  EXPECT_EQ(CallNames().back(), "DesligarLedVermelho");
}

}  // namespace
