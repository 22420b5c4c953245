// Connection, identification and reconnection: bring a turnstile onto the shared port,
// learn its model and firmware, and watch over its connection.
#include "controller/Controller.h"

#include <string>

namespace {

// Every probe of a reconnection burst is followed by this pause.
constexpr uint32_t kBurstPauseMs = 300;
constexpr int kBurstProbes = 11;

// Whether the stored tickets are collected by count; the older models keep what an
// earlier identification of the same device chose.
bool CollectsByCount(uint8_t Model, bool Current) {
  switch (Model) {
    case 1:  // Inner Plus
    case 2:  // Inner Disk
    case 3:  // Inner Verid
    case 6:  // Inner Bio
      return Current;
    case 7:  // Inner NET
      return false;
    default:  // Inner Acesso (14), Acesso 2 (18), Catraca 4 (19) and every other code
      return true;
  }
}

// After a connection probe: on to Next when the device answered, the retry rule if not.
void AfterProbe(TInnerObj& Device, int32_t Result, TDeviceState Next) {
  if (Result == 0) {
    Device.Attempts = 0;
    Device.State = Next;
  } else {
    TController::ApplyRetryRule(Device);
  }
}

}  // namespace

int32_t TController::ReadDeviceClock(int32_t Number) {
  // Only the answer matters; the device's clock itself is not used.
  uint8_t day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
  return dll_.ReceberRelogio(Number, &day, &month, &year, &hour, &minute, &second);
}

void TController::DoConnect(TInnerObj& Device) {
  try {
    // A fresh event record at every step, also while waiting for the 2 seconds.
    Device.OnlineData = std::make_unique<TBilhete>();
    if (ElapsedSeconds(Device.LastConnectAttempt) < 2) return;
    WriteLog(DeviceLine(Device, " Conectar"));
    Device.LastConnectAttempt = clock_.Now();
    const int32_t result = ReadDeviceClock(Device.Number);
    WriteLog(DeviceLine(Device, " Conectar retorno: " + std::to_string(result)));
    AfterProbe(Device, result, stReadFirmware);
  } catch (...) {
    Device.State = stConnect;
  }
}

// No handler here: an exception ends the main loop.
void TController::DoReadFirmware(TInnerObj& Device) {
  uint8_t model = 0, relay = 0, version = 0, minorVersion = 0, variation = 0, keypad = 0,
          readers = 0;
  const uint8_t result = dll_.ReceberVersaoFirmware6xx(Device.Number, &model, &relay, &version,
                                                      &minorVersion, &variation, &keypad,
                                                      &readers);
  if (result != 0) {
    ApplyFiveFailureRule(Device);
    return;
  }
  Device.CountedCollection = CollectsByCount(model, Device.CountedCollection);
  Device.FirmwareVersion = version;
  Device.State = Device.Biometric ? stBiometricHold : stConfigureOffline;
  Device.Attempts = 0;
}

// A biometric device stays idle after identification.
void TController::DoBiometricHold(TInnerObj&) {}

void TController::DoReserved28(TInnerObj&) {}

void TController::DoPing(TInnerObj& Device) {
  try {
    WriteLog(DeviceLine(Device, " ping online..."));
    const uint8_t result = dll_.PingOnLine(Device.Number);
    if (result == 0) {
      // Back to the polling state with the attempts the pings left.
      Device.State = Device.ResumeState;
    } else {
      ApplyRetryRule(Device);
    }
    Device.LastActivity = clock_.Now();
  } catch (...) {
    Device.State = stConnect;
  }
}

void TController::DoReconnect(TInnerObj& Device) {
  try {
    if (ElapsedSeconds(Device.LastConnectAttempt) < 10) return;
    WriteLog(DeviceLine(Device, " reconectar..."));
    Device.LastConnectAttempt = clock_.Now();
    int32_t result = 0;
    int probes = 0;
    do {
      result = ReadDeviceClock(Device.Number);
      clock_.Sleep(kBurstPauseMs);
      ++probes;
    } while (result != 0 && probes < kBurstProbes);
    WriteLog(DeviceLine(Device, " reconectar retorno: " + std::to_string(result)));
    // Whatever Attempts holds, a failed burst leaves the device in stReconnect.
    AfterProbe(Device, result, stConfigureOffline);
  } catch (...) {
    Device.State = stConnect;
  }
}
