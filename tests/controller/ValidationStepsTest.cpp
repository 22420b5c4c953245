/*
 * Runs single steps of the controller on one device at a time, without the main loop: a test sets
 * the device's state and event by hand, calls the step, and compares the state it leads to, the
 * pending flags, the log and the statements sent. The database is replaced by sales, whose Answer
 * function makes up the rows for a statement and whose Down flag makes queries fail. Most rules
 * are held in tables of cases, so a changed rule shows up as the row that no longer fits.
 */
#include "AccessFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ValidationSteps : public AccessFixture {
 protected:
  // Every query answers as for a code that is accepted.
  void AcceptEverything() {
    // Only a statement that names ITEMVENDA gets a row: one item not yet used and dated today. Any
    // other statement gets an empty result.
    sales.Answer = [](const std::string& Sql, const QueryParameters&) {
      std::vector<DatabaseRow> rows;
      if (Sql.find("ITEMVENDA") != std::string::npos) rows.push_back(QrRow("N", Today()));
      return rows;
    };
  }

  // The log messages that follow the three lines of every validation.
  std::vector<std::string> DecisionLines() const {
    // With five lines in the log the last two are returned. Three or fewer give an empty list,
    // since begin() + 3 would otherwise run past the end.
    const std::vector<std::string> all = LogMessages();
    return all.size() <= 3 ? std::vector<std::string>{}
                           : std::vector<std::string>(all.begin() + 3, all.end());
  }
};

// With 10 card digits "0012345678901234" is first cut to "0012345678" and then loses its leading
// zeros, which leaves "12345678". Cutting after the zeros were gone would give "1234567890"
// instead. Origin 12 does not cut at all: it keeps the digits of the whole text, so "00-12 34"
// becomes "001234" and then "1234".
TEST_F(ValidationSteps, CardNumberTakesTheDigitsOfOrigin12OrTheFirstCardDigits) {
  struct Case {
    std::string Card;
    uint8_t Origin;
    int32_t CardDigits;
    std::string Expected;
  };
  const std::vector<Case> cases = {
      {"00-12 34", 12, 10, "1234"},                   // digits only, then no leading zeros
      {"ABC", 12, 10, ""},                            // no digit at all
      {"0012345678901234", 1, 10, "12345678"},        // the first 10 characters count
      {"0012345678901234", 1, 0, ""},                 // none
      {"0012345678901234", 1, 17, "12345678901234"},  // out of range: all 16
      {"0012345678901234", 1, -1, "12345678901234"},
      {" 0.07A1", 1, 16, "7A1"},                      // blanks, points and zeros go
      {"", 1, 16, ""},
  };
  TInnerObj& device = AddAccessDevice(5);
  for (const Case& c : cases) {
    SetEvent(device, c.Card, c.Origin);
    device.CardDigits = c.CardDigits;
    EXPECT_EQ(access.ReadCardNumber(device), c.Expected) << c.Card << " " << c.CardDigits;
  }
}

// Only the keys A and star lead to the hold. Another key, such as B, goes to validation like a
// card, though its record has an empty card text.
TEST_F(ValidationSteps, PollSendsACardToValidationAndTheKeysAAndStarToTheHold) {
  struct Case {
    char Key;  // 0 for a card
    TDeviceState Expected;
  };
  const std::vector<Case> cases = {{0, stValidateAccess}, {'A', stHoldMessage}, {'*', stHoldMessage},
                                   {'B', stValidateAccess}};
  TInnerObj& device = AddAccessDevice(5);
  for (const Case& c : cases) {
    if (c.Key) sim.QueueKey(5, 0, c.Key);
    else sim.QueueCard(5, 0, "0000000123");
    device.State = stPollOnline;
    // The 2 and the 7 are marks to see what the poll touches: the hold sets Attempts back to 0, a
    // validation leaves it at 2, and MessageShownAt keeps its 7 in both cases.
    device.Attempts = 2;
    device.MessageShownAt = 7;
    const TDateTime lastActivity = device.LastActivity;
    access.DoPollOnline(device);
    EXPECT_EQ(device.State, c.Expected) << c.Key;
    EXPECT_EQ(device.Attempts, c.Expected == stHoldMessage ? 0 : 2) << c.Key;
    EXPECT_EQ(device.MessageShownAt, 7);
    EXPECT_EQ(device.LastActivity, lastActivity);
    // A card arrives as text with a zero Complement, a key as a Complement with no text.
    EXPECT_EQ(device.OnlineData->CardText(), c.Key ? "" : "0000000123");
    EXPECT_EQ(device.OnlineData->Complement, c.Key);
  }
  // One caption for each of the four polls. The poll itself writes no log line and sends no
  // statement.
  EXPECT_EQ(captions, std::vector<std::string>(4, "Status: Iniciado"));
  EXPECT_TRUE(LogMessages().empty());
  EXPECT_TRUE(sales.statements.empty());
}

// Reader type 8 delivers letters, so the poll has to use the other library call; AB12 arrives
// whole.
TEST_F(ValidationSteps, PollOfALetterReaderUsesTheLetterVariant) {
  TInnerObj& device = AddAccessDevice(5, 2, 8);
  device.State = stPollOnline;
  sim.QueueCard(5, 0, "AB12");
  access.DoPollOnline(device);
  // The last call is compared because adding the device has already made calls of its own.
  EXPECT_EQ(CallNames().back(), "ReceberDadosOnLine_ComLetras");
  EXPECT_EQ(device.OnlineData->CardText(), "AB12");
  EXPECT_EQ(device.State, stValidateAccess);
}

// An exception inside the poll does not reach the caller: the step drops the record, shows the
// stopped caption and sends the device back to connect. Attempts keeps its 2, so this way back
// does not restart the count.
TEST_F(ValidationSteps, PollExceptionDropsTheRecordAndGoesBackToConnect) {
  TInnerObj& device = AddAccessDevice(5);
  device.State = stPollOnline;
  device.Attempts = 2;
  dll.ThrowFrom = {"ReceberDadosOnLine"};
  access.DoPollOnline(device);
  EXPECT_EQ(device.State, stConnect);
  EXPECT_EQ(device.OnlineData, nullptr);
  EXPECT_EQ(device.Attempts, 2);
  EXPECT_EQ(captions, (std::vector<std::string>{"Status: Iniciado", "Status: Parado"}));

  // A poll without a record (none given since) gets one instead of failing.
  dll.ThrowFrom.clear();
  device.State = stPollOnline;
  sim.QueueCard(5, 0, "77");
  access.DoPollOnline(device);
  EXPECT_EQ(device.State, stValidateAccess);
  ASSERT_NE(device.OnlineData, nullptr);

  // The caption is part of the step: its failure is handled like the poll's.
  ThrowOnCaption = "Status: Iniciado";
  device.State = stPollOnline;
  // The poll call no longer throws here, so the return to connect can only come from the caption.
  // The record received just before is dropped with it.
  access.DoPollOnline(device);
  EXPECT_EQ(device.State, stConnect);
  EXPECT_EQ(device.OnlineData, nullptr);
  EXPECT_EQ(captions.back(), "Status: Parado");
}

// The first three lines come before any decision, and DecisionLines relies on that number. The
// equipment line appears a second time because choosing the side logs it again. The card 000123 is
// logged without its zeros.
TEST_F(ValidationSteps, ValidationWritesItsThreeLinesFirst) {
  AcceptEverything();
  TInnerObj& device = AddAccessDevice(5, 3);
  SetEvent(device, "000123");
  device.State = stValidateAccess;
  access.DoValidateAccess(device);
  const std::vector<std::string> expected = {
      "Inner 5 Validar acesso", "Inner 5 acionamento: 3", "Inner 5 cartao: 123",
      "Inner 5 HabilitarLadoCatraca - Saida Normal", "Inner 5 acionamento: 3"};
  EXPECT_EQ(LogMessages(), expected);
  EXPECT_EQ(device.State, stRelease);
}

// Equipment 0 always goes to the collector in these rows. Equipment 1, 6 and 7 never get a side: a
// single reader of type 2, 3 or 4 asks the direction, while a second reader or type 0, 6 or 7
// releases at once. Equipment 2 and 4 open the entry, 3 and 5 the exit, and Inverted picks the
// other flag of the same pair.
TEST_F(ValidationSteps, DecisionByEquipmentReaderTypeAndReaders) {
  struct Case {
    int32_t Equipment;
    int32_t ReaderType;
    bool TwoReaders;
    bool Inverted;
    TDeviceState Expected;
    std::vector<bool> Flags;  // PendingEntry, PendingEntryInverted, PendingExit, PendingExitInverted
    std::vector<std::string> Lines;
  };
  const std::vector<bool> none = {false, false, false, false};
  // The row {4, 6, true, true} reads: entry side, inverted, so only the second flag is set, the
  // log says Entrada Invertido and acionamento: 4, and the device is released. Equipment 8 shows
  // the urn message in each of its rows, but with one reader of type 2 it sets no flag and logs no
  // side.
  const std::vector<Case> cases = {
      {0, 6, false, false, stCollectorRelease, none, {"Inner 5 Acionamento_Coletor"}},
      {0, 2, false, false, stCollectorRelease, none, {"Inner 5 Acionamento_Coletor"}},
      {0, 7, true, true, stCollectorRelease, none, {"Inner 5 Acionamento_Coletor"}},
      {1, 2, false, false, stAskDirection, none, {}},
      {1, 3, false, true, stAskDirection, none, {}},
      {6, 4, false, false, stAskDirection, none, {}},
      {7, 2, false, false, stAskDirection, none, {}},
      {1, 2, true, false, stRelease, none, {}},
      {1, 7, false, false, stRelease, none, {}},
      {1, 6, false, false, stRelease, none, {}},
      {6, 0, false, false, stRelease, none, {}},
      {7, 7, false, false, stRelease, none, {}},
      {8, 2, false, false, stUrnMessage, none, {}},
      {8, 3, true, false, stUrnMessage, {false, false, true, false},
       {"Inner 5 HabilitarLadoCatraca - Saida Normal", "Inner 5 acionamento: 8"}},
      {8, 6, false, true, stUrnMessage, {false, false, false, true},
       {"Inner 5 HabilitarLadoCatraca - Saida Invertido", "Inner 5 acionamento: 8"}},
      {2, 6, false, false, stRelease, {true, false, false, false},
       {"Inner 5 HabilitarLadoCatraca - Entrada Normal", "Inner 5 acionamento: 2"}},
      {2, 2, false, true, stRelease, {false, true, false, false},
       {"Inner 5 HabilitarLadoCatraca - Entrada Invertido", "Inner 5 acionamento: 2"}},
      {3, 7, false, false, stRelease, {false, false, true, false},
       {"Inner 5 HabilitarLadoCatraca - Saida Normal", "Inner 5 acionamento: 3"}},
      {4, 6, true, true, stRelease, {false, true, false, false},
       {"Inner 5 HabilitarLadoCatraca - Entrada Invertido", "Inner 5 acionamento: 4"}},
      {5, 3, false, false, stRelease, {false, false, true, false},
       {"Inner 5 HabilitarLadoCatraca - Saida Normal", "Inner 5 acionamento: 5"}},
  };
  AcceptEverything();
  for (const Case& c : cases) {
    // A fresh device and log for every case.
    access.RemoveDevice(5);
    // DecisionLines cuts three lines from the start of the log, so lines left by the case before
    // would be taken for this one's.
    std::filesystem::remove(logs.Path() / "LogController1912.txt");
    TInnerObj& device = AddAccessDevice(5, c.Equipment, c.ReaderType);
    device.TwoReaders = c.TwoReaders;
    device.Inverted = c.Inverted;
    SetEvent(device, "1001234567890001");
    device.State = stValidateAccess;
    access.DoValidateAccess(device);
    const std::string name = "equipment " + std::to_string(c.Equipment) + " reader " +
                             std::to_string(c.ReaderType) + (c.TwoReaders ? " two" : " one") +
                             (c.Inverted ? " inverted" : "");
    EXPECT_EQ(device.State, c.Expected) << name;
    // The order must be the one given at Flags, since the two lists are compared place by place.
    EXPECT_EQ((std::vector<bool>{device.PendingEntry, device.PendingEntryInverted,
                                 device.PendingExit, device.PendingExitInverted}),
              c.Flags)
        << name;
    EXPECT_EQ(DecisionLines(), c.Lines) << name;
  }
  // The device is removed and added again for each case, yet the simulator has seen a single call.
  EXPECT_EQ(sim.Calls().size(), 1u);  // the port only: the decision calls no device
}

// Equipment 1 with one reader of type 2 has to ask for every card. If the flag left from before
// counted as an answer, this card would go on without its own question.
TEST_F(ValidationSteps, AStaleDirectionQuestionIsAskedAgain) {
  AcceptEverything();
  TInnerObj& device = AddAccessDevice(5, 1, 2);
  device.DirectionAsked = true;  // left standing by a reconnection
  SetEvent(device, "4455");
  device.State = stValidateAccess;
  access.DoValidateAccess(device);
  EXPECT_EQ(device.State, stAskDirection);
}

// Among the pairs that the larger table also holds, only equipment 8 with reader type 2 changes:
// the urn message there, the direction question here.
TEST_F(ValidationSteps, ADeviceWithOnlineModeClearIsDecidedLikeAnyOther) {
  AcceptEverything();
  struct Case {
    int32_t Equipment;
    int32_t ReaderType;
    TDeviceState Expected;
  };
  // An urn turnstile with one proximity reader asks the direction when off-line.
  const std::vector<Case> cases = {
      {2, 6, stRelease}, {6, 6, stRelease}, {8, 6, stUrnMessage}, {8, 2, stAskDirection},
      {1, 2, stAskDirection}, {0, 6, stCollectorRelease}};
  for (const auto& [equipment, readerType, expected] : cases) {
    access.RemoveDevice(5);
    TInnerObj& device = AddAccessDevice(5, equipment, readerType);
    device.OnlineMode = false;
    SetEvent(device, "4455");
    device.State = stValidateAccess;
    access.DoValidateAccess(device);
    EXPECT_EQ(device.State, expected) << equipment << " reader " << readerType;
  }
}

// A call sets one flag of the chosen side, clears its partner and leaves the other side alone.
TEST_F(ValidationSteps, SetReleaseDirectionSetsOnePairOfFlags) {
  struct Case {
    std::string Side;
    bool Inverted;
    std::vector<bool> Expected;  // from all four set to the opposite of Inverted's pair
  };
  // The text must match exactly: a small s or an accented i changes nothing. The accented literal
  // is split in two because a hexadecimal escape takes every hexadecimal digit that follows, and d
  // and a are such digits.
  const std::vector<Case> cases = {
      {"Entrada", false, {true, false, true, true}},
      {"Entrada", true, {false, true, true, true}},
      {"Saida", false, {true, true, true, false}},
      {"Saida", true, {true, true, false, true}},
      {"saida", true, {true, true, true, true}},
      {"Sa\xED" "da", false, {true, true, true, true}},
  };
  TInnerObj& device = AddAccessDevice(5);
  for (const Case& c : cases) {
    // Set to true before each case, so a false afterwards was cleared by this call and not by an
    // earlier one.
    device.PendingEntry = device.PendingEntryInverted = true;
    device.PendingExit = device.PendingExitInverted = true;
    access.SetReleaseDirection(device, c.Side, c.Inverted);
    EXPECT_EQ((std::vector<bool>{device.PendingEntry, device.PendingEntryInverted,
                                 device.PendingExit, device.PendingExitInverted}),
              c.Expected)
        << c.Side << c.Inverted;
  }
}

TEST_F(ValidationSteps, StatementsUseEachParameterOnceAndNoCasts) {
  // Gives the comanda queries a value of their own, 123, which differs from the card number 44 and
  // can be traced into the last statement.
  sales.Answer = [](const std::string& Sql, const QueryParameters&) {
    std::vector<DatabaseRow> rows;
    if (Sql.find("COMANDAVEK") != std::string::npos) rows.push_back(TextRow("123"));
    return rows;
  };
  TInnerObj& qr = AddAccessDevice(5, 2, 7);
  SetEvent(qr, "1230000004567089");
  qr.State = stValidateAccess;
  access.DoValidateAccess(qr);
  TInnerObj& comanda = AddAccessDevice(6, 2, 6);
  SetEvent(comanda, "0044");
  comanda.State = stValidateAccess;
  access.DoValidateAccess(comanda);

  // One statement comes from the QR code and three from the comanda.
  ASSERT_EQ(sales.statements.size(), 4u);
  // The code is split by position: 123, then 0000004567, then 089. The zeros in front of the sale
  // are kept.
  EXPECT_EQ(Values(sales.statements[0].Parameters),
            (std::vector<std::string>{"123", "", "0000004567", "089"}));
  // The card 0044 is read as 44. It is looked up first filled with zeros to ten digits and then as
  // it is, and the value 123 found on the way goes into the last query.
  EXPECT_EQ(Values(sales.statements[1].Parameters),
            (std::vector<std::string>{"", "0000000044"}));
  EXPECT_EQ(Values(sales.statements[2].Parameters), (std::vector<std::string>{"", "44"}));
  EXPECT_EQ(Values(sales.statements[3].Parameters), (std::vector<std::string>{"", "123"}));
  for (const auto& statement : sales.statements) {
    // The double colon is PostgreSQL's cast, which SQLite does not accept; parameters are also
    // marked by a colon.
    EXPECT_EQ(statement.Sql.find("::"), std::string::npos) << statement.Sql;
    std::set<std::string> names;
    for (const QueryParameter& parameter : statement.Parameters) {
      // insert reports false for a name already in the set, so a parameter passed twice fails
      // here.
      EXPECT_TRUE(names.insert(parameter.Name).second) << statement.Sql;
      EXPECT_NE(statement.Sql.find(":" + parameter.Name), std::string::npos) << parameter.Name;
    }
  }
}

// Unlike the poll, this step lets the exception out to its caller. The state stays at validation
// and no side is pending, so the card is neither refused nor let through. Reader types 7 and 6
// cover the QR-code and the comanda queries.
TEST_F(ValidationSteps, ADatabaseThatIsDownNeitherRefusesNorReleases) {
  for (int32_t readerType : {7, 6}) {
    access.RemoveDevice(5);
    TInnerObj& device = AddAccessDevice(5, 2, readerType);
    SetEvent(device, "1230000004567089");
    device.State = stValidateAccess;
    sales.Down = true;
    EXPECT_THROW(access.DoValidateAccess(device), std::runtime_error);
    EXPECT_EQ(device.State, stValidateAccess);
    EXPECT_FALSE(device.PendingEntry);
  }
  EXPECT_EQ(sim.Calls().size(), 1u);  // the port only
}

}  // namespace
