// ProgramMain, the program VekInner: one instance per user, the hidden main form with its
// tray icon, and the real parts wired to it: the settings of VekInner.ini, the stored
// connection string and the connection adcCatraca, the device library and the controller.
#include "app/criptografa/ConnectionStrings.h"
#include "app/errors/ErrorBox.h"
#include "app/errors/ErrorText.h"
#include "app/form/InnerCat.h"
#include "app/messages/RestoreMessageServer.h"
#include "app/messages/TerminationAwareClock.h"
#include "app/messages/TerminationSignals.h"
#include "app/resources/ApplicationIcon.h"
#include "platform/database/Connection.h"
#include "platform/database/ConnectionString.h"
#include "platform/folders/ProgramFolder.h"
#include "platform/library/LoadInnerDll.h"
#include "platform/lock/SingleInstanceLock.h"
#include "platform/settings/IniSettings.h"
#include "platform/settings/VekInnerSettings.h"

#include <QApplication>

#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr const char* kLockName = "VEKINNER";

// VekInner.ini beside the program. A file that cannot be read is reported where a setting
// is first needed, by the start-up's error box, like a setting that is missing.
class ProgramSettings {
 public:
  explicit ProgramSettings(const std::string& Folder) {
    try {
      settings_ = IniSettings::Load(Folder + "/VekInner.ini");
    } catch (...) {
      error_ = std::current_exception();
    }
  }

  const IniSettings& Get() const {
    if (error_) std::rethrow_exception(error_);
    return *settings_;
  }
  std::string OdbcDriver() const {
    return settings_ ? ReadOdbcDriverSetting(*settings_, DefaultOdbcDriver()) : DefaultOdbcDriver();
  }

 private:
  std::optional<IniSettings> settings_;
  std::exception_ptr error_;
};

int ProgramMain(int argc, char** argv) {
  SingleInstanceLock lock(kLockName);
  if (lock.AlreadyExists()) return 0;  // silently: the running instance serves

  QApplication application(argc, argv);
  TerminationSignals termination;
  QApplication::setQuitOnLastWindowClosed(false);  // the program lives in the tray
  QApplication::setApplicationName(kApplicationTitle);
  QApplication::setWindowIcon(ApplicationIcon());

  const std::string folder = ProgramFolder();
  const ProgramSettings settings(folder);
  MainFormConnectionStrings connectionStrings([&settings, &folder] {
    return DeploymentConnectionStringReader(settings.Get(), folder)();
  });
  Connection adcCatraca(connectionStrings.BeforeConnectHook(), settings.OdbcDriver());

  TfrmInnerCat* form = nullptr;
  TerminationAwareClock clock(
      [&form] { return TerminationSignals::Received() || (form && form->Ending()); });
  std::unique_ptr<InnerDll> deviceLibrary;

  TfrmInnerCat frmInnerCat(adcCatraca);
  form = &frmInnerCat;
  frmInnerCat.OnHandlerError(
      [&frmInnerCat](const std::exception& Error) { ShowErrorBox(&frmInnerCat, Error.what()); });
  QObject::connect(&termination, &TerminationSignals::TerminationRequested, &frmInnerCat,
                   [&frmInnerCat] { frmInnerCat.mnuFecharClick(); });
  RestoreMessageServer restoreMessages;
  QObject::connect(&restoreMessages, &RestoreMessageServer::RestoreRequested, &frmInnerCat,
                   [&frmInnerCat] { frmInnerCat.WMRestoreTrayIcon(); });
  restoreMessages.Listen(kLockName);  // without it there is just no second icon

  TFormCreateServices services;
  services.FirstArgument = argc > 1 ? argv[1] : "";
  services.ProgramFolder = folder;
  services.GetStrConexVek = [&connectionStrings] { connectionStrings.GetStrConexVek(); };
  services.CreateController = [&] {
    deviceLibrary = LoadInnerDll(ReadDeviceLibrarySetting(settings.Get(), folder));
    return std::make_unique<TController>(*deviceLibrary, clock, folder, adcCatraca);
  };
  frmInnerCat.FormCreate(services);

  // A "Fechar" or a signal during the start-up came before the message loop: no loop then.
  if (!frmInnerCat.Ending()) QApplication::exec();
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return ProgramMain(argc, argv); }
