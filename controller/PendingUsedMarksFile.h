// The file of the used marks that the database has not taken yet. It lies beside the daily
// log, so that a QR code that passed while the database was away is still refused, and still
// marked, after the program restarts.
//
// One mark a line: the branch code, a tab and the QR code, each with every byte outside the
// printable ASCII range (and the backslash) written as \xHH. Lines end in CR LF.
#pragma once

#include <string>
#include <vector>

struct PendingUsedMark {
  std::string BranchCode;
  std::string QrCode;

  bool operator==(const PendingUsedMark&) const = default;
};

// What a read of the file found: the marks that could be read and, when the file could not
// be read whole, why.
struct PendingUsedMarksRead {
  std::vector<PendingUsedMark> Marks;
  std::string Problem;  // empty when every line was read
};

// File paths are 8-bit text, in the ANSI code page on Windows.

// A missing file holds no marks. Never throws for what the file holds.
PendingUsedMarksRead ReadPendingUsedMarksFile(const std::string& File);

// Writes the marks whole under a temporary name and renames it over File, so a crash leaves
// the old file or the new one, never half of one; no marks remove File. Throws when the file
// cannot be written, leaving File as it was.
void WritePendingUsedMarksFile(const std::string& File,
                               const std::vector<PendingUsedMark>& Marks);

// Moves a file that could not be read to a name of its own beside it, never over an earlier
// one; returns that name, without the folder. Throws when it cannot be moved.
std::string SetAsideUnreadable(const std::string& File);

// One line of the file, without its line end, and back; ParseMarkLine is false for a line
// that no write could have made.
std::string FormatMarkLine(const PendingUsedMark& Mark);
bool ParseMarkLine(const std::string& Line, PendingUsedMark& Mark);
