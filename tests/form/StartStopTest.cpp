// The start-up and the menu's start, stop and end while the devices run: the loop runs on
// this thread and the menu's handlers run between its passes.
#include "FrameFixture.h"

#include "app/errors/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class StartStopTest : public FrameFixture {
 protected:
  bool Polling() {
    const TController* controller = Form().MainController();
    return controller && !controller->Devices().empty() &&
           controller->Devices().front()->State == stPollOnline;
  }
  // Once the first device polls on-line, or after a while.
  void WhenPolling(std::function<void()> Action) {
    At(5, [this, Action] {
      if (Polling() || ++polls_ > 2000) {
        Action();
      } else {
        WhenPolling(Action);
      }
    });
  }

 private:
  int polls_ = 0;
};

}  // namespace

TEST_F(StartStopTest, StopAndStartFromTheMenuWhileTheDevicesRun) {
  AddTurnstile("1");
  bool pollingSeen = false;
  QString captionWhilePolling;
  WhenPolling([&] {
    pollingSeen = Polling();
    captionWhilePolling = Form().mnuStatus->text();
    EXPECT_TRUE(Running());
    Choose(Form().mnuPararCatracas);
  });
  EndAfter(20000);
  Form().FormCreate(services);  // the automatic start returns once stopped

  EXPECT_TRUE(pollingSeen);
  EXPECT_EQ(captionWhilePolling, "Status: Iniciado");
  EXPECT_EQ(Form().mnuStatus->text(), "Status: Parado");
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(Form().MainController()->Devices().empty());
  EXPECT_FALSE(Form().Ending());

  // A row changed while stopped takes effect at the next start, with a fresh device.
  Db().Execute("UPDATE INNERCFG SET IDEQUIPAMENTO = '3'", {});
  Form().LoadConfigList();
  int equipment = -1;
  WhenPolling([&] {
    equipment = Form().MainController()->Devices().front()->Equipment;
    Choose(Form().mnuPararCatracas);
  });
  Choose(Form().mnuLocalizarCatracas);
  EXPECT_EQ(equipment, 3);
  EXPECT_EQ(PortOpenings(), 2);
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(errors.empty());
}

TEST_F(StartStopTest, StopThatMeetsANonNumericCdinnerLeavesTheMenuRunning) {
  AddConfigRow("A1");  // a row of another cash register of the branch, listed first
  AddTurnstile("1");
  WhenPolling([&] { Choose(Form().mnuPararCatracas); });
  EndAfter(20000);
  Form().FormCreate(services);

  // The loop ended (Stop came first), but the removal stopped at the row.
  ASSERT_EQ(errors, std::vector<std::string>{"'A1' is not a valid integer value"});
  EXPECT_TRUE(Running());
  EXPECT_EQ(Form().mnuStatus->text(), "Status: Parado");
  EXPECT_TRUE(Form().MainController()->HasDevice(1));
  EXPECT_FALSE(Form().Ending());
}

TEST_F(StartStopTest, FailedStartUpLeavesNoControllerAndTheMenuWithoutEffect) {
  AddTurnstile("1");
  services.GetStrConexVek = [] { throw std::runtime_error("Input is not an valid MIME Base 64 Format."); };
  Form().FormCreate(services);

  EXPECT_EQ(errors, std::vector<std::string>{"Input is not an valid MIME Base 64 Format."});
  EXPECT_EQ(Form().MainController(), nullptr);
  EXPECT_FALSE(Form().cdsCarregaConfig().Active());
  EXPECT_NE(Form().TrayIconData, nullptr);  // the icon stands before anything can fail
  EXPECT_TRUE(Idle());
  Choose(Form().mnuLocalizarCatracas);  // without effect
  EXPECT_TRUE(Idle());
  EXPECT_EQ(PortOpenings(), 0);
  Choose(Form().mnuConfiguracoes);
  EXPECT_TRUE(Form().isVisible());
  Choose(Form().mnuFechar);
  EXPECT_TRUE(Form().Ending());
}

TEST_F(StartStopTest, FecharDuringTheAutomaticStartStopsTheDevicesAndClosesAnOpenBox) {
  AddTurnstile("1");
  bool boxReturned = false;
  WhenPolling([&] {
    // A box open inside the loop's pass, as an error of a handler would open one.
    At(20, [&] { Choose(Form().mnuFechar); });
    ShowErrorBox(&Form(), "Falha");
    boxReturned = true;
  });
  EndAfter(20000);
  testing::internal::CaptureStderr();
  Form().FormCreate(services);
  testing::internal::GetCapturedStderr();

  EXPECT_TRUE(boxReturned);
  EXPECT_TRUE(Form().Ending());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  ASSERT_FALSE(sim.Calls().empty());
  EXPECT_EQ(sim.Calls().back().Function, "FecharPortaComunicacao");
  EXPECT_TRUE(Form().MainController()->StopRequested());
}

TEST_F(StartStopTest, FecharAmongTheMessagesBeforeTheStartKeepsTheLoopFromRunning) {
  AddTurnstile("1");
  At(0, [&] { Choose(Form().mnuFechar); });  // handled with the messages right before Start
  EndAfter(20000);
  Form().FormCreate(services);

  EXPECT_TRUE(Form().Ending());
  EXPECT_EQ(PortOpenings(), 0);
}
