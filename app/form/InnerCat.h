// TfrmInnerCat, the main form: hidden at start, and, when shown, the configuration window
// over INNERCFG with its grid. The handlers read the widgets, call the plain configuration
// (app/configuration) and show what comes back.
#pragma once

#include "app/configuration/Configuration.h"

#include <QWidget>

#include <exception>
#include <functional>
#include <string>
#include <vector>

class ChoiceComboBox;
class ConfigGridView;
class QCheckBox;
class QLineEdit;
class QPushButton;

class TfrmInnerCat : public QWidget,
                     private ConfigurationControls,
                     private TwoReadersCheckBox {
  Q_OBJECT

 public:
  // The form borrows the connection adcCatraca, which the program owns.
  explicit TfrmInnerCat(DatabaseConnection& adcCatraca, QWidget* Parent = nullptr);
  ~TfrmInnerCat() override;

  // The creation steps of the configuration window, before any database access: "Excluir"
  // disabled, the start codes, the items and default selections, and the handlers of
  // reader 1, reader 2, output 1 and output 2 run once.
  void PrepareConfigurationWindow();
  // Appends device numbers to "Nr. Catraca".
  void AddDeviceNumbers(const std::vector<std::string>& Numbers);
  // The cash register's device numbers from adqCatraca, appended to "Nr. Catraca".
  void LoadDeviceNumbers();
  void LoadConfigList() { config_.LoadConfigList(); }
  // Builds the devices into MainController; needs one.
  void BuildDevices() { config_.BuildDevices(); }

  Configuration& Config() { return config_; }
  TConfigList& cdsCarregaConfig() { return config_.cdsCarregaConfig; }
  TCurrentCodes& Codes() { return config_.Codes; }
  std::string& CdFilial() { return config_.CdFilial; }
  std::string& CdCaixa() { return config_.CdCaixa; }
  // None: a delete skips the removal from the controller.
  void SetMainController(TController* Controller) { config_.MainController = Controller; }

  // Where an error that leaves a handler of the window goes (the standard error box);
  // unset, it is written as a warning.
  void OnHandlerError(std::function<void(const std::exception&)> Show);
  // Where the window's messages go; unset, a message box with an OK button.
  void OnMessage(std::function<void(const std::string&)> Show);

  // The handlers. Database and conversion errors leave them to the caller.
  void btnSalvarClick() { config_.btnSalvarClick(); }
  void btnExcluirClick() { config_.btnExcluirClick(); }
  void btnFecharClick() { setVisible(false); }
  void dbgConfigEnter() { config_.dbgConfigEnter(); }
  void cboTipoLeitorChange();
  void cboLeitor1Change();
  void cboLeitor2Change();
  void cboAciona1Change();
  void cboAciona2Change();
  void cboEquipamentoChange();
  void cboTipoConexaoChange();

  // ---- Tray icon and menu: added by the frame. ----

 private:
  // ConfigurationControls
  TConfigEntry ReadEntry() const override;
  void ShowMessage(const std::string& Text) override;
  void SetExcluirEnabled(bool Enabled) override;
  // TwoReadersCheckBox
  void SetEnabled(bool Enabled) override;
  void Clear() override;

  void CreateControls();
  // Runs a handler from a signal: an error goes to the error hook, not into Qt.
  void Guarded(void (TfrmInnerCat::*Handler)());

  Configuration config_;
  std::function<void(const std::exception&)> showError_;
  std::function<void(const std::string&)> showMessage_;

  ChoiceComboBox* cboNrCatraca = nullptr;
  ChoiceComboBox* cboTipoConexao = nullptr;
  ChoiceComboBox* cboEquipamento = nullptr;
  ChoiceComboBox* cboTipoLeitor = nullptr;
  ChoiceComboBox* cboLeitor1 = nullptr;
  ChoiceComboBox* cboLeitor2 = nullptr;
  ChoiceComboBox* cboAciona1 = nullptr;
  ChoiceComboBox* cboAciona2 = nullptr;
  QLineEdit* edtdigitos = nullptr;
  QLineEdit* edtTempoAc1 = nullptr;
  QLineEdit* edtTempoAc2 = nullptr;
  QCheckBox* chkDoisLeitores = nullptr;
  QCheckBox* chkTeclado = nullptr;
  ConfigGridView* dbgConfig = nullptr;
  QPushButton* btnSalvar = nullptr;
  QPushButton* btnExcluir = nullptr;
  QPushButton* btnFechar = nullptr;
};
