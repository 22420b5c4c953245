/*
 * Runs the turnstiles as state machines on one thread and one shared port. Start opens the port
 * with the first device's settings and stays in the loop until Stop; each pass gives every device
 * one step, chosen by its State, and the step itself sets the state for the next pass. The retry,
 * five-failure and silence rules here are shared by the steps and work through the device's
 * Attempts, LastActivity and ResumeState. The device list must change only between passes, where
 * the OnBetweenPasses callback runs.
 */
#include "controller/Controller.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

// The device at a position of the list, with the list's own index error when there is
// none there (an empty list at Start).
TInnerObj& DeviceAt(const std::vector<std::unique_ptr<TInnerObj>>& Devices, std::size_t Index) {
  // With no devices, Start asks for position 0 and gets "List index out of bounds (0)".
  if (Index >= Devices.size()) {
    throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
  }
  return *Devices[Index];
}

}  // namespace

// The library, the clock and the database are kept by reference and must outlive the controller.
// Used marks left pending are loaded at once, before any device is added.
TController::TController(InnerDll& Dll, Clock& Time, std::string LogFolder,
                         DatabaseConnection& Database)
    : dll_(Dll), clock_(Time), logFolder_(std::move(LogFolder)), database_(Database) {
  LoadPendingUsedMarks();
}

void TController::OnStatusCaption(std::function<void(const std::string&)> SetCaption) {
  setStatusCaption_ = std::move(SetCaption);
}

void TController::OnBetweenPasses(std::function<void()> BetweenPasses) {
  betweenPasses_ = std::move(BetweenPasses);
}

void TController::SetStatusCaption(const std::string& Caption) {
  if (setStatusCaption_) setStatusCaption_(Caption);
}

// Takes ownership and returns null when the device is added. A null device or one whose number is
// already listed is not added; the pointer goes back to the caller, who still owns it.
std::unique_ptr<TInnerObj> TController::AddDevice(std::unique_ptr<TInnerObj> Device) {
  if (!Device || HasDevice(Device->Number)) return Device;
  devices_.push_back(std::move(Device));
  return nullptr;
}

void TController::RemoveDevice(int32_t Number) {
  for (auto it = devices_.begin(); it != devices_.end(); ++it) {
    if ((*it)->Number == Number) {
      // The QR code is freed first, since erase destroys the device that the iterator points to.
      // Erasing also invalidates the iterator, hence the return; numbers are unique, so there is
      // no second match to look for.
      FreeQrCode(**it);
      urnWaitsLogged_.erase(Number);
      devices_.erase(it);
      return;
    }
  }
}

bool TController::HasDevice(int32_t Number) const {
  for (const auto& device : devices_) {
    if (device->Number == Number) return true;
  }
  return false;
}

void TController::Start(const std::string& BranchCode) {
  WriteLog("Iniciar maquina online");
  branchCode_ = BranchCode;
  // One port serves every device: the first device's connection type and port open it.
  const TInnerObj& first = DeviceAt(devices_, 0);
  WriteLog("Definir conexao " + std::to_string(first.ConnectionType));
  dll_.DefinirTipoConexao(static_cast<uint8_t>(first.ConnectionType));
  // The port is closed before it is opened, so a Start that follows an earlier run begins with a
  // fresh connection.
  dll_.FecharPortaComunicacao();
  const uint8_t result = dll_.AbrirPortaComunicacao(first.Port);
  WriteLog("Abrir porta retorno: " + std::to_string(result));
  // When the port does not open, Start returns without entering the loop, and the log line above
  // is the only report.
  if (result != 0) return;
  // Clears the request of an earlier Stop; otherwise the loop would end before its first pass.
  stopRequested_ = false;
  WritePendingUsedMarksReport();
  RunStateMachine();
}

// Only asks the loop to end: the flag is tested between passes, so a pass under way still goes
// through its remaining devices. All devices return to stConnect, so a later Start connects each
// of them anew.
void TController::Stop() {
  dll_.FecharPortaComunicacao();
  stopRequested_ = true;
  for (const auto& device : devices_) device->State = stConnect;
  // Every access ends here; a mark still waiting gets one more try before the program may end.
  qrCodesInProgress_.clear();
  urnWaitsLogged_.clear();
  if (!pendingUsedMarks_.empty()) WritePendingUsedMarks();
}

void TController::RunStateMachine() {
  WriteLog("Maquina Estados, numero equipamentos: " + std::to_string(devices_.size()));
  while (!stopRequested_) {
    // The list changes only between passes, so its size is read once per pass.
    const std::size_t count = devices_.size();
    for (std::size_t i = 0; i < count; ++i) {
      RunStep(DeviceAt(devices_, i));
      // The pause follows every device, not every pass, so 16 devices make a pass at least 16 ms
      // long.
      clock_.Sleep(1);
    }
    if (betweenPasses_) betweenPasses_();
  }
  dll_.FecharPortaComunicacao();
}

// Runs exactly one step. A step that changes State does not run the next one; that waits for the
// following pass, so no device holds up the others for a whole sequence.
void TController::RunStep(TInnerObj& Device) {
  switch (Device.State) {
    case stConnect: DoConnect(Device); break;
    case stCollectTickets: DoCollectTickets(Device); break;
    case stSetOnlineEntries: DoSetOnlineEntries(Device); break;
    case stPollOnline: DoPollOnline(Device); break;
    case stRelease: DoRelease(Device); break;
    case stWaitTurn: DoWaitTurn(Device); break;
    case stMonitorUrn: DoMonitorUrn(Device); break;
    case stPing: DoPing(Device); break;
    case stReconnect: DoReconnect(Device); break;
    case stHoldMessage: DoHoldMessage(Device); break;
    case stAskDirection: DoAskDirection(Device); break;
    case stWaitDirectionKey: DoWaitDirectionKey(Device); break;
    case stSetAutoSwitch: DoSetAutoSwitch(Device); break;
    case stUrnMessage: DoUrnMessage(Device); break;
    case stAccessDenied: DoAccessDenied(Device); break;
    case stSendOfflineMessages: DoSendOfflineMessages(Device); break;
    case stSetCollectorMode: DoSetCollectorMode(Device); break;
    case stShowDefaultMessage: DoShowDefaultMessage(Device); break;
    case stSendAccessLists: DoSendAccessLists(Device); break;
    case stStartCollection: DoStartCollection(Device); break;
    case stConfigureOnline: DoConfigureOnline(Device); break;
    case stSendClock: DoSendClock(Device); break;
    case stValidateAccess: DoValidateAccess(Device); break;
    case stConfigureOffline: DoConfigureOffline(Device); break;
    case stRelayOff: DoRelayOff(Device); break;
    case stReserved28: DoReserved28(Device); break;
    case stBiometricHold: DoBiometricHold(Device); break;
    case stReadTicketCount: DoReadTicketCount(Device); break;
    case stReadFirmware: DoReadFirmware(Device); break;
    case stCollectorRelease: DoCollectorRelease(Device); break;
    case stCollectorRelease2: DoCollectorRelease2(Device); break;
    case stReserved18:
    case stReserved21:
    case stReserved25:
    default:
      break;  // no step: 18, 21, 25 and anything above 33
  }
  // Reached after every step that returns, also for states without a step, so it sees the state
  // that the step has just chosen.
  EndAbandonedAccess(Device);
}

// Gives the seconds part of the distance between now and the stamp, from 0 to 59: 2.5 s gives 2,
// and 75 s gives 15. The sign is dropped, so a stamp ahead of the clock counts the same. Rounding
// to milliseconds first keeps an exact 2 s, held as a fraction of a day, from coming out as 1.
int TController::ElapsedSeconds(TDateTime Stamp) {
  const double days = std::fabs(clock_.Now() - Stamp);
  const auto milliseconds = static_cast<long long>(std::llround(days * 86'400'000.0));
  return static_cast<int>((milliseconds % 60'000) / 1000);
}

// The test comes before the count. Starting at 0, three failures leave the state alone and the
// fourth, with Attempts at 3, moves the device to stReconnect. Attempts is not reset here; the
// step that succeeds does that.
void TController::ApplyRetryRule(TInnerObj& Device) {
  if (Device.Attempts >= 3) Device.State = stReconnect;
  ++Device.Attempts;
}

// One failure more patient than ApplyRetryRule: starting at 0, the fifth failure finds Attempts at
// 4 and moves the device to stReconnect.
void TController::ApplyFiveFailureRule(TInnerObj& Device) {
  if (Device.Attempts > 3) Device.State = stReconnect;
  ++Device.Attempts;
}

// From 3 seconds of silence on, the device goes to stPing. ResumeState remembers where DoPing must
// return it after an answer, and the zeroed Attempts gives the pings their full count, so the
// fourth failed one leads to stReconnect.
void TController::ApplySilenceRule(TInnerObj& Device) {
  if (ElapsedSeconds(Device.LastActivity) < 3) return;
  Device.ResumeState = Device.State;
  Device.Attempts = 0;
  Device.LastActivity = clock_.Now();
  Device.State = stPing;
}

// Nothing is put between number and message, so the message brings its own leading space: device 3
// with " Conectar" gives "Inner: 3 Conectar".
std::string TController::DeviceLine(const TInnerObj& Device, const std::string& Message) {
  return "Inner: " + std::to_string(Device.Number) + Message;
}
