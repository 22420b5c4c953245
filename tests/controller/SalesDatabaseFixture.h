// The access fixture over a real point-of-sale database, on every backend that the tests
// reach, with the helpers that fill and read its tables.
#pragma once

#include "AccessFixture.h"

#include "tests/database_support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using Text = std::optional<std::string>;

// Each test gets its own TestDatabase for the backend in its parameter. Rows go in through the
// same connection that sales.Forward points to, so what Insert writes is what the access code
// reads. Tests drive a device one step at a time with Validate and ReleaseAndTurn, or hand it to
// the main loop.
class SalesDatabase : public AccessFixture, public ::testing::WithParamInterface<TestBackend> {
 protected:
  void SetUp() override {
    VEK_REQUIRE_TEST_BACKEND(GetParam());
    database_ = std::make_unique<TestDatabase>(GetParam());
    connection_ = database_->Connect();
    sales.Forward = connection_.get();
    qr = &AddAccessDevice(5, 2, 7);
    comanda = &AddAccessDevice(6, 2, 6);
    StartBranch("0001");
  }

  // Inserts a row, leaving out the columns whose value is NULL.
  void Insert(const std::string& Table, const std::vector<std::pair<std::string, Text>>& Values) {
    // Columns and markers grow in step, so the nth marker belongs to the nth column. With CDFILIAL
    // "0001" and DTENTRVENDA NULL the text ends in (CDFILIAL) VALUES (:P_CDFILIAL). At least one
    // value must be set, or both lists come out empty.
    std::string columns, markers;
    QueryParameters parameters;
    for (const auto& [column, value] : Values) {
      if (!value) continue;
      columns += (columns.empty() ? "" : ", ") + column;
      markers += (markers.empty() ? ":P_" : ", :P_") + column;
      parameters.push_back({"P_" + column, *value});
    }
    connection_->Execute("INSERT INTO " + Table + " (" + columns + ") VALUES (" + markers + ")",
                         parameters);
  }

  // The two rows share branch, cash register and sale number; the date goes on the sale and the
  // used flag on its item. The item number is fixed at "001", which is why the QR codes in the
  // tests end in 001.
  void AddSaleItem(const std::string& Branch, const std::string& CashRegister,
                   const std::string& Sale, Text Date, Text Used) {
    Insert("VENDA", {{"CDFILIAL", Branch}, {"CDCAIXA", CashRegister}, {"NRSEQVENDA", Sale},
                     {"DTENTRVENDA", Date}});
    Insert("ITEMVENDA", {{"CDFILIAL", Branch}, {"CDCAIXA", CashRegister}, {"NRSEQVENDA", Sale},
                         {"NRSEQUITVEND", "001"}, {"IDUTILQRCODEIT", Used}});
  }

  // An empty result means either a NULL flag or no such row. The branch is not part of the filter,
  // so a test should not reuse a cash register and sale number across branches.
  Text UsedFlag(const std::string& CashRegister, const std::string& Sale) {
    const auto rows = connection_->Query(
        "SELECT IDUTILQRCODEIT FROM ITEMVENDA WHERE CDCAIXA = :P_C AND NRSEQVENDA = :P_S",
        {{"P_C", CashRegister}, {"P_S", Sale}});
    return rows.empty() ? Text() : rows.front().Field(0).Text;
  }

  TDeviceState Validate(TInnerObj& Device, const std::string& Card) {
    SetEvent(Device, Card);
    Device.State = stValidateAccess;
    access.DoValidateAccess(Device);
    return Device.State;
  }

  // Release and turn, as the device goes on after an accepted code.
  void ReleaseAndTurn(TInnerObj& Device, uint8_t Origin) {
    // A failed ASSERT leaves this helper but not the calling test. The turn is queued with no
    // delay after the release, so a single DoWaitTurn finds it.
    access.DoRelease(Device);
    ASSERT_EQ(Device.State, stWaitTurn);
    sim.QueueEvent(Device.Number, 0, Origin);
    access.DoWaitTurn(Device);
    ASSERT_EQ(Device.State, stShowDefaultMessage);
  }

  // Declared before connection_ so that it is destroyed after it: the connection closes while its
  // database still exists.
  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<Connection> connection_;
  TInnerObj* qr = nullptr;
  TInnerObj* comanda = nullptr;
};

inline const std::string kToday = "2026-12-19 00:00:00";  // the fake clock's day
