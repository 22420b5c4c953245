// Stages the whole configuration of one turnstile in the device library, on-line or
// off-line by the device's ConfigureOnline. Only stages: the caller sends it right after
// with EnviarConfiguracoes, before any other device is staged.
#pragma once

#include "device/InnerDll.h"
#include "device/InnerObj.h"

void ConfigureDevice(InnerDll& Dll, const TInnerObj& Device);

// Stages the reader technology; part of ConfigureDevice.
void ConfigureReaderType(InnerDll& Dll, const TInnerObj& Device);
