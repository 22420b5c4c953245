// The configuration window's controls and their arrangement: the group "Configurações da
// Catraca" above the buttons "Salvar", "Excluir" and "Fechar".
#include "app/form/InnerCat.h"

#include "app/form/ChoiceComboBox.h"
#include "app/form/ConfigGridView.h"
#include "app/form/WidgetText.h"
#include "device/CodeTables.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <span>
#include <string_view>
#include <vector>

namespace {

// The size is fixed, so the stretch factors below alone decide how spare room is shared out.
constexpr int kClientWidth = 578;
constexpr int kClientHeight = 405;
constexpr int kLeft = 720;
constexpr int kTop = 180;
// Two characters: "99" fits and "100" cannot be typed.
constexpr int kEditLength = 2;
constexpr int kEditWidth = 48;

std::vector<std::string_view> ItemTexts(std::span<const TCodeRow> Table) {
  std::vector<std::string_view> texts;
  for (const TCodeRow& row : Table) texts.push_back(row.Text);
  // The views copy no characters, so they hold only as long as the table's texts do.
  return texts;
}

QLabel* Label(const char* Name, std::string_view Caption, QWidget* Buddy) {
  auto* label = new QLabel(ToWidgetText(Caption));
  label->setObjectName(Name);
  // The buddy has to exist already, which is why CreateControls makes the controls before any
  // label.
  label->setBuddy(Buddy);
  return label;
}

QLineEdit* Edit(const char* Name) {
  auto* edit = new QLineEdit("10");
  edit->setObjectName(Name);
  edit->setMaxLength(kEditLength);
  edit->setMaximumWidth(kEditWidth);
  return edit;
}

QCheckBox* CheckBox(const char* Name, const char* Caption, bool Checked) {
  // Qt reads this plain char caption as UTF-8, not as Windows-1252; a caption with accented
  // letters has to go through ToWidgetText, as in Label.
  auto* box = new QCheckBox(Caption);
  box->setObjectName(Name);
  box->setChecked(Checked);
  return box;
}

QPushButton* Button(const char* Name, const char* Caption) {
  auto* button = new QPushButton(Caption);
  button->setObjectName(Name);
  button->setAutoDefault(false);
  return button;
}

// A label and its control side by side in a grid row, starting at Column.
void AddPair(QGridLayout* Grid, int Row, int Column, QLabel* Caption, QWidget* Control) {
  // A pair takes two grid columns, so the pairs of one row start at columns 0 and 2.
  Grid->addWidget(Caption, Row, Column);
  Grid->addWidget(Control, Row, Column + 1);
}

// The time's long label and its short edit across both columns of a pair, so that the
// label column stays as narrow as "Acionamento 1:" and the lists above get the room.
void AddTimeRow(QGridLayout* Grid, int Row, int Column, QLabel* Caption, QWidget* Control) {
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addWidget(Caption);
  row->addWidget(Control);
  row->addStretch();
  // One row high and two columns wide: at Column 2 it covers columns 2 and 3. The stretch at its
  // end keeps label and edit together on the left.
  Grid->addLayout(row, Row, Column, 1, 2);
}

}  // namespace

// Runs once from the constructor, after config_ exists, because the grid needs its list. The
// controls are made first, then arranged from the inside out. The connection and reader type lists
// stay empty here; PrepareConfigurationWindow fills them.
void TfrmInnerCat::CreateControls() {
  setWindowTitle(ToWidgetText("Configura\xE7\xE3o Inner"));
  // A dialog frame with its title and no title-bar buttons: "Fechar" hides the window.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(kClientWidth, kClientHeight);
  move(kLeft, kTop);

  cboNrCatraca = new ChoiceComboBox("cboNrCatraca", true, this);
  cboTipoConexao = new ChoiceComboBox("cboTipoConexao", false, this);
  // The operator cannot change the connection type; it is selected by code.
  cboTipoConexao->setEnabled(false);
  // As wide as "TCP/IP porta fixa" and no wider: the room goes to the lists on the left.
  cboTipoConexao->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  cboEquipamento = new ChoiceComboBox("cboEquipamento", true, this);
  cboEquipamento->AddItems(ItemTexts(EquipmentCodes));
  // No equipment is preselected, so ReadEntry reports -1 until one is chosen.
  cboEquipamento->setCurrentIndex(-1);
  edtdigitos = Edit("edtdigitos");
  cboTipoLeitor = new ChoiceComboBox("cboTipoLeitor", true, this);
  chkDoisLeitores = CheckBox("chkDoisLeitores", "2 Leitores", false);
  chkTeclado = CheckBox("chkTeclado", "Teclado", true);
  cboLeitor1 = new ChoiceComboBox("cboLeitor1", true, this);
  cboLeitor1->AddItems(ItemTexts(ReaderCodes));
  cboLeitor2 = new ChoiceComboBox("cboLeitor2", true, this);
  // Reader 2 offers only the leading rows of reader 1's table, so an index means the same row in
  // both lists. Reader2ItemCount must not exceed the table's length, since first does not check
  // it.
  cboLeitor2->AddItems(ItemTexts(std::span<const TCodeRow>(ReaderCodes).first(Reader2ItemCount)));
  cboAciona1 = new ChoiceComboBox("cboAciona1", true, this);
  cboAciona1->AddItems(ItemTexts(ActuationCodes));
  cboAciona2 = new ChoiceComboBox("cboAciona2", true, this);
  cboAciona2->AddItems(ItemTexts(ActuationCodes));
  edtTempoAc1 = Edit("edtTempoAc1");
  edtTempoAc2 = Edit("edtTempoAc2");
  // The grid keeps a reference to this list and registers its callbacks with it at once. The
  // form's destructor therefore deletes the grid before config_ goes.
  dbgConfig = new ConfigGridView(config_.cdsCarregaConfig, this);
  btnSalvar = Button("btnSalvar", "Salvar");
  btnExcluir = Button("btnExcluir", "Excluir");
  btnFechar = Button("btnFechar", "Fechar");

  auto* top = new QGridLayout;
  AddPair(top, 0, 0, Label("lblNrCatraca", "Nr. Catraca:", cboNrCatraca), cboNrCatraca);
  AddPair(top, 0, 2, Label("lblTipoConexao", "Tipo Conex\xE3o:", cboTipoConexao), cboTipoConexao);
  AddPair(top, 1, 0, Label("lblEquipamento", "Equipamento:", cboEquipamento), cboEquipamento);
  AddPair(top, 1, 2, Label("lbldigitos", "D\xEDgitos do cart\xE3o:", edtdigitos), edtdigitos);
  AddPair(top, 2, 0, Label("lblTipoLeitor", "Tipo Leitor:", cboTipoLeitor), cboTipoLeitor);
  auto* checks = new QHBoxLayout;
  checks->addWidget(chkDoisLeitores);
  checks->addWidget(chkTeclado);
  checks->addStretch();
  // Both check boxes share the space of one pair, columns 2 and 3 of the third row.
  top->addLayout(checks, 2, 2, 1, 2);
  // The left lists take the room; the right column keeps what its widest control needs.
  top->setColumnStretch(1, 1);

  auto* readers = new QGroupBox;
  readers->setObjectName("grbLeitores");
  // Given the box as its parent, the layout makes the widgets added to it children of that box,
  // although they were created with the form as parent.
  auto* readerGrid = new QGridLayout(readers);
  readerGrid->setContentsMargins(6, 4, 6, 4);
  readerGrid->setHorizontalSpacing(4);
  AddPair(readerGrid, 0, 0, Label("lblLeitor1", "Leitor 1:", cboLeitor1), cboLeitor1);
  AddPair(readerGrid, 1, 0, Label("lblAciona1", "Acionamento 1:", cboAciona1), cboAciona1);
  AddTimeRow(readerGrid, 2, 0, Label("lblTempoAc1", "Tempo Acionamento 1:", edtTempoAc1), edtTempoAc1);
  AddPair(readerGrid, 0, 2, Label("lblLeitor2", "Leitor 2:", cboLeitor2), cboLeitor2);
  AddPair(readerGrid, 1, 2, Label("lblAciona2", "Acionamento 2:", cboAciona2), cboAciona2);
  AddTimeRow(readerGrid, 2, 2, Label("lblTempoAc2", "Tempo Acionamento 2:", edtTempoAc2), edtTempoAc2);
  // Both control columns get the same factor, so spare width is shared equally between reader 1
  // and reader 2.
  readerGrid->setColumnStretch(1, 1);
  readerGrid->setColumnStretch(3, 1);

  // The literal is split because a hex escape takes in every hex digit that follows: unsplit, the
  // "e" of "es" would become part of \xF5.
  auto* group = new QGroupBox(ToWidgetText("Configura\xE7\xF5" "es da Catraca"));
  group->setObjectName("grbConfiguracoes");
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addLayout(top);
  groupLayout->addWidget(readers);
  // The grid alone has a stretch factor here, so spare height in the group goes to its lines.
  groupLayout->addWidget(dbgConfig, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnSalvar);
  buttons->addWidget(btnExcluir);
  buttons->addWidget(btnFechar);
  buttons->addStretch();

  // Installed on the form itself, this layout gives the group and the buttons, made without a
  // parent, to the form, which then deletes them with its other children.
  auto* window = new QVBoxLayout(this);
  window->setContentsMargins(6, 6, 6, 6);
  window->addWidget(group, 1);
  window->addLayout(buttons);
}
