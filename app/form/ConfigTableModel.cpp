/*
 * Serves the configuration list to a view without keeping a copy: row count and cell texts are
 * read from the list whenever they are asked for. A replaced list therefore needs a call of
 * Reload, which makes the views ask again. The titles and field names come from tables indexed by
 * the same column number as the list's fields.
 */
#include "app/form/ConfigTableModel.h"

#include "app/form/WidgetText.h"

#include <array>
#include <string_view>

namespace {

// The grid's titles; the hidden CDFILIAL and IDTPCONEXAO have none.
constexpr std::array<std::string_view, ConfigColumnCount> kTitles{
    "", "Inner", "Equipamento", "Tipo Leitor", "Tam. Cart\xE3o", "Leitor 1", "Acionamento 1",
    "Temp. Aciona 1", "Leitor 2", "Acionamento 2", "Temp. Aciona 2", "2 Leitores", "Teclado", ""};

}  // namespace

ConfigTableModel::ConfigTableModel(const TConfigList& List, QObject* Parent)
    : QAbstractTableModel(Parent), list_(List) {}

int ConfigTableModel::rowCount(const QModelIndex& Parent) const {
  // A valid parent is a cell, and the cells of a flat table have no lines beneath them.
  return Parent.isValid() ? 0 : static_cast<int>(list_.RowCount());
}

int ConfigTableModel::columnCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : static_cast<int>(ConfigColumnCount);
}

QVariant ConfigTableModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid() || (Role != Qt::DisplayRole && Role != Qt::EditRole)) return {};
  const auto row = static_cast<std::size_t>(Index.row());
  const auto column = static_cast<ConfigColumn>(Index.column());
  // An index taken before the list shrank can lie past its end; it gets an empty value.
  if (row >= list_.RowCount() || column >= ConfigColumnCount) return {};
  return ToWidgetText(list_.Row(row)[column]);
}

QVariant ConfigTableModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Section < 0 ||
      static_cast<std::size_t>(Section) >= ConfigColumnCount) {
    return {};
  }
  const auto column = static_cast<std::size_t>(Section);
  if (Role == Qt::DisplayRole) return ToWidgetText(kTitles[column]);
  if (Role == FieldNameRole) return ToWidgetText(ConfigColumns[column].Name);
  return {};
}

Qt::ItemFlags ConfigTableModel::flags(const QModelIndex& Index) const {
  if (!Index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// The list has already changed by now, so nothing stands between the two calls. Views drop their
// selection on a reset, which is why the grid selects its line again afterwards.
void ConfigTableModel::Reload() {
  beginResetModel();
  endResetModel();
}
