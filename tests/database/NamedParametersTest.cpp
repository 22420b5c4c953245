/*
 * Checks the two text steps that prepare SQL: giving each named parameter a numbered name with its
 * value, and splitting a script into statements.
 */
#include "platform/database/DatabaseError.h"
#include "platform/database/NamedParameters.h"
#include "platform/database/SqlScript.h"

#include <gtest/gtest.h>

namespace {
TEST(NamedParametersTest, EachOccurrenceGetsItsOwnNameAndQuotedTextsStay) {
  // Names match whatever their case, so :p_a and :P_A both take the value "1". The bound list
  // follows the order in the SQL, not the order the values were given in.
  const BoundStatement bound = BindNamedParameters(
      "SELECT ':X' FROM T WHERE A = :p_a AND B = :B OR A = :P_A", {{"B", "2"}, {"P_A", "1"}});
  EXPECT_EQ(bound.Sql, "SELECT ':X' FROM T WHERE A = :p1 AND B = :p2 OR A = :p3");
  ASSERT_EQ(bound.Parameters.size(), 3u);
  EXPECT_EQ(bound.Parameters[0].Value, "1");
  EXPECT_EQ(bound.Parameters[1].Value, "2");
  EXPECT_EQ(bound.Parameters[2].Value, "1");
}

TEST(NamedParametersTest, NamesOnOneSideOnlyAreErrors) {
  try {
    BindNamedParameters("SELECT 1 WHERE A = :A", {});
    FAIL();
  } catch (const DatabaseError& error) {
    EXPECT_STREQ(error.what(), "Parameter 'A' not found");
  }
  EXPECT_THROW(BindNamedParameters("SELECT 1", {{"A", "1"}}), DatabaseError);
}

TEST(SqlScriptTest, SplitsOnSemicolonsAndDropsComments) {
  // The semicolon inside the first comment must not split anything, and the blank rest after the
  // last statement must not count as a third.
  const auto statements = SplitSqlScript("-- head; note\nCREATE TABLE A (X INT); -- a\n\n"
                                         "CREATE TABLE B (Y INT);\n  \n");
  ASSERT_EQ(statements.size(), 2u);
  EXPECT_NE(statements[0].find("CREATE TABLE A"), std::string::npos);
  EXPECT_NE(statements[1].find("CREATE TABLE B"), std::string::npos);
}
}  // namespace
