// Named text parameters as the statements write them (":P_CDFILIAL"), bound so that every
// backend takes them: each occurrence gets a name of its own, since ODBC refuses the same
// name twice in one statement.
#pragma once

#include "platform/database/DatabaseConnection.h"

#include <string>
#include <vector>

struct BoundParameter {
  std::string Name;   // the occurrence's own name, without the colon
  std::string Value;
};

struct BoundStatement {
  std::string Sql;
  std::vector<BoundParameter> Parameters;
};

// Parameter names match without regard to case. Throws DatabaseError
// "Parameter 'X' not found" for a name that the statement uses and no parameter gives,
// and for a parameter that the statement does not use.
BoundStatement BindNamedParameters(const std::string& Sql, const QueryParameters& Parameters);
