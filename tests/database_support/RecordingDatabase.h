// A database that passes every statement on to a real one and keeps the commands it was
// given, so a test sees what was sent, also when the database refused it.
#pragma once

#include "platform/database/DatabaseConnection.h"

#include <string>
#include <vector>

class RecordingDatabase : public DatabaseConnection {
 public:
  struct Command {
    std::string Sql;
    QueryParameters Parameters;

    // The value of the parameter Name; empty when there is none.
    std::string Value(const std::string& Name) const {
      for (const QueryParameter& parameter : Parameters) {
        if (parameter.Name == Name) return parameter.Value;
      }
      return {};
    }
  };

  explicit RecordingDatabase(DatabaseConnection& Forward) : forward_(Forward) {}

  std::vector<DatabaseRow> Query(const std::string& Sql, const QueryParameters& Parameters) override {
    return forward_.Query(Sql, Parameters);
  }
  long long Execute(const std::string& Sql, const QueryParameters& Parameters) override {
    Commands.push_back({Sql, Parameters});
    return forward_.Execute(Sql, Parameters);
  }

  std::vector<Command> Commands;

 private:
  DatabaseConnection& forward_;
};
