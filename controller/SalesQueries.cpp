/*
 * Looks up sale items and comandas for the access decision and records a QR code as used. A code
 * is first cut into its fields, and ItemKey turns them into one key that serves both the lookup
 * and the mark, so both address the same item. A missing row comes back as empty text, no date or
 * false, and the validation step judges what that means.
 */
#include "controller/SalesQueries.h"

namespace {

// substr throws when the start lies past the end, so short codes are caught here. For "ABCDE", a
// start of 3 and a count of 10 give "DE", while a start of 13 gives an empty text.
std::string Part(const std::string& Text, std::size_t First, std::size_t Count) {
  return First < Text.size() ? Text.substr(First, Count) : std::string();
}

QueryParameters ItemKey(const std::string& BranchCode, const QrCodeFields& Code) {
  return {{"P_CDCAIXA", Code.CashRegister},
          {"P_CDFILIAL", BranchCode},
          {"P_NRSEQVENDA", Code.SaleNumber},
          {"P_NRSEQUITVEND", Code.ItemNumber}};
}

}  // namespace

QrCodeFields SplitQrCode(const std::string& CardNumber) {
  // For example, "0011234567890002" gives "001", "1234567890" and "002".
  return {Part(CardNumber, 0, 3), Part(CardNumber, 3, 10), Part(CardNumber, 13, 3)};
}

QrCodeItem FindQrCodeItem(DatabaseConnection& Database, const std::string& BranchCode,
                          const QrCodeFields& Code) {
  // The inner join drops an item that has no sale row. It then has no date, and IsQrCodeValid
  // refuses it.
  constexpr const char* sql =
      "SELECT I.IDUTILQRCODEIT, V.DTENTRVENDA"
      " FROM ITEMVENDA I"
      " INNER JOIN VENDA V ON V.CDFILIAL = I.CDFILIAL AND V.CDCAIXA = I.CDCAIXA"
      " AND V.NRSEQVENDA = I.NRSEQVENDA"
      " WHERE I.CDCAIXA = :P_CDCAIXA AND I.CDFILIAL = :P_CDFILIAL"
      " AND I.NRSEQVENDA = :P_NRSEQVENDA AND I.NRSEQUITVEND = :P_NRSEQUITVEND";
  const std::vector<DatabaseRow> rows = Database.Query(sql, ItemKey(BranchCode, Code));
  if (rows.empty()) return {};
  const DatabaseRow& row = rows.front();
  return {row.Field(0).AsText(), row.Field(1).DateTime};
}

bool HasOpenComanda(DatabaseConnection& Database, const std::string& BranchCode,
                    const std::string& ComandaNumber) {
  // The database compares the status, so a comanda whose status is NULL is not open.
  constexpr const char* sql =
      "SELECT CDFILIAL FROM COMANDAVEN"
      " WHERE CDFILIAL = :P_CDFILIAL AND IDSTCOMANDA <> 'X' AND DSCOMANDA = :P_DSCOMANDA";
  const std::vector<DatabaseRow> rows =
      Database.Query(sql, {{"P_CDFILIAL", BranchCode}, {"P_DSCOMANDA", ComandaNumber}});
  return !rows.empty() && !rows.front().Field(0).AsText().empty();
}

std::string FindCardComanda(DatabaseConnection& Database, const std::string& BranchCode,
                            const std::string& CardNumber) {
  constexpr const char* sql =
      "SELECT DSCOMANDAVEK FROM COMANDAVEK"
      " WHERE CDFILIAL = :P_CDFILIAL AND CDCARTAOMIFARE = :P_CDCARTAOMIFARE";
  const std::vector<DatabaseRow> rows =
      Database.Query(sql, {{"P_CDFILIAL", BranchCode}, {"P_CDCARTAOMIFARE", CardNumber}});
  // IsComandaFree passes this number on to HasOpenComanda as it stands, without the zero padding
  // that it gives a card number.
  return rows.empty() ? std::string() : rows.front().Field(0).AsText();
}

void MarkQrCodeUsed(DatabaseConnection& Database, const std::string& BranchCode,
                    const QrCodeFields& Code) {
  // Writing the mark twice leaves the same "S", so a mark can be repeated. A key that matches no
  // item updates no row and is not reported.
  constexpr const char* sql =
      "UPDATE ITEMVENDA SET IDUTILQRCODEIT = 'S'"
      " WHERE CDCAIXA = :P_CDCAIXA AND CDFILIAL = :P_CDFILIAL"
      " AND NRSEQVENDA = :P_NRSEQVENDA AND NRSEQUITVEND = :P_NRSEQUITVEND";
  Database.Execute(sql, ItemKey(BranchCode, Code));
}
