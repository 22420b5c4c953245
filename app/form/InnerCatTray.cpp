// The tray part of the main form: the start-up icon, the second icon that WM_USER+2 asks
// for, the menu pmnCatraca and what a click on an icon does. No icon has a context menu
// of its own, since Qt would then pop it up by itself, also while the configuration
// window is open: WMTrayIcon decides.
#include "app/form/InnerCat.h"

#include "app/form/WidgetText.h"
#include "app/resources/ApplicationIcon.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>

namespace {

QAction* AddItem(QMenu* Menu, const char* Name, const char* Caption) {
  QAction* item = Menu->addAction(ToWidgetText(Caption));
  item->setObjectName(Name);
  return item;
}

}  // namespace

void TfrmInnerCat::CreateTrayMenu() {
  pmnCatraca = new QMenu(this);
  pmnCatraca->setObjectName("pmnCatraca");
  mnuStatus = AddItem(pmnCatraca, "mnuStatus", "Status: Parado");
  mnuStatus->setEnabled(false);  // a status line, never chosen
  N1 = pmnCatraca->addSeparator();
  N1->setObjectName("N1");
  mnuConfiguracoes = AddItem(pmnCatraca, "mnuConfiguracoes", "Configura\xE7\xF5" "es");
  mnuLocalizarCatracas = AddItem(pmnCatraca, "mnuLocalizarCatracas", "Localizar Catracas");
  mnuPararCatracas = AddItem(pmnCatraca, "mnuPararCatracas", "Parar Catracas");
  mnuFechar = AddItem(pmnCatraca, "mnuFechar", "Fechar");
  const std::pair<QAction*, void (TfrmInnerCat::*)()> handlers[] = {
      {mnuConfiguracoes, &TfrmInnerCat::mnuConfiguracoesClick},
      {mnuLocalizarCatracas, &TfrmInnerCat::mnuLocalizarCatracasClick},
      {mnuPararCatracas, &TfrmInnerCat::mnuPararCatracasClick},
      {mnuFechar, &TfrmInnerCat::mnuFecharClick},
  };
  for (const auto& [item, handler] : handlers) {
    connect(item, &QAction::triggered, this, [this, handler = handler] { MenuHandler(handler); });
  }
  ShowMenuIdle();
}

void TfrmInnerCat::ShowMenuIdle() {
  mnuConfiguracoes->setEnabled(true);
  mnuLocalizarCatracas->setEnabled(true);
  mnuPararCatracas->setEnabled(false);
  mnuFechar->setEnabled(true);
}

void TfrmInnerCat::ShowMenuRunning() {
  mnuConfiguracoes->setEnabled(false);
  mnuLocalizarCatracas->setEnabled(false);
  mnuPararCatracas->setEnabled(true);
  mnuFechar->setEnabled(true);
}

void TfrmInnerCat::SetStatusCaption(const std::string& Caption) {
  mnuStatus->setText(ToWidgetText(Caption));
}

QSystemTrayIcon* TfrmInnerCat::NewTrayIcon(const QString& Tip) {
  auto* icon = new QSystemTrayIcon(ApplicationIcon(), this);
  icon->setToolTip(Tip);
  connect(icon, &QSystemTrayIcon::activated, this, &TfrmInnerCat::WMTrayIcon);
  // Without a tray the icon is simply not there; nothing is reported.
  icon->show();
  return icon;
}

void TfrmInnerCat::AddStartUpTrayIcon() {
  if (TrayIconData) return;
  TrayIconData = NewTrayIcon(QCoreApplication::applicationName());  // the title, "VekInner"
}

void TfrmInnerCat::AddTrayIcon() {
  // The shell refuses a second icon of the same identifier.
  if (TrayIconData2) return;
  TrayIconData2 = NewTrayIcon(windowTitle());
}

void TfrmInnerCat::RestoreTrayIcon() { AddTrayIcon(); }

void TfrmInnerCat::WMRestoreTrayIcon() { RestoreTrayIcon(); }

void TfrmInnerCat::WMTrayIcon(QSystemTrayIcon::ActivationReason Reason) {
  if (Reason != QSystemTrayIcon::Context) return;  // the right button only
  if (isVisible()) {
    raise();
    activateWindow();
    return;
  }
  pmnCatraca->popup(QCursor::pos());
}
