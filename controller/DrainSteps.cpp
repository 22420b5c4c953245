// Stored-ticket drain and off-line texts. The tickets that a turnstile stored while it
// worked off-line are fetched and thrown away at every bring-up; then the device gets the
// texts it shows off-line (or, not on-line, the collector's texts and change times).
// None of these steps catches exceptions: one raised here ends the main loop.
#include "controller/Controller.h"

#include "device/Bilhete.h"

#include <cstdint>

namespace {

// How long the timed collection fetches tickets, by the tick count.
constexpr uint32_t kCollectionWindowMs = 3000;

// The collector's change times: range 1 of the day at hour 0; function 1 switches the
// collector to entry, 2 to exit.
constexpr uint8_t kEntryChangeRange = 1;     // a
constexpr uint8_t kEntryChangeHour = 0;      // b
constexpr uint8_t kEntryChangeFunction = 1;  // c
constexpr uint8_t kExitChangeRange = 1;      // d
constexpr uint8_t kExitChangeFunction = 2;   // e

// One fetch into a ticket record; only the result matters, the ticket is discarded.
uint8_t FetchTicket(InnerDll& Dll, int32_t Number, TBilhete& Ticket) {
  return Dll.ColetarBilhete(Number, &Ticket.Kind, &Ticket.Day, &Ticket.Month, &Ticket.Year,
                            &Ticket.Hour, &Ticket.Minute, Ticket.Card);
}

// Where a device goes once its stored tickets are drained.
TDeviceState AfterDrain(const TInnerObj& Device) {
  return Device.OnlineMode ? stSendOfflineMessages : stSetCollectorMode;
}

}  // namespace

void TController::DoStartCollection(TInnerObj& Device) { Device.State = stCollectTickets; }

void TController::DoCollectTickets(TInnerObj& Device) {
  if (Device.CountedCollection) {
    CollectTicketsCounted(Device);
  } else {
    CollectTicketsTimed(Device);
  }
}

void TController::CollectTicketsCounted(TInnerObj& Device) {
  TBilhete ticket;
  // A fetch that brings nothing is no failure: the next pass simply tries again.
  if (FetchTicket(dll_, Device.Number, ticket) == 0) --Device.TicketsPending;
  if (Device.TicketsPending <= 0) Device.State = stReadTicketCount;
}

void TController::CollectTicketsTimed(TInnerObj& Device) {
  TBilhete ticket;
  const uint32_t start = clock_.TickCount();
  // Unsigned difference: a wrap of the tick counter inside the window changes nothing.
  while (static_cast<uint32_t>(clock_.TickCount() - start) < kCollectionWindowMs) {
    FetchTicket(dll_, Device.Number, ticket);
  }
  Device.State = AfterDrain(Device);
}

void TController::DoReadTicketCount(TInnerObj& Device) {
  int32_t count = 0;
  if (dll_.ReceberQuantidadeBilhetes(Device.Number, &count) != 0) {
    ApplyRetryRule(Device);
    return;
  }
  // Attempts stays as it is: the failed reads of one drain add up.
  Device.TicketsPending = count;
  Device.State = count > 0 ? stCollectTickets : AfterDrain(Device);
}

void TController::DoSendOfflineMessages(TInnerObj& Device) {
  // An inverted turnstile swaps its entry and exit texts, except the entry and exit one.
  const bool swapped = Device.Inverted && Device.Equipment != 1;
  const char* entryText = swapped ? "SAIDA LIBERADA." : "ENTRADA LIBERADA.";
  const char* exitText = swapped ? "ENTRADA LIBERADA." : "SAIDA LIBERADA.";
  dll_.DefinirMensagemEntradaOffLine(1, entryText);
  dll_.DefinirMensagemSaidaOffLine(1, exitText);
  dll_.DefinirMensagemPadraoOffLine(1, "OFF LINE ");
  if (dll_.EnviarMensagensOffLine(Device.Number) != 0) {
    ApplyRetryRule(Device);
    return;
  }
  Device.Attempts = 0;
  Device.State = stSendClock;
}

void TController::DoSetCollectorMode(TInnerObj& Device) {
  dll_.DefinirMensagemApresentacaoEntrada(1, "Coletor Entrada");
  dll_.DefinirMensagemApresentacaoSaida(1, "Coletor Sa\xED" "da");
  dll_.InserirHorarioMudancaEntrada(14, 0, kEntryChangeRange, kEntryChangeHour, 16,
                                    kEntryChangeFunction);
  dll_.InserirHorarioMudancaSaida(15, 0, kExitChangeRange, 0, 0, kExitChangeFunction);
  if (dll_.EnviarBufferEventosMudancaAuto(Device.Number) != 0) {
    ApplyFiveFailureRule(Device);
    return;
  }
  Device.Attempts = 0;
  Device.State = stSendClock;
}
