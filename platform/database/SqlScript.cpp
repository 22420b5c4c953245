/*
 * Splits a script into statements and executes them in the order of the file; an exception from
 * one of them ends the run. Comments are cut from each line before it is searched for ';', so "A;
 * -- b; c" gives the single statement "A".
 */
#include "platform/database/SqlScript.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

std::vector<std::string> SplitSqlScript(const std::string& Script) {
  std::vector<std::string> statements;
  std::istringstream lines(Script);
  std::string line;
  std::string statement;
  while (std::getline(lines, line)) {
    const auto comment = line.find("--");
    if (comment != std::string::npos) line.erase(comment);
    for (char c : line) {
      if (c == ';') {
        // Drops pieces that are only blanks, as between the two marks of ";;".
        if (statement.find_first_not_of(" \t\r\n") != std::string::npos)
          statements.push_back(statement);
        statement.clear();
      } else {
        statement += c;
      }
    }
    // getline removed the line end; without it the last word of one line would join the first of
    // the next.
    statement += '\n';
  }
  // The last statement may come without its ';'.
  if (statement.find_first_not_of(" \t\r\n") != std::string::npos) statements.push_back(statement);
  return statements;
}

void RunSqlScript(DatabaseConnection& Database, const std::string& Path) {
  std::ifstream file(Path, std::ios::binary);
  if (!file) throw std::runtime_error("Cannot read the SQL file " + Path);
  std::ostringstream text;
  text << file.rdbuf();
  for (const std::string& statement : SplitSqlScript(text.str())) Database.Execute(statement, {});
}
