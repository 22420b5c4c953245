/*
 * Carries out the save and delete actions on the branch's INNERCFG rows and fetches the turnstile
 * rows of the cash register. A save reads the entry, checks it, writes one row and reloads the
 * list. A delete takes the number of the current row, deletes that row, has the controller remove
 * the device and reloads. Both write to the database first and then refill cdsCarregaConfig from
 * it, so the list is not edited in place.
 */
#include "app/configuration/Configuration.h"

#include "app/configuration/ChooseValue.h"
#include "app/configuration/ConfigStatements.h"
#include "app/configuration/WholeNumber.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace {

std::string YesNo(bool Checked) { return ChooseValue<std::string>(Checked, "S", "N"); }

}  // namespace

// Does nothing without controls, so the list can be loaded with no window attached.
void Configuration::SetExcluirEnabled(bool Enabled) {
  if (controls_) controls_->SetExcluirEnabled(Enabled);
}

std::vector<DatabaseRow> Configuration::OpenCatraca() {
  return database_.Query(adqCatraca, {{"P_CDFILIAL", CdFilial}, {"P_CDCAIXA", CdCaixa}});
}

// Runs the query anew on each call and keeps the order and any duplicates of the rows.
std::vector<std::string> Configuration::TurnstileNumbers() {
  std::vector<std::string> numbers;
  for (const DatabaseRow& row : OpenCatraca()) numbers.push_back(row.Field("DSENDIPCAT").AsText());
  return numbers;
}

void Configuration::LoadConfigList() {
  std::vector<TConfigRow> rows;
  for (const DatabaseRow& row : database_.Query(adqCarregaConfig, {{"P_CDFILIAL", CdFilial}})) {
    rows.push_back(ReadConfigRow(row));
  }
  cdsCarregaConfig.Replace(std::move(rows));
  // An empty list has no row to delete. A filled one leaves the state of the button alone.
  if (cdsCarregaConfig.IsEmpty()) SetExcluirEnabled(false);
}

TConfigRow Configuration::EntryRow(const TConfigEntry& Entry) const {
  TConfigRow row;
  row[CDFILIAL] = CdFilial;
  row[CDINNER] = Entry.NrCatraca;
  // Codes are stored as plain decimal text, the form that ColumnItemText compares with.
  row[IDEQUIPAMENTO] = std::to_string(Entry.Equipamento);
  row[IDTPLEITOR] = std::to_string(Entry.TipoLeitor);
  row[QTDIGCARTAO] = Entry.Digitos;
  row[IDLEITOR1] = std::to_string(Entry.Leitor1);
  row[IDACIONAMENTO1] = std::to_string(Entry.Aciona1);
  row[TMPACIONAMENTO1] = Entry.TempoAc1;
  row[IDLEITOR2] = std::to_string(Entry.Leitor2);
  row[IDACIONAMENTO2] = std::to_string(Entry.Aciona2);
  row[TMPACIONAMENTO2] = Entry.TempoAc2;
  row[IDDOISLEITORES] = YesNo(Entry.DoisLeitores);
  row[IDTECLADO] = YesNo(Entry.Teclado);
  // The connection type's code itself, not its item index.
  row[IDTPCONEXAO] = std::to_string(Codes.SelectedConnectionType);
  return row;
}

// The existence test and the write are two statements without a transaction: nobody
// else writes the configuration of this branch and device meanwhile.
void Configuration::SaveConfig(const TConfigEntry& Entry) {
  const bool exists =
      !database_.Query(adqInnerCfg, {{"P_CDFILIAL", CdFilial}, {"P_CDINNER", Entry.NrCatraca}})
           .empty();
  // Saving a number that the branch already has overwrites its row. Both statements take the same
  // fourteen parameters.
  database_.Execute(exists ? acmUpdInner : acmInsInner, ConfigRowParameters(EntryRow(Entry)));
}

void Configuration::btnSalvarClick() {
  if (!controls_) throw std::logic_error("btnSalvarClick: no window controls");
  const TConfigEntry entry = controls_->ReadEntry();
  // Tested before the equipment, so an entry that lacks both gets the message about the number.
  if (entry.NrCatraca.empty()) {
    controls_->ShowMessage(kMissingDeviceNumber);
    return;
  }
  if (entry.EquipamentoText.empty()) {
    controls_->ShowMessage(kMissingEquipment);
    return;
  }
  SaveConfig(entry);
  LoadConfigList();
}

void Configuration::btnExcluirClick() {
  if (cdsCarregaConfig.IsEmpty()) return;
  // Taken before LoadConfigList replaces the rows and resets the current one.
  const std::string number = cdsCarregaConfig.FieldText(CDINNER);
  database_.Execute(acmDelInner, {{"CDFILIAL", CdFilial}, {"CDINNER", number}});
  const int32_t device = StrToInt(number);
  // BuildDevices numbers its devices by the same conversion of CDINNER, so the two numbers agree.
  if (MainController) MainController->RemoveDevice(device);
  LoadConfigList();
}

// Enables the button without looking at the list, which is why btnExcluirClick tests for an empty
// one itself.
void Configuration::dbgConfigEnter() { SetExcluirEnabled(true); }
