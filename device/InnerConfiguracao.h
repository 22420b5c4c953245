// Stages the whole configuration of one turnstile in the device library, on-line or
// off-line by the device's ConfigureOnline. Only stages: the caller sends it right after
// with EnviarConfiguracoes, before any other device is staged.
#pragma once

#include "device/InnerDll.h"
#include "device/InnerObj.h"

#include <array>
#include <cstdint>

void ConfigureDevice(InnerDll& Dll, const TInnerObj& Device);

// Stages the reader technology; part of ConfigureDevice.
void ConfigureReaderType(InnerDll& Dll, const TInnerObj& Device);

// The library's reader code for each ReaderType 0 to 8; the QR-code type 7 reads as 3.
inline constexpr std::array<uint8_t, 9> ReaderTypeLibraryCodes{0, 1, 2, 3, 4, 5, 6, 3, 7};

// The card lengths that a reader of type 8 accepts.
inline constexpr std::array<uint8_t, 6> VariableCardLengths{4, 6, 8, 10, 12, 14};

// The default function of the proximity readers for an equipment kind.
uint8_t ProximityDefaultFunction(int32_t Equipment, bool Inverted);
