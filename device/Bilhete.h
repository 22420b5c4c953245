// One on-line event or one stored ticket, as the device library writes it.
#pragma once

#include "device/InnerDllFunctions.h"

#include <cstdint>
#include <string>

class TBilhete {
 public:
  uint8_t Kind = 0;     // ticket type; filled by ColetarBilhete, not examined
  uint8_t Day = 0;
  uint8_t Month = 0;
  uint8_t Year = 0;     // two digits
  uint8_t Hour = 0;
  uint8_t Minute = 0;
  uint8_t Second = 0;   // on-line events only
  uint8_t Origin = 0;   // origin code of an on-line event
  char Complement = 0;  // the key pressed, when the event is a key
  // At most 16 characters, ending with a zero byte when shorter; the last byte is room
  // for the terminator only.
  char Card[InnerCardAreaSize] = {};

  // The card text: its characters up to the first zero byte, at most 16.
  std::string CardText() const;
};
