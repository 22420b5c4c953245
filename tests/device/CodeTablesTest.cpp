/*
 * Checks the tables that translate a list index into a device code, a text and an inversion flag.
 * One table of cases drives LookupCode over listed indexes and over those just outside, and
 * further tests pin the equipment codes and the encoding of the texts.
 */
#include "device/CodeTables.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace {

// Table serves only the failure messages. Inverted may be left out of a case and then counts as
// false.
struct LookupCase {
  const char* Table;
  std::span<const TCodeRow> Rows;
  int32_t Index;
  std::optional<int32_t> Code;  // nothing: the index is not listed
  bool Inverted = false;
};

// Reader 2 uses just the first Reader2ItemCount rows of the reader table. Index 4 therefore gives
// the inverted code 2 for the first reader and nothing for the second.
TEST(CodeTables, AListedIndexGivesItsRowAndAnUnlistedOneNothing) {
  const std::vector<LookupCase> cases = {
      {"reader type", ReaderTypeCodes, 0, 0},
      {"reader type", ReaderTypeCodes, 3, 6},
      {"reader type", ReaderTypeCodes, 4, 7},
      {"reader type", ReaderTypeCodes, 5, 7},  // the QR-code item shares code 7
      {"reader type", ReaderTypeCodes, -1, std::nullopt},
      {"reader type", ReaderTypeCodes, 6, std::nullopt},
      {"reader", ReaderCodes, 3, 3, false},
      {"reader", ReaderCodes, 4, 2, true},
      {"reader", ReaderCodes, 5, 1, true},
      {"reader", ReaderCodes, 6, std::nullopt},
      {"reader 2", std::span(ReaderCodes).first(Reader2ItemCount), 3, 3},
      {"reader 2", std::span(ReaderCodes).first(Reader2ItemCount), 4, std::nullopt},
      {"actuation", ActuationCodes, 0, 2},
      {"actuation", ActuationCodes, 2, 1},
      {"actuation", ActuationCodes, 3, 6},
      {"actuation", ActuationCodes, 6, 9},
      {"actuation", ActuationCodes, 7, std::nullopt},
      {"equipment", EquipmentCodes, 8, 8},
      {"equipment", EquipmentCodes, 9, std::nullopt},
      {"equipment", EquipmentCodes, -1, std::nullopt},
      {"connection", ConnectionTypeCodes, 0, 1},
      {"connection", ConnectionTypeCodes, 1, 2},
      {"connection", ConnectionTypeCodes, 2, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto row = LookupCode(c.Rows, c.Index);
    ASSERT_EQ(row.has_value(), c.Code.has_value()) << c.Table << " " << c.Index;
    // An unlisted index has no row to compare, and the check above has already confirmed that this
    // was expected.
    if (!row) continue;
    EXPECT_EQ(row->Index, c.Index) << c.Table;
    EXPECT_EQ(row->Code, *c.Code) << c.Table << " " << c.Index;
    EXPECT_EQ(row->Inverted, c.Inverted) << c.Table << " " << c.Index;
  }
}

TEST(CodeTables, EveryEquipmentCodeIsItsIndex) {
  for (int32_t index = 0; index < static_cast<int32_t>(EquipmentCodes.size()); ++index) {
    // The loop bound keeps the index within the table, so the result can be dereferenced directly.
    EXPECT_EQ(LookupCode(EquipmentCodes, index)->Code, index);
  }
}

// The item texts are Windows-1252: one byte per accented letter.
TEST(CodeTables, AccentedItemTextsAreSingleBytes) {
  // The literals are split after the escape because the d that follows would count as another hex
  // digit.
  EXPECT_EQ(LookupCode(ReaderTypeCodes, 0)->Text, std::string_view("C\xF3" "digo Barras"));
  EXPECT_EQ(LookupCode(ReaderCodes, 5)->Text, std::string_view("Sa\xED" "da Invertido"));
  EXPECT_EQ(LookupCode(ActuationCodes, 1)->Text, std::string_view("Libera para sa\xED" "da"));
  EXPECT_EQ(LookupCode(EquipmentCodes, 4)->Text, std::string_view("Catraca Sa\xED" "da Liberada"));
  EXPECT_EQ(LookupCode(EquipmentCodes, 7)->Text,
            std::string_view("Catraca Liberada 2 Sentidos(Sentido Giro)"));
  EXPECT_EQ(LookupCode(ConnectionTypeCodes, 1)->Text, std::string_view("TCP/IP porta fixa"));
}

}  // namespace
