#include "controller/Controller.h"
#include "controller/OnlinePoll.h"

namespace {

constexpr uint8_t kCardTaken = 7;
constexpr uint8_t kCardRefused = 5;
constexpr uint8_t kUrnFull = 20;

}  // namespace

void TController::DoUrnMessage(TInnerObj& Device) {
  WriteLog(DeviceLine(Device, " mensagem urna..."));
  if (dll_.EnviarMensagemPadraoOnLine(Device.Number, 0, " DEPOSITE O        CARTAO") != 0) {
    ApplyRetryRule(Device);
    return;
  }
  dll_.AcionarRele2(Device.Number);
  Device.Attempts = 0;
  Device.State = stMonitorUrn;
  urnWaitsLogged_.erase(Device.Number);  // a new wait begins
}

void TController::DoMonitorUrn(TInnerObj& Device) {
  // One line when a wait begins (after the deposit text, or back from a ping), not one a
  // pass: nobody may come to deposit a card for hours.
  if (!urnWaitsLogged_.contains(Device.Number)) {
    WriteLog(DeviceLine(Device, " monitora urna..."));
    urnWaitsLogged_.insert(Device.Number);
  }
  WatchUrn(Device);
  if (Device.State != stMonitorUrn) urnWaitsLogged_.erase(Device.Number);
}

void TController::WatchUrn(TInnerObj& Device) {
  TBilhete event;
  if (PollOnlineEvent(dll_, Device.Number, event) != 0) {
    ApplySilenceRule(Device);
    return;
  }
  switch (event.Origin) {
    case kCardTaken:
      Device.State = stRelease;
      break;
    case kCardRefused:
      dll_.EnviarMensagemPadraoOnLine(Device.Number, 0, "     ACESSO          NEGADO");
      Device.MessageShownAt = clock_.Now();
      Device.State = stHoldMessage;
      break;
    case kUrnFull:
      dll_.AcionarBipLongo(Device.Number);
      dll_.EnviarMensagemPadraoOnLine(Device.Number, 0, "   URNA CHEIA    ESVAZIAR URNA");
      Device.MessageShownAt = clock_.Now();
      Device.State = stHoldMessage;
      break;
    default:
      break;  // a key or a second card: keep waiting for the urn
  }
}

void TController::DoAccessDenied(TInnerObj& Device) {
  if (dll_.EnviarMensagemPadraoOnLine(Device.Number, 0, displayTexts_.BlockMessage.c_str()) != 0) {
    ApplyFiveFailureRule(Device);
    return;
  }
  dll_.AcionarBipLongo(Device.Number);
  dll_.LigarLedVermelho(Device.Number);
  Device.MessageShownAt = clock_.Now();
  Device.Attempts = 0;
  Device.State = stHoldMessage;
}

void TController::DoHoldMessage(TInnerObj& Device) {
  try {
    if (ElapsedSeconds(Device.MessageShownAt) < 2) return;
    // The LED goes off after every hold, lit or not.
    Device.State = stShowDefaultMessage;
    dll_.DesligarLedVermelho(Device.Number);
  } catch (...) {
    Device.State = stConnect;
  }
}
