#include "controller/Controller.h"

// Not built yet: a device in these states stays where it is.
void TController::DoConnect(TInnerObj&) {}
void TController::DoReadFirmware(TInnerObj&) {}
void TController::DoBiometricHold(TInnerObj&) {}
void TController::DoReserved28(TInnerObj&) {}
void TController::DoPing(TInnerObj&) {}
void TController::DoReconnect(TInnerObj&) {}
int32_t TController::ReadDeviceClock(int32_t) { return 1; }
