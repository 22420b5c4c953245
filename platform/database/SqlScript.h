// Runs a file of SQL statements (the schema files) on a connection: statements end in ';',
// "--" comments run to the end of their line.
#pragma once

#include "platform/database/DatabaseConnection.h"

#include <string>
#include <vector>

std::vector<std::string> SplitSqlScript(const std::string& Script);
// Throws std::runtime_error when the file cannot be read; database errors pass on.
void RunSqlScript(DatabaseConnection& Database, const std::string& Path);
