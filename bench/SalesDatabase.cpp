/*
 * Builds SQLite databases of generated sales and keeps one per size for reuse. The constructor
 * opens the connection, runs the schema script and then calls Fill, which inserts the rows and
 * works out one QR code and one card that match them.
 */
#include "bench/SalesDatabase.h"

#include "platform/database/ConnectionString.h"
#include "platform/database/SqlScript.h"
#include "platform/time/Clock.h"

#include <cstdio>
#include <map>

namespace {

// Fill's second statement has this 4 written out in its SQL, so both change together.
constexpr long kItemsPerSale = 4;
constexpr long kItemsPerComanda = 10;

std::string Digits(long Value, int Width) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*ld", Width, Value);
  return text;
}

// Numbers 1 to Count, for the generated rows.
std::string Numbers(long Count) {
  // The first row exists before the limit is tested, so a Count of 0 still gives number 1.
  return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
         std::to_string(Count) + ") ";
}

}  // namespace

SalesDatabase::SalesDatabase(long SaleItems, const DateTimeParts& Today)
    : connectString_("db=" + (folder_.Path() / "sales.db").string()) {
  const std::string url = std::string(kBackend) + "://" + connectString_;
  connection_ = std::make_unique<Connection>(
      [url](Connection& Self) { Self.SetConnectionString(url); }, DefaultOdbcDriver());
  RunSqlScript(*connection_, std::string(VEK_SCHEMA_DIR) + "/sqlite.sql");
  char today[32];
  std::snprintf(today, sizeof today, "%04d-%02d-%02d 00:00:00", Today.Year, Today.Month, Today.Day);
  Fill(SaleItems, today);
}

// The numbers are the benchmark's own, so they go into the statements as they stand.
void SalesDatabase::Fill(long SaleItems, const std::string& Today) {
  // SaleItems should be a multiple of 4: with 10 there are 2 sales, yet items 9 and 10 point to
  // sale 3.
  const long sales = SaleItems / kItemsPerSale;
  const long todaysSale = sales / 2;
  // The middle sale is dated today, the others 1 to 365 days earlier.
  connection_->Execute(Numbers(sales) +
                           "INSERT INTO VENDA (CDFILIAL, CDCAIXA, NRSEQVENDA, DTENTRVENDA)"
                           " SELECT '0001', printf('%03d', 101 + i % 4), printf('%010d', i),"
                           " CASE WHEN i = " +
                           std::to_string(todaysSale) +
                           " THEN :P_TODAY"
                           " ELSE datetime(:P_BEFORE, '-' || (1 + i % 365) || ' days') END FROM n",
                       {{"P_TODAY", Today}, {"P_BEFORE", Today}});
  // With 1000 items, item 498 is position 2 of sale 125. It is divisible by 3 and would get 'S',
  // but 125 is today's sale, whose items stay 'N'.
  connection_->Execute(
      Numbers(SaleItems) +
          "INSERT INTO ITEMVENDA (CDFILIAL, CDCAIXA, NRSEQVENDA, NRSEQUITVEND, IDUTILQRCODEIT)"
          " SELECT '0001', printf('%03d', 101 + s % 4), printf('%010d', s), printf('%03d', k),"
          " CASE WHEN s <> " +
          std::to_string(todaysSale) +
          " AND i % 3 = 0 THEN 'S' ELSE 'N' END"
          " FROM (SELECT i, (i - 1) / 4 + 1 AS s, (i - 1) % 4 + 1 AS k FROM n)",
      {});
  const long comandas = SaleItems / kItemsPerComanda;
  connection_->Execute(Numbers(comandas) +
                           "INSERT INTO COMANDAVEN (CDFILIAL, DSCOMANDA, IDSTCOMANDA)"
                           " SELECT '0001', printf('%010d', i),"
                           " CASE WHEN i % 5 = 0 THEN 'A' ELSE 'X' END FROM n",
                       {});
  connection_->Execute(Numbers(comandas) +
                           "INSERT INTO COMANDAVEK (CDFILIAL, CDCARTAOMIFARE, DSCOMANDAVEK)"
                           " SELECT '0001', printf('7%09d', i), printf('%010d', i) FROM n",
                       {});

  // For 1000 items the parts are 102, 0000000125 and 002; they must follow the formats of the
  // inserts.
  acceptedQrCode_ = Digits(101 + todaysSale % 4, 3);
  acceptedQrCode_ += Digits(todaysSale, 10);
  acceptedQrCode_ += "002";
  // A multiple of 5 has 'A', so the next number is taken: of 100 rows, 50 becomes 51 and the card
  // 7000000051.
  const long closed = comandas / 2 % 5 == 0 ? comandas / 2 + 1 : comandas / 2;
  acceptedCard_ = Digits(7'000'000'000L + closed, 10);
}

SalesDatabase& SalesDatabaseOf(long SaleItems) {
  static std::map<long, std::unique_ptr<SalesDatabase>> databases;
  // If the constructor throws, the slot stays empty and the next call tries again.
  std::unique_ptr<SalesDatabase>& database = databases[SaleItems];
  if (!database) {
    SystemClock clock;
    database = std::make_unique<SalesDatabase>(SaleItems, DecodeDateTime(clock.Now()));
  }
  return *database;
}
