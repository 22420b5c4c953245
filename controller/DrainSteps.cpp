#include "controller/Controller.h"

// Not built yet: a device in these states stays where it is.
void TController::DoStartCollection(TInnerObj&) {}
void TController::DoCollectTickets(TInnerObj&) {}
void TController::CollectTicketsCounted(TInnerObj&) {}
void TController::CollectTicketsTimed(TInnerObj&) {}
void TController::DoReadTicketCount(TInnerObj&) {}
void TController::DoSendOfflineMessages(TInnerObj&) {}
void TController::DoSetCollectorMode(TInnerObj&) {}
