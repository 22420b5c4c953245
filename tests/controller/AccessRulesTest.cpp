#include "AccessFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using AccessRules = AccessFixture;

// Polling states ping after three seconds of silence and come back to where they were.
TEST_F(AccessRules, SilenceInEveryPollingStateLeadsToPing) {
  for (TDeviceState state : {stPollOnline, stWaitTurn, stWaitDirectionKey, stMonitorUrn}) {
    access.RemoveDevice(5);
    TInnerObj& device = AddAccessDevice(5, 8, 2);
    device.State = state;
    device.Attempts = 2;
    clock.Advance(2900);
    access.RunStep(device);
    EXPECT_EQ(device.State, state);
    clock.Advance(100);
    access.RunStep(device);
    EXPECT_EQ(device.State, stPing) << int(state);
    EXPECT_EQ(device.ResumeState, state);
    EXPECT_EQ(device.Attempts, 0);
    EXPECT_EQ(device.LastActivity, clock.Now());
    access.RunStep(device);  // the ping answers
    EXPECT_EQ(device.State, state);
    EXPECT_EQ(device.Attempts, 0);
  }
}

// Steps that guard their device calls go back to stConnect; the others let the error
// end the main loop and keep their state.
TEST_F(AccessRules, ExceptionsInSteps) {
  struct Case {
    TDeviceState State;
    std::string Throwing;
    bool Guarded;
  };
  const std::vector<Case> cases = {
      {stRelease, "LiberarCatracaDoisSentidos", true},
      {stWaitTurn, "ReceberDadosOnLine", true},
      {stWaitDirectionKey, "ReceberDadosOnLine", true},
      {stHoldMessage, "DesligarLedVermelho", true},
      {stAskDirection, "EnviarFormasEntradasOnLine", false},
      {stCollectorRelease, "LigarBackLite", false},
      {stCollectorRelease2, "AcionarRele2", false},
      {stUrnMessage, "EnviarMensagemPadraoOnLine", false},
      {stMonitorUrn, "ReceberDadosOnLine", false},
      {stAccessDenied, "EnviarMensagemPadraoOnLine", false},
      {stRelayOff, "DesabilitarRele1", false},
  };
  for (const Case& c : cases) {
    access.RemoveDevice(5);
    TInnerObj& device = AddAccessDevice(5);
    device.State = c.State;
    device.Attempts = 2;
    device.MessageShownAt = clock.Now() - 3.0 / 86400;  // the hold is over
    device.LastConnectAttempt = clock.Now();            // the relay goes off
    dll.ThrowFrom = {c.Throwing};
    if (c.Guarded) {
      EXPECT_NO_THROW(access.RunStep(device)) << int(c.State);
      EXPECT_EQ(device.State, stConnect) << int(c.State);
    } else {
      EXPECT_THROW(access.RunStep(device), std::runtime_error) << int(c.State);
      EXPECT_EQ(device.State, c.State);
    }
    EXPECT_EQ(device.Attempts, 2) << int(c.State);
  }
}

}  // namespace
