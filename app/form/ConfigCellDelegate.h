// dbgConfigDrawColumnCell: after the grid's own drawing of a cell, a coded column gets the
// item text of its stored index drawn at the cell's left + 2 and top + 2, in the cell's
// font and colours. The text's own box is painted with the cell's background first (the
// selection colour on a selected line), so the digit beneath does not show through; the
// rest of the cell stays as the grid drew it. The text is clipped to its cell.
#pragma once

#include <QStyledItemDelegate>

class ConfigCellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
             const QModelIndex& Index) const override;

  // The text drawn over the cell; empty when the grid's own drawing stands.
  static QString PaintedText(const QModelIndex& Index);
};
