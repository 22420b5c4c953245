/*
 * Exercises TurnstileSimulator directly, with a fake clock in place of waiting. Tests declare
 * turnstiles, plan events, failures or outages, and then make the calls a program would make on
 * the device library. They check the returned codes, the state each turnstile shows, and the
 * recorded list of calls. Times of events and records count from the opening of the port, so tests
 * that depend on them open it before advancing the clock. FormatTraceLine, which writes a recorded
 * call as text, is tested at the end.
 */
#include "sim/TurnstileSimulator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// 19 December 2026, 10:20:30.
constexpr TDateTime kStart = 46375.0 + (10 * 3600 + 20 * 60 + 30) / 86400.0;

struct Poll {
  uint8_t Result = 0;
  uint8_t Origin = 0;
  char Complement = 0;
  // Left without a value here: PollOnline fills it with 'x', which makes bytes that the simulator
  // did not write recognizable.
  char Card[InnerCardAreaSize];
  uint8_t Day = 0, Month = 0, Year = 0, Hour = 0, Minute = 0, Second = 0;
};

class SimulatorTest : public ::testing::Test {
 protected:
  SimulatorTest() : clock(kStart, 5000), sim(clock) {}

  Poll PollOnline(int32_t Number, bool WithLetters = false) {
    Poll poll;
    std::memset(poll.Card, 'x', sizeof poll.Card);
    // Both poll functions have the same parameters, so a single member pointer can stand for
    // either and the call is written once.
    auto function = WithLetters ? &InnerDll::ReceberDadosOnLine_ComLetras
                                : &InnerDll::ReceberDadosOnLine;
    poll.Result = (sim.*function)(Number, &poll.Origin, &poll.Complement, poll.Card, &poll.Day,
                                  &poll.Month, &poll.Year, &poll.Hour, &poll.Minute,
                                  &poll.Second);
    return poll;
  }

  // Only the result code matters to its callers; the six parts of the date and time are thrown
  // away.
  uint8_t ReadClock(int32_t Number) {
    uint8_t parts[6] = {};
    return sim.ReceberRelogio(Number, &parts[0], &parts[1], &parts[2], &parts[3], &parts[4],
                              &parts[5]);
  }

  // Must stay above sim, whose constructor takes it.
  FakeClock clock;
  TurnstileSimulator sim;
};

TEST_F(SimulatorTest, TurnstileNotDeclaredOrDownGivesOneToEveryCall) {
  // Turnstile 1 is declared but down, turnstile 2 is not declared at all. The caller cannot tell
  // them apart: both give 1.
  sim.AddTurnstile(1).Up = false;
  int32_t count = 0;
  for (int32_t number : {1, 2}) {
    EXPECT_EQ(ReadClock(number), 1);
    EXPECT_EQ(sim.PingOnLine(number), 1);
    EXPECT_EQ(sim.ReceberQuantidadeBilhetes(number, &count), 1);
    EXPECT_EQ(sim.LiberarCatracaEntrada(number), 1);
    EXPECT_EQ(sim.EnviarMensagemPadraoOnLine(number, 1, "Modo Online"), 1);
    EXPECT_EQ(sim.EnviarConfiguracoes(number), 1);
  }
  // The refused message and release must leave no mark on the turnstile that is down.
  EXPECT_TRUE(sim.Turnstile(1)->Display.empty());
  EXPECT_TRUE(sim.Turnstile(1)->Releases.empty());
  // The port and the staging do not depend on a turnstile.
  EXPECT_EQ(sim.DefinirTipoConexao(2), 0);
  EXPECT_EQ(sim.AbrirPortaComunicacao(3570), 0);
  EXPECT_EQ(sim.DefinirPadraoCartao(1), 0);
}

TEST_F(SimulatorTest, RecordsInputsOnlyWithTimeSincePortOpened) {
  sim.AddTurnstile(4);
  // These 700 ms pass before the port is opened and must not show up: the clock reading is
  // recorded at time 0, and counting begins with the opening.
  clock.Advance(700);
  EXPECT_EQ(ReadClock(4), 0);
  sim.AbrirPortaComunicacao(3570);
  clock.Advance(250);
  sim.EnviarMensagemPadraoOnLine(4, 1, "Modo Online");
  sim.HabilitarTeclado(1, 0);

  const std::vector<SimCall>& calls = sim.Calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].TimeMs, 0u);
  EXPECT_EQ(calls[0].Function, "ReceberRelogio");
  // The six out-parameters are not recorded, only the turnstile number that went in.
  EXPECT_EQ(calls[0].Arguments, std::vector<SimArgument>{int64_t{4}});
  EXPECT_EQ(calls[0].Device, 4);
  EXPECT_EQ(calls[1].TimeMs, 0u);
  EXPECT_FALSE(calls[1].Device.has_value());
  EXPECT_EQ(calls[2].TimeMs, 250u);
  EXPECT_EQ(calls[2].Arguments,
            (std::vector<SimArgument>{int64_t{4}, int64_t{1}, std::string("Modo Online")}));
  EXPECT_EQ(calls[3].Arguments, (std::vector<SimArgument>{int64_t{1}, int64_t{0}}));
  // The first argument is 1, but it is no turnstile number for this function, so no device is
  // recorded.
  EXPECT_FALSE(calls[3].Device.has_value());
}

TEST_F(SimulatorTest, SendAppliesSharedStagingToOneTurnstileOnly) {
  sim.AddTurnstile(1);
  sim.AddTurnstile(2);
  // These calls name no turnstile. They wait in one shared list until a send, which does name one,
  // takes them.
  sim.DefinirPadraoCartao(1);
  sim.DefinirQuantidadeDigitosCartao(10);
  EXPECT_EQ(sim.StagedCalls().size(), 2u);
  ASSERT_EQ(sim.EnviarConfiguracoes(1), 0);
  EXPECT_TRUE(sim.StagedCalls().empty());

  sim.DefinirMensagemPadraoOffLine(1, "OFF LINE ");
  ASSERT_EQ(sim.EnviarMensagensOffLine(2), 0);

  const SimTurnstile& first = *sim.Turnstile(1);
  // The applied calls are kept under the name of the send function, in the order they were staged,
  // so the number of digits is second.
  const std::vector<SimCall>& configuration = first.AppliedBySend.at("EnviarConfiguracoes");
  ASSERT_EQ(configuration.size(), 2u);
  EXPECT_EQ(configuration[1].Function, "DefinirQuantidadeDigitosCartao");
  EXPECT_EQ(configuration[1].Arguments, std::vector<SimArgument>{int64_t{10}});
  EXPECT_EQ(first.AppliedBySend.count("EnviarMensagensOffLine"), 0u);

  const SimTurnstile& second = *sim.Turnstile(2);
  EXPECT_EQ(second.AppliedBySend.count("EnviarConfiguracoes"), 0u);
  ASSERT_EQ(second.AppliedBySend.at("EnviarMensagensOffLine").size(), 1u);
  EXPECT_EQ(second.AppliedBySend.at("EnviarMensagensOffLine")[0].Arguments[1],
            SimArgument(std::string("OFF LINE ")));

  // A failed send applies nothing, and the next device starts from a clean staging.
  sim.FailNext("EnviarConfiguracoes", 1, 1);
  sim.ConfigurarInnerOnLine();
  EXPECT_EQ(sim.EnviarConfiguracoes(1), 1);
  // Still the two calls of the first, successful send: the failed one empties the staging but does
  // not replace what was applied before.
  EXPECT_EQ(sim.Turnstile(1)->AppliedBySend.at("EnviarConfiguracoes").size(), 2u);
  EXPECT_TRUE(sim.StagedCalls().empty());
}

TEST_F(SimulatorTest, ClockModelAndFirmware) {
  SimTurnstile& turnstile = sim.AddTurnstile(3);
  turnstile.Model = 7;
  turnstile.Firmware = 5;
  uint8_t d = 0, mo = 0, y = 0, h = 0, mi = 0, s = 0;
  ASSERT_EQ(sim.ReceberRelogio(3, &d, &mo, &y, &h, &mi, &s), 0);
  // The year is given in two digits, 26 for 2026, and the day comes first.
  EXPECT_EQ(std::vector<int>({d, mo, y, h, mi, s}), std::vector<int>({19, 12, 26, 10, 20, 30}));

  uint8_t out[7] = {};
  ASSERT_EQ(sim.ReceberVersaoFirmware6xx(3, &out[0], &out[1], &out[2], &out[3], &out[4],
                                         &out[5], &out[6]),
            0);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(out[2], 5);
}

TEST_F(SimulatorTest, StoredTicketsAreCountedAndTakenOneByOne) {
  sim.AddTurnstile(1).StoredTickets = 2;
  // No count can be negative, so reading 2 afterwards proves that the call wrote the value.
  int32_t count = -5;
  ASSERT_EQ(sim.ReceberQuantidadeBilhetes(1, &count), 0);
  EXPECT_EQ(count, 2);
  uint8_t kind = 0, d = 0, mo = 0, y = 0, h = 0, mi = 0;
  char card[InnerCardAreaSize] = {};
  EXPECT_EQ(sim.ColetarBilhete(1, &kind, &d, &mo, &y, &h, &mi, card), 0);
  EXPECT_EQ(sim.ColetarBilhete(1, &kind, &d, &mo, &y, &h, &mi, card), 0);
  // With both tickets taken the call gives 1, and the count below stays at 0 instead of going
  // negative.
  EXPECT_EQ(sim.ColetarBilhete(1, &kind, &d, &mo, &y, &h, &mi, card), 1);
  ASSERT_EQ(sim.ReceberQuantidadeBilhetes(1, &count), 0);
  EXPECT_EQ(count, 0);
}

TEST_F(SimulatorTest, PollTakesOldestDueEventAndFillsTheRecord) {
  sim.AddTurnstile(1);
  sim.AbrirPortaComunicacao(3570);
  // Queued out of time order on purpose. The card and the key are both due at 1000, and the one
  // queued first must come out first.
  sim.QueueEvent(1, 2000, 20);
  sim.QueueCard(1, 1000, "1234567890123456789");  // more than 16 characters
  sim.QueueKey(1, 1000, '#');
  sim.QueueCard(1, 1500, "42", 12);

  EXPECT_EQ(PollOnline(1).Result, 1) << "nothing due yet";
  clock.Advance(1500);
  Poll card = PollOnline(1);
  ASSERT_EQ(card.Result, 0);
  EXPECT_EQ(card.Origin, 1);
  // Of the 19 digits the first 16 are kept. With no null behind them, the string has to be built
  // with an explicit length.
  EXPECT_EQ(std::string(card.Card, 16), "1234567890123456");
  EXPECT_EQ(card.Card[16], 'x') << "a full card area gets no terminator";
  // The card was due at 1000 ms and is polled at 1500 ms; counted from 10:20:30, both moments fall
  // in second 31.
  EXPECT_EQ(std::vector<int>({card.Day, card.Hour, card.Minute, card.Second}),
            std::vector<int>({19, 10, 20, 31}));

  Poll key = PollOnline(1, true);
  ASSERT_EQ(key.Result, 0);
  EXPECT_EQ(key.Complement, '#');

  Poll shortCard = PollOnline(1);
  ASSERT_EQ(shortCard.Result, 0);
  EXPECT_EQ(shortCard.Origin, 12);
  EXPECT_STREQ(shortCard.Card, "42");

  EXPECT_EQ(PollOnline(1).Result, 1) << "the origin-20 event is due at 2000";
  clock.Advance(500);
  EXPECT_EQ(PollOnline(1).Origin, 20);
  EXPECT_EQ(PollOnline(1).Result, 1);
  // Planning an event for an undeclared turnstile throws, whereas a library call with such a
  // number just returns 1.
  EXPECT_THROW(sim.QueueCard(9, 0, "1"), std::out_of_range);
}

TEST_F(SimulatorTest, SignalsChangeWhatTheTurnstileShows) {
  struct Case {
    const char* Name;
    uint8_t (InnerDll::*Call)(int32_t);
    std::function<bool(const SimTurnstile&)> Shows;
  };
  // The cases share one turnstile and run in this order. Each switching on comes before its
  // switching off, which then has something to undo; otherwise the off cases would pass on the
  // initial state alone.
  const std::vector<Case> cases = {
      {"LigarLedVermelho", &InnerDll::LigarLedVermelho, [](auto& t) { return t.RedLed; }},
      {"DesligarLedVermelho", &InnerDll::DesligarLedVermelho, [](auto& t) { return !t.RedLed; }},
      {"AcionarRele1", &InnerDll::AcionarRele1, [](auto& t) { return t.Relay1; }},
      {"DesabilitarRele1", &InnerDll::DesabilitarRele1, [](auto& t) { return !t.Relay1; }},
      {"AcionarRele2", &InnerDll::AcionarRele2, [](auto& t) { return t.Relay2; }},
      {"DesabilitarRele2", &InnerDll::DesabilitarRele2, [](auto& t) { return !t.Relay2; }},
      {"LigarBackLite", &InnerDll::LigarBackLite, [](auto& t) { return t.Backlight; }},
      {"AcionarBipCurto", &InnerDll::AcionarBipCurto, [](auto& t) { return t.ShortBeeps == 1; }},
      {"AcionarBipLongo", &InnerDll::AcionarBipLongo, [](auto& t) { return t.LongBeeps == 1; }},
      {"PingOnLine", &InnerDll::PingOnLine, [](auto&) { return true; }},
      {"LiberarCatracaSaida", &InnerDll::LiberarCatracaSaida,
       [](auto& t) { return t.Releases == std::vector<std::string>{"LiberarCatracaSaida"}; }},
  };
  SimTurnstile& turnstile = sim.AddTurnstile(1);
  for (const Case& c : cases) {
    EXPECT_EQ((sim.*c.Call)(1), 0) << c.Name;
    EXPECT_TRUE(c.Shows(turnstile)) << c.Name;
    EXPECT_EQ(sim.Calls().back().Function, c.Name);
  }
  // The leading and inner spaces position the words on the display and must be kept as they are.
  sim.EnviarMensagemPadraoOnLine(1, 0, "   URNA CHEIA    ESVAZIAR URNA");
  EXPECT_EQ(turnstile.Display, "   URNA CHEIA    ESVAZIAR URNA");
}

TEST_F(SimulatorTest, ReleasesKeepTheLastOnesAndCountThemAll) {
  SimTurnstile& turnstile = sim.AddTurnstile(1);
  // Three more than are kept. Even indexes release the entry and odd ones the exit, so the oldest
  // one left, index 3, is an exit. The newest has index kReleasesKept + 2, which is even only
  // while kReleasesKept is even.
  const std::size_t total = SimTurnstile::kReleasesKept + 3;
  for (std::size_t i = 0; i < total; ++i) {
    EXPECT_EQ(i % 2 == 0 ? sim.LiberarCatracaEntrada(1) : sim.LiberarCatracaSaida(1), 0);
  }
  sim.FailNext("LiberarCatracaDoisSentidos", 1, 1);
  EXPECT_EQ(sim.LiberarCatracaDoisSentidos(1), 1);  // a failed release is none

  // Counts the releases that have dropped out of the list as well, but not the failed one.
  EXPECT_EQ(turnstile.ReleaseCount, total);
  ASSERT_EQ(turnstile.Releases.size(), SimTurnstile::kReleasesKept);
  // Oldest first: the three oldest are gone, the newest (an even one) is last.
  EXPECT_EQ(turnstile.Releases.front(), "LiberarCatracaSaida");
  EXPECT_EQ(turnstile.Releases.back(), "LiberarCatracaEntrada");
}

TEST_F(SimulatorTest, ReleaseReportsTurnAfterItsDelay) {
  SimTurnstile& turnstile = sim.AddTurnstile(1);
  // With a delay set, a successful release queues an event of its own, with TurnOrigin as its
  // origin.
  turnstile.TurnAfterMs = 800;
  turnstile.TurnOrigin = 5;
  sim.AbrirPortaComunicacao(3570);
  clock.Advance(100);
  sim.FailNext("LiberarCatracaDoisSentidos", 1, 1);
  EXPECT_EQ(sim.LiberarCatracaDoisSentidos(1), 1);
  ASSERT_EQ(sim.LiberarCatracaDoisSentidos(1), 0);
  // The release happened at 100 ms, so the turn is due at 900. The poll at 899 must find nothing
  // and the one a millisecond later must find it.
  clock.Advance(799);
  EXPECT_EQ(PollOnline(1).Result, 1);
  clock.Advance(1);
  Poll turn = PollOnline(1);
  EXPECT_EQ(turn.Result, 0);
  EXPECT_EQ(turn.Origin, 5);
  EXPECT_EQ(PollOnline(1).Result, 1) << "the failed release reports no turn";
}

TEST_F(SimulatorTest, LatencySleepsOnTheClockForEveryCall) {
  // Opening the port names no turnstile and costs no time. Turnstile 1 delays its ping by 40 ms
  // both when up and when down; the undeclared turnstile 2 has no latency. That makes 2 x 40 = 80
  // ms.
  sim.AddTurnstile(1).LatencyMs = 40;
  sim.AbrirPortaComunicacao(3570);
  sim.PingOnLine(1);
  sim.Turnstile(1)->Up = false;
  sim.PingOnLine(1);
  sim.PingOnLine(2);
  EXPECT_EQ(clock.SleptMilliseconds(), 80u);
  EXPECT_EQ(sim.Calls().back().TimeMs, 80u);
}

TEST_F(SimulatorTest, FailNextCountsPerFunctionAndNumber) {
  sim.AddTurnstile(1);
  sim.AddTurnstile(2);
  // The arguments are the function, the number, how many calls fail and the code they give. Calls
  // to another turnstile or another function, as below, do not use up the two failures.
  sim.FailNext("PingOnLine", 1, 2, 7);
  sim.FailNext("DefinirPadraoCartao", 99, 1, 3);
  EXPECT_EQ(sim.PingOnLine(2), 0);
  EXPECT_EQ(sim.PingOnLine(1), 7);
  EXPECT_EQ(sim.AcionarBipCurto(1), 0);
  EXPECT_EQ(sim.PingOnLine(1), 7);
  EXPECT_EQ(sim.PingOnLine(1), 0);
  // A staging call has no device number: the failure matches it, and nothing is staged.
  EXPECT_EQ(sim.DefinirPadraoCartao(1), 3);
  EXPECT_TRUE(sim.StagedCalls().empty());
  EXPECT_EQ(sim.DefinirPadraoCartao(1), 0);
  EXPECT_EQ(sim.Calls()[1].Result, 7);
}

TEST_F(SimulatorTest, DownAndUpFollowTheTimeline) {
  sim.AddTurnstile(1);
  // Planned in reverse order and before the port is open; the times still count from its opening.
  sim.ScheduleUp(1, 3000);
  sim.ScheduleDown(1, 1000);
  sim.AbrirPortaComunicacao(3570);
  // Pairs of milliseconds since the opening and the expected ping result. A change takes effect
  // exactly at its time: 999 is still up, 1000 is down.
  const std::vector<std::pair<uint32_t, uint8_t>> timeline = {
      {0, 0}, {999, 0}, {1000, 1}, {2999, 1}, {3000, 0}};
  uint32_t at = 0;
  for (const auto& [ms, result] : timeline) {
    // The clock moves by the difference to the previous entry. Both values are unsigned, so the
    // list must stay in ascending order or the difference would wrap round.
    clock.Advance(ms - at);
    at = ms;
    EXPECT_EQ(sim.PingOnLine(1), result) << "at " << ms;
  }
}

TEST(TraceLineTest, WritesTimeInputsAndResult) {
  // The fields are time, function, inputs, result and turnstile. The last is not written
  // separately: the 3 in the line comes from the inputs. Quotes and backslashes get a backslash,
  // while bytes such as 0x01, 0x7F and 0xE3 become \x and two upper-case digits.
  SimCall call{1500, "EnviarMensagemPadraoOnLine",
               {int64_t{3}, int64_t{0}, std::string("a\"b\\c\x01\x7F\xE3 z")}, 0, 3};
  EXPECT_EQ(FormatTraceLine(call),
            R"(1500 EnviarMensagemPadraoOnLine(3, 0, "a\"b\\c\x01\x7F\xE3 z") = 0)");
  EXPECT_EQ(FormatTraceLine({0, "FecharPortaComunicacao", {}, 255, std::nullopt}),
            "0 FecharPortaComunicacao() = 255");
  EXPECT_EQ(FormatTraceLine({7, "DefinirEntradasMudancaOnLine", {int64_t{-2147}}, 1, {}}),
            "7 DefinirEntradasMudancaOnLine(-2147) = 1");
}

}  // namespace
