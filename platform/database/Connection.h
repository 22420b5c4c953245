// The connection adcCatraca: connects on its first use, and not before; asks for its
// connection string (the before-connect hook) right before every connect; runs queries
// and commands with named text parameters over SOCI.
//
// Unlike an ADO connection, a statement that fails because the connection is gone marks
// it closed: the error still reaches the caller, and the next use connects again through
// the hook instead of failing until the program restarts.
#pragma once

#include "platform/database/DatabaseConnection.h"

#include <functional>
#include <memory>
#include <string>

namespace soci {
class session;
}

class Connection : public DatabaseConnection {
 public:
  // Sets the connection string of the connection about to connect (SetConnectionString).
  using BeforeConnectHook = std::function<void(Connection&)>;

  // OdbcDriver: the ODBC driver that OLE DB strings for SQLOLEDB are translated to.
  explicit Connection(BeforeConnectHook BeforeConnect, std::string OdbcDriver);
  ~Connection() override;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void SetConnectionString(std::string Text) { connectionString_ = std::move(Text); }
  const std::string& ConnectionString() const { return connectionString_; }

  bool Connected() const;
  // Connects now, through the hook, unless connected already.
  void Open();
  void Close();

  std::vector<DatabaseRow> Query(const std::string& Sql,
                                 const QueryParameters& Parameters) override;
  long long Execute(const std::string& Sql, const QueryParameters& Parameters) override;

 private:
  template <typename Work>
  auto Run(Work&& work);

  BeforeConnectHook beforeConnect_;
  std::string odbcDriver_;
  std::string connectionString_;
  std::unique_ptr<soci::session> session_;
  bool utf8_ = true;
  bool odbc_ = false;
};
