// A scenario file run through the whole controller on the fake clock: turnstile 1 answers
// from the start, turnstile 2 is down until 37 s after the port opened. The trace and the
// log of connection, identification, ping and reconnection are checked line by line.
#include "AccessFixture.h"

#include "platform/time/LocalFormats.h"
#include "sim/Scenario.h"

#include <gmock/gmock.h>

#include <sstream>

using ::testing::AnyOf;
using ::testing::Each;
using ::testing::ElementsAre;

namespace {

// Turnstile 2 takes 20 ms for every call, so the timed drain that follows its reconnection
// (it was never identified) lets the fake clock run.
constexpr const char* kScenario = R"(# two turnstiles of one cash register
device 1 tickets 2 turn 800 origin 1   # answers from the start
device 2 latency 20
at 0 down 2                            # silent ...
at 37000 up 2                          # ... until the fourth burst
at 20000 card 1 "0000012345"          # kCardMs
)";

constexpr uint32_t kCardMs = 20000;
constexpr uint32_t kProbePeriodMs = 20 + 300;  // the probe's latency, then the pause

bool IsConnectionCall(const SimCall& Call) {
  return Call.Function == "ReceberRelogio" || Call.Function == "ReceberVersaoFirmware6xx" ||
         Call.Function == "PingOnLine";
}

bool IsConnectionLine(const std::string& Line) {
  for (const char* message : {" Conectar", " reconectar...", " reconectar retorno: ",
                              " ping online..."}) {
    if (Line.find(message) != std::string::npos) return true;
  }
  return false;
}

// A burst of turnstile 2 from Start: Failed probes that give 1, then one that answers.
void AddBurst(std::vector<std::string>& Lines, uint32_t Start, int Failed, bool Answers) {
  for (int probe = 0; probe < Failed + (Answers ? 1 : 0); ++probe) {
    Lines.push_back(std::to_string(Start + static_cast<uint32_t>(probe) * kProbePeriodMs) +
                    " ReceberRelogio(2) = " + (probe < Failed ? "1" : "0"));
  }
}

}  // namespace

class ScenarioRunTest : public ControllerFixture {
 protected:
  ScenarioRunTest() : run(sim, clock, logs.Path().string(), sales) {
    for (int32_t number : {1, 2}) {
      auto device = std::make_unique<TInnerObj>();
      device->Number = number;
      device->CardDigits = 10;
      device->ReaderType = 6;
      device->Reader1 = 1;
      device->Equipment = 2;
      device->ConnectionType = 2;
      device->Port = 3570;
      run.AddDevice(std::move(device));
    }
  }

  // Runs the scenario from Start until the first pass that ends after UntilMs.
  void Run(const std::string& Scenario, uint32_t UntilMs) {
    std::istringstream text(Scenario);
    LoadScenario(text, sim);
    run.OnBetweenPasses([this, UntilMs] {
      if (sim.ElapsedMs() <= UntilMs) return;
      for (const auto& device : run.Devices()) statesAtStop.push_back(device->State);
      run.Stop();
    });
    run.Start("0001");
  }

  // The trace lines of the connection calls, those before the card or those after it.
  std::vector<std::string> ConnectionTrace(bool BeforeCard) const {
    std::vector<std::string> lines;
    for (const SimCall& call : sim.Calls()) {
      if (!IsConnectionCall(call) || (call.TimeMs < kCardMs) != BeforeCard) continue;
      // After the card the release, turn and configuration steps pace the pings.
      if (!BeforeCard && call.Function == "PingOnLine") continue;
      lines.push_back(FormatTraceLine(call));
    }
    return lines;
  }

  // "short date long time - Message" at the given second after 10:00:00.
  static std::string Line(int Second, const std::string& Message) {
    const DateTimeParts at{2026, 12, 19, 10, 0, Second, 0};
    return FormatShortDate(at) + " " + FormatLongTime(at) + " - " + Message;
  }

  ScriptedDatabase sales;  // no rows: every card is free
  TController run;
  std::vector<TDeviceState> statesAtStop;  // Stop puts every device back to stConnect
};

TEST_F(ScenarioRunTest, ConnectionPingAndReconnectionFollowTheirPacing) {
  Run(kScenario, 50000);

  // 2 s between connection attempts; four, then a burst whenever the seconds field of the
  // time since the last attempt or burst reaches 10; a ping a pass after 3 s of silence,
  // and at once after a burst held the loop for longer.
  std::vector<std::string> before = {"0 ReceberRelogio(1) = 0", "1 ReceberRelogio(2) = 1",
                                     "22 ReceberVersaoFirmware6xx(1) = 0",
                                     "2001 ReceberRelogio(2) = 1", "3050 PingOnLine(1) = 0",
                                     "4001 ReceberRelogio(2) = 1", "6001 ReceberRelogio(2) = 1",
                                     "6052 PingOnLine(1) = 0",      "9054 PingOnLine(1) = 0",
                                     "12056 PingOnLine(1) = 0",     "15058 PingOnLine(1) = 0"};
  AddBurst(before, 16001, 11, false);
  before.push_back("19524 PingOnLine(1) = 0");
  EXPECT_EQ(ConnectionTrace(true), before);

  // The fourth burst ends at the probe that answers; no identification follows it.
  std::vector<std::string> after;
  AddBurst(after, 26001, 11, false);
  AddBurst(after, 36001, 4, true);
  EXPECT_EQ(ConnectionTrace(false), after);

  std::vector<std::string> log;
  for (const std::string& line : LogLines()) {
    if (IsConnectionLine(line)) log.push_back(line);
  }
  const std::vector<std::string> expectedBeforeCard = {
      Line(5, "Inner: 1 Conectar"),           Line(5, "Inner: 1 Conectar retorno: 0"),
      Line(5, "Inner: 2 Conectar"),           Line(5, "Inner: 2 Conectar retorno: 1"),
      Line(7, "Inner: 2 Conectar"),           Line(7, "Inner: 2 Conectar retorno: 1"),
      Line(8, "Inner: 1 ping online..."),     Line(9, "Inner: 2 Conectar"),
      Line(9, "Inner: 2 Conectar retorno: 1"), Line(11, "Inner: 2 Conectar"),
      Line(11, "Inner: 2 Conectar retorno: 1"), Line(11, "Inner: 1 ping online..."),
      Line(14, "Inner: 1 ping online..."),    Line(17, "Inner: 1 ping online..."),
      Line(20, "Inner: 1 ping online..."),    Line(21, "Inner: 2 reconectar..."),
      Line(24, "Inner: 2 reconectar retorno: 1"), Line(24, "Inner: 1 ping online...")};
  ASSERT_GT(log.size(), expectedBeforeCard.size());
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + expectedBeforeCard.size()),
            expectedBeforeCard);

  std::vector<std::string> reconnection;
  for (const std::string& line : log) {
    if (line.find("Inner: 2 reconectar") != std::string::npos) reconnection.push_back(line);
  }
  EXPECT_THAT(reconnection,
              ElementsAre(Line(21, "Inner: 2 reconectar..."),
                          Line(24, "Inner: 2 reconectar retorno: 1"),
                          Line(31, "Inner: 2 reconectar..."),
                          Line(34, "Inner: 2 reconectar retorno: 1"),
                          Line(41, "Inner: 2 reconectar..."),
                          Line(42, "Inner: 2 reconectar retorno: 0")));

  // Both come on line: turnstile 1 was drained and its card released it once, and turnstile 2, configured
  // again from stConfigureOffline after the burst, answers its pings.
  EXPECT_EQ(sim.Turnstile(1)->StoredTickets, 0);
  EXPECT_THAT(sim.Turnstile(1)->Releases, ElementsAre("LiberarCatracaEntrada"));
  std::size_t answeredPings = 0;
  for (const SimCall& call : sim.Calls()) {
    if (call.Function == "PingOnLine" && call.Device == 2 && call.Result == 0) ++answeredPings;
  }
  EXPECT_GT(answeredPings, 0u);
  EXPECT_THAT(statesAtStop, Each(AnyOf(stPollOnline, stPing)));
  EXPECT_EQ(statesAtStop.size(), 2u);
  EXPECT_FALSE(run.Devices()[1]->CountedCollection);  // never identified
}
