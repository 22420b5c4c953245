// One poll of a device's next on-line event into an event record: 0 when an event arrived.
#pragma once

#include "device/Bilhete.h"
#include "device/InnerDll.h"

#include <cstdint>

inline uint8_t PollOnlineEvent(InnerDll& Dll, int32_t Number, TBilhete& Event) {
  return Dll.ReceberDadosOnLine(Number, &Event.Origin, &Event.Complement, Event.Card, &Event.Day,
                                &Event.Month, &Event.Year, &Event.Hour, &Event.Minute,
                                &Event.Second);
}

// The variant for readers whose cards carry letters.
inline uint8_t PollOnlineEventWithLetters(InnerDll& Dll, int32_t Number, TBilhete& Event) {
  return Dll.ReceberDadosOnLine_ComLetras(Number, &Event.Origin, &Event.Complement, Event.Card,
                                          &Event.Day, &Event.Month, &Event.Year, &Event.Hour,
                                          &Event.Minute, &Event.Second);
}
