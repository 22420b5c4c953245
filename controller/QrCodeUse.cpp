// A QR code passes once: while one turnstile has accepted a code and not yet finished
// with it, and while its used mark waits for the database, every turnstile refuses it.
#include "controller/Controller.h"
#include "controller/PathText.h"
#include "controller/SalesQueries.h"

#include <algorithm>
#include <exception>
#include <string>

namespace {

const char* const kPendingUsedMarksFile = "PendingUsedMarks.txt";

// The states from an accepted code to the end of its access.
bool IsAccessState(TDeviceState State) {
  switch (State) {
    case stValidateAccess:
    case stRelease:
    case stWaitTurn:
    case stUrnMessage:
    case stMonitorUrn:
    case stAskDirection:
    case stWaitDirectionKey:
    case stCollectorRelease:
    case stCollectorRelease2:
      return true;
    default:
      return false;
  }
}

bool OnAccessRoad(const TInnerObj& Device) {
  return Device.State == stPing ? IsAccessState(Device.ResumeState) : IsAccessState(Device.State);
}

// One log line, whatever line breaks or other control characters a code or a database's
// message carry.
std::string OneLine(std::string Text) {
  for (char& c : Text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') c = ' ';
  }
  return Text;
}

std::string CurrentError() {
  try {
    throw;
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "erro desconhecido";
  }
}

}  // namespace

std::string TController::PendingUsedMarksPath() const {
  return PathInFolder(logFolder_, kPendingUsedMarksFile);
}

bool TController::IsQrCodeTaken(const TInnerObj& Device, const std::string& QrCode) const {
  for (const auto& [number, code] : qrCodesInProgress_) {
    if (number != Device.Number && code == QrCode) return true;
  }
  return std::any_of(pendingUsedMarks_.begin(), pendingUsedMarks_.end(),
                     [&](const PendingUsedMark& Mark) {
                       return Mark.BranchCode == branchCode_ && Mark.QrCode == QrCode;
                     });
}

void TController::HoldQrCode(const TInnerObj& Device, const std::string& QrCode) {
  qrCodesInProgress_[Device.Number] = QrCode;
}

void TController::FreeQrCode(const TInnerObj& Device) { qrCodesInProgress_.erase(Device.Number); }

void TController::EndAbandonedAccess(const TInnerObj& Device) {
  // A reconnection, an error back to stConnect or a refusal at the urn ends the access
  // without a turn: the code is free again.
  if (!qrCodesInProgress_.empty() && !OnAccessRoad(Device)) FreeQrCode(Device);
}

void TController::RunUsedMark(TInnerObj& Device) {
  // From here the database, or the waiting mark, refuses the code.
  FreeQrCode(Device);
  std::string error;
  try {
    MarkQrCodeUsed(database_, branchCode_, SplitQrCode(Device.LastQrCode));
    return;
  } catch (...) {
    error = CurrentError();
  }
  const PendingUsedMark mark{branchCode_, Device.LastQrCode};
  if (std::find(pendingUsedMarks_.begin(), pendingUsedMarks_.end(), mark) ==
      pendingUsedMarks_.end()) {
    pendingUsedMarks_.push_back(mark);
  }
  // On disk before the device goes on, so that a restart does not let the code pass again.
  const std::string saveError = SavePendingUsedMarks();
  WriteLog(DeviceLine(Device, OneLine(" Erro ao marcar QR Code " + Device.LastQrCode +
                                      " como utilizado: " + error)));
  if (!saveError.empty()) WriteLog(saveError);
}

void TController::WritePendingUsedMarks() {
  bool written = false;
  while (!pendingUsedMarks_.empty()) {
    const PendingUsedMark mark = pendingUsedMarks_.front();
    try {
      MarkQrCodeUsed(database_, mark.BranchCode, SplitQrCode(mark.QrCode));
    } catch (...) {
      // Most likely the database is still away: one line for this try, and the others
      // wait for the next one rather than each waiting for the same failure.
      WriteLog(OneLine("Erro ao marcar QR Code " + mark.QrCode + " como utilizado: " +
                       CurrentError() + " (aguardando: " +
                       std::to_string(pendingUsedMarks_.size()) + ")"));
      break;
    }
    pendingUsedMarks_.erase(pendingUsedMarks_.begin());
    written = true;
    WriteLog(OneLine("QR Code " + mark.QrCode + " marcado como utilizado"));
  }
  if (!written) return;
  const std::string saveError = SavePendingUsedMarks();
  if (!saveError.empty()) WriteLog(saveError);
}

std::string TController::SavePendingUsedMarks() {
  const std::string file = PendingUsedMarksPath();
  if (pendingUsedMarksFileKept_) {
    return OneLine("Arquivo " + file + " nao regravado: seu conteudo nao foi lido");
  }
  try {
    WritePendingUsedMarksFile(file, pendingUsedMarks_);
    return {};
  } catch (...) {
    return OneLine("Erro ao gravar " + file + ": " + CurrentError());
  }
}

void TController::LoadPendingUsedMarks() {
  const std::string file = PendingUsedMarksPath();
  const PendingUsedMarksRead read = ReadPendingUsedMarksFile(file);
  pendingUsedMarks_ = read.Marks;
  if (!read.Problem.empty()) {
    std::string line = "Arquivo " + file + " com erro: " + read.Problem + "; marcas lidas: " +
                       std::to_string(read.Marks.size());
    // The bad file is kept whole under another name, and the marks read from it are
    // written anew; a file that cannot be moved is never written over.
    try {
      line += "; guardado como " + SetAsideUnreadable(file);
    } catch (...) {
      pendingUsedMarksFileKept_ = true;
      line += "; nao foi possivel guarda-lo: " + CurrentError();
    }
    pendingUsedMarksReport_.push_back(OneLine(line));
    if (!pendingUsedMarksFileKept_) {
      const std::string saveError = SavePendingUsedMarks();
      if (!saveError.empty()) pendingUsedMarksReport_.push_back(saveError);
    }
  }
  if (!pendingUsedMarks_.empty()) {
    pendingUsedMarksReport_.push_back("QR Codes aguardando marca de utilizado: " +
                                      std::to_string(pendingUsedMarks_.size()));
  }
}

void TController::WritePendingUsedMarksReport() {
  while (!pendingUsedMarksReport_.empty()) {
    WriteLog(pendingUsedMarksReport_.front());
    pendingUsedMarksReport_.erase(pendingUsedMarksReport_.begin());
  }
}
