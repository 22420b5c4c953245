#include "app/form/ChoiceComboBox.h"

#include "app/form/WidgetText.h"

#include <QEvent>
#include <QKeyEvent>
#include <QAbstractItemView>
#include <QLineEdit>

namespace {

constexpr int kMinimumContentsLength = 6;

}  // namespace

ChoiceComboBox::ChoiceComboBox(const QString& Name, bool TypingAllowed, QWidget* Parent)
    : QComboBox(Parent) {
  setObjectName(Name);
  // Long item texts must not push the labels beside the list out of the window.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(kMinimumContentsLength);
  if (TypingAllowed) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // No completion: only the exact text of an item selects it.
    setCompleter(nullptr);
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, &ChoiceComboBox::TextTyped);
    // A picked item shows from its start, not scrolled to its end.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { lineEdit()->setCursorPosition(0); });
  }
  connect(this, &QComboBox::activated, this, &ChoiceComboBox::Changed);
}

void ChoiceComboBox::AddItems(std::span<const std::string_view> Texts) {
  for (std::string_view text : Texts) addItem(ToWidgetText(text));
}

// The list itself shows each item whole, however narrow the box, whoever added the items.
void ChoiceComboBox::showPopup() {
  view()->setMinimumWidth(view()->sizeHintForColumn(0) + view()->frameWidth() * 2);
  QComboBox::showPopup();
}

void ChoiceComboBox::TextTyped(const QString& Text) {
  const int index = findText(Text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index != currentIndex()) {
    const int cursor = lineEdit()->cursorPosition();
    setCurrentIndex(index);
    // Leaving every item clears an editable combo box's text: the typed text stays.
    if (index == -1) lineEdit()->setText(Text);
    lineEdit()->setCursorPosition(cursor);
  }
  emit Changed();
}

// Enter in the edit would pick an item that matches regardless of case: the typed text
// alone decides.
bool ChoiceComboBox::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == lineEdit() && Event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(Event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
  }
  return QComboBox::eventFilter(Watched, Event);
}
