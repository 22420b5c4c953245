// The current codes of the configuration: written by the change handlers of the window's
// lists and by the row-to-code operations, copied into every device that is built. They
// keep their values between two starts of the devices; a choice or a stored value that its
// table does not list leaves them as they are.
#pragma once

#include "app/configuration/ConfigList.h"

#include <cstdint>

// The "2 Leitores" check box, as the reader-type rules reach it.
class TwoReadersCheckBox {
 public:
  virtual ~TwoReadersCheckBox() = default;
  virtual void SetEnabled(bool Enabled) = 0;
  virtual void Clear() = 0;
};

class TCurrentCodes {
 public:
  // The values right after the program's start.
  int32_t SelectedReaderType = -1;  // -1: no choice yet, built as reader type 6
  int32_t SelectedEquipment = 0;
  int32_t SelectedConnectionType = 2;
  int32_t Reader1Mode = 2;
  bool Reader1Inverted = false;
  int32_t Reader2Mode = 2;
  int32_t Actuation1Mode = 3;
  int32_t Actuation2Mode = 3;

  // The check box that the reader-type rules enable, disable and clear; none: no effect.
  void BindTwoReadersCheckBox(TwoReadersCheckBox* CheckBox) { twoReaders_ = CheckBox; }

  // Change handlers: ItemIndex is the list's selected item, -1 when none is selected.
  void cboTipoLeitorChange(int32_t ItemIndex);
  void cboLeitor1Change(int32_t ItemIndex);
  void cboLeitor2Change(int32_t ItemIndex);
  void cboAciona1Change(int32_t ItemIndex);
  void cboAciona2Change(int32_t ItemIndex);
  void cboEquipamentoChange(int32_t ItemIndex);
  void cboTipoConexaoChange(int32_t ItemIndex);

  // Row-to-code operations over the list's current row. A column that is not a whole
  // number throws EConvertError and changes nothing.
  void ReaderTypeFromRow(const TConfigList& List);
  void Reader1ModeFromRow(const TConfigList& List);
  void Reader2ModeFromRow(const TConfigList& List);
  void Actuation1ModeFromRow(const TConfigList& List);
  void Actuation2ModeFromRow(const TConfigList& List);
  void EquipmentFromRow(const TConfigList& List);

 private:
  void ApplyReaderType(int32_t Index);
  void ApplyReader1(int32_t Index);
  void ApplyReader2(int32_t Index);
  static void ApplyActuation(int32_t Index, int32_t& Target);
  void ApplyEquipment(int32_t Index);

  TwoReadersCheckBox* twoReaders_ = nullptr;
};
