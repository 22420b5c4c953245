// One use of a QR code through the whole main loop on a real point-of-sale database, with
// the database failing under it, and a restart of the program between.
#include "SalesDatabaseFixture.h"

#include "platform/database/ConnectionString.h"
#include "platform/database/SqlScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Characters 1 to 3 are the cash register, the next ten the sale and the last three the item: 123,
// 0000000001 and 001 here. SetUp stores the sales that both codes name.
const std::string kFirst = "1230000000001001";
const std::string kSecond = "1230000000002001";

// True when Block stands in Lines, its lines one after the other, after position From;
// From then points past it.
bool HasBlock(const std::vector<std::string>& Lines, const std::vector<std::string>& Block,
              std::size_t& From) {
  // The search starts at From, so successive calls with the same From prove that the blocks stand
  // in this order and do not overlap. After a miss From stays where it was.
  const auto found = std::search(Lines.begin() + static_cast<std::ptrdiff_t>(From), Lines.end(),
                                 Block.begin(), Block.end());
  if (found == Lines.end()) return false;
  // With From at 4 and a block of three lines found at index 6, From becomes 9.
  From = static_cast<std::size_t>(found - Lines.begin()) + Block.size();
  return true;
}

// The three lines that open a validation. Card is expected unchanged in the log because the codes
// used here have no leading zero to lose.
std::vector<std::string> ValidationLines(int32_t Number, const std::string& Card) {
  const std::string inner = "Inner " + std::to_string(Number);
  // Turnstile 7 is built with equipment 3 and turnstile 5 with 2. The number must follow SetUp and
  // RestartedController.
  const std::string equipment = Number == 7 ? "3" : "2";
  return {inner + " Validar acesso", inner + " acionamento: " + equipment,
          inner + " cartao: " + Card};
}

// Adds to the sales database two unused sales of today and a second QR-code turnstile, so that one
// code can be shown at an entry (5) and at an exit (7). The tests queue cards at simulated times,
// let RunLoop drive the controller, and then compare releases, stored flags and the log.
class UsedMarksDatabase : public SalesDatabase {
 protected:
  void SetUp() override {
    SalesDatabase::SetUp();
    // A skip or a fatal failure in the base SetUp returns only from that function, so it has to be
    // tested here before its devices and tables are used.
    if (IsSkipped() || HasFatalFailure()) return;
    // The branch 0001 is the one RunLoop passes to Start.
    AddSaleItem("0001", "123", "0000000001", kToday, "N");
    AddSaleItem("0001", "123", "0000000002", kToday, "N");
    comanda->State = stReserved18;
    exitSide = &AddAccessDevice(7, 3, 7);
    for (TInnerObj* device : {qr, exitSide}) {
      device->State = stShowDefaultMessage;
      // A released turnstile reports its turn 400 ms later, so a card shown at 100 is still
      // waiting for the turn at 200 and is settled long before 1500. Origin 1 stands for a
      // completed turn; a test that wants none sets another origin.
      sim.Turnstile(device->Number)->TurnAfterMs = 400;
      sim.Turnstile(device->Number)->TurnOrigin = 1;
    }
  }

  // Runs the main loop until the simulator's time reaches UntilMs; AfterPass runs after
  // every pass, before that test.
  void RunLoop(TController& Controller, uint32_t UntilMs, std::function<void()> AfterPass) {
    // Start keeps running passes until Stop is called, so this hook is the way out of the loop. An
    // exception thrown by AfterPass leaves through Start as well, which the restart test uses to
    // end the program.
    Controller.OnBetweenPasses([&, AfterPass] {
      AfterPass();
      if (sim.ElapsedMs() >= UntilMs) Controller.Stop();
    });
    Controller.Start("0001");
  }

  // The QR-code turnstiles 5 (entry) and 7 (exit) in a controller of their own, as a
  // restarted program builds them.
  std::unique_ptr<TController> RestartedController() {
    // It shares the simulator, the clock, the log folder and the database with the first
    // controller, but none of its memory. The marks file lies in the log folder and is read by the
    // constructor, so this must be called after the first run has left the file there.
    auto controller = std::make_unique<TController>(dll, clock, logs.Path().string(), sales);
    controller->DisplayTexts() = access.DisplayTexts();
    for (const auto& [number, equipment] : {std::pair{5, 2}, std::pair{7, 3}}) {
      auto device = std::make_unique<TInnerObj>();
      device->Number = number;
      device->OnlineMode = true;
      device->CardDigits = 16;
      device->ReaderType = 7;
      device->Equipment = equipment;
      device->ConnectionType = 2;
      device->Port = 3570;
      device->State = stShowDefaultMessage;
      device->LastActivity = clock.Now();
      controller->AddDevice(std::move(device));
    }
    return controller;
  }

  // The line of a failed second attempt, with the number of marks still waiting at its end. The
  // first failure, right after the turn, is logged with the turnstile's number and without that
  // count.
  std::string FailedMark(const std::string& Code) const {
    return "Erro ao marcar QR Code " + Code +
           " como utilizado: update refused  by the server (aguardando: 1)";
  }

  TInnerObj* exitSide = nullptr;
};

TEST_P(UsedMarksDatabase, ACodeShownAtTwoTurnstilesPassesOnceAndIsFreeAgainWhenNobodyTurned) {
  // Replaces the origin 1 from SetUp, so the release at 100 ends without a used mark.
  sim.Turnstile(5)->TurnOrigin = 5;  // the first holder walks away
  sim.QueueCard(5, 100, kFirst);
  sim.QueueCard(7, 200, kFirst);     // a copy, while the first turnstile waits for the turn
  sim.QueueCard(7, 4000, kFirst);    // free again
  sim.QueueCard(5, 8000, kFirst);    // and spent
  RunLoop(access, 11000, [] {});

  EXPECT_EQ(sim.Turnstile(5)->Releases, std::vector<std::string>{"LiberarCatracaEntrada"});
  EXPECT_EQ(sim.Turnstile(7)->Releases, std::vector<std::string>{"LiberarCatracaSaida"});
  // The refusals are the copy at 200 on turnstile 7 and the spent code at 8000 on turnstile 5.
  EXPECT_EQ(sim.Turnstile(5)->LongBeeps + sim.Turnstile(7)->LongBeeps, 2);  // two refusals
  EXPECT_EQ(UsedFlag("123", "0000000001"), Text("S"));
}

// The mark of the first code fails at its turn, about 500 ms in. The card at 1500 tries the mark
// again and fails, the database returns at 4000, and the card at 6000 writes the old mark before
// its own code is validated.
TEST_P(UsedMarksDatabase, AMarkThatFailsIsWrittenBeforeTheNextValidationAndTheCodeRefusedMeanwhile) {
  sim.QueueCard(5, 100, kFirst);
  sim.QueueCard(7, 1500, kFirst);   // the database is away
  sim.QueueCard(7, 6000, kSecond);  // and back
  bool wentDown = false;
  bool checked = false;
  RunLoop(access, 9000, [&] {
    // The failure has to fall between the validation, which needs the database to release the
    // turnstile, and the turn, which writes the mark. wentDown keeps it from going down again at
    // the second code's turn.
    if (!wentDown && qr->State == stWaitTurn) sales.Down = wentDown = true;
    if (!checked && sim.ElapsedMs() >= 3000) {
      checked = true;
      // UsedFlag still gets an answer while sales is down, so N is what the table really holds:
      // the refusal at 1500 came from the waiting mark.
      EXPECT_EQ(UsedFlag("123", "0000000001"), Text("N"));
      EXPECT_TRUE(std::filesystem::exists(access.PendingUsedMarksPath()));
    }
    if (sim.ElapsedMs() >= 4000) sales.Down = false;
  });
  // Guards against a loop that ends before 3000 ms and so skips the checks inside the hook.
  EXPECT_TRUE(checked);

  EXPECT_EQ(UsedFlag("123", "0000000001"), Text("S"));
  EXPECT_EQ(UsedFlag("123", "0000000002"), Text("S"));
  EXPECT_EQ(sim.Turnstile(7)->Releases, std::vector<std::string>{"LiberarCatracaSaida"});
  EXPECT_FALSE(std::filesystem::exists(access.PendingUsedMarksPath()));

  const std::vector<std::string> lines = LogMessages();
  std::size_t at = 0;
  EXPECT_TRUE(HasBlock(lines, {"Inner: 5 Giro OK", "Inner: 5 Retorno: 1",
                               "Inner: 5 Erro ao marcar QR Code " + kFirst +
                                   " como utilizado: update refused  by the server"},
                       at));
  // The failed attempt stands before the three validation lines, which shows that waiting marks
  // are tried first.
  std::vector<std::string> refused = {FailedMark(kFirst)};
  for (const std::string& line : ValidationLines(7, kFirst)) refused.push_back(line);
  EXPECT_TRUE(HasBlock(lines, refused, at));
  std::vector<std::string> written = {"QR Code " + kFirst + " marcado como utilizado"};
  for (const std::string& line : ValidationLines(7, kSecond)) written.push_back(line);
  written.push_back("Inner 7 HabilitarLadoCatraca - Saida Normal");
  EXPECT_TRUE(HasBlock(lines, written, at));
  // One card was shown during the outage and one attempt was logged: the mark is tried again by a
  // validation, not by every pass.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), FailedMark(kFirst)), 1);
}

TEST_P(UsedMarksDatabase, AMarkThatFailsSurvivesARestartOfTheProgram) {
  sim.QueueCard(5, 100, kFirst);
  bool wentDown = false;
  // The program ends abruptly once the mark has failed: no stop, only the file is left.
  EXPECT_THROW(RunLoop(access, 60000,
                       [&] {
                         if (!wentDown && qr->State == stWaitTurn) sales.Down = wentDown = true;
                         // Thrown in the first pass that leaves a mark waiting. The file must
                         // already be there at that moment, as nothing of the loop runs
                         // afterwards.
                         if (!access.PendingUsedMarks().empty()) throw std::runtime_error("ended");
                       }),
               std::runtime_error);
  ASSERT_TRUE(std::filesystem::exists(access.PendingUsedMarksPath()));

  // The simulator's time goes on across the restart, so the second run counts from here.
  const uint32_t base = sim.ElapsedMs();
  // Leaves only the restarted program's lines for the blocks below.
  std::filesystem::remove(logs.Path() / "LogController1912.txt");
  auto restarted = RestartedController();
  sim.QueueCard(5, base + 100, kFirst);    // still away: refused by the waiting mark
  sim.QueueCard(7, base + 5000, kFirst);   // back: written first, then refused by the database
  sim.QueueCard(5, base + 8000, kSecond);  // another code passes
  RunLoop(*restarted, base + 11000, [&] {
    if (sim.ElapsedMs() >= base + 3000) sales.Down = false;
  });

  EXPECT_EQ(UsedFlag("123", "0000000001"), Text("S"));
  EXPECT_EQ(UsedFlag("123", "0000000002"), Text("S"));
  // One release is from the first run, the other from the second code at base + 8000; the
  // simulator keeps both.
  EXPECT_EQ(sim.Turnstile(5)->Releases,
            (std::vector<std::string>{"LiberarCatracaEntrada", "LiberarCatracaEntrada"}));
  EXPECT_TRUE(sim.Turnstile(7)->Releases.empty());
  EXPECT_FALSE(std::filesystem::exists(access.PendingUsedMarksPath()));

  const std::vector<std::string> lines = LogMessages();
  std::size_t at = 0;
  // At its start the controller reports how many marks it took over from the file.
  EXPECT_TRUE(HasBlock(lines, {"Abrir porta retorno: 0", "QR Codes aguardando marca de utilizado: 1",
                               "Maquina Estados, numero equipamentos: 2"},
                       at));
  std::vector<std::string> refused = {FailedMark(kFirst)};
  for (const std::string& line : ValidationLines(5, kFirst)) refused.push_back(line);
  EXPECT_TRUE(HasBlock(lines, refused, at));
  std::vector<std::string> written = {"QR Code " + kFirst + " marcado como utilizado"};
  for (const std::string& line : ValidationLines(7, kFirst)) written.push_back(line);
  EXPECT_TRUE(HasBlock(lines, written, at));
  EXPECT_TRUE(HasBlock(lines, ValidationLines(5, kSecond), at));
}

INSTANTIATE_TEST_SUITE_P(Backends, UsedMarksDatabase, ::testing::ValuesIn(AllTestBackends()),
                         TestBackendParamName);

// A PostgreSQL server of its own, restarted between the turn and the used mark: the lost
// connection fails the mark, and the next validation connects again and writes it.
class UsedMarksServerRestart : public AccessFixture {};

// Goes step by step instead of through the main loop, so that the server restarts exactly between
// the release and the turn. The server is private because a restart cuts every connection to it.
TEST_F(UsedMarksServerRestart, TheMarkLostWithTheConnectionIsWrittenOnceTheServerAnswers) {
  VEK_REQUIRE_TEST_BACKEND(TestBackend::PostgreSQL);
  PrivatePostgresServer server;
  const std::string url = "postgresql://" + server.Settings();
  // A database cannot be created over a connection to itself, so this one goes to the postgres
  // database. It is a temporary and is gone before pos connects.
  Connection([&](Connection& c) { c.SetConnectionString(url + " dbname=postgres"); },
             DefaultOdbcDriver())
      .Execute("CREATE DATABASE pos", {});
  Connection pos([&](Connection& c) { c.SetConnectionString(url + " dbname=pos"); },
                 DefaultOdbcDriver());
  RunSqlScript(pos, std::string(VEK_SCHEMA_DIR) + "/postgresql.sql");
  for (const std::string sale : {"0000000001", "0000000002"}) {
    pos.Execute("INSERT INTO VENDA (CDFILIAL, CDCAIXA, NRSEQVENDA, DTENTRVENDA)"
                " VALUES ('0001', '123', :P_S, :P_D)",
                {{"P_S", sale}, {"P_D", kToday}});
    pos.Execute("INSERT INTO ITEMVENDA (CDFILIAL, CDCAIXA, NRSEQVENDA, NRSEQUITVEND)"
                " VALUES ('0001', '123', :P_S, '001')",
                {{"P_S", sale}});
  }
  sales.Forward = &pos;
  TInnerObj& entry = AddAccessDevice(5, 2, 7);
  TInnerObj& exitSide = AddAccessDevice(7, 3, 7);
  StartBranch("0001");

  // Runs one step only: the state set here is carried out and the state it leads to is returned.
  auto validate = [&](TInnerObj& Device, const std::string& Card) {
    SetEvent(Device, Card);
    Device.State = stValidateAccess;
    access.RunStep(Device);
    return Device.State;
  };
  ASSERT_EQ(validate(entry, kFirst), stRelease);
  access.RunStep(entry);
  ASSERT_EQ(entry.State, stWaitTurn);
  server.Restart();
  // The turn of turnstile 5, with origin 1. The step that takes it is the first to use the lost
  // connection.
  sim.QueueEvent(5, 0, 1);
  access.RunStep(entry);
  // The failed mark does not hold up the turnstile; it goes on as after any turn.
  EXPECT_EQ(entry.State, stShowDefaultMessage);
  ASSERT_EQ(access.PendingUsedMarks().size(), 1u);

  EXPECT_EQ(validate(exitSide, kSecond), stRelease);
  EXPECT_TRUE(access.PendingUsedMarks().empty());
  const auto used = pos.Query("SELECT IDUTILQRCODEIT FROM ITEMVENDA WHERE NRSEQVENDA = :P_S",
                              {{"P_S", "0000000001"}});
  ASSERT_EQ(used.size(), 1u);
  EXPECT_EQ(used[0].Field(0).AsText(), "S");
  // No mark is waiting any more, so this refusal rests on the flag in the table.
  EXPECT_EQ(validate(entry, kFirst), stAccessDenied);
  const std::vector<std::string> lines = LogMessages();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "QR Code " + kFirst + " marcado como utilizado"),
            lines.end());
}

}  // namespace
