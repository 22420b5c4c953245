// Every shape of statement that the system runs, on each backend.
#include "platform/database/DatabaseError.h"
#include "platform/time/DateTime.h"
#include "tests/database_support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {
// The fixed keys 0001 and 002 serve all sales here, so the sale number alone tells two of them
// apart. The base fixture opens a fresh database for each test, so tests can reuse key values
// without colliding.
class StatementShapesTest : public DatabaseBackendTest {
 protected:
  void AddSale(const std::string& Sale, const std::string& Date, const char* Used) {
    Db().Execute("INSERT INTO VENDA (CDFILIAL, CDCAIXA, NRSEQVENDA, DTENTRVENDA) "
                 "VALUES (:F, :C, :S, :D)",
                 {{"F", "0001"}, {"C", "002"}, {"S", Sale}, {"D", Date}});
    // A null Used leaves the column out of the INSERT. The item row then holds null there, which
    // is a different state from the text "N".
    if (Used) {
      Db().Execute("INSERT INTO ITEMVENDA (CDFILIAL, CDCAIXA, NRSEQVENDA, NRSEQUITVEND, "
                   "IDUTILQRCODEIT) VALUES (:F, :C, :S, :I, :U)",
                   {{"F", "0001"}, {"C", "002"}, {"S", Sale}, {"I", "001"}, {"U", Used}});
    } else {
      Db().Execute("INSERT INTO ITEMVENDA (CDFILIAL, CDCAIXA, NRSEQVENDA, NRSEQUITVEND) "
                   "VALUES (:F, :C, :S, :I)",
                   {{"F", "0001"}, {"C", "002"}, {"S", Sale}, {"I", "001"}});
    }
  }

  // The item number is fixed to the 001 that AddSale writes, so a stored sale gives one row and an
  // unknown one gives none.
  std::vector<DatabaseRow> Item(const std::string& Sale) {
    return Db().Query(
        "SELECT I.IDUTILQRCODEIT, V.DTENTRVENDA FROM ITEMVENDA I JOIN VENDA V "
        "ON V.CDFILIAL = I.CDFILIAL AND V.CDCAIXA = I.CDCAIXA AND V.NRSEQVENDA = I.NRSEQVENDA "
        "WHERE I.CDCAIXA = :P_CDCAIXA AND I.CDFILIAL = :P_CDFILIAL "
        "AND I.NRSEQVENDA = :P_NRSEQVENDA AND I.NRSEQUITVEND = :P_NRSEQUITVEND",
        {{"P_CDCAIXA", "002"}, {"P_CDFILIAL", "0001"}, {"P_NRSEQVENDA", Sale},
         {"P_NRSEQUITVEND", "001"}});
  }
};

TEST_P(StatementShapesTest, JoinReadsTheUsedFlagAndTheSaleDateTime) {
  // One sale lies exactly at midnight and the other has hours, minutes and seconds, so losing the
  // time part would show on the second.
  AddSale("0000000042", "2024-03-05 00:00:00", "N");
  AddSale("0000000043", "2024-03-05 13:45:10", nullptr);

  const auto midnight = Item("0000000042");
  ASSERT_EQ(midnight.size(), 1u);
  EXPECT_EQ(midnight[0].Field("IDUTILQRCODEIT").AsText(), "N");
  ASSERT_TRUE(midnight[0].Field("DTENTRVENDA").DateTime.has_value());
  // Both sides are encoded to one comparable value; the parts left out of the braces stand for
  // midnight.
  EXPECT_EQ(EncodeDateTime(*midnight[0].Field("DTENTRVENDA").DateTime), EncodeDateTime({2024, 3, 5}));

  const auto afternoon = Item("0000000043");
  ASSERT_EQ(afternoon.size(), 1u);
  // Null also reads as empty text, so IsNull is what tells a missing flag from an empty one.
  EXPECT_TRUE(afternoon[0].Field("IDUTILQRCODEIT").IsNull());
  EXPECT_EQ(afternoon[0].Field("IDUTILQRCODEIT").AsText(), "");
  // Position 1 is the second column of the select list, so this reads the date by index where the
  // first sale read it by name.
  EXPECT_EQ(EncodeDateTime(*afternoon[0].Field(1).DateTime),
            EncodeDateTime({2024, 3, 5, 13, 45, 10}));

  EXPECT_TRUE(Item("0000000099").empty());
}

TEST_P(StatementShapesTest, StatusComparisonLeavesNullStatusOut) {
  // Gives card 000000012A the status A and card 000000012X the status X.
  for (const char* status : {"A", "X"}) {
    Db().Execute("INSERT INTO COMANDAVEN (CDFILIAL, DSCOMANDA, IDSTCOMANDA) VALUES (:F, :D, :S)",
                 {{"F", "0001"}, {"D", std::string("000000012") + status}, {"S", status}});
  }
  // This card gets no status at all, so its column is null.
  Db().Execute("INSERT INTO COMANDAVEN (CDFILIAL, DSCOMANDA) VALUES (:F, :D)",
               {{"F", "0001"}, {"D", "0000000123"}});
  const std::string open =
      "SELECT CDFILIAL FROM COMANDAVEN WHERE CDFILIAL = :P_CDFILIAL "
      "AND IDSTCOMANDA <> 'X' AND DSCOMANDA = :P_DSCOMANDA";
  // In SQL, 'A' <> 'X' is true and keeps the row, and 'X' <> 'X' is false. NULL <> 'X' is neither,
  // and WHERE keeps a row only for true, so the third card is missing although its status is not
  // X.
  EXPECT_EQ(Db().Query(open, {{"P_CDFILIAL", "0001"}, {"P_DSCOMANDA", "000000012A"}}).size(), 1u);
  EXPECT_TRUE(Db().Query(open, {{"P_CDFILIAL", "0001"}, {"P_DSCOMANDA", "000000012X"}}).empty());
  EXPECT_TRUE(Db().Query(open, {{"P_CDFILIAL", "0001"}, {"P_DSCOMANDA", "0000000123"}}).empty());
}

TEST_P(StatementShapesTest, InsertUpdateDeleteByNamedParameters) {
  const std::string insert =
      "INSERT INTO INNERCFG (CDFILIAL, CDINNER, IDEQUIPAMENTO, IDTECLADO) "
      "VALUES (:CDFILIAL, :CDINNER, :IDEQUIPAMENTO, :IDTECLADO)";
  // Parameters set in another order than the statement names them.
  EXPECT_EQ(Db().Execute(insert, {{"IDTECLADO", "S"}, {"CDINNER", "001"},
                                  {"IDEQUIPAMENTO", "2"}, {"CDFILIAL", "0001"}}),
            1);
  EXPECT_EQ(Db().Execute(insert, {{"CDFILIAL", "0001"}, {"CDINNER", "002"},
                                  {"IDEQUIPAMENTO", "8"}, {"IDTECLADO", "N"}}),
            1);
  // The key names one of the two rows, so a count of 1 also shows that row 002 was not touched.
  EXPECT_EQ(Db().Execute("UPDATE INNERCFG SET IDEQUIPAMENTO = :IDEQUIPAMENTO "
                         "WHERE CDFILIAL = :CDFILIAL AND CDINNER = :CDINNER",
                         {{"CDFILIAL", "0001"}, {"CDINNER", "001"}, {"IDEQUIPAMENTO", "5"}}),
            1);
  EXPECT_EQ(Db().Execute("DELETE FROM INNERCFG WHERE CDFILIAL = :CDFILIAL AND CDINNER = :CDINNER",
                         {{"CDFILIAL", "0001"}, {"CDINNER", "002"}}),
            1);

  const auto rows =
      Db().Query("SELECT * FROM INNERCFG WHERE CDFILIAL = :P_CDFILIAL", {{"P_CDFILIAL", "0001"}});
  ASSERT_EQ(rows.size(), 1u);
  // SELECT * returns the whole table, so this number has to follow when INNERCFG gains or loses a
  // column.
  EXPECT_EQ(rows[0].FieldCount(), 14u);
  // The lower-case name must find the column too: PostgreSQL folds unquoted names to lower case,
  // while SQLite keeps them as declared.
  EXPECT_EQ(rows[0].Field("cdinner").AsText(), "001");
  EXPECT_EQ(rows[0].Field("IDEQUIPAMENTO").AsText(), "5");
  EXPECT_TRUE(rows[0].Field("QTDIGCARTAO").IsNull());
}

TEST_P(StatementShapesTest, SameParameterTwiceAndTextsInWindows1252) {
  // The literal is split after \xED because a hex escape takes in all hex digits that follow, and
  // the d and a of "da" are such digits.
  const std::string text = "Sa\xED" "da liberada \x80 \xE3";  // CP1252: í, €, ã
  // M stands twice in the statement but once in the list, so one value has to fill both columns.
  Db().Execute("INSERT INTO CATRACA (CDFILIAL, CDCAIXA, DSENDIPCAT, DSMSGLIBERACAO, "
               "DSMSGBLOQUEIO) VALUES (:F, :C, :N, :M, :M)",
               {{"F", "0001"}, {"C", "002"}, {"N", "1"}, {"M", text}});
  // The same text also serves as a search value, so a parameter in WHERE must be converted just as
  // the stored one was.
  const auto rows = Db().Query(
      "SELECT DSMSGLIBERACAO, DSMSGBLOQUEIO, CDPORTACAT FROM CATRACA "
      "WHERE CDFILIAL = :P_CDFILIAL AND CDCAIXA = :P_CDCAIXA AND DSMSGLIBERACAO = :P_M",
      {{"P_CDFILIAL", "0001"}, {"P_CDCAIXA", "002"}, {"P_M", text}});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Field(0).AsText(), text);
  EXPECT_EQ(rows[0].Field(1).AsText(), text);
  EXPECT_TRUE(rows[0].Field("CDPORTACAT").IsNull());
}

TEST_P(StatementShapesTest, RejectedStatementKeepsTheConnection) {
  // A value wider than its column is refused, as the point-of-sale server refuses it.
  try {
    Db().Execute("INSERT INTO INNERCFG (CDFILIAL, CDINNER, IDEQUIPAMENTO) VALUES (:F, :I, :E)",
                 {{"F", "0001"}, {"I", "001"}, {"E", "-1"}});
    // FAIL returns from the test, so an accepted insert never reaches the checks below.
    FAIL() << "the insert was accepted";
  } catch (const DatabaseError& error) {
    EXPECT_FALSE(error.ConnectionLost()) << error.what();
  }
  EXPECT_TRUE(Db().Connected());
  // Running a query on the same connection proves more than Connected does. On PostgreSQL, a
  // failed statement inside an open transaction blocks further ones until a rollback. The empty
  // result also shows that no part of the row stayed.
  EXPECT_TRUE(Db().Query("SELECT * FROM INNERCFG", {}).empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, StatementShapesTest, ::testing::ValuesIn(AllTestBackends()),
                         TestBackendParamName);
}  // namespace
