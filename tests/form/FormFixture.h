// The main form over a fresh SQLite database, offscreen.
#pragma once

#include "app/form/InnerCat.h"
#include "platform/text/Windows1252.h"
#include "tests/database_support/RecordingDatabase.h"
#include "tests/database_support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Gives each test a prepared form over its own database, with recorded commands and with messages
// and errors gathered in vectors. The QApplication is created once per process and shared, and its
// arguments are static because Qt keeps referring to them.
inline QApplication& Application() {
  static int argc = 1;
  static char name[] = "form_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's platform plugin may already be gone when statics are torn down.
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}

// A Windows-1252 literal as the widgets show it.
inline QString Shown(const std::string& Windows1252) {
  return QString::fromStdString(Windows1252ToUtf8(Windows1252));
}

class FormFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Application();
    database_ = std::make_unique<TestDatabase>(TestBackend::SQLite);
    connection_ = database_->Connect();
    // The form talks to this recorder, which passes its commands on to the real connection.
    sent_ = std::make_unique<RecordingDatabase>(*connection_);
    form_ = std::make_unique<TfrmInnerCat>(*sent_);
    form_->CdFilial() = "0001";
    form_->CdCaixa() = "001";
    // Both handlers and the branch are set before the preparation, so that anything it reports is
    // already caught.
    form_->OnMessage([this](const std::string& Text) { messages.push_back(Text); });
    form_->OnHandlerError([this](const std::exception& Error) { errors.push_back(Error.what()); });
    form_->PrepareConfigurationWindow();
  }

  TfrmInnerCat& Form() { return *form_; }
  Connection& Db() { return *connection_; }
  RecordingDatabase& Sent() { return *sent_; }

  template <typename Widget = QWidget>
  Widget* Find(const char* Name) {
    auto* widget = form_->findChild<Widget*>(Name);
    // A missing widget fails the test but does not end it, so the caller still receives null.
    EXPECT_NE(widget, nullptr) << Name;
    return widget;
  }

  std::vector<std::string> messages;
  std::vector<std::string> errors;

 private:
  // Members are destroyed in reverse order: the form goes first, then the recorder and the
  // connection it uses, and the database last.
  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<Connection> connection_;
  std::unique_ptr<RecordingDatabase> sent_;
  std::unique_ptr<TfrmInnerCat> form_;
};
