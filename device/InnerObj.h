// One configured turnstile: its settings (filled when the devices are built from the
// configuration rows) and the state machine's run-time fields. A new object is all zero,
// so it starts in stConnect with every stamp never set.
//
// Date-time fields hold local date and time as a day count with the time of day as the
// fraction, day 0 being 30 December 1899; 0 means never set.
#pragma once

#include "device/Bilhete.h"
#include "device/DeviceState.h"

#include <cstdint>
#include <memory>
#include <string>

class TInnerObj {
 public:
  int32_t CardPattern = 0;         // 1 free pattern of CardDigits digits, 0 fixed of 14
  int32_t Attempts = 0;            // consecutive failures of the current step
  double LastActivity = 0;         // last answer or ping; start of the silence window
  TDeviceState State = stConnect;
  int32_t BioOption1 = 0;
  int32_t BioOption2 = 0;
  bool TwoReaders = false;
  int32_t Number = 0;              // device number; first argument of every device call
  bool OnlineMode = false;
  bool Biometric = false;
  int32_t CardDigits = 0;
  int32_t ReaderType = 0;
  int32_t Reader1 = 0;
  int32_t Reader2 = 0;
  bool Keyboard = false;
  TDeviceState ResumeState = stConnect;  // where a successful ping returns to
  double MessageShownAt = 0;       // start of the 2-second hold of a message
  bool UseAccessList = false;
  std::unique_ptr<TBilhete> OnlineData;  // the device's on-line event record
  double LastConnectAttempt = 0;
  int32_t Equipment = 0;
  int32_t Actuation1 = 0;
  int32_t Actuation2 = 0;
  int32_t ActuationTime1 = 0;
  int32_t ActuationTime2 = 0;
  bool Inverted = false;
  int32_t ConfigureOnline = 0;     // 1 while the on-line configuration is staged
  bool CountedCollection = false;  // stored tickets collected by count, not for a fixed time
  std::string MasterCard;
  bool MasterCardEnabled = false;
  int32_t ConnectionType = 0;
  int32_t Port = 0;
  bool DirectionAsked = false;     // the direction question waits for a key
  int32_t TicketsPending = 0;
  int32_t FirmwareVersion = 0;

  // The access in progress, kept per device so that two turnstiles between their
  // validation and their turn never overwrite each other's direction or QR code.
  bool PendingEntry = false;
  bool PendingExit = false;
  bool PendingEntryInverted = false;
  bool PendingExitInverted = false;
  std::string LastQrCode;
};
