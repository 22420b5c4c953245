/*
 * Keeps the grid's selected line and the configuration list's current row the same. The list calls
 * back into ListReplaced or ShowCurrentRow, and a line change in the grid goes through
 * LineSelected to SetCurrentIndex. Both directions share following_, which is set while the grid
 * adjusts itself, so that its own signal does not move the list again.
 */
#include "app/form/ConfigGridView.h"

#include "app/form/ConfigCellDelegate.h"
#include "app/form/ConfigTableModel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>

namespace {

constexpr int kCodedColumnWidth = 70;

}  // namespace

ConfigGridView::ConfigGridView(TConfigList& List, QWidget* Parent)
    : QTableView(Parent), list_(List), model_(new ConfigTableModel(List, this)) {
  setObjectName("dbgConfig");
  setModel(model_);
  setItemDelegate(new ConfigCellDelegate(this));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setWordWrap(false);
  verticalHeader()->hide();
  // Titles start where their texts do; a title wider than its column loses its end only.
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // A line as high as its text and the painted item text's margin, so the item text
  // covers the stored digit.
  verticalHeader()->setMinimumSectionSize(1);
  // The item text starts 2 pixels below the cell's top, so 4 leaves 2 above and 2 below: a font
  // height of 14 gives lines of 18.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  setColumnHidden(CDFILIAL, true);
  setColumnHidden(IDTPCONEXAO, true);
  for (ConfigColumn column : {IDEQUIPAMENTO, IDTPLEITOR, IDLEITOR1, IDLEITOR2}) {
    setColumnWidth(column, kCodedColumnWidth);
  }

  // The selection model is the one setModel created, so this connection has to come after it.
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& Current, const QModelIndex&) { LineSelected(Current); });
  List.Observe([this] { ListReplaced(); }, [this] { ShowCurrentRow(); });
}

// The callbacks given to Observe capture this grid, so empty ones replace them; the list must
// still exist here.
ConfigGridView::~ConfigGridView() { list_.Observe({}, {}); }

void ConfigGridView::ListReplaced() {
  following_ = true;
  model_->Reload();
  following_ = false;
  ShowCurrentRow();
}

void ConfigGridView::ShowCurrentRow() {
  const int row = list_.CurrentIndex();
  following_ = true;
  if (row < 0) {
    selectionModel()->clear();
  } else {
    const QModelIndex first = model_->index(row, CDINNER);
    selectionModel()->setCurrentIndex(
        first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(first);
  }
  following_ = false;
}

void ConfigGridView::LineSelected(const QModelIndex& Current) {
  // Clearing the selection reports an invalid index, which must leave the list's row alone.
  if (following_ || !Current.isValid()) return;
  list_.SetCurrentIndex(Current.row());
}

void ConfigGridView::focusInEvent(QFocusEvent* Event) {
  QTableView::focusInEvent(Event);
  emit Entered();
}
