/*
 * Connects the window's widgets with the plain configuration object. The constructor builds the
 * widgets, hands the form to config_ through two small interfaces and routes the widget signals
 * through Guarded. From there a handler passes a list's index to config_.Codes or starts an action
 * of config_, which calls back into ReadEntry, ShowMessage and the other overrides. The widgets
 * must exist before anything is bound or connected, and the destructor takes the bindings back
 * while config_ is still alive.
 */
#include "app/form/InnerCat.h"

#include "app/errors/ErrorText.h"
#include "app/form/ChoiceComboBox.h"
#include "app/form/ConfigGridView.h"
#include "app/form/WidgetText.h"
#include "device/CodeTables.h"
#include "platform/text/Windows1252.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtGlobal>

TfrmInnerCat::TfrmInnerCat(DatabaseConnection& adcCatraca, QWidget* Parent)
    : QWidget(Parent), config_(adcCatraca) {
  setObjectName("frmInnerCat");
  CreateControls();
  CreateTrayMenu();
  config_.SetControls(this);
  config_.Codes.BindTwoReadersCheckBox(this);

  connect(btnSalvar, &QPushButton::clicked, this, [this] { Guarded(&TfrmInnerCat::btnSalvarClick); });
  connect(btnExcluir, &QPushButton::clicked, this, [this] { Guarded(&TfrmInnerCat::btnExcluirClick); });
  connect(btnFechar, &QPushButton::clicked, this, [this] { Guarded(&TfrmInnerCat::btnFecharClick); });
  connect(dbgConfig, &ConfigGridView::Entered, this, [this] { Guarded(&TfrmInnerCat::dbgConfigEnter); });
  const std::pair<ChoiceComboBox*, void (TfrmInnerCat::*)()> handlers[] = {
      {cboTipoLeitor, &TfrmInnerCat::cboTipoLeitorChange},
      {cboLeitor1, &TfrmInnerCat::cboLeitor1Change},
      {cboLeitor2, &TfrmInnerCat::cboLeitor2Change},
      {cboAciona1, &TfrmInnerCat::cboAciona1Change},
      {cboAciona2, &TfrmInnerCat::cboAciona2Change},
      {cboEquipamento, &TfrmInnerCat::cboEquipamentoChange},
      {cboTipoConexao, &TfrmInnerCat::cboTipoConexaoChange},
  };
  for (const auto& [list, handler] : handlers) {
    // The handler is copied into the lambda, since the table it comes from is gone when the
    // constructor returns.
    connect(list, &ChoiceComboBox::Changed, this, [this, handler = handler] { Guarded(handler); });
  }
}

TfrmInnerCat::~TfrmInnerCat() {
  // The grid follows the list, which goes before the child widgets do.
  delete dbgConfig;
  // The grid's destructor has already used the list inside config_. These two calls then take away
  // the pointers to the form, so config_ holds none while it is destroyed after this body.
  config_.Codes.BindTwoReadersCheckBox(nullptr);
  config_.SetControls(nullptr);
}

void TfrmInnerCat::PrepareConfigurationWindow() {
  btnExcluir->setEnabled(false);
  config_.Codes.SelectedReaderType = -1;
  // The codes are assigned directly: connection code 2 goes with list index 1 below. This method
  // calls neither the connection type's handler nor the reader type's.
  config_.Codes.SelectedConnectionType = 2;
  // Emptied first, so that a second call does not double the items.
  cboTipoConexao->clear();
  for (const TCodeRow& row : ConnectionTypeCodes) cboTipoConexao->addItem(ToWidgetText(row.Text));
  cboTipoConexao->setCurrentIndex(1);
  cboTipoLeitor->clear();
  for (const TCodeRow& row : ReaderTypeCodes) cboTipoLeitor->addItem(ToWidgetText(row.Text));
  cboTipoLeitor->setCurrentIndex(3);
  cboLeitor1->setCurrentIndex(2);
  cboLeitor2->setCurrentIndex(2);
  cboAciona1->setCurrentIndex(1);
  cboAciona2->setCurrentIndex(1);
  // These handlers read the indexes selected just above, so they have to follow the selections: 2
  // for both readers and 1 for both outputs.
  cboLeitor1Change();
  cboLeitor2Change();
  cboAciona1Change();
  cboAciona2Change();
}

void TfrmInnerCat::AddDeviceNumbers(const std::vector<std::string>& Numbers) {
  // Adding items changes neither the selection nor the text, as the operator left them.
  const int index = cboNrCatraca->currentIndex();
  const QString text = cboNrCatraca->currentText();
  for (const std::string& number : Numbers) cboNrCatraca->addItem(ToWidgetText(number));
  // The index goes back before the text, because selecting an item overwrites the edit text. With
  // an empty list and a typed "7", Qt may select the first number added; this sets -1 again and
  // then puts "7" back.
  cboNrCatraca->setCurrentIndex(index);
  cboNrCatraca->setEditText(text);
}

void TfrmInnerCat::LoadDeviceNumbers() { AddDeviceNumbers(config_.TurnstileNumbers()); }

void TfrmInnerCat::OnHandlerError(std::function<void(const std::exception&)> Show) {
  showError_ = std::move(Show);
}

void TfrmInnerCat::OnMessage(std::function<void(const std::string&)> Show) {
  showMessage_ = std::move(Show);
}

void TfrmInnerCat::cboTipoLeitorChange() {
  config_.Codes.cboTipoLeitorChange(cboTipoLeitor->currentIndex());
}
void TfrmInnerCat::cboLeitor1Change() { config_.Codes.cboLeitor1Change(cboLeitor1->currentIndex()); }
void TfrmInnerCat::cboLeitor2Change() { config_.Codes.cboLeitor2Change(cboLeitor2->currentIndex()); }
void TfrmInnerCat::cboAciona1Change() { config_.Codes.cboAciona1Change(cboAciona1->currentIndex()); }
void TfrmInnerCat::cboAciona2Change() { config_.Codes.cboAciona2Change(cboAciona2->currentIndex()); }
void TfrmInnerCat::cboEquipamentoChange() {
  config_.Codes.cboEquipamentoChange(cboEquipamento->currentIndex());
}
void TfrmInnerCat::cboTipoConexaoChange() {
  config_.Codes.cboTipoConexaoChange(cboTipoConexao->currentIndex());
}

// Lists are reported by index, -1 when nothing is selected, and the edits as unconverted text, so
// "10" stays a string here. The turnstile number is taken from the text, so a typed number counts
// even if it is not in the list.
TConfigEntry TfrmInnerCat::ReadEntry() const {
  TConfigEntry entry;
  entry.NrCatraca = FromWidgetText(cboNrCatraca->currentText());
  entry.EquipamentoText = FromWidgetText(cboEquipamento->currentText());
  entry.Equipamento = cboEquipamento->currentIndex();
  entry.TipoLeitor = cboTipoLeitor->currentIndex();
  entry.Digitos = FromWidgetText(edtdigitos->text());
  entry.Leitor1 = cboLeitor1->currentIndex();
  entry.Aciona1 = cboAciona1->currentIndex();
  entry.TempoAc1 = FromWidgetText(edtTempoAc1->text());
  entry.Leitor2 = cboLeitor2->currentIndex();
  entry.Aciona2 = cboAciona2->currentIndex();
  entry.TempoAc2 = FromWidgetText(edtTempoAc2->text());
  entry.DoisLeitores = chkDoisLeitores->isChecked();
  entry.Teclado = chkTeclado->isChecked();
  return entry;
}

void TfrmInnerCat::ShowMessage(const std::string& Text) {
  if (showMessage_) {
    showMessage_(Text);
    return;
  }
  // Without a hook the box runs its own event loop, and the caller goes on only after it is
  // closed.
  QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, ToWidgetText(Text), QMessageBox::Ok, this);
  box.exec();
}

void TfrmInnerCat::SetExcluirEnabled(bool Enabled) { btnExcluir->setEnabled(Enabled); }

// Part of the check box interface: it acts on "2 Leitores" alone, unlike QWidget's setEnabled,
// which acts on the whole form.
void TfrmInnerCat::SetEnabled(bool Enabled) { chkDoisLeitores->setEnabled(Enabled); }

void TfrmInnerCat::Clear() { chkDoisLeitores->setChecked(false); }

void TfrmInnerCat::Guarded(void (TfrmInnerCat::*Handler)()) {
  try {
    (this->*Handler)();
  } catch (const std::exception& error) {
    if (showError_) {
      showError_(error);
    } else {
      // The error text is Windows-1252 and is converted for the log. Passing it through "%s" keeps
      // a percent sign in it from being read as a format.
      qWarning("%s", Windows1252ToUtf8(error.what()).c_str());
    }
  }
}
