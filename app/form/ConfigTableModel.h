// The configuration list cdsCarregaConfig as a read-only table: one line per row, the
// fourteen columns in the list's order with the grid's titles.
#pragma once

#include "app/configuration/ConfigList.h"

#include <QAbstractTableModel>

class ConfigTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The column's field name, for the cell painting; asked of headerData.
  static constexpr int FieldNameRole = Qt::UserRole + 1;

  explicit ConfigTableModel(const TConfigList& List, QObject* Parent = nullptr);

  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;

  // The list's content was replaced.
  void Reload();

 private:
  const TConfigList& list_;
};
