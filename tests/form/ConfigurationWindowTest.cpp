// The configuration window: its shape, its controls, typing into the choices, and the
// save and delete driven through the widgets.
#include "FormFixture.h"

#include "app/configuration/ConfigStatements.h"

#include <QAbstractItemView>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QCheckBox>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Operates the prepared window as an operator would, by picking, typing and clicking, then checks
// the widgets, the form's current codes, the messages and errors it reported, and the rows in the
// database. A save needs a device number and an equipment, so the saving tests enter both before
// clicking Salvar. Results are read back through the plain connection, while the commands the form
// sent are seen through the recorder.
class ConfigurationWindow : public FormFixture {
 protected:
  // What the list's popup does when the operator picks an item.
  void Pick(const char* Name, int Index) {
    QComboBox* list = Find<QComboBox>(Name);
    list->setCurrentIndex(Index);
    // setCurrentIndex does not emit this signal, which Qt keeps for a choice made by the user, so
    // it is sent by hand.
    emit list->activated(Index);
  }

  void Type(const char* Name, const QString& Text) {
    QComboBox* list = Find<QComboBox>(Name);
    list->lineEdit()->clear();
    // One key press per character, so accented characters are typed too.
    for (const QChar character : Text) {
      // The line edit inserts the event's text and not its key code, so one unknown key serves for
      // any character.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
      QApplication::sendEvent(list->lineEdit(), &press);
    }
  }

  // The events are delivered directly, so the button's handler has finished when this returns.
  void Click(const char* Name) { QTest::mouseClick(Find<QPushButton>(Name), Qt::LeftButton); }

  // Reads with the program's own list statement, for the branch the fixture sets. It goes through
  // Db() and not Sent(), so the query does not appear among the recorded commands that the tests
  // inspect.
  std::vector<TConfigRow> StoredRows() {
    std::vector<TConfigRow> rows;
    for (const DatabaseRow& row : Db().Query(adqCarregaConfig, {{"P_CDFILIAL", "0001"}})) {
      rows.push_back(ReadConfigRow(row));
    }
    return rows;
  }
};

TEST_F(ConfigurationWindow, HasItsCaptionDialogFrameSizeAndPlace) {
  EXPECT_EQ(Form().windowTitle(), Shown("Configura\xE7\xE3o Inner"));
  const Qt::WindowFlags flags = Form().windowFlags();
  // The window type shares its bits with the other flags, so it is compared through the mask;
  // testing for the Dialog bits alone would let other types through.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
  // With this hint Qt drops its default decorations, so the title bar is there because it is asked
  // for and the close button is absent because it is not.
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinMaxButtonsHint));
  EXPECT_EQ(Form().size(), QSize(578, 405));
  // Equal limits are what keep the operator from resizing the window.
  EXPECT_EQ(Form().minimumSize(), Form().maximumSize());
  EXPECT_EQ(Form().pos(), QPoint(720, 180));
  // The literal is split because the "e" after \xF5 is a hexadecimal digit and would be read as
  // part of the escape.
  EXPECT_EQ(Find<QGroupBox>("grbConfiguracoes")->title(), Shown("Configura\xE7\xF5" "es da Catraca"));
  EXPECT_FALSE(Form().isVisible());
}

// A control's object name with the label and the enabled state expected once the window has been
// prepared.
struct ControlCase {
  const char* Name;
  const char* Label;  // Windows-1252; the caption for buttons and check boxes
  bool Enabled;
};

TEST_F(ConfigurationWindow, EveryControlHasItsLabelAndEnabledStateAfterThePreparation) {
  const ControlCase cases[] = {
      {"cboNrCatraca", "Nr. Catraca:", true},
      {"cboTipoConexao", "Tipo Conex\xE3o:", false},
      {"cboEquipamento", "Equipamento:", true},
      {"edtdigitos", "D\xEDgitos do cart\xE3o:", true},
      {"cboTipoLeitor", "Tipo Leitor:", true},
      {"chkDoisLeitores", "2 Leitores", true},
      {"chkTeclado", "Teclado", true},
      {"cboLeitor1", "Leitor 1:", true},
      {"cboAciona1", "Acionamento 1:", true},
      {"edtTempoAc1", "Tempo Acionamento 1:", true},
      {"cboLeitor2", "Leitor 2:", true},
      {"cboAciona2", "Acionamento 2:", true},
      {"edtTempoAc2", "Tempo Acionamento 2:", true},
      {"btnSalvar", "Salvar", true},
      {"btnExcluir", "Excluir", false},
      {"btnFechar", "Fechar", true},
  };
  for (const ControlCase& test : cases) {
    SCOPED_TRACE(test.Name);
    QWidget* control = Find(test.Name);
    // Find has already recorded the failure; going on to the next control avoids using the null
    // pointer.
    if (!control) continue;
    EXPECT_EQ(control->isEnabled(), test.Enabled);
    QString label;
    // Buttons and check boxes carry their own caption. For other controls the label is the one
    // whose buddy they are; without such a label the text stays empty and the comparison fails.
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
      label = button->text();
    } else {
      for (QLabel* candidate : Form().findChildren<QLabel*>()) {
        if (candidate->buddy() == control) label = candidate->text();
      }
    }
    EXPECT_EQ(label, Shown(test.Label));
  }
  EXPECT_TRUE(Find<QCheckBox>("chkTeclado")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("chkDoisLeitores")->isChecked());
  for (const char* name : {"edtdigitos", "edtTempoAc1", "edtTempoAc2"}) {
    EXPECT_EQ(Find<QLineEdit>(name)->text(), "10") << name;
    EXPECT_EQ(Find<QLineEdit>(name)->maxLength(), 2) << name;
  }
  EXPECT_TRUE(Find("dbgConfig")->isEnabled());
}

// What one list offers: whether text can be typed, the number of items, the selected index (-1 for
// none) and the last item, which is null for a list that starts empty.
struct ListCase {
  const char* Name;
  bool Typing;
  int Count;
  int Selected;
  const char* LastItem;
};

TEST_F(ConfigurationWindow, TheChoiceListsHoldTheirItemsAndDefaultSelections) {
  const ListCase cases[] = {
      {"cboNrCatraca", true, 0, -1, nullptr},
      {"cboTipoConexao", false, 2, 1, "TCP/IP porta fixa"},
      {"cboEquipamento", true, 9, -1, "Catraca com Urna"},
      {"cboTipoLeitor", true, 6, 3, "Barras, Prox, QR Code com letras"},
      {"cboLeitor1", true, 6, 2, "Sa\xED" "da Invertido"},
      {"cboLeitor2", true, 4, 2, "Entrada e Sa\xED" "da"},
      {"cboAciona1", true, 7, 1, "Liberado ambos, bilhetes gerados pelo sentido de giro"},
      {"cboAciona2", true, 7, 1, "Liberado ambos, bilhetes gerados pelo sentido de giro"},
  };
  for (const ListCase& test : cases) {
    SCOPED_TRACE(test.Name);
    QComboBox* list = Find<QComboBox>(test.Name);
    EXPECT_EQ(list->isEditable(), test.Typing);
    EXPECT_EQ(list->count(), test.Count);
    EXPECT_EQ(list->currentIndex(), test.Selected);
    if (test.LastItem) {
      EXPECT_EQ(list->itemText(list->count() - 1), Shown(test.LastItem));
    }
    // With nothing selected, a list must also show no text.
    if (test.Selected == -1) {
      EXPECT_EQ(list->currentText(), "");
    }
  }
  // The accented item text, as the widget shows it.
  EXPECT_EQ(Find<QComboBox>("cboEquipamento")->itemText(1), QString::fromUtf8("Catraca Entrada/Saída"));
  // Codes are not the same as list indexes: cboAciona1 stands on index 1 while Actuation1Mode is
  // 3, and cboTipoConexao on index 1 while its code is 2. The reader type's code is still -1
  // although its list already shows item 3.
  const TCurrentCodes& codes = Form().Codes();
  EXPECT_EQ(codes.Reader1Mode, 2);
  EXPECT_EQ(codes.Reader2Mode, 2);
  EXPECT_EQ(codes.Actuation1Mode, 3);
  EXPECT_EQ(codes.Actuation2Mode, 3);
  EXPECT_EQ(codes.SelectedReaderType, -1);
  EXPECT_EQ(codes.SelectedEquipment, 0);
  EXPECT_EQ(codes.SelectedConnectionType, 2);
}

TEST_F(ConfigurationWindow, TheDefaultChoicesShowWholeAndEveryDropDownShowsItsItemsWhole) {
  Form().show();
  // Lets the pending layout work run, so that the widths measured below are final.
  QApplication::processEvents();
  for (const char* name : {"cboTipoLeitor", "cboTipoConexao", "cboLeitor1", "cboLeitor2",
                           "cboAciona1", "cboAciona2"}) {
    SCOPED_TRACE(name);
    QComboBox* list = Find<QComboBox>(name);
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    // The style gives the part of the box left for text, without the arrow and the frame; the full
    // width of the widget would be too generous.
    const QRect textBox =
        list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    EXPECT_LE(list->fontMetrics().horizontalAdvance(list->currentText()), textBox.width());
  }
  for (const char* name : {"cboEquipamento", "cboTipoLeitor", "cboTipoConexao", "cboLeitor1",
                           "cboLeitor2", "cboAciona1", "cboAciona2"}) {
    SCOPED_TRACE(name);
    QComboBox* list = Find<QComboBox>(name);
    list->showPopup();
    // The hint is the width of the widest item, so a view at least that wide cuts none off.
    EXPECT_GE(list->view()->width(), list->view()->sizeHintForColumn(0));
    list->hidePopup();
  }
}

TEST_F(ConfigurationWindow, ATypedTextSelectsOnlyTheItemItIsExactlyAndIsNeverAdded) {
  QComboBox* equipment = Find<QComboBox>("cboEquipamento");
  // The text is compared as it grows, so the item is selected when the last letter completes it.
  Type("cboEquipamento", QString::fromUtf8("Catraca Saída"));
  EXPECT_EQ(equipment->currentIndex(), 3);
  EXPECT_EQ(Form().Codes().SelectedEquipment, 3);

  // One letter too many removes the selection but keeps the typed text. The code stays at 3
  // because it changes with an item, not with free text.
  QTest::keyClick(equipment->lineEdit(), Qt::Key_X);
  EXPECT_EQ(equipment->currentIndex(), -1);
  EXPECT_EQ(equipment->currentText(), QString::fromUtf8("Catraca Saídax"));
  EXPECT_EQ(Form().Codes().SelectedEquipment, 3);  // no item, no code

  Type("cboEquipamento", "coletor");  // case counts
  // Return is where an editable QComboBox would by default add the text as a new item; the count
  // of 9 below shows that it does not.
  QTest::keyClick(equipment->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(equipment->currentIndex(), -1);
  EXPECT_EQ(equipment->currentText(), "coletor");
  EXPECT_EQ(equipment->count(), 9);

  // A typed reader type offers "2 Leitores" and leaves the code as it was.
  Pick("cboTipoLeitor", 0);
  EXPECT_FALSE(Find("chkDoisLeitores")->isEnabled());
  Type("cboTipoLeitor", "Outro");
  EXPECT_EQ(Find<QComboBox>("cboTipoLeitor")->currentIndex(), -1);
  EXPECT_TRUE(Find("chkDoisLeitores")->isEnabled());
  EXPECT_EQ(Form().Codes().SelectedReaderType, 0);
}

TEST_F(ConfigurationWindow, TheBarCodeReaderDisablesAndClearsTwoReadersAndSavesN) {
  auto* twoReaders = Find<QCheckBox>("chkDoisLeitores");
  twoReaders->setChecked(true);
  Pick("cboTipoLeitor", 0);
  EXPECT_FALSE(twoReaders->isEnabled());
  EXPECT_FALSE(twoReaders->isChecked());
  // Another reader type makes the check box available again but does not bring back the tick that
  // was cleared.
  Pick("cboTipoLeitor", 2);
  EXPECT_TRUE(twoReaders->isEnabled());
  EXPECT_FALSE(twoReaders->isChecked());
  Pick("cboTipoLeitor", 0);

  // Both entries are needed, or Salvar would stop at its message for a missing one.
  Type("cboNrCatraca", "5");
  Pick("cboEquipamento", 8);
  Click("btnSalvar");
  ASSERT_EQ(StoredRows().size(), 1u);
  EXPECT_EQ(StoredRows()[0][IDDOISLEITORES], "N");
  EXPECT_EQ(StoredRows()[0][IDTPLEITOR], "0");
  EXPECT_EQ(StoredRows()[0][IDEQUIPAMENTO], "8");
  // The code of the connection type is stored, not its index in the list, which is 1.
  EXPECT_EQ(StoredRows()[0][IDTPCONEXAO], "2");
}

TEST_F(ConfigurationWindow, SalvarAsksForTheDeviceNumberFirstThenForTheEquipment) {
  Click("btnSalvar");
  EXPECT_EQ(messages, std::vector<std::string>{"N\xFAmero da catraca n\xE3o informado"});
  Type("cboNrCatraca", "1");
  // Each click reports one missing entry, and messages accumulate over the clicks, so this one is
  // looked for at the end.
  Click("btnSalvar");
  EXPECT_EQ(messages.back(), "Tipo de equipamento n\xE3o informado");
  EXPECT_EQ(messages.size(), 2u);
  EXPECT_TRUE(Sent().Commands.empty());
}

TEST_F(ConfigurationWindow, ATypedDeviceNumberIsSavedAsTypedAndATypedEquipmentAsMinusOne) {
  // Filling the list must not select a number or show one.
  Form().AddDeviceNumbers({"1", "2"});
  QComboBox* numbers = Find<QComboBox>("cboNrCatraca");
  EXPECT_EQ(numbers->currentIndex(), -1);
  EXPECT_EQ(numbers->currentText(), "");

  Type("cboNrCatraca", "7");
  Pick("cboEquipamento", 1);
  Click("btnSalvar");
  ASSERT_EQ(StoredRows().size(), 1u);
  EXPECT_EQ(StoredRows()[0][CDINNER], "7");

  Type("cboEquipamento", "Outra");
  // Device 7 already has a row, so this save is an update. Typed equipment that matches no item
  // has index -1, and that is the value sent.
  Click("btnSalvar");
  ASSERT_EQ(errors.size(), 1u);  // the one-character column refuses "-1"
  // The recorder keeps the command even though the database refused it, while the stored row still
  // has the earlier "1".
  EXPECT_EQ(Sent().Commands.back().Sql, acmUpdInner);
  EXPECT_EQ(Sent().Commands.back().Value("IDEQUIPAMENTO"), "-1");
  EXPECT_EQ(StoredRows()[0][IDEQUIPAMENTO], "1");
}

TEST_F(ConfigurationWindow, AnAccentedDeviceNumberGoesThroughTheDatabaseAndBackIntoTheGrid) {
  Type("cboNrCatraca", QString::fromUtf8("Nº1"));
  Pick("cboEquipamento", 2);
  Click("btnSalvar");
  ASSERT_EQ(StoredRows().size(), 1u);
  // The sign is the single byte 0xBA in Windows-1252 but two bytes in UTF-8, so this shows that
  // the text was converted on its way in; the grid check below covers the way back.
  EXPECT_EQ(StoredRows()[0][CDINNER], "N\xBA" "1");
  auto* grid = Find<QTableView>("dbgConfig");
  EXPECT_EQ(grid->model()->index(0, CDINNER).data().toString(), QString::fromUtf8("Nº1"));
}

TEST_F(ConfigurationWindow, FecharOnlyHidesTheWindowWhichShowsItsControlsAsLeft) {
  Form().show();
  Type("cboNrCatraca", "3");
  Click("btnFechar");
  EXPECT_FALSE(Form().isVisible());
  Form().show();
  EXPECT_EQ(Find<QComboBox>("cboNrCatraca")->currentText(), "3");
  // Neither hiding the window nor showing it again may send anything to the database.
  EXPECT_TRUE(Sent().Commands.empty());
}

}  // namespace
