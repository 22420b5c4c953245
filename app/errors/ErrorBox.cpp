/*
 * Reports an error on standard error and then in a modal box. The line is flushed first, because
 * exec blocks until the operator closes the box.
 */
#include "app/errors/ErrorBox.h"

#include "app/errors/ErrorText.h"
#include "platform/text/Windows1252.h"

#include <QMessageBox>
#include <QString>

#include <cstdio>

void ShowErrorBox(QWidget* Parent, const std::string& Message) {
  const std::string text = Windows1252ToUtf8(WithClosingFullStop(Message));
  std::fprintf(stderr, "%s\n", AsOneLine(text).c_str());
  std::fflush(stderr);
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle),
                  QString::fromUtf8(text), QMessageBox::Ok, Parent);
  box.exec();
}

// Error must hold an exception; rethrowing a null pointer is undefined behaviour.
std::string ErrorMessage(const std::exception_ptr& Error) {
  try {
    std::rethrow_exception(Error);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "Unknown error";
  }
}
