// The access decisions and the used mark against a real point-of-sale database, on every
// backend that the tests reach.
#include "SalesDatabaseFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The cases share one database, so each one takes a sale number of its own and no earlier row can
// decide a later case.
TEST_P(SalesDatabase, QrCodes) {
  struct Case {
    std::string Name;
    std::string Branch;
    std::string CashRegister;
    // For Date and Used, std::nullopt leaves the column out of the insert, so the database holds
    // NULL there.
    Text Date;
    Text Used;
    // The sale counts when its date is exactly midnight of the clock's day, in either notation,
    // and its flag is not an upper-case S. Even 400 microseconds past midnight is refused.
    bool Accepted;
  };
  const std::vector<Case> cases = {
      {"used S", "0001", "123", kToday, "S", false},
      {"lower-case s", "0001", "123", kToday, "s", true},
      {"N", "0001", "123", kToday, "N", true},
      {"NULL flag", "0001", "123", kToday, std::nullopt, true},
      {"yesterday", "0001", "123", "2026-12-18 00:00:00", "N", false},
      {"a time of day", "0001", "123", "2026-12-19 10:30:00", "N", false},
      {"a quarter of a second past midnight", "0001", "123", "2026-12-19 00:00:00.250", "N", false},
      {"400 microseconds past midnight", "0001", "123", "2026-12-19 00:00:00.0004", "N", false},
      {"a time of day after a T", "0001", "123", "2026-12-19T10:30:00", "N", false},
      {"midnight after a T", "0001", "123", "2026-12-19T00:00:00", "N", true},
      {"midnight with a zero fraction", "0001", "123", "2026-12-19 00:00:00.000", "N", true},
      {"NULL date", "0001", "123", std::nullopt, "N", false},
      {"another cash register", "0001", "456", kToday, std::nullopt, true},
      {"another branch", "0002", "123", kToday, "N", false},
      {"leading zeros shift the fields", "0001", "001", kToday, "N", false},
      {"no row", "", "123", kToday, "N", false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // Eight zeros and a two-digit number make the ten digits of a sale number, 0000000010 for the
    // first case. The width holds for up to 90 cases.
    const std::string sale = "00000000" + std::to_string(10 + i);
    // An empty branch stands for the case without any row; the code is then read with nothing to
    // match it.
    if (!c.Branch.empty()) AddSaleItem(c.Branch, c.CashRegister, sale, c.Date, c.Used);
    // Three digits of cash register, ten of sale and three of item. Register 001 with sale
    // 0000000024 gives 0010000000024001, which loses its zeros and becomes 10000000024001. The
    // first three digits are then 100, so the lookup misses the row that was inserted.
    const std::string card = c.CashRegister + sale + "001";
    EXPECT_EQ(Validate(*qr, card), c.Accepted ? stRelease : stAccessDenied) << c.Name;
    EXPECT_EQ(qr->LastQrCode, card.substr(card.find_first_not_of('0'))) << c.Name;  // refused ones too
  }
}

// The mark is written at the turn, not at validation or release, and it goes to the code that the
// turning device validated.
TEST_P(SalesDatabase, AUsedQrCodeIsMarkedAndThenRefused) {
  AddSaleItem("0001", "123", "0000000001", kToday, "N");
  AddSaleItem("0001", "123", "0000000002", kToday, std::nullopt);
  AddSaleItem("0001", "123", "0000000003", kToday, "N");

  // Nobody turned: the code stays valid.
  ASSERT_EQ(Validate(*qr, "1230000000003001"), stRelease);
  // Origin 5 ends the wait without a passage, so the flag stays N; the turns with origin 1 further
  // down set it to S.
  ReleaseAndTurn(*qr, 5);
  EXPECT_EQ(UsedFlag("123", "0000000003"), Text("N"));

  // Two turnstiles between validation and turn: each marks its own code.
  TInnerObj& second = AddAccessDevice(7, 3, 7);
  // Both codes are accepted before either device turns. If the devices shared one last code, the
  // first turn would mark sale 2 instead of sale 1.
  ASSERT_EQ(Validate(*qr, "1230000000001001"), stRelease);
  ASSERT_EQ(Validate(second, "1230000000002001"), stRelease);
  ReleaseAndTurn(*qr, 1);
  EXPECT_EQ(UsedFlag("123", "0000000001"), Text("S"));
  // The row exists, so the empty value here is the NULL it was inserted with: the other device's
  // turn has not touched it.
  EXPECT_EQ(UsedFlag("123", "0000000002"), Text());
  ReleaseAndTurn(second, 1);
  EXPECT_EQ(UsedFlag("123", "0000000002"), Text("S"));
  EXPECT_EQ(UsedFlag("123", "0000000003"), Text("N"));

  EXPECT_EQ(Validate(*qr, "1230000000001001"), stAccessDenied);
  EXPECT_EQ(Validate(second, "1230000000002001"), stAccessDenied);
  // Two releases for device 5: one for the code nobody turned with and one for sale 1. The
  // refusals just above add none.
  EXPECT_EQ(sim.Turnstile(5)->Releases,
            (std::vector<std::string>{"LiberarCatracaEntrada", "LiberarCatracaEntrada"}));
  EXPECT_EQ(sim.Turnstile(7)->Releases, std::vector<std::string>{"LiberarCatracaSaida"});
}

TEST_P(SalesDatabase, AFailedUsedMarkLeavesALogLine) {
  AddSaleItem("0001", "123", "0000000001", kToday, "N");
  ASSERT_EQ(Validate(*qr, "1230000000001001"), stRelease);
  // Dropped between validation and turn, so the decision still finds its rows and the marking is
  // what fails. ReleaseAndTurn also checks that the device goes on to the default text all the
  // same.
  connection_->Execute("DROP TABLE ITEMVENDA", {});
  ReleaseAndTurn(*qr, 1);
  const std::string prefix = "Inner: 5 Erro ao marcar QR Code 1230000000001001 como utilizado: ";
  // rfind with position 0 tests for a prefix. What follows is the database's own error text, which
  // differs between backends, so the next check asks merely that there is some.
  EXPECT_EQ(LogMessages().back().rfind(prefix, 0), 0u) << LogMessages().back();
  EXPECT_GT(LogMessages().back().size(), prefix.size());
}

// A card is refused when it leads to a comanda with status A in branch 0001, either by its own
// number or through the card list in COMANDAVEK.
TEST_P(SalesDatabase, Comandas) {
  const std::vector<std::vector<std::pair<std::string, Text>>> open = {
      {{"CDFILIAL", "0001"}, {"DSCOMANDA", "0000000123"}, {"IDSTCOMANDA", "A"}},
      {{"CDFILIAL", "0001"}, {"DSCOMANDA", "0000000124"}, {"IDSTCOMANDA", "X"}},
      {{"CDFILIAL", "0001"}, {"DSCOMANDA", "0000000125"}, {"IDSTCOMANDA", std::nullopt}},
      {{"CDFILIAL", "0002"}, {"DSCOMANDA", "0000000126"}, {"IDSTCOMANDA", "A"}},
      {{"CDFILIAL", "0001"}, {"DSCOMANDA", "0000000127"}, {"IDSTCOMANDA", "A"}},
      {{"CDFILIAL", "0001"}, {"DSCOMANDA", "1234567890"}, {"IDSTCOMANDA", "A"}},
  };
  for (const auto& row : open) Insert("COMANDAVEN", row);
  // Card numbers here are short and match no comanda when padded to ten digits, so a refusal of
  // one of them can come from this list alone.
  const std::vector<std::pair<std::string, Text>> cards = {
      {"5000", "0000000127"}, {"5001", "127"}, {"5002", ""},
      {"5003", std::nullopt}, {"5004", "0000000124"}, {"5005", "0000000123"}};
  for (const auto& [card, number] : cards) {
    Insert("COMANDAVEK", {{"CDFILIAL", "0001"}, {"CDCARTAOMIFARE", card}, {"DSCOMANDAVEK", number}});
  }
  Insert("COMANDAVEK", {{"CDFILIAL", "0002"}, {"CDCARTAOMIFARE", "5006"}, {"DSCOMANDAVEK", "0000000123"}});

  struct Case {
    std::string Card;
    bool Accepted;
  };
  // Card 123 is padded to 0000000123, which is open, and refused. Card 5001 leads to "127", which
  // is not padded and so misses the open 0000000127. Cutting 12345678901 to its first ten digits
  // would hit the open 1234567890, so its acceptance shows that nothing is cut.
  const std::vector<Case> cases = {
      {"123", false},          // its ten-digit form is open
      {"0000000123", false},   // read without its zeros
      {"124", true},           // status X
      {"125", true},           // status NULL
      {"126", true},           // open in another branch
      {"1234567890", false},   // ten digits: compared as they are
      {"12345678901", true},   // more than ten: neither padded nor cut
      {"5000", false},         // the card's comanda is open
      {"5001", true},          // the card's comanda number is not padded
      {"5002", true},          // the card has no comanda
      {"5003", true},
      {"5004", true},          // the card's comanda is closed
      {"5005", false},
      {"5006", true},          // listed in another branch only
      {"9999", true},          // listed nowhere
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Validate(*comanda, c.Card), c.Accepted ? stRelease : stAccessDenied) << c.Card;
  }
  EXPECT_TRUE(sim.Turnstile(6)->Releases.empty());  // validation only decides
}

TEST_P(SalesDatabase, AFailingDatabaseEndsTheLoopAndTheDeviceStaysInValidation) {
  // Validation needs this table, so its query throws once the loop reaches device 5.
  connection_->Execute("DROP TABLE VENDA", {});
  SetEvent(*qr, "1230000000001001");
  qr->State = stValidateAccess;
  comanda->State = stReserved18;
  EXPECT_THROW(access.Start("0001"), std::exception);
  EXPECT_EQ(qr->State, stValidateAccess);
  // The exception ended the loop, not a stop request. That is also why the device keeps its state
  // instead of going back to stConnect.
  EXPECT_FALSE(access.StopRequested());
  // The card line is written before the query, and the failure adds no line after it.
  EXPECT_EQ(LogMessages().back(), "Inner 5 cartao: 1230000000001001");
  EXPECT_TRUE(sim.Turnstile(5)->Releases.empty());
  EXPECT_EQ(sim.Turnstile(5)->Display, "");
}

// The whole road in the main loop: default text, entries, poll, validation, release, turn
// and the used mark, then back to polling.
TEST_P(SalesDatabase, AQrCodeInTheMainLoop) {
  AddSaleItem("0001", "123", "0000000001", kToday, "N");
  SimTurnstile& turnstile = *sim.Turnstile(5);
  // The simulated turnstile turns by itself 400 ms after its release, with the origin that counts
  // as a passage.
  turnstile.TurnAfterMs = 400;
  turnstile.TurnOrigin = 1;
  sim.QueueCard(5, 100, "1230000000001001");
  qr->State = stShowDefaultMessage;
  comanda->State = stReserved18;
  std::vector<TDeviceState> road;
  int passes = 0;
  // Registered before Start, which returns only when the loop ends. The callback refers to locals
  // of this test, so the loop must not run again after the test body.
  access.OnBetweenPasses([&] {
    if (road.empty() || road.back() != qr->State) road.push_back(qr->State);
    // The first stPollOnline is the second entry of the road and must not end the run; the size
    // check lets the return after the turn do so. The limit of 5000 passes ends a run that gets
    // stuck.
    const bool turnedAndBack = road.size() > 4 && qr->State == stPollOnline;
    if (turnedAndBack || ++passes > 5000) access.Stop();
  });
  access.Start("0001");
  // States are noted between passes and repeats are dropped, so the time spent waiting in a state
  // does not matter, but an extra or missing state does.
  EXPECT_EQ(road, (std::vector<TDeviceState>{stSetOnlineEntries, stPollOnline, stValidateAccess,
                                             stRelease, stWaitTurn, stShowDefaultMessage,
                                             stSetOnlineEntries, stPollOnline}));
  EXPECT_EQ(UsedFlag("123", "0000000001"), Text("S"));
  EXPECT_EQ(turnstile.Releases, std::vector<std::string>{"LiberarCatracaEntrada"});
  EXPECT_EQ(turnstile.ShortBeeps, 1);
}

// Every TEST_P of the suite runs once for each backend listed, with the backend in the test's
// name. SetUp applies the availability check to each one.
INSTANTIATE_TEST_SUITE_P(Backends, SalesDatabase, ::testing::ValuesIn(AllTestBackends()),
                         TestBackendParamName);

}  // namespace
