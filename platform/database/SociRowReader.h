// Reads the rows of a query whose columns are known only when it runs: one SOCI into
// element that describes the columns at the statement's first execution and reads each
// one in the type it has. Date-time columns are read as text and parsed here, so that
// their fraction of a second survives on every backend (SOCI's own date-time reading
// goes through std::tm, which has none, and reads SQLite's "T" form without its time).
//
// Unlike soci::row it builds no holder per column and row: the values land in the
// reader's own buffers, and TakeRow turns the current row into a DatabaseRow.
#pragma once

#include "platform/database/DatabaseConnection.h"

#include <soci/soci.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SociRowReader : public soci::details::into_type_base {
 public:
  // Decode turns a backend text into the program's Windows-1252. Odbc: the statement runs
  // on SOCI's ODBC backend, whose texts are checked for a silent cut.
  SociRowReader(std::function<std::string(const std::string&)> Decode, bool Odbc);
  ~SociRowReader() override;

  // The row fetched last. Throws DatabaseError for a date-time that cannot be read.
  DatabaseRow TakeRow() const;

  void define(soci::details::statement_impl& Statement, int& Position) override;
  void pre_exec(int Count) override;
  void pre_fetch() override;
  void post_fetch(bool GotData, bool CalledFromFetch) override;
  void clean_up() override;
  std::size_t size() const override { return 1; }

 private:
  struct Column;

  // Asks the backend for the columns; SOCI has bound and filled the parameters by now,
  // which PostgreSQL needs, since its description runs the query.
  void Describe();

  std::function<std::string(const std::string&)> decode_;
  soci::details::statement_impl* statement_ = nullptr;
  int firstPosition_ = 1;
  bool odbc_;
  bool described_ = false;
  std::vector<Column> columns_;
};
