// TfrmInnerCat, the main form: hidden at start, and, when shown, the configuration window
// over INNERCFG with its grid. The handlers read the widgets, call the plain configuration
// (app/configuration) and show what comes back.
#pragma once

#include "app/configuration/Configuration.h"
#include "app/form/FormCreateServices.h"

#include <QSystemTrayIcon>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ChoiceComboBox;
class QAction;
class QMenu;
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

  // ---- Start-up, the tray menu's handlers and the end (InnerCatStart.cpp). ----

  // The creation handler: the start-up tray icon, the configuration window's lists and
  // defaults, the codes, the connection string, the cash register's turnstiles, the
  // configuration list, the controller and the automatic start. An error in the steps
  // from the connection string on is shown in the standard error box and ends it there.
  void FormCreate(const TFormCreateServices& Services);
  // "Localizar Catracas": builds the devices and runs the controller's loop until it is
  // stopped; does nothing without configuration rows or without a controller.
  void mnuLocalizarCatracasClick();
  // "Parar Catracas": stops the devices and takes them out of the controller.
  void mnuPararCatracasClick();
  // "Configurações": shows the configuration window.
  void mnuConfiguracoesClick();
  // "Fechar" (and SIGTERM, SIGINT): stops the devices, closes the port and any open box,
  // and ends the program once control is back in ProgramMain.
  void mnuFecharClick();
  // True once the program was asked to end.
  bool Ending() const { return ending_; }
  // The caption of the status item mnuStatus (Windows-1252).
  void SetStatusCaption(const std::string& Caption);
  TController* MainController() const { return mainController_.get(); }

  // ---- Tray icons and window messages (InnerCatTray.cpp). ----

  // WM_USER+1, the icons' callback: the right button pops pmnCatraca up at the cursor,
  // or, while the configuration window is open, only brings it to the front. Left clicks,
  // double clicks and the rest do nothing.
  void WMTrayIcon(QSystemTrayIcon::ActivationReason Reason);
  // WM_USER+2: the second icon.
  void WMRestoreTrayIcon();
  void RestoreTrayIcon();
  // The second icon, tip = the window's caption; asked for again, nothing more is added.
  void AddTrayIcon();

  QSystemTrayIcon* TrayIconData = nullptr;   // the start-up icon, tip "VekInner"
  QSystemTrayIcon* TrayIconData2 = nullptr;  // the second icon, once asked for
  QMenu* pmnCatraca = nullptr;
  QAction* mnuStatus = nullptr;
  QAction* N1 = nullptr;
  QAction* mnuConfiguracoes = nullptr;
  QAction* mnuLocalizarCatracas = nullptr;
  QAction* mnuPararCatracas = nullptr;
  QAction* mnuFechar = nullptr;

 private:
  // ConfigurationControls
  TConfigEntry ReadEntry() const override;
  void ShowMessage(const std::string& Text) override;
  void SetExcluirEnabled(bool Enabled) override;
  // TwoReadersCheckBox
  void SetEnabled(bool Enabled) override;
  void Clear() override;

  void CreateControls();
  void CreateTrayMenu();
  void AddStartUpTrayIcon();
  QSystemTrayIcon* NewTrayIcon(const QString& Tip);
  void ShowMenuIdle();
  void ShowMenuRunning();
  void CreateController(const TFormCreateServices& Services);
  // Runs a menu handler: an error that leaves it goes to the standard error box.
  void MenuHandler(void (TfrmInnerCat::*Handler)());
  void CloseOpenBoxes();
  // The standard error box, or the error hook when one is set.
  void ShowError(const std::exception_ptr& Error);
  // Runs a handler from a signal: an error goes to the error hook, not into Qt.
  void Guarded(void (TfrmInnerCat::*Handler)());

  Configuration config_;
  std::unique_ptr<TController> mainController_;
  bool ending_ = false;
  bool controllerRunning_ = false;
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
