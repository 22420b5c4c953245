/*
 * Draws a grid cell in two layers: the standard delegate paints the cell, then the item text that
 * belongs to the stored value is painted over it. An empty item text leaves the standard drawing
 * as it is.
 */
#include "app/form/ConfigCellDelegate.h"

#include "app/configuration/ColumnItemText.h"
#include "app/form/ConfigTableModel.h"
#include "app/form/WidgetText.h"

#include <QFontMetrics>
#include <QPainter>

QString ConfigCellDelegate::PaintedText(const QModelIndex& Index) {
  if (!Index.isValid()) return {};
  // The column is identified by its field name, taken from the header under a role of its own, so
  // it does not depend on the visible caption.
  const QString field = Index.model()
                            ->headerData(Index.column(), Qt::Horizontal,
                                         ConfigTableModel::FieldNameRole)
                            .toString();
  const QString value = Index.data(Qt::EditRole).toString();
  return ToWidgetText(ColumnItemText(FromWidgetText(field), FromWidgetText(value)));
}

void ConfigCellDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                               const QModelIndex& Index) const {
  QStyledItemDelegate::paint(Painter, Option, Index);
  const QString text = PaintedText(Index);
  if (text.isEmpty()) return;

  const bool selected = Option.state.testFlag(QStyle::State_Selected);
  const QPalette::ColorGroup group =
      Option.state.testFlag(QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
  const QFontMetrics metrics(Option.font);
  const QRect box(Option.rect.left() + 2, Option.rect.top() + 2,
                  metrics.horizontalAdvance(text), metrics.height());

  Painter->save();
  // The box is as wide as the text and may exceed the column; without the clip it would run into
  // the next cell.
  Painter->setClipRect(Option.rect);
  Painter->fillRect(box, Option.palette.brush(group, selected ? QPalette::Highlight
                                                              : QPalette::Base));
  Painter->setFont(Option.font);
  Painter->setPen(Option.palette.color(group, selected ? QPalette::HighlightedText
                                                       : QPalette::Text));
  Painter->drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  // The view goes on using this painter, so clip, font and pen must be put back.
  Painter->restore();
}
