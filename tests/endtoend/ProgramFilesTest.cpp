// The preparation of a program folder: the rows of a data script reach the database as
// the texts that the program shows.
#include "tests/endtoend/ProgramRun.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(ProgramFilesTest, AccentedTextsOfTheDataScriptAreStoredOnce) {
  ProgramFolder folder;
  // The script is UTF-8, as a file written by hand is: "Não" and "SAÍDA".
  folder.CreateDatabase(
      "INSERT INTO CATRACA VALUES ('0001', '101', '1', '3570', 'SA\xC3\x8D"
      "DA', 'N\xC3\xA3o');");
  // Read back through the program's own connection, each accent is one Windows-1252 byte.
  EXPECT_EQ(folder.Query("SELECT DSMSGLIBERACAO, DSMSGBLOQUEIO FROM CATRACA"),
            (std::vector<std::vector<std::string>>{{"SA\xCD"
                                                    "DA",
                                                    "N\xE3o"}}));
}

TEST(ProgramFilesTest, ScriptThatWindows1252CannotHoldIsRefused) {
  ProgramFolder folder;
  for (const char* script :
       {"INSERT INTO CATRACA VALUES ('0001', '101', '1', '1', '\xCE\xA9', '');",
        "INSERT INTO CATRACA VALUES ('0001', '101', '1', '1', '\xE3', '');"})
    EXPECT_THROW(folder.CreateDatabase(script), std::runtime_error) << script;
}
