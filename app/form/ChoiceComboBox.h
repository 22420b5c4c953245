// A choice list of the configuration window. With typing allowed, a typed text that is
// no item exactly (case-sensitive) leaves no item selected (index -1) and stays as typed;
// a typed text that is an item selects it. Enter adds nothing to the list. Changed() is
// emitted for every change that the operator makes, picked or typed; selecting an item
// from the program emits nothing.
#pragma once

#include <QComboBox>

#include <span>
#include <string_view>

class ChoiceComboBox : public QComboBox {
  Q_OBJECT

 public:
  ChoiceComboBox(const QString& Name, bool TypingAllowed, QWidget* Parent);

  // Appends items given in Windows-1252.
  void AddItems(std::span<const std::string_view> Texts);

  void showPopup() override;

 signals:
  void Changed();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void TextTyped(const QString& Text);
};
