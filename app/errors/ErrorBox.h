// The standard error box: caption "VekInner", the error sign, an OK button and the error's
// message with the full-stop rule. The same text goes to standard error, one line per
// error, so that a run without a screen shows it too. Then the program goes on.
#pragma once

#include <exception>
#include <string>

class QWidget;

// Message in Windows-1252, converted here for the widget and for standard error (UTF-8).
void ShowErrorBox(QWidget* Parent, const std::string& Message);

// The message of an error that left a handler.
std::string ErrorMessage(const std::exception_ptr& Error);

// Runs a handler; an error that leaves it is shown in the standard error box.
template <typename Handler>
void ShowingErrors(QWidget* Parent, Handler&& Run) {
  try {
    Run();
  } catch (...) {
    ShowErrorBox(Parent, ErrorMessage(std::current_exception()));
  }
}
