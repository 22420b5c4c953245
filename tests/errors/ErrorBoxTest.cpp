// The standard error box's text rule, and the box itself (Qt offscreen).
#include "app/errors/ErrorBox.h"
#include "app/errors/ErrorText.h"

#include "tests/support/OffscreenApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <stdexcept>

// Checks the closing full stop, the folding of line breaks for standard error, and the box that
// ShowingErrors opens for an exception. The first two tests call plain functions. The third needs
// a QApplication and a timer queued beforehand, because the box blocks its caller until something
// accepts it.
TEST(ErrorTextTest, FullStopOnlyAfterACharacterThatSortsAfterIt) {
  struct Case {
    const char* message;
    const char* shown;
  };
  const Case cases[] = {
      {"", ""},
      {"Erro", "Erro."},
      {"Erro.", "Erro."},
      {"Erro ", "Erro "},
      {"List index out of bounds (0)", "List index out of bounds (0)"},
      {"Acesso!", "Acesso!"},
      {"'x' is not a valid integer value", "'x' is not a valid integer value."},
      {"valor -", "valor -"},             // '-' sorts before '.'
      {"arquivo /", "arquivo /."},         // '/' right after it
      {"porta 3570", "porta 3570."},
      {"Configura\xE7\xE3o", "Configura\xE7\xE3o."},  // a Windows-1252 letter above 0x7F
  };
  for (const Case& c : cases) EXPECT_EQ(WithClosingFullStop(c.message), c.shown) << c.message;
}

TEST(ErrorTextTest, OneLineForStandardError) {
  // Each break character gives its own blank, so "\r\n" leaves two and a lone "\n" leaves one.
  EXPECT_EQ(AsOneLine("linha 1\r\nlinha 2\nfim"), "linha 1  linha 2 fim");
}

TEST(ErrorBoxTest, ShowsCaptionSignTextAndOkAndWritesTheLine) {
  OffscreenApplication();
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  // Queued before the box exists, this fires inside the box's own event loop. The values are
  // copied out here because the box is gone once ShowingErrors returns, and without accept() that
  // call would not come back.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    caption = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = box->standardButtons();
    box->accept();
  });
  testing::internal::CaptureStderr();
  ShowingErrors(nullptr, [] { throw std::runtime_error("Falha na conex\xE3o"); });
  const std::string line = testing::internal::GetCapturedStderr();

  EXPECT_EQ(caption, "VekInner");
  EXPECT_EQ(text, QString::fromUtf8("Falha na conexão."));
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(buttons, QMessageBox::Ok);
  // The offscreen platform may add warnings of its own after the line.
  EXPECT_EQ(line.substr(0, line.find('\n') + 1), "Falha na conexão.\n");
}
