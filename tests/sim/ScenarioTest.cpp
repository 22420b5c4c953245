/*
 * Feeds scenario text to LoadScenario and observes the result on a TurnstileSimulator driven by a
 * fake clock. The fixture loads the text, then opens the port, from which event times are counted;
 * tests advance the clock and poll to see what has become due. Malformed text must end in a
 * ScenarioError that carries the number of the offending line.
 */
#include "sim/Scenario.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Event {
  uint8_t Result = 0;
  uint8_t Origin = 0;
  char Complement = 0;
  std::string Card;
};

class ScenarioTest : public ::testing::Test {
 protected:
  ScenarioTest() : sim(clock) {}

  // The port is opened after loading, at the clock's present time, so a later Advance(100) reaches
  // exactly the statements marked "at 100".
  void Load(const std::string& Text) {
    std::istringstream input(Text);
    LoadScenario(input, sim);
    sim.AbrirPortaComunicacao(3570);
  }

  Event Poll(int32_t Number) {
    Event event;
    // One byte longer than the area and zeroed, so that even a card filling the whole area ends in
    // a null before it is copied into the string.
    char card[InnerCardAreaSize + 1] = {};
    uint8_t d, mo, y, h, mi, s;
    event.Result = sim.ReceberDadosOnLine(Number, &event.Origin, &event.Complement, card, &d, &mo,
                                          &y, &h, &mi, &s);
    event.Card = card;
    return event;
  }

  // Declared before sim, because members are built in this order and the simulator's constructor
  // takes the clock.
  FakeClock clock;
  TurnstileSimulator sim;
};

TEST_F(ScenarioTest, DeviceStatementSetsEveryOption) {
  // Device 1 shows the defaults. Device 3 gives its model last, so the options may come in a
  // different order from that of device 2.
  Load("device 1\n"
       "device 2 model 7 firmware 5 tickets 3 latency 20 turn 800 origin 9  # all of them\n"
       "device 3 turn 10 origin 1 model 18\n");
  const SimTurnstile& plain = *sim.Turnstile(1);
  EXPECT_EQ(plain.Model, 14);
  EXPECT_EQ(plain.Firmware, 1);
  EXPECT_EQ(plain.StoredTickets, 0);
  EXPECT_EQ(plain.LatencyMs, 0u);
  EXPECT_FALSE(plain.TurnAfterMs.has_value());
  const SimTurnstile& full = *sim.Turnstile(2);
  EXPECT_EQ(full.Model, 7);
  EXPECT_EQ(full.Firmware, 5);
  EXPECT_EQ(full.StoredTickets, 3);
  EXPECT_EQ(full.LatencyMs, 20u);
  EXPECT_EQ(full.TurnAfterMs, 800u);
  EXPECT_EQ(full.TurnOrigin, 9);
  EXPECT_EQ(sim.Turnstile(3)->Model, 18);
  EXPECT_EQ(sim.Turnstile(4), nullptr);
}

TEST_F(ScenarioTest, EventsQueueInTimeOrderWhateverTheLineOrder) {
  Load("# events first: the device is declared below\n"
       "at 300 event 1 origin 20\n"
       "at 100 card 1 \"00\\\"12\\\\ 3\\x41\\xe3\" origin 12\n"
       "at 200 key 1 \"#\"\n"
       "at 250 card 1 0012345678#a comment, also inside a word\n"
       "at 400 event 1 origin 7 card 99\n"
       "device 1\n");
  // Everything is due by now, so the polls must follow the times 100, 200, 250, 300 and 400, not
  // the order of the lines.
  clock.Advance(1000);
  const Event first = Poll(1);
  EXPECT_EQ(first.Origin, 12);
  EXPECT_EQ(first.Card, "00\"12\\ 3A\xE3");
  EXPECT_EQ(Poll(1).Complement, '#');
  const Event card = Poll(1);
  EXPECT_EQ(card.Origin, 1);
  EXPECT_EQ(card.Card, "0012345678");
  EXPECT_EQ(Poll(1).Origin, 20);
  const Event urn = Poll(1);
  EXPECT_EQ(urn.Origin, 7);
  EXPECT_EQ(urn.Card, "99");
  EXPECT_EQ(Poll(1).Result, 1);
}

TEST_F(ScenarioTest, DownUpAndFail) {
  // The first fail statement covers the next two pings with code 9; the second gives no code, and
  // its failure returns 1.
  Load("device 1\n"
       "at 100 down 1\n"
       "at 200 up 1\n"
       "fail PingOnLine 1 2 code 9\n"
       "fail AcionarBipCurto 1 1\n");
  EXPECT_EQ(sim.PingOnLine(1), 9);
  EXPECT_EQ(sim.PingOnLine(1), 9);
  // Both planned failures are used up and the time is still 0, before the turnstile goes down at
  // 100.
  EXPECT_EQ(sim.PingOnLine(1), 0);
  EXPECT_EQ(sim.AcionarBipCurto(1), 1);
  clock.Advance(100);
  EXPECT_EQ(sim.PingOnLine(1), 1);
  clock.Advance(100);
  EXPECT_EQ(sim.PingOnLine(1), 0);
}

TEST_F(ScenarioTest, BadLineNamesItsLineNumber) {
  // Events may stand above their device, so a number is known to be undeclared only once the whole
  // text is read; the error must still name the line of the event.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"launch 1", "unknown statement"},
      {"device", "missing the device number"},
      {"device x", "the device number must be a number"},
      {"device 1 model 256", "the model must be a number from 0 to 255"},
      {"device 1 colour red", "unknown device option"},
      {"device 1 model 2 model 3", "model given twice"},
      {"device 1 turn 500", "turn MS needs origin O"},
      {"device 2", "device 2 declared twice"},
      {"at 10 card 2 \"12", "unterminated quoted text"},
      {"at 10 card 2 \"1\\q\"", "bad escape"},
      {"at 10 card 2 \"1\\x4\"", "bad escape"},
      {"at 10 card 2 12 origin", "missing the origin"},
      {"at 10 card 2 12 extra", "unexpected \"extra\""},
      {"at 10 key 2 AB", "one character"},
      {"at 10 key 2 #", "missing the key"},  // a bare # starts a comment: the key is "#"
      {"at 10 event 2", "needs origin O"},
      {"at -1 down 2", "the time in milliseconds must be a number"},
      {"at 10 fly 2", "unknown event"},
      {"at 10 card 5 12", "turnstile 5 is not declared"},
      {"at 10 up 5", "turnstile 5 is not declared"},
      {"fail Ping 2 1", "no function of the device library"},
      {"fail PingOnLine 2", "missing the count"},
  };
  for (const auto& [line, problem] : cases) {
    // A device, a comment and an empty line come first, so the bad line is the fourth: comments
    // and empty lines count too.
    std::istringstream input("device 2\n# comment\n\n" + line + "\n");
    try {
      LoadScenario(input, sim);
      ADD_FAILURE() << "accepted: " << line;
    } catch (const ScenarioError& error) {
      EXPECT_EQ(error.Line(), 4) << line;
      EXPECT_EQ(std::string(error.what()).rfind("line 4: ", 0), 0u) << error.what();
      EXPECT_NE(std::string(error.what()).find(problem), std::string::npos) << error.what();
    }
  }
}

TEST_F(ScenarioTest, MissingFileIsNamed) {
  try {
    LoadScenarioFile("/nonexistent/scenario.txt", sim);
    FAIL();
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("/nonexistent/scenario.txt"), std::string::npos);
  }
}

}  // namespace
