// The statements that decide an access against the point-of-sale tables, and the used
// mark of a QR code. Every value travels as a text parameter; each parameter name occurs
// once per statement, which ODBC requires.
#pragma once

#include "platform/database/DatabaseConnection.h"
#include "platform/time/DateTime.h"

#include <optional>
#include <string>

// A QR code names one sale item: characters 1 to 3 are the cash register, 4 to 13 the
// sale number, 14 to 16 the item number. A shorter code gives shorter or empty fields.
struct QrCodeFields {
  std::string CashRegister;
  std::string SaleNumber;
  std::string ItemNumber;
};
QrCodeFields SplitQrCode(const std::string& CardNumber);

// The item's used flag and its sale's date; no row gives an empty flag and no date.
struct QrCodeItem {
  std::string UsedFlag;
  std::optional<DateTimeParts> SaleDate;  // as the database holds it
};
QrCodeItem FindQrCodeItem(DatabaseConnection& Database, const std::string& BranchCode,
                          const QrCodeFields& Code);

// True when the branch holds a comanda of exactly this number whose status is not "X".
bool HasOpenComanda(DatabaseConnection& Database, const std::string& BranchCode,
                    const std::string& ComandaNumber);

// The comanda number that the card table gives for the card; empty when none.
std::string FindCardComanda(DatabaseConnection& Database, const std::string& BranchCode,
                            const std::string& CardNumber);

// Sets the item's used flag to "S".
void MarkQrCodeUsed(DatabaseConnection& Database, const std::string& BranchCode,
                    const QrCodeFields& Code);
