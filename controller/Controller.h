// The controller: keeps the list of configured turnstiles, opens the one communication
// port and runs the main loop, which gives every device exactly one step of its current
// state per pass. The steps live in one file per group:
//   ConnectionSteps.cpp    stConnect, stReadFirmware, stPing, stReconnect, the empty steps
//   DrainSteps.cpp         stored-ticket drain and off-line texts
//   ConfigurationSteps.cpp configuration, clock, automatic switch, default text, entries
//   ValidationSteps.cpp    on-line poll and access validation
//   ReleaseSteps.cpp       release, direction question, turn, collector, relay off
//   UrnSteps.cpp           urn, refusal and message hold
//   QrCodeUse.cpp          one use of a QR code: the codes in progress and the used marks
//                          that wait for the database (PendingUsedMarksFile.h keeps them)
// Everything the controller touches is handed to it, so it runs in tests with the
// simulator, a fake clock and a throwaway database.
#pragma once

#include "controller/PendingUsedMarksFile.h"
#include "device/InnerConst.h"
#include "device/InnerDll.h"
#include "device/InnerObj.h"
#include "platform/database/DatabaseConnection.h"
#include "platform/time/Clock.h"
#include "platform/time/LocalFormats.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TController {
 public:
  // Reads the used marks that an earlier run left waiting in the log folder; what it found
  // wrong with their file is logged by the first Start that opens the port.
  TController(InnerDll& Dll, Clock& Time, std::string LogFolder, DatabaseConnection& Database);

  // The app's hooks: the caption of the tray menu's status item, and what runs after every
  // pass of the main loop (the app lets pending window messages be handled there).
  void OnStatusCaption(std::function<void(const std::string&)> SetCaption);
  void OnBetweenPasses(std::function<void()> BetweenPasses);

  // The release and refusal texts that all turnstiles show.
  TDisplayTexts& DisplayTexts() { return displayTexts_; }

  const std::vector<std::unique_ptr<TInnerObj>>& Devices() const { return devices_; }
  // Appends the device unless its number is listed already; a refused device is handed
  // back to the caller, an accepted one gives back nothing.
  std::unique_ptr<TInnerObj> AddDevice(std::unique_ptr<TInnerObj> Device);
  void RemoveDevice(int32_t Number);
  bool HasDevice(int32_t Number) const;

  // Opens the port with the first device's connection type and port and runs the main
  // loop until Stop; returns at once when the port does not open.
  void Start(const std::string& BranchCode);
  // Closes the port, asks the loop to end after its pass, puts every device back to
  // stConnect and tries the used marks that still wait.
  void Stop();
  void RunStateMachine();

  bool StopRequested() const { return stopRequested_; }
  const std::string& BranchCode() const { return branchCode_; }

  // One line of the daily log "LogControllerDDMM.txt" in the log folder.
  void WriteLog(const std::string& Message);

  // One step of the device's current state; nothing for a state without a step.
  void RunStep(TInnerObj& Device);

  // Connection, identification and reconnection.
  void DoConnect(TInnerObj& Device);
  void DoReadFirmware(TInnerObj& Device);
  void DoBiometricHold(TInnerObj& Device);
  void DoReserved28(TInnerObj& Device);
  void DoPing(TInnerObj& Device);
  void DoReconnect(TInnerObj& Device);
  int32_t ReadDeviceClock(int32_t Number);

  // Stored-ticket drain and off-line texts.
  void DoStartCollection(TInnerObj& Device);
  void DoCollectTickets(TInnerObj& Device);
  void CollectTicketsCounted(TInnerObj& Device);
  void CollectTicketsTimed(TInnerObj& Device);
  void DoReadTicketCount(TInnerObj& Device);
  void DoSendOfflineMessages(TInnerObj& Device);
  void DoSetCollectorMode(TInnerObj& Device);

  // Configuration steps.
  void DoConfigureOffline(TInnerObj& Device);
  void DoSendAccessLists(TInnerObj& Device);
  void DoSendClock(TInnerObj& Device);
  void DoConfigureOnline(TInnerObj& Device);
  void DoSetAutoSwitch(TInnerObj& Device);
  void DoShowDefaultMessage(TInnerObj& Device);
  void DoSetOnlineEntries(TInnerObj& Device);
  int32_t BuildEntryForms(const TInnerObj& Device);
  static std::string BiometricEntryForms(bool Biometric);
  void SendSchedules();
  void SetFixedCardPattern();
  void SetFreeCardPattern(const TInnerObj& Device);

  // On-line polling and access validation.
  void DoPollOnline(TInnerObj& Device);
  void DoValidateAccess(TInnerObj& Device);
  std::string ReadCardNumber(const TInnerObj& Device) const;
  void SetReleaseDirection(TInnerObj& Device, const std::string& Side, bool Inverted);

  // Release, direction question and turn.
  void DoRelease(TInnerObj& Device);
  void DoWaitTurn(TInnerObj& Device);
  void DoAskDirection(TInnerObj& Device);
  void DoWaitDirectionKey(TInnerObj& Device);
  void DoCollectorRelease(TInnerObj& Device);
  void DoCollectorRelease2(TInnerObj& Device);
  void DoRelayOff(TInnerObj& Device);

  // One use of a QR code. A code accepted at one turnstile is in progress until that
  // device's access ends; a used mark that the database did not take waits, in memory and
  // in the pending marks file, until a later try writes it. Both refuse the code meanwhile.
  bool IsQrCodeTaken(const TInnerObj& Device, const std::string& QrCode) const;
  void HoldQrCode(const TInnerObj& Device, const std::string& QrCode);
  void FreeQrCode(const TInnerObj& Device);
  // The used mark after a turn: written now, or kept waiting when the database fails.
  void RunUsedMark(TInnerObj& Device);
  // Tries every waiting mark, in order, until one fails; logs each one written.
  void WritePendingUsedMarks();
  const std::vector<PendingUsedMark>& PendingUsedMarks() const { return pendingUsedMarks_; }
  // "PendingUsedMarks.txt" in the log folder, as 8-bit text like the folder.
  std::string PendingUsedMarksPath() const;

  // Urn, refusal and message hold.
  void DoUrnMessage(TInnerObj& Device);
  void DoMonitorUrn(TInnerObj& Device);
  // The poll of the urn wait and what its report decides.
  void WatchUrn(TInnerObj& Device);
  void DoAccessDenied(TInnerObj& Device);
  void DoHoldMessage(TInnerObj& Device);

  // The rules that the steps share.
  // The seconds field (0 to 59) of the time elapsed since Stamp: not the total seconds.
  int ElapsedSeconds(TDateTime Stamp);
  // A failed deciding call: to stReconnect when Attempts is 3 or more; Attempts grows.
  static void ApplyRetryRule(TInnerObj& Device);
  // The same with the threshold "more than 3".
  static void ApplyFiveFailureRule(TInnerObj& Device);
  // A poll without an event: after 3 seconds of silence, ping and come back here.
  void ApplySilenceRule(TInnerObj& Device);
  // "Inner: " + the device number + Message (Message begins with a blank).
  static std::string DeviceLine(const TInnerObj& Device, const std::string& Message);

 private:
  void SetStatusCaption(const std::string& Caption);
  // Frees the code of a device whose step took it off the road of its access.
  void EndAbandonedAccess(const TInnerObj& Device);
  // Read when the controller is made, so that no write can replace marks not yet read;
  // what it has to say waits for Start, where the log begins.
  void LoadPendingUsedMarks();
  void WritePendingUsedMarksReport();
  // The file as the waiting marks stand; the log line of a failure, or empty.
  std::string SavePendingUsedMarks();

  InnerDll& dll_;
  Clock& clock_;
  std::string logFolder_;
  UserTimeFormats timeFormats_;  // the log's stamps
  DatabaseConnection& database_;
  std::function<void(const std::string&)> setStatusCaption_;
  std::function<void()> betweenPasses_;
  TDisplayTexts displayTexts_;

  std::vector<std::unique_ptr<TInnerObj>> devices_;
  bool stopRequested_ = false;
  std::string branchCode_;

  // Held once for the program, not per device: a code is refused at every turnstile.
  std::map<int32_t, std::string> qrCodesInProgress_;  // by device number
  std::vector<PendingUsedMark> pendingUsedMarks_;
  std::vector<std::string> pendingUsedMarksReport_;
  // A file that could not be read nor set aside is never written over with fewer marks.
  bool pendingUsedMarksFileKept_ = false;
  // The devices whose present wait at the urn has had its log line.
  std::set<int32_t> urnWaitsLogged_;
};
