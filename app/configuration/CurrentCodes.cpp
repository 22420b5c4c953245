/*
 * Turns list indexes into device codes, whether the index comes from a choice in the window or
 * from a column of the current row. Both routes for a setting meet in the same Apply function, so
 * a picked and a stored index give the same code. The connection type is set by its change handler
 * alone. An index without a table row is ignored, and the code set before stays in force.
 */
#include "app/configuration/CurrentCodes.h"

#include "app/configuration/WholeNumber.h"
#include "device/CodeTables.h"

#include <span>

void TCurrentCodes::ApplyReaderType(int32_t Index) {
  if (const auto row = LookupCode(ReaderTypeCodes, Index)) SelectedReaderType = row->Code;
}

// The mode and the inversion come from the same table row, so they change together or not at all.
void TCurrentCodes::ApplyReader1(int32_t Index) {
  if (const auto row = LookupCode(ReaderCodes, Index)) {
    Reader1Mode = row->Code;
    Reader1Inverted = row->Inverted;
  }
}

void TCurrentCodes::ApplyReader2(int32_t Index) {
  // Reader 2 sees only the first Reader2ItemCount rows of the table it shares with reader 1. An
  // index past them is a miss here and keeps Reader2Mode, even if reader 1 accepts it.
  const std::span<const TCodeRow> reader2(ReaderCodes.data(), Reader2ItemCount);
  if (const auto row = LookupCode(reader2, Index)) Reader2Mode = row->Code;
}

void TCurrentCodes::ApplyActuation(int32_t Index, int32_t& Target) {
  if (const auto row = LookupCode(ActuationCodes, Index)) Target = row->Code;
}

void TCurrentCodes::ApplyEquipment(int32_t Index) {
  if (const auto row = LookupCode(EquipmentCodes, Index)) SelectedEquipment = row->Code;
}

// Bar codes are read by one reader only: "2 Leitores" is offered for every other choice,
// also for a typed text with no item selected.
void TCurrentCodes::cboTipoLeitorChange(int32_t ItemIndex) {
  if (twoReaders_) {
    // With nothing selected (-1) the box is enabled, yet SelectedReaderType keeps its last code,
    // because -1 finds no row.
    twoReaders_->SetEnabled(ItemIndex != 0);
    if (ItemIndex == 0) twoReaders_->Clear();
  }
  ApplyReaderType(ItemIndex);
}

void TCurrentCodes::cboLeitor1Change(int32_t ItemIndex) { ApplyReader1(ItemIndex); }
void TCurrentCodes::cboLeitor2Change(int32_t ItemIndex) { ApplyReader2(ItemIndex); }
void TCurrentCodes::cboAciona1Change(int32_t ItemIndex) { ApplyActuation(ItemIndex, Actuation1Mode); }
void TCurrentCodes::cboAciona2Change(int32_t ItemIndex) { ApplyActuation(ItemIndex, Actuation2Mode); }
void TCurrentCodes::cboEquipamentoChange(int32_t ItemIndex) { ApplyEquipment(ItemIndex); }

void TCurrentCodes::cboTipoConexaoChange(int32_t ItemIndex) {
  if (const auto row = LookupCode(ConnectionTypeCodes, ItemIndex)) SelectedConnectionType = row->Code;
}

// A stored bar-code reader clears "2 Leitores" but leaves whether it is enabled alone.
void TCurrentCodes::ReaderTypeFromRow(const TConfigList& List) {
  // The conversion comes first: a text that is no number throws before the check box is cleared.
  const int32_t index = StrToInt(List.FieldText(IDTPLEITOR));
  if (index == 0 && twoReaders_) twoReaders_->Clear();
  ApplyReaderType(index);
}

void TCurrentCodes::Reader1ModeFromRow(const TConfigList& List) {
  ApplyReader1(StrToInt(List.FieldText(IDLEITOR1)));
}

void TCurrentCodes::Reader2ModeFromRow(const TConfigList& List) {
  ApplyReader2(StrToInt(List.FieldText(IDLEITOR2)));
}

void TCurrentCodes::Actuation1ModeFromRow(const TConfigList& List) {
  ApplyActuation(StrToInt(List.FieldText(IDACIONAMENTO1)), Actuation1Mode);
}

void TCurrentCodes::Actuation2ModeFromRow(const TConfigList& List) {
  ApplyActuation(StrToInt(List.FieldText(IDACIONAMENTO2)), Actuation2Mode);
}

void TCurrentCodes::EquipmentFromRow(const TConfigList& List) {
  ApplyEquipment(StrToInt(List.FieldText(IDEQUIPAMENTO)));
}
