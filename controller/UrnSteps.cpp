#include "controller/Controller.h"

// Not built yet: a device in these states stays where it is.
void TController::DoUrnMessage(TInnerObj&) {}
void TController::DoMonitorUrn(TInnerObj&) {}
void TController::DoAccessDenied(TInnerObj&) {}
void TController::DoHoldMessage(TInnerObj&) {}
