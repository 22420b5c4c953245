// The database connection as the controller and the main form use it: queries and
// commands with named text parameters, fields read back as text or date-time.
// Texts are Windows-1252 on this side of the interface, whatever the backend speaks.
// Connection (Connection.h) implements it over SOCI.
#pragma once

#include "platform/time/DateTime.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// A named text parameter: Name without the colon, as in ":P_CDFILIAL".
struct QueryParameter {
  std::string Name;
  std::string Value;
};
using QueryParameters = std::vector<QueryParameter>;

// One field of a result row. A NULL field reads as the empty text and as no date-time.
struct DatabaseField {
  std::string Name;                 // as the backend names the column
  std::optional<std::string> Text;  // none for NULL; a date-time column as the backend writes it
  // Set for date-time columns that are not NULL: local time, the fraction of a second
  // whole (to the nanosecond), as the database holds it.
  std::optional<DateTimeParts> DateTime;

  bool IsNull() const { return !Text.has_value(); }
  std::string AsText() const { return Text.value_or(std::string()); }
};

class DatabaseRow {
 public:
  explicit DatabaseRow(std::vector<DatabaseField> Fields) : fields_(std::move(Fields)) {}

  // Columns are found by name without regard to case (backends differ in case).
  // Throws std::out_of_range naming the column when the row has no such column.
  const DatabaseField& Field(const std::string& Name) const;
  const DatabaseField& Field(std::size_t Index) const { return fields_.at(Index); }
  std::size_t FieldCount() const { return fields_.size(); }

 private:
  std::vector<DatabaseField> fields_;
};

class DatabaseConnection {
 public:
  virtual ~DatabaseConnection() = default;

  // Runs a statement that returns rows; connects first when not connected.
  virtual std::vector<DatabaseRow> Query(const std::string& Sql,
                                         const QueryParameters& Parameters) = 0;
  // Runs a statement without results; returns the number of rows it changed.
  virtual long long Execute(const std::string& Sql, const QueryParameters& Parameters) = 0;
};
