#include "controller/Controller.h"

// Not built yet: a device in these states stays where it is.
void TController::DoConfigureOffline(TInnerObj&) {}
void TController::DoSendAccessLists(TInnerObj&) {}
void TController::DoSendClock(TInnerObj&) {}
void TController::DoConfigureOnline(TInnerObj&) {}
void TController::DoSetAutoSwitch(TInnerObj&) {}
void TController::DoShowDefaultMessage(TInnerObj&) {}
void TController::DoSetOnlineEntries(TInnerObj&) {}
