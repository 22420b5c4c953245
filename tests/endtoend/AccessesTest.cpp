// The program through a scenario, checked afterwards in the trace, the log and the
// database: QR codes, comandas, the direction question and a reconnection.
#include "tests/endtoend/ProgramRun.h"

#include "demo/support/TurnstileSummary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using H = TurnstileHappening;

namespace {

// Branch 0007, cash register 707: turnstile 11 reads QR codes, 12 comanda cards, 13 is a
// two-way turnstile with one proximity reader.
constexpr const char* kRows = R"(
INSERT INTO CATRACA VALUES ('0007', '707', '11', '4000', ' PODE PASSAR', 'BLOQUEADO');
INSERT INTO CATRACA VALUES ('0007', '707', '12', '4000', 'X', 'Y');
INSERT INTO CATRACA VALUES ('0007', '707', '13', '4000', 'X', 'Y');
INSERT INTO INNERCFG VALUES ('0007', '11', '2', '4', '16', '1', '0', '5', '0', '1', '5', 'N', 'N', '2');
INSERT INTO INNERCFG VALUES ('0007', '12', '2', '3', '8', '1', '0', '5', '0', '1', '5', 'N', 'N', '2');
INSERT INTO INNERCFG VALUES ('0007', '13', '1', '2', '8', '3', '2', '5', '0', '1', '5', 'N', 'S', '2');
INSERT INTO VENDA VALUES ('0007', '707', '0000000011', '@TODAY@');
INSERT INTO VENDA VALUES ('0007', '707', '0000000012', '@YESTERDAY@');
INSERT INTO ITEMVENDA VALUES ('0007', '707', '0000000011', '002', 'N');
INSERT INTO ITEMVENDA VALUES ('0007', '707', '0000000011', '003', 'N');
INSERT INTO ITEMVENDA VALUES ('0007', '707', '0000000012', '002', 'N');
INSERT INTO COMANDAVEN VALUES ('0007', '0000000088', 'A');
INSERT INTO COMANDAVEN VALUES ('0007', '0000000099', 'X');
INSERT INTO COMANDAVEK VALUES ('0007', '31', '0000000088');
INSERT INTO COMANDAVEK VALUES ('0007', '32', '0000000099');
)";

// A QR text is the cash register, the ten-digit sale and the three-digit item: 7070000000011002
// reads as 707, 0000000011, 002, the first ITEMVENDA row. Cards 31 and 32 lead through COMANDAVEK
// to comandas 88 and 99. Order matters: the second reading of the same QR code must follow its
// release and turn, and key B on 13 must follow the card that raises the question.
constexpr const char* kScenario = R"(
device 11 turn 500 origin 1
device 12 turn 500 origin 1
device 13 turn 500 origin 1
at 1500 card 11 "7070000000011002"   # today's: released, marked used
at 2000 card 12 "00000031"           # the card of open comanda 88: refused
at 2500 card 13 "00000077"           # no comanda: the direction question
at 3200 key 13 B                     # ... entry
at 4500 card 11 "7070000000011002"   # used now: refused
at 5000 card 12 "00000088"           # comanda 88 by its number: refused
at 6000 card 12 "00000032"           # the card of closed comanda 99: released
at 7000 card 11 "7070000000012002"   # yesterday's: refused
)";

// Returns a filtered copy in the same order. The reconnection test uses it to drop the displayed
// texts, which would otherwise stand between "silent" and "back".
std::vector<H> Without(const std::vector<H>& Happenings, H::Kind Kind) {
  std::vector<H> kept;
  for (const H& happening : Happenings) {
    if (happening.What != Kind) kept.push_back(happening);
  }
  return kept;
}

// The kinds in order, with the texts shown other than the default one.
std::vector<std::string> Story(const std::vector<H>& Happenings) {
  std::vector<std::string> story;
  for (const H& happening : Happenings) {
    // A release adds the name of the device call that made it, so a test can tell which direction
    // was opened. The default text is skipped so that the list holds just what departs from the
    // idle display.
    switch (happening.What) {
      case H::Shows:
        if (happening.Detail != "Modo Online") story.push_back("shows " + happening.Detail);
        break;
      case H::Releases: story.push_back(happening.Detail); break;
      case H::Refuses: story.push_back("refused"); break;
      case H::StopsAnswering: story.push_back("silent"); break;
      case H::AnswersAgain: story.push_back("back"); break;
    }
  }
  return story;
}

}  // namespace

// Covers the release and refusal paths in one run, because the later readings depend on what the
// earlier ones wrote to the database.
TEST(AccessesTest, ScenarioDecidesEveryAccessAndMarksTheUsedCode) {
  ProgramFolder folder;
  folder.WriteSettings();
  folder.CreateDatabase(kRows);
  folder.WriteScenario(kScenario);
  // The process reads the prepared files, so they are written before this line. The run also keeps
  // a reference to the folder, and being declared after it, is destroyed first.
  ProgramRun run(folder, {"0007_707_"});

  // The last access has been refused and the hold that follows it is over.
  ASSERT_TRUE(WaitUntil(
      [&] {
        // Turnstile 11 is refused twice, at 4500 and at 7000, and the second is the scenario's
        // last event, so two of these calls mean the whole scenario has been played. The count
        // starts from zero on each poll because the whole trace is read again.
        int refusals = 0;
        for (const TraceCall& call : folder.Trace())
          refusals += call.Function == "DesligarLedVermelho" && call.Device() == 11;
        return refusals >= 2;
      },
      30s));
  run.Signal(SIGTERM);
  ASSERT_EQ(run.WaitForExit(10s), std::optional<int>(0));

  // The trace is read after the exit, when the program can add no more calls to it.
  auto turnstiles = SummariseTurnstiles(folder.Trace());
  // The card at 1500 gives the first two entries; the used code at 4500 and yesterday's sale at
  // 7000 give one BLOQUEADO and one refusal each.
  EXPECT_THAT(Story(turnstiles[11]),
              ElementsAre("shows                 ENTRADA LIBERADA", "LiberarCatracaEntrada",
                          "shows BLOQUEADO", "refused", "shows BLOQUEADO", "refused"));
  // Comanda 88 has state A and is refused both through card 31 and by its own number. Comanda 99
  // has state X, so card 32 is released.
  EXPECT_THAT(Story(turnstiles[12]),
              ElementsAre("shows BLOQUEADO", "refused", "shows BLOQUEADO", "refused",
                          "shows                 ENTRADA LIBERADA", "LiberarCatracaEntrada"));
  // The question appears in place of a refusal, and the entry is released after key B has answered
  // it.
  EXPECT_THAT(Story(turnstiles[13]),
              ElementsAre("shows ENTRADA OU SAIDA?", "shows                 ENTRADA LIBERADA",
                          "LiberarCatracaEntrada"));

  // Only today's item that turned is marked; its neighbour and yesterday's stay unused.
  EXPECT_EQ(folder.Query("SELECT NRSEQVENDA, NRSEQUITVEND, IDUTILQRCODEIT FROM ITEMVENDA"
                         " ORDER BY NRSEQVENDA, NRSEQUITVEND"),
            (std::vector<std::vector<std::string>>{{"0000000011", "002", "S"},
                                                   {"0000000011", "003", "N"},
                                                   {"0000000012", "002", "N"}}));

  const auto log = folder.LogLines();
  EXPECT_THAT(log, Contains(HasSubstr(" - Iniciar maquina online")));
  EXPECT_THAT(log, Contains(HasSubstr(" - Maquina Estados, numero equipamentos: 3")));
  EXPECT_THAT(log, Contains(HasSubstr(" - Inner 11 cartao: 7070000000011002")));
  // Card "00000032" is logged without its leading zeros, while the QR code above starts with 7 and
  // keeps its sixteen digits.
  EXPECT_THAT(log, Contains(HasSubstr(" - Inner 12 cartao: 32")));
  EXPECT_THAT(log, Contains(HasSubstr(" - Inner: 11 Giro OK")));
  // The way out stopped the devices and closed the port.
  const auto trace = folder.Trace();
  // Calling back() on an empty vector is undefined, so an empty trace has to end the test here.
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back().Function, "FecharPortaComunicacao");
}

// Turnstile 12 goes down at 1000 and comes up at 6000 while 11 stays up, which shows that a loss
// on one device leaves the other undisturbed. Turnstile 13 has a database row but no device in
// this scenario, and nothing is asserted about it.
TEST(AccessesTest, SilentTurnstileIsReconnected) {
  ProgramFolder folder;
  folder.WriteSettings();
  folder.CreateDatabase(kRows);
  folder.WriteScenario(R"(
device 11
device 12
at 1000 down 12
at 6000 up 12
)");
  ProgramRun run(folder, {"0007_707_"});
  // The list must match exactly: one silence followed by one return. A second silence, or any
  // release or refusal, would keep the condition false until the limit.
  const auto reconnected = [&] {
    const auto happenings = SummariseTurnstiles(folder.Trace())[12];
    return Story(Without(happenings, H::Shows)) == std::vector<std::string>{"silent", "back"};
  };
  ASSERT_TRUE(WaitUntil(reconnected, 60s));
  // Back through its configuration to the on-line entries, as after its first start.
  ASSERT_TRUE(WaitUntil(
      [&] {
        // The flag makes the order count. The configuration line is also written at the first
        // start, so it is accepted only once a successful reconnection has been seen earlier in
        // the log. The flag is reset on each poll, as the log is read again from its beginning.
        bool reconnectedInLog = false;
        for (const std::string& line : folder.LogLines()) {
          if (line.find("Inner: 12 reconectar retorno: 0") != std::string::npos)
            reconnectedInLog = true;
          if (reconnectedInLog && line.find("Inner: 12 Configura entradas online...") !=
                                      std::string::npos)
            return true;
        }
        return false;
      },
      20s));
  run.Signal(SIGTERM);
  ASSERT_EQ(run.WaitForExit(10s), std::optional<int>(0));
  const auto log = folder.LogLines();
  EXPECT_THAT(log, Contains(HasSubstr("Inner: 12 reconectar...")));
  EXPECT_THAT(log, Contains(HasSubstr("Inner: 12 reconectar retorno: 0")));
  // An empty story means no silence, release or refusal, and no text other than the default one.
  EXPECT_EQ(Story(SummariseTurnstiles(folder.Trace())[11]).size(), 0u);  // 11 kept polling
}
