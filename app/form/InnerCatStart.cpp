// The main form's start-up and the tray menu's handlers: start, stop, the configuration
// window and the end.
//
// The controller's loop runs on this thread and lets the pending messages be handled
// after every pass, so the menu, "Parar Catracas" and "Fechar" work while it runs, also
// during the automatic start inside FormCreate, before the application's own loop runs.
// A quit does not end that loop, and before QApplication::exec it does nothing at all:
// the end stops the controller and leaves Ending() set for ProgramMain.
#include "app/form/InnerCat.h"

#include "app/codes/CashRegisterCodes.h"
#include "app/configuration/WholeNumber.h"
#include "app/errors/ErrorBox.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>

void TfrmInnerCat::FormCreate(const TFormCreateServices& Services) {
  AddStartUpTrayIcon();
  PrepareConfigurationWindow();
  try {
    const codes::CashRegisterCodes codes =
        codes::TakeCashRegisterCodes(Services.FirstArgument, Services.ProgramFolder);
    CdFilial() = codes.CdFilial;
    CdCaixa() = codes.CdCaixa;
  } catch (...) {
    // The codes stay as far as they were taken; nothing is reported.
  }
  try {
    Services.GetStrConexVek();
    LoadDeviceNumbers();  // the first database access connects
    LoadConfigList();
    CreateController(Services);
    mnuLocalizarCatracasClick();
  } catch (...) {
    ShowError(std::current_exception());
  }
}

void TfrmInnerCat::CreateController(const TFormCreateServices& Services) {
  mainController_ = Services.CreateController();
  SetMainController(mainController_.get());
  mainController_->OnStatusCaption([this](const std::string& Caption) { SetStatusCaption(Caption); });
  mainController_->OnBetweenPasses([] { QCoreApplication::processEvents(); });
}

void TfrmInnerCat::mnuLocalizarCatracasClick() {
  if (ending_ || cdsCarregaConfig().IsEmpty() || !mainController_) return;
  if (controllerRunning_) {
    // Chosen from inside the loop that a stop is ending: start once it has returned.
    QTimer::singleShot(0, this, [this] { MenuHandler(&TfrmInnerCat::mnuLocalizarCatracasClick); });
    return;
  }
  BuildDevices();
  ShowMenuRunning();
  QCoreApplication::processEvents();
  if (ending_) return;  // "Fechar" or a signal was among those messages
  controllerRunning_ = true;
  try {
    mainController_->Start(CdFilial());
  } catch (...) {
    controllerRunning_ = false;
    throw;
  }
  controllerRunning_ = false;
}

void TfrmInnerCat::mnuPararCatracasClick() {
  if (!mainController_) return;  // enabled only by a start, which needs the controller
  SetStatusCaption("Status: Parado");
  mainController_->Stop();
  TConfigList& list = cdsCarregaConfig();
  for (std::size_t row = 0; row < list.RowCount(); ++row) {
    list.SetCurrentIndex(static_cast<int32_t>(row));
    mainController_->RemoveDevice(StrToInt(list.FieldText(CDINNER)));
  }
  QCoreApplication::processEvents();
  ShowMenuIdle();
}

void TfrmInnerCat::mnuConfiguracoesClick() {
  show();
  raise();
  activateWindow();
}

void TfrmInnerCat::mnuFecharClick() {
  ending_ = true;
  CloseOpenBoxes();
  // Stop closes the port; a running loop ends after its pass.
  if (mainController_) mainController_->Stop();
  QCoreApplication::quit();
}

void TfrmInnerCat::CloseOpenBoxes() {
  // Each box's own loop ends once control returns to it.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QDialog*>(window);
    if (box && box->isVisible()) box->reject();
  }
}

void TfrmInnerCat::MenuHandler(void (TfrmInnerCat::*Handler)()) {
  try {
    (this->*Handler)();
  } catch (...) {
    ShowError(std::current_exception());
  }
}

void TfrmInnerCat::ShowError(const std::exception_ptr& Error) {
  if (showError_) {
    try {
      std::rethrow_exception(Error);
    } catch (const std::exception& error) {
      showError_(error);
    } catch (...) {
      showError_(std::runtime_error(ErrorMessage(Error)));
    }
    return;
  }
  ShowErrorBox(this, ErrorMessage(Error));
}
