#include "controller/Controller.h"

// Not built yet: a device in these states stays where it is.
void TController::DoRelease(TInnerObj&) {}
void TController::DoWaitTurn(TInnerObj&) {}
void TController::DoAskDirection(TInnerObj&) {}
void TController::DoWaitDirectionKey(TInnerObj&) {}
void TController::DoCollectorRelease(TInnerObj&) {}
void TController::DoCollectorRelease2(TInnerObj&) {}
void TController::DoRelayOff(TInnerObj&) {}
