/*
 * Picks a code table by column name and returns the text of the row whose Index, written in
 * decimal, equals the stored value.
 */
#include "app/configuration/ColumnItemText.h"

#include "device/CodeTables.h"

#include <span>

namespace {

std::span<const TCodeRow> ColumnTable(std::string_view FieldName) {
  if (FieldName == "IDEQUIPAMENTO") return EquipmentCodes;
  if (FieldName == "IDTPLEITOR") return ReaderTypeCodes;
  if (FieldName == "IDLEITOR1") return ReaderCodes;
  if (FieldName == "IDACIONAMENTO1" || FieldName == "IDACIONAMENTO2") return ActuationCodes;
  if (FieldName == "IDLEITOR2") return std::span<const TCodeRow>(ReaderCodes).first(Reader2ItemCount);
  return {};
}

}  // namespace

std::string ColumnItemText(std::string_view FieldName, const std::string& Value) {
  for (const TCodeRow& row : ColumnTable(FieldName)) {
    // Compared as text, so "03" does not match index 3.
    if (Value == std::to_string(row.Index)) return std::string(row.Text);
  }
  return {};
}
