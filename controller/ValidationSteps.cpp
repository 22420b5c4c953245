#include "controller/Controller.h"

// Not built yet: a device in these states stays where it is.
void TController::DoPollOnline(TInnerObj&) {}
void TController::DoValidateAccess(TInnerObj&) {}
