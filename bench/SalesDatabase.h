// A point-of-sale database on SQLite for the benchmarks, of a chosen number of sale items:
// four items a sale, one comanda and one card for every ten items. Comanda c has the
// number c in ten digits and is open when c is a multiple of 5; its card is "7" and c in
// nine digits. It lives in a folder of its own, removed with it.
#pragma once

#include "platform/database/Connection.h"
#include "platform/time/DateTime.h"
#include "tests/support/TemporaryFolder.h"

#include <memory>
#include <string>

class SalesDatabase {
 public:
  // Today: the date of the sale whose QR code is accepted.
  SalesDatabase(long SaleItems, const DateTimeParts& Today);

  // The SOCI backend and connect string ("sqlite3", "db=...").
  static constexpr const char* kBackend = "sqlite3";
  const std::string& ConnectString() const { return connectString_; }
  Connection& Db() { return *connection_; }

  // The QR code of an unused item of the sale dated today.
  const std::string& AcceptedQrCode() const { return acceptedQrCode_; }
  // A card listed with a comanda that is closed, of a number that no open comanda has.
  const std::string& AcceptedCard() const { return acceptedCard_; }

 private:
  void Fill(long SaleItems, const std::string& Today);

  TemporaryFolder folder_;
  std::string connectString_;
  std::unique_ptr<Connection> connection_;
  std::string acceptedQrCode_;
  std::string acceptedCard_;
};

// The databases of 10,000 and 1,000,000 items, built once for the whole run.
SalesDatabase& SalesDatabaseOf(long SaleItems);
