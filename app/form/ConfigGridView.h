// dbgConfig: the read-only grid over the configuration list. Its selected line is the
// list's current row, both ways: a click moves the current row, and a move of the
// current row (a reload, the building of the devices, the stop) selects its line.
#pragma once

#include "app/configuration/ConfigList.h"

#include <QTableView>

class ConfigTableModel;

class ConfigGridView : public QTableView {
  Q_OBJECT

 public:
  ConfigGridView(TConfigList& List, QWidget* Parent);
  ~ConfigGridView() override;

  ConfigTableModel& Model() { return *model_; }

 signals:
  // The grid received the input focus (dbgConfigEnter).
  void Entered();

 protected:
  void focusInEvent(QFocusEvent* Event) override;

 private:
  void ListReplaced();
  void ShowCurrentRow();
  void LineSelected(const QModelIndex& Current);

  TConfigList& list_;
  ConfigTableModel* model_;
  bool following_ = false;  // the grid is following the list: no move back
};
