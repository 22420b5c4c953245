// The grid dbgConfig: its columns, its line that follows the list's current row both ways,
// the delete through it, and the item texts painted over the coded columns.
#include "FormFixture.h"

#include "app/form/ConfigCellDelegate.h"
#include "app/form/ConfigTableModel.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives the grid of a real form from both ends: rows go into the database or straight into the
// form's list, and the tests read what the table view, its model and its delegate make of them.
// The list's current row and the grid's selected line have to agree, since the delete acts on that
// row. The painting tests compare whole images drawn by the delegate, with a one-cell model in
// place of the form's.
class ConfigGrid : public FormFixture {
 protected:
  // Writes to the table behind the form's back, so the list and the grid show the row after the
  // next LoadConfigList. The columns other than number and equipment are fixed.
  void InsertConfig(const std::string& Number, const std::string& Equipment = "3") {
    Db().Execute(
        "INSERT INTO INNERCFG VALUES ('0001', :N, :E, '5', '10', '4', '6', '5', '4', '6', '5', "
        "'N', 'S', '2')",
        {{"N", Number}, {"E", Equipment}});
  }

  QTableView* Grid() { return Find<QTableView>("dbgConfig"); }
};

TEST_F(ConfigGrid, ShowsTheFourteenColumnsWithTheirTitlesWidthsAndTwoHidden) {
  QTableView* grid = Grid();
  const char* titles[] = {"",         "Inner",          "Equipamento",    "Tipo Leitor",
                          "Tam. Cart\xE3o", "Leitor 1", "Acionamento 1", "Temp. Aciona 1",
                          "Leitor 2", "Acionamento 2",  "Temp. Aciona 2", "2 Leitores",
                          "Teclado",  ""};
  ASSERT_EQ(grid->model()->columnCount(), 14);
  for (int column = 0; column < 14; ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(grid->model()->headerData(column, Qt::Horizontal).toString(), Shown(titles[column]));
    // The two columns without a title, the first and the last, are the hidden ones.
    EXPECT_EQ(grid->isColumnHidden(column), column == 0 || column == 13);
  }
  for (int column : {2, 3, 5, 8}) EXPECT_EQ(grid->columnWidth(column), 70) << column;
  // A title wider than its 70 pixels keeps its start readable ("Equipame", not "quipament").
  EXPECT_EQ(grid->horizontalHeader()->defaultAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 0)).testFlag(Qt::ItemIsEditable));
}

TEST_F(ConfigGrid, TheSelectedLineIsTheListsCurrentRowBothWays) {
  InsertConfig("1");
  InsertConfig("2");
  InsertConfig("3");
  Form().LoadConfigList();
  QTableView* grid = Grid();
  EXPECT_EQ(grid->currentIndex().row(), 0);

  // First direction: moving the list's current row must move the grid's selection. The click
  // further down tests the other direction, on row 1 so that it differs from the row 2 set here.
  Form().cdsCarregaConfig().SetCurrentIndex(2);
  EXPECT_EQ(grid->currentIndex().row(), 2);
  EXPECT_TRUE(grid->selectionModel()->isRowSelected(2, {}));

  Form().show();
  // The window is shown first so that the viewport has its geometry. Column 1 is used because
  // column 0 is hidden and has no rectangle to click.
  const QRect line = grid->visualRect(grid->model()->index(1, 1));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, line.center());
  EXPECT_EQ(Form().cdsCarregaConfig().CurrentIndex(), 1);
}

TEST_F(ConfigGrid, FocusEnablesExcluirWhichDeletesTheSelectedRowAndGoesOffWithTheLast) {
  InsertConfig("1");
  InsertConfig("2");
  Form().LoadConfigList();
  auto* excluir = Find<QPushButton>("btnExcluir");
  EXPECT_FALSE(excluir->isEnabled());
  Form().show();
  Form().activateWindow();
  // A widget in an inactive window does not receive focus, so without this wait the setFocus below
  // would not enable the button.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
  Grid()->setFocus(Qt::OtherFocusReason);
  EXPECT_TRUE(excluir->isEnabled());

  // The second row is chosen so that a delete that always took the first would be noticed: "1"
  // must be the one left.
  Form().cdsCarregaConfig().SetCurrentIndex(1);
  QTest::mouseClick(excluir, Qt::LeftButton);
  ASSERT_EQ(Form().cdsCarregaConfig().RowCount(), 1u);
  EXPECT_EQ(Form().cdsCarregaConfig().Row(0)[CDINNER], "1");
  // No row is chosen again: this click relies on the first delete leaving the list with a current
  // row.
  QTest::mouseClick(excluir, Qt::LeftButton);
  EXPECT_TRUE(Form().cdsCarregaConfig().IsEmpty());
  EXPECT_FALSE(excluir->isEnabled());
  EXPECT_TRUE(errors.empty());
}

// One stored value in one column, with the text the delegate should paint over it. Field has to be
// spelled exactly as in ConfigColumns.
struct PaintCase {
  const char* Field;
  const char* Value;
  const char* Painted;  // Windows-1252; empty: the stored text stands
};

TEST_F(ConfigGrid, CodedColumnsPaintTheItemTextOfTheirStoredIndex) {
  // The stored text must be exactly an index of that column's items. "4" has a text in IDLEITOR1
  // but none in IDLEITOR2, whose last one is "3"; " 3" and "3 " are not trimmed to "3". The last
  // three rows are columns that have no item texts at all.
  const PaintCase cases[] = {
      {"IDEQUIPAMENTO", "3", "Catraca Sa\xED" "da"},
      {"IDTPLEITOR", "5", "Barras, Prox, QR Code com letras"},
      {"IDACIONAMENTO2", "6", "Liberado ambos, bilhetes gerados pelo sentido de giro"},
      {"IDACIONAMENTO1", "0", "Libera para entrada"},
      {"IDLEITOR1", "4", "Entrada Invertido"},
      {"IDLEITOR2", "4", ""},
      {"IDLEITOR2", "3", "Entrada e Sa\xED" "da"},
      {"IDEQUIPAMENTO", "-1", ""},
      {"IDEQUIPAMENTO", " 3", ""},
      {"IDEQUIPAMENTO", "3 ", ""},
      {"IDEQUIPAMENTO", "", ""},
      {"IDTPLEITOR", "6", ""},
      {"QTDIGCARTAO", "1", ""},
      {"IDDOISLEITORES", "0", ""},
      {"CDINNER", "2", ""},
  };
  ConfigTableModel& model = *qobject_cast<ConfigTableModel*>(Grid()->model());
  for (const PaintCase& test : cases) {
    SCOPED_TRACE(std::string(test.Field) + " = '" + test.Value + "'");
    TConfigRow row;
    int column = 0;
    for (std::size_t i = 0; i < ConfigColumnCount; ++i) {
      // A name that matches nothing would leave column at 0 and test the wrong cell.
      if (ConfigColumns[i].Name == test.Field) column = static_cast<int>(i);
    }
    row.Fields[static_cast<std::size_t>(column)] = test.Value;
    // The row goes into the list without passing through the database, so values such as "-1",
    // which the one-character column refuses, can be tested. It replaces the row of the case
    // before, so the cell is always in row 0.
    Form().cdsCarregaConfig().Replace({row});
    EXPECT_EQ(ConfigCellDelegate::PaintedText(model.index(0, column)), Shown(test.Painted));
  }
}

// One cell whose drawn text and stored value can differ, to see what the painting covers.
class OneCell : public QAbstractTableModel {
 public:
  OneCell(QString Field, QString Shown, QString Stored)
      : field_(std::move(Field)), shown_(std::move(Shown)), stored_(std::move(Stored)) {}
  int rowCount(const QModelIndex& = {}) const override { return 1; }
  int columnCount(const QModelIndex& = {}) const override { return 1; }
  // In the real grid both roles belong to one value; here they are separate, so a test can remove
  // the drawn digit and keep the stored index.
  QVariant data(const QModelIndex&, int Role) const override {
    if (Role == Qt::DisplayRole) return shown_;
    if (Role == Qt::EditRole) return stored_;
    return {};
  }
  QVariant headerData(int, Qt::Orientation, int Role) const override {
    // This role is the one way Field reaches the delegate, which sees nothing but the model and
    // the style option.
    return Role == ConfigTableModel::FieldNameRole ? QVariant(field_) : QVariant();
  }

 private:
  QString field_, shown_, stored_;
};

// Draws one cell through the delegate into an image, so that two drawings can be compared pixel by
// pixel.
QImage PaintCell(const QString& Field, const QString& Shown, const QString& Stored, bool Selected) {
  OneCell model(Field, Shown, Stored);
  ConfigCellDelegate delegate;
  QStyleOptionViewItem option;
  option.rect = QRect(0, 0, 200, QFontMetrics(option.font).height() + 4);
  option.state = QStyle::State_Enabled | (Selected ? QStyle::State_Selected : QStyle::State_None);
  option.palette = QApplication::palette();
  option.font = QApplication::font();
  option.showDecorationSelected = true;  // as a table view paints its cells
  QImage image(option.rect.size(), QImage::Format_RGB32);
  // A new QImage holds undefined pixels; without the fill, two equal drawings could differ where
  // nothing was painted.
  image.fill(Qt::white);
  QPainter painter(&image);
  delegate.paint(&painter, option, model.index(0, 0));
  return image;
}

TEST_F(ConfigGrid, TheItemTextCoversTheDigitAndKeepsTheSelectionColours) {
  for (bool selected : {false, true}) {
    SCOPED_TRACE(selected ? "selected" : "not selected");
    // Both cells store "4" and so get the same item text; they differ in the digit drawn beneath
    // it. Equal images therefore mean that the digit is fully covered.
    const QImage over = PaintCell("IDLEITOR1", "4", "4", selected);
    const QImage alone = PaintCell("IDLEITOR1", "", "4", selected);
    EXPECT_EQ(over, alone);  // nothing of the digit shows through
    // Guards the comparison above: two blank cells would be equal as well, so the item text must
    // leave a mark.
    EXPECT_NE(over, PaintCell("IDLEITOR1", "", "", selected));
    const QPalette::ColorRole background = selected ? QPalette::Highlight : QPalette::Base;
    // A pixel near the corner shows the background, which must follow the selection.
    EXPECT_EQ(over.pixelColor(2, 2), QApplication::palette().color(background));
  }
  // A value outside the table keeps the grid's own drawing.
  EXPECT_EQ(PaintCell("IDLEITOR2", "4", "4", false), PaintCell("IDLEITOR1", "4", "-1", false));
}

}  // namespace
