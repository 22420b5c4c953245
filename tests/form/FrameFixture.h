// The main form with its start-up, over the simulator on a fake clock and a fresh SQLite
// database, offscreen. The controller's loop runs inside FormCreate and the menu
// handlers, so what a test does while it runs it schedules beforehand on Qt timers,
// which fire between the loop's passes; a last timer ends a loop that nothing stopped.
#pragma once

#include "FormFixture.h"

#include "app/form/InnerCat.h"
#include "controller/Controller.h"
#include "sim/TurnstileSimulator.h"
#include "tests/support/TemporaryFolder.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class FrameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Application();
    QCoreApplication::setApplicationName("VekInner");
    database_ = std::make_unique<TestDatabase>(TestBackend::SQLite);
    connection_ = database_->Connect();
    form_ = std::make_unique<TfrmInnerCat>(*connection_);
    form_->OnHandlerError([this](const std::exception& Error) { errors.push_back(Error.what()); });
    services.FirstArgument = "0001_101_";
    services.ProgramFolder = programFolder_.Path().string();
    services.GetStrConexVek = [] {};
    services.CreateController = [this] {
      return std::make_unique<TController>(sim, clock, programFolder_.Path().string(),
                                           *connection_);
    };
  }

  void TearDown() override {
    // A timer that did not fire must not fire into the next test.
    for (QTimer* timer : timers_) delete timer;
  }

  // Turnstile Number of cash register 101 with a configuration row of branch 0001.
  void AddTurnstile(const std::string& Number) {
    connection_->Execute("INSERT INTO CATRACA VALUES ('0001', '101', :P_N, '3570', 'SIM', 'NAO')",
                         {{"P_N", Number}});
    AddConfigRow(Number);
    sim.AddTurnstile(std::stoi(Number));
  }
  void AddConfigRow(const std::string& Number) {
    connection_->Execute(
        "INSERT INTO INNERCFG VALUES ('0001', :P_N, '2', '3', '10', '1', '0', '5', '0', '1', "
        "'5', 'N', 'N', '2')",
        {{"P_N", Number}});
  }

  // Runs Action AfterMs of real time from now, from whatever loop is running then.
  void At(int AfterMs, std::function<void()> Action) {
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, [Action] { Action(); });
    timer->start(AfterMs);
    timers_.push_back(timer);
  }
  // Chooses a menu item as the operator would.
  void Choose(QAction* Item) { Item->trigger(); }
  // The last resort of a test whose loop nothing stopped.
  void EndAfter(int Ms) { At(Ms, [this] { form_->mnuFecharClick(); }); }

  TfrmInnerCat& Form() { return *form_; }
  Connection& Db() { return *connection_; }
  template <typename Widget = QWidget>
  Widget* Find(const char* Name) {
    auto* widget = form_->findChild<Widget*>(Name);
    EXPECT_NE(widget, nullptr) << Name;
    return widget;
  }

  bool Idle() const {
    return form_->mnuConfiguracoes->isEnabled() && form_->mnuLocalizarCatracas->isEnabled() &&
           !form_->mnuPararCatracas->isEnabled() && form_->mnuFechar->isEnabled() &&
           !form_->mnuStatus->isEnabled();
  }
  bool Running() const {
    return !form_->mnuConfiguracoes->isEnabled() && !form_->mnuLocalizarCatracas->isEnabled() &&
           form_->mnuPararCatracas->isEnabled() && form_->mnuFechar->isEnabled() &&
           !form_->mnuStatus->isEnabled();
  }
  int PortOpenings() const {
    int count = 0;
    for (const SimCall& call : sim.Calls()) count += call.Function == "AbrirPortaComunicacao";
    return count;
  }

  FakeClock clock{EncodeDateTime({2026, 12, 19, 10, 0, 0, 0})};
  TurnstileSimulator sim{clock};
  TFormCreateServices services;
  std::vector<std::string> errors;

 private:
  TemporaryFolder programFolder_;
  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<Connection> connection_;
  std::unique_ptr<TfrmInnerCat> form_;
  std::vector<QTimer*> timers_;
};
