/*
 * Opens the way for an accepted user and follows the turn, moving a device on by setting
 * Device.State. The direction is either asked for at the keypad or already stored as a pending
 * flag. DoRelease spends one flag, and DoWaitTurn then reads the turn event and settles the QR
 * code. A collector has no turn to wait for and goes straight to holding its message.
 */
#include "controller/Controller.h"
#include "controller/OnlinePoll.h"

#include <string>

namespace {

constexpr int32_t kQrCodeReader = 7;
constexpr uint8_t kNoTurnOrigin = 5;  // the turnstile reports that nobody turned it
constexpr uint8_t kRelay2Origin = 3;

const char* const kEntryReleasedText = "                ENTRADA LIBERADA";

// The collector's release: a relay in place of a turnstile release, and no turn to wait for.
void ReleaseCollector(InnerDll& Dll, Clock& Time, TInnerObj& Device,
                      uint8_t (InnerDll::*SwitchRelayOn)(int32_t)) {
  Dll.AcionarBipCurto(Device.Number);
  (Dll.*SwitchRelayOn)(Device.Number);
  Dll.LigarBackLite(Device.Number);
  // DoHoldMessage measures its two seconds from this stamp. Without a fresh one, an older stamp
  // could end the hold on the next pass and the text would hardly be seen.
  Device.MessageShownAt = Time.Now();
  Device.Attempts = 0;
  Dll.EnviarMensagemPadraoOnLine(Device.Number, 0, "Acesso Liberado!!");
  Device.State = stHoldMessage;
}

}  // namespace

void TController::DoRelease(TInnerObj& Device) {
  try {
    WriteLog(DeviceLine(Device, " Liberar giro da catraca..."));
    // The first pending flag decides; it is cleared before the call, so a failed release
    // is retried with the next flag, or both ways.
    uint8_t result = 0;
    std::string releaseName;
    const int32_t n = Device.Number;
    // One flag is spent in a pass, in the order entry, inverted entry, exit, inverted exit. With
    // PendingEntry and PendingExit both set, this pass releases the entry and leaves the exit flag
    // standing.
    if (Device.PendingEntry) {
      dll_.EnviarMensagemPadraoOnLine(n, 0, kEntryReleasedText);
      Device.PendingEntry = false;
      result = dll_.LiberarCatracaEntrada(n);
      releaseName = " LiberarCatracaEntrada ret: ";
    } else if (Device.PendingEntryInverted) {
      dll_.EnviarMensagemPadraoOnLine(n, 0, kEntryReleasedText);
      Device.PendingEntryInverted = false;
      result = dll_.LiberarCatracaEntradaInvertida(n);
      releaseName = " LiberarCatracaEntradaInvertida ret: ";
    } else if (Device.PendingExit) {
      dll_.EnviarMensagemPadraoOnLine(n, 0, displayTexts_.ReleaseMessage.c_str());
      Device.PendingExit = false;
      result = dll_.LiberarCatracaSaida(n);
      releaseName = " LiberarCatracaSaida ret: ";
    } else if (Device.PendingExitInverted) {
      dll_.EnviarMensagemPadraoOnLine(n, 0, displayTexts_.ReleaseMessage.c_str());
      Device.PendingExitInverted = false;
      result = dll_.LiberarCatracaSaidaInvertida(n);
      releaseName = " LiberarCatracaSaidaInvertida ret: ";
    } else {
      // Reached with no flag set, as after '#' in DoWaitDirectionKey, which stores no direction.
      dll_.EnviarMensagemPadraoOnLine(n, 0, displayTexts_.ReleaseMessage.c_str());
      result = dll_.LiberarCatracaDoisSentidos(n);
      releaseName = " LiberarCatracadoisSentidos ret: ";
    }
    WriteLog(DeviceLine(Device, releaseName + std::to_string(result)));
    // Only 0 counts as released. With any other result the state is not set to stWaitTurn here, so
    // no turn is awaited for a release that was not given; ApplyRetryRule decides what follows.
    if (result != 0) {
      ApplyRetryRule(Device);
      return;
    }
    dll_.AcionarBipCurto(n);
    Device.Attempts = 0;
    Device.LastActivity = clock_.Now();
    Device.State = stWaitTurn;
  } catch (...) {
    Device.State = stConnect;
  }
}

void TController::DoWaitTurn(TInnerObj& Device) {
  try {
    TBilhete event;
    // The event is used only when the poll gives 0. Otherwise the pass ends here and the QR code
    // stays held, since nothing is known yet about the turn.
    if (PollOnlineEvent(dll_, Device.Number, event) != 0) {
      ApplySilenceRule(Device);
      return;
    }
    WriteLog(DeviceLine(Device, " Giro OK"));
    WriteLog(DeviceLine(Device, " Retorno: " + std::to_string(event.Origin)));
    // DoValidateAccess holds a code only for this reader type, so other readers have nothing to
    // free or mark.
    if (Device.ReaderType == kQrCodeReader) {
      // Nobody passed: the code is free again. Otherwise the device goes on whatever the
      // mark did; a mark the database missed waits for it.
      if (event.Origin == kNoTurnOrigin) {
        FreeQrCode(Device);
      } else {
        RunUsedMark(Device);
      }
    }
    Device.State = stShowDefaultMessage;
  } catch (...) {
    Device.State = stConnect;
  }
}

void TController::DoAskDirection(TInnerObj& Device) {
  dll_.EnviarMensagemPadraoOnLine(Device.Number, 0, "ENTRADA OU SAIDA?");
  // Only the keypad: the normal entry settings come back through stSetOnlineEntries.
  if (dll_.EnviarFormasEntradasOnLine(Device.Number, 0, 0, 1, 10, 32) != 0) {
    ApplyRetryRule(Device);
    return;
  }
  // Set only after the keypad settings were accepted, so a failed attempt does not count as a
  // question asked.
  Device.DirectionAsked = true;
  Device.State = stWaitDirectionKey;
}

void TController::DoWaitDirectionKey(TInnerObj& Device) {
  try {
    TBilhete event;
    if (PollOnlineEvent(dll_, Device.Number, event) != 0) {
      ApplySilenceRule(Device);
      return;
    }
    switch (event.Complement) {
      case 'B':
        dll_.AcionarBipCurto(Device.Number);
        // With Device.Inverted set, this sets PendingEntryInverted and clears PendingEntry, and
        // DoRelease then calls LiberarCatracaEntradaInvertida. 'C' works the same way on the exit
        // flags.
        SetReleaseDirection(Device, "Entrada", Device.Inverted);
        Device.State = stRelease;
        break;
      case 'C':
        dll_.AcionarBipCurto(Device.Number);
        SetReleaseDirection(Device, "Saida", Device.Inverted);
        Device.State = stRelease;
        break;
      case '#':
        dll_.AcionarBipCurto(Device.Number);
        dll_.EnviarMensagemPadraoOnLine(Device.Number, 0, "LIBERAdo doIS   SENTIdoS");
        Device.State = stRelease;
        break;
      // '*' and 'A' leave the question without a release. Both go through stSetOnlineEntries,
      // because DoAskDirection left only the keypad enabled.
      case '*':
        Device.Attempts = 0;
        Device.State = stSetOnlineEntries;
        break;
      case 'A':
        Device.State = stSetOnlineEntries;
        break;
      default:
        break;  // another key or a card: keep waiting for the answer
    }
    Device.DirectionAsked = false;
  } catch (...) {
    Device.State = stConnect;
  }
}

// Both collector steps share ReleaseCollector and differ only in the member pointer, which picks
// relay 1 here and relay 2 in DoCollectorRelease2.
void TController::DoCollectorRelease(TInnerObj& Device) {
  ReleaseCollector(dll_, clock_, Device, &InnerDll::AcionarRele1);
}

void TController::DoCollectorRelease2(TInnerObj& Device) {
  ReleaseCollector(dll_, clock_, Device, &InnerDll::AcionarRele2);
}

void TController::DoRelayOff(TInnerObj& Device) {
  if (ElapsedSeconds(Device.LastConnectAttempt) >= 2) return;
  // The last event tells which relay to switch off: origin 3 means relay 2, and any other origin,
  // or no event at all, means relay 1. OnlineData is tested first because it may be empty.
  const bool relay2 = Device.OnlineData && Device.OnlineData->Origin == kRelay2Origin;
  if (relay2) {
    dll_.DesabilitarRele2(Device.Number);
  } else {
    dll_.DesabilitarRele1(Device.Number);
  }
  Device.State = stSetOnlineEntries;
}
