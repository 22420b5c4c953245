// The configuration window's state and operations, without the window: the branch and
// cash-register codes, the current codes, the configuration list cdsCarregaConfig, the
// save and the delete over INNERCFG, and the building of the devices. The form holds one
// and hands it its controls; tests drive it without a window.
//
// Database and conversion errors are not caught here: they leave the operation at the
// step where they arose and reach the caller.
#pragma once

#include "app/configuration/ConfigList.h"
#include "app/configuration/CurrentCodes.h"
#include "controller/Controller.h"
#include "platform/database/DatabaseConnection.h"

#include <cstdint>
#include <string>
#include <vector>

// What the save reads from the window's controls (texts in Windows-1252).
struct TConfigEntry {
  std::string NrCatraca;        // text of "Nr. Catraca", picked or typed
  std::string EquipamentoText;  // text of "Equipamento"
  // Item indexes, -1 when no item is selected.
  int32_t Equipamento = -1;
  int32_t TipoLeitor = -1;
  int32_t Leitor1 = -1;
  int32_t Aciona1 = -1;
  int32_t Leitor2 = -1;
  int32_t Aciona2 = -1;
  // The edit texts as typed.
  std::string Digitos;
  std::string TempoAc1;
  std::string TempoAc2;
  bool DoisLeitores = false;
  bool Teclado = false;
};

// The window as the operations reach it.
class ConfigurationControls {
 public:
  virtual ~ConfigurationControls() = default;
  virtual TConfigEntry ReadEntry() const = 0;
  // A message box with an OK button.
  virtual void ShowMessage(const std::string& Text) = 0;
  virtual void SetExcluirEnabled(bool Enabled) = 0;
};

inline constexpr const char* kMissingDeviceNumber = "N\xFAmero da catraca n\xE3o informado";
inline constexpr const char* kMissingEquipment = "Tipo de equipamento n\xE3o informado";

class Configuration {
 public:
  explicit Configuration(DatabaseConnection& Database) : database_(Database) {}

  // The window's controls; needed by btnSalvarClick, and where the list's operations
  // enable and disable "Excluir".
  void SetControls(ConfigurationControls* Controls) { controls_ = Controls; }

  std::string CdFilial;
  std::string CdCaixa;
  TCurrentCodes Codes;
  TConfigList cdsCarregaConfig;
  // The one controller; none when the start-up stopped before it was created.
  TController* MainController = nullptr;

  // DSENDIPCAT of the cash register's turnstile rows (adqCatraca), in row order.
  std::vector<std::string> TurnstileNumbers();

  // Reloads the branch's rows; the first row becomes the current one.
  void LoadConfigList();
  // Inserts or replaces the row of Entry's device number.
  void SaveConfig(const TConfigEntry& Entry);
  // "Salvar": the two required texts, then the save and the reload.
  void btnSalvarClick();
  // "Excluir": deletes the current row and takes its device out of the controller.
  void btnExcluirClick();
  // The grid got the input focus.
  void dbgConfigEnter();

  // One device for every turnstile row of the cash register that has a configuration
  // row, handed to MainController, and the cash register's display texts. An error ends
  // the build at its row; the devices handed over before it stay in the controller.
  void BuildDevices();

  // The row that the save sends for Entry.
  TConfigRow EntryRow(const TConfigEntry& Entry) const;

 private:
  void SetExcluirEnabled(bool Enabled);
  std::vector<DatabaseRow> OpenCatraca();

  DatabaseConnection& database_;
  ConfigurationControls* controls_ = nullptr;
};
