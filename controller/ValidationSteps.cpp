#include "controller/Controller.h"
#include "controller/OnlinePoll.h"
#include "controller/SalesQueries.h"

#include "device/Utils.h"

#include <string>

namespace {

constexpr int32_t kQrCodeReader = 7;
constexpr int32_t kDigitsOnlyOrigin = 12;
constexpr int32_t kCollector = 0;
constexpr int32_t kUrnTurnstile = 8;

// A single proximity reader on a two-way turnstile: the user is asked for the direction.
bool AsksDirection(const TInnerObj& Device) {
  const bool twoWay = Device.Equipment == 1 || Device.Equipment == 6 || Device.Equipment == 7 ||
                      Device.Equipment == kUrnTurnstile;
  const bool proximity = Device.ReaderType == 2 || Device.ReaderType == 3 || Device.ReaderType == 4;
  return !Device.TwoReaders && twoWay && proximity;
}

// Today's local date at exactly midnight: any fraction of a second is a time of day.
bool IsToday(const std::optional<DateTimeParts>& SaleDate, TDateTime Now) {
  if (!SaleDate) return false;
  const DateTimeParts& sale = *SaleDate;
  const DateTimeParts today = DecodeDateTime(Now);
  return sale.Year == today.Year && sale.Month == today.Month && sale.Day == today.Day &&
         sale.Hour == 0 && sale.Minute == 0 && sale.Second == 0 && sale.Millisecond == 0 &&
         sale.SubMillisecondNs == 0;
}

// An item of a sale of today whose code was not used yet.
bool IsQrCodeValid(DatabaseConnection& Database, const std::string& BranchCode,
                   const std::string& Card, TDateTime Now) {
  const QrCodeItem item = FindQrCodeItem(Database, BranchCode, SplitQrCode(Card));
  return IsToday(item.SaleDate, Now) && item.UsedFlag != "S";
}

// A comanda number, or the comanda of a card, that the branch holds open is refused;
// a card that no table lists is accepted.
bool IsComandaFree(DatabaseConnection& Database, const std::string& BranchCode,
                   const std::string& Card) {
  if (HasOpenComanda(Database, BranchCode, PadLeftZeros(Card, 10))) return false;
  const std::string comanda = FindCardComanda(Database, BranchCode, Card);
  if (comanda.empty()) return true;
  return !HasOpenComanda(Database, BranchCode, comanda);
}

// The way an accepted code goes on, by equipment and readers. A device with OnlineMode
// clear is polled and validated like any other, so it is decided the same way, except that
// its urn turnstile asks the direction instead of asking for the card.
void DecideAccess(TController& Controller, TInnerObj& Device) {
  const std::string number = std::to_string(Device.Number);
  if (AsksDirection(Device)) {
    // A question left standing by a reconnection or an error is no longer on the
    // display, so the user is asked again.
    const bool asksForTheCard = Device.Equipment == kUrnTurnstile && Device.OnlineMode;
    Device.State = asksForTheCard ? stUrnMessage : stAskDirection;
    return;
  }
  if (Device.Equipment == kCollector) {
    Controller.WriteLog("Inner " + number + " Acionamento_Coletor");
    Device.State = stCollectorRelease;
    return;
  }
  const char* side = nullptr;
  switch (Device.Equipment) {
    case 2:
    case 4: side = "Entrada"; break;
    case 3:
    case 5:
    case kUrnTurnstile: side = "Saida"; break;
    default: break;  // 1, 6 and 7 release both ways
  }
  if (side) {
    Controller.WriteLog("Inner " + number + " HabilitarLadoCatraca - " + side + " " +
             (Device.Inverted ? "Invertido" : "Normal"));
    Controller.WriteLog("Inner " + number + " acionamento: " + std::to_string(Device.Equipment));
    Controller.SetReleaseDirection(Device, side, Device.Inverted);
  }
  Device.State = Device.Equipment == kUrnTurnstile ? stUrnMessage : stRelease;
}

}  // namespace

void TController::DoPollOnline(TInnerObj& Device) {
  try {
    SetStatusCaption("Status: Iniciado");
    if (!Device.OnlineData) Device.OnlineData = std::make_unique<TBilhete>();
    TBilhete& event = *Device.OnlineData;
    const uint8_t result = Device.ReaderType == 8
                               ? PollOnlineEventWithLetters(dll_, Device.Number, event)
                               : PollOnlineEvent(dll_, Device.Number, event);
    if (result != 0) {
      ApplySilenceRule(Device);
      return;
    }
    if (event.Complement == 'A' || event.Complement == '*') {
      // The hold measures from the MessageShownAt that stands.
      Device.Attempts = 0;
      Device.State = stHoldMessage;
      return;
    }
    Device.State = stValidateAccess;
  } catch (...) {
    Device.OnlineData.reset();
    Device.State = stConnect;
    SetStatusCaption("Status: Parado");
  }
}

std::string TController::ReadCardNumber(const TInnerObj& Device) const {
  if (!Device.OnlineData) return {};
  std::string card = Device.OnlineData->CardText();
  if (Device.OnlineData->Origin == kDigitsOnlyOrigin) {
    card = DigitsOnly(card);
  } else {
    const int32_t digits =
        Device.CardDigits >= 0 && Device.CardDigits <= 16 ? Device.CardDigits : 16;
    card = card.substr(0, static_cast<std::size_t>(digits));
  }
  return StripLeadingZeros(card);
}

void TController::SetReleaseDirection(TInnerObj& Device, const std::string& Side, bool Inverted) {
  if (Side == "Entrada") {
    Device.PendingEntryInverted = Inverted;
    Device.PendingEntry = !Inverted;
  } else if (Side == "Saida") {
    Device.PendingExitInverted = Inverted;
    Device.PendingExit = !Inverted;
  }
}

void TController::DoValidateAccess(TInnerObj& Device) {
  // No handler here: a failed query ends the main loop, neither refusing nor releasing.
  // The marks that the database missed go first, so that it answers for them too.
  if (!PendingUsedMarks().empty()) WritePendingUsedMarks();
  // A device that validates has finished any access before this one.
  FreeQrCode(Device);
  const std::string number = std::to_string(Device.Number);
  const std::string card = ReadCardNumber(Device);
  WriteLog("Inner " + number + " Validar acesso");
  WriteLog("Inner " + number + " acionamento: " + std::to_string(Device.Equipment));
  WriteLog("Inner " + number + " cartao: " + card);

  bool accepted = false;
  if (Device.ReaderType == kQrCodeReader) {
    // Kept for the used mark after the turn, refused or not.
    Device.LastQrCode = card;
    // A code at another turnstile, or one whose mark waits, is spent whatever the
    // database says, and is refused even while the database is away.
    accepted = !IsQrCodeTaken(Device, card) &&
               IsQrCodeValid(database_, branchCode_, card, clock_.Now());
    if (accepted) HoldQrCode(Device, card);
  } else {
    accepted = IsComandaFree(database_, branchCode_, card);
  }
  if (!accepted) {
    Device.State = stAccessDenied;
    return;
  }
  DecideAccess(*this, Device);
}
