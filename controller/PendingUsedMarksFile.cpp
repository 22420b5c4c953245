/*
 * Turns the list of waiting marks into a text file and back, and moves a damaged file out of the
 * way. Writing escapes both fields of a mark, joins them into a line and puts the finished text in
 * place by a rename; reading splits and unescapes each line, skips what does not parse and reports
 * it in Problem beside the marks it could save. Reading reports trouble as text, while writing and
 * moving throw std::system_error, so a caller has to handle both forms. No state is kept between
 * calls.
 */
#include "controller/PendingUsedMarksFile.h"
#include "controller/PathText.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

// The backslash counts as not plain because it starts an escape; left raw, a code holding the text
// \x41 would come back as the letter A.
bool IsPlain(unsigned char Byte) { return Byte >= 0x20 && Byte < 0x7F && Byte != '\\'; }

std::string Escape(const std::string& Text) {
  std::string escaped;
  for (const char c : Text) {
    // Where char is signed, a byte from 0x80 up is negative and would index outside kHexDigits. As
    // unsigned, 0xED gives the digits 14 and 13, written \xED.
    const auto byte = static_cast<unsigned char>(c);
    if (IsPlain(byte)) {
      escaped += c;
    } else {
      escaped += "\\x";
      escaped += kHexDigits[byte >> 4];
      escaped += kHexDigits[byte & 0x0F];
    }
  }
  return escaped;
}

int HexValue(char Digit) {
  if (Digit >= '0' && Digit <= '9') return Digit - '0';
  if (Digit >= 'A' && Digit <= 'F') return Digit - 'A' + 10;
  if (Digit >= 'a' && Digit <= 'f') return Digit - 'a' + 10;
  return -1;
}

// On false, Result may hold the part decoded so far, so it is usable only after true.
bool Unescape(const std::string& Text, std::string& Result) {
  Result.clear();
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(Text[i]);
    if (IsPlain(byte)) {
      Result += Text[i];
      continue;
    }
    // An escape needs four characters, so the last hex digit at i + 3 must still lie inside the
    // text. Any other raw byte, a second tab included, is rejected here too.
    if (Text[i] != '\\' || i + 3 >= Text.size() || Text[i + 1] != 'x') return false;
    const int high = HexValue(Text[i + 2]);
    const int low = HexValue(Text[i + 3]);
    if (high < 0 || low < 0) return false;
    Result += static_cast<char>(high * 16 + low);
    // Three here and one from the loop step over the whole escape.
    i += 3;
  }
  return true;
}

// errno as an error code; EIO when the library left it unset.
std::error_code ErrnoError() { return {errno != 0 ? errno : EIO, std::generic_category()}; }

// Being noreturn, it can end SetAsideUnreadable, which has no value to return there.
[[noreturn]] void ThrowFileError(std::error_code Error, const std::string& What,
                                 const std::string& File) {
  throw std::system_error(Error, What + " " + File);
}

// Renames From to To in one step. Replace says whether an existing To is replaced; on
// POSIX it always is, so the caller that must not replace looks first.
std::error_code RenameFile(const std::string& From, const std::string& To, bool Replace) {
#ifdef _WIN32
  // The C library's rename refuses an existing target on Windows.
  if (MoveFileExA(From.c_str(), To.c_str(), Replace ? MOVEFILE_REPLACE_EXISTING : 0)) return {};
  return {static_cast<int>(GetLastError()), std::system_category()};
#else
  (void)Replace;
  errno = 0;
  if (std::rename(From.c_str(), To.c_str()) == 0) return {};
  return ErrnoError();
#endif
}

bool Exists(const std::string& File) {
  struct stat status {};
  return stat(File.c_str(), &status) == 0;
}

}  // namespace

std::string FormatMarkLine(const PendingUsedMark& Mark) {
  return Escape(Mark.BranchCode) + '\t' + Escape(Mark.QrCode);
}

bool ParseMarkLine(const std::string& Line, PendingUsedMark& Mark) {
  // A tab inside a field is written as \x09, so the first raw tab is the separator.
  const std::size_t tab = Line.find('\t');
  if (tab == std::string::npos) return false;
  return Unescape(Line.substr(0, tab), Mark.BranchCode) &&
         Unescape(Line.substr(tab + 1), Mark.QrCode);
}

PendingUsedMarksRead ReadPendingUsedMarksFile(const std::string& File) {
  PendingUsedMarksRead read;
  struct stat status {};
  errno = 0;
  if (stat(File.c_str(), &status) != 0) {
    // Only a path that does not exist counts as no marks; any other failure becomes a Problem, so
    // that an existing file is not taken for an empty one.
    if (errno == ENOENT || errno == ENOTDIR) return read;
    read.Problem = ErrnoError().message();
    return read;
  }
  if (!S_ISREG(status.st_mode)) {
    read.Problem = "not a regular file";
    return read;
  }
  errno = 0;
  std::ifstream in(File, std::ios::binary);
  if (!in) {
    read.Problem = ErrnoError().message();
    return read;
  }
  std::set<std::pair<std::string, std::string>> seen;
  std::string line;
  int lineNumber = 0;
  int badLines = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    // getline removes the LF only. A CR that belongs to a code is stored as \x0D, so this cuts no
    // data.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    PendingUsedMark mark;
    if (!ParseMarkLine(line, mark)) {
      if (++badLines == 1) read.Problem = "line " + std::to_string(lineNumber) + " is malformed";
      continue;
    }
    // A repeated mark is kept once, at its first place, so the order of waiting survives.
    if (seen.insert({mark.BranchCode, mark.QrCode}).second) read.Marks.push_back(mark);
  }
  if (in.bad()) {
    read.Problem = "read error after line " + std::to_string(lineNumber);
  } else if (badLines > 1) {
    read.Problem += " (" + std::to_string(badLines) + " malformed lines)";
  }
  return read;
}

void WritePendingUsedMarksFile(const std::string& File,
                               const std::vector<PendingUsedMark>& Marks) {
  if (Marks.empty()) {
    errno = 0;
    if (std::remove(File.c_str()) != 0 && errno != ENOENT) {
      ThrowFileError(ErrnoError(), "cannot remove", File);
    }
    return;
  }
  const std::string temporary = File + ".tmp";
  std::string text;
  for (const PendingUsedMark& mark : Marks) text += FormatMarkLine(mark) + "\r\n";

  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(temporary.c_str(), "wb"),
                                                       &std::fclose);
  if (!file) ThrowFileError(ErrnoError(), "cannot write", temporary);
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
  // Taken before fclose, which can change errno; it means something only when written is false.
  const std::error_code writeError = ErrnoError();
  errno = 0;
  // Buffered bytes may reach the disk only now, so a full disk can show up here first, and the
  // rename must wait for this result. release() keeps the deleter from closing the file twice.
  const bool closed = std::fclose(file.release()) == 0;
  const std::error_code closeError = ErrnoError();
  if (!written || !closed) {
    std::remove(temporary.c_str());
    ThrowFileError(!written ? writeError : closeError, "cannot write", temporary);
  }
  const std::error_code error = RenameFile(temporary, File, true);
  if (error) {
    std::remove(temporary.c_str());
    ThrowFileError(error, "cannot replace", File);
  }
}

std::string SetAsideUnreadable(const std::string& File) {
  std::size_t nameStart = File.size();
  while (nameStart > 0 && !IsPathSeparator(File[nameStart - 1])) --nameStart;
  const std::string folder = File.substr(0, nameStart);
  const std::string fileName = File.substr(nameStart);
  // The extension as a path gives it: from the last point, unless the name begins there.
  const std::size_t point = fileName.rfind('.');
  // A name such as ".txt" counts as all stem, with no extension.
  const bool hasExtension = point != std::string::npos && point > 0 && fileName != "..";
  const std::string stem = hasExtension ? fileName.substr(0, point) : fileName;
  const std::string extension = hasExtension ? fileName.substr(point) : std::string();
  // PendingUsedMarks.txt becomes PendingUsedMarks.unreadable.txt, then
  // PendingUsedMarks.unreadable-2.txt, up to -999.
  for (int number = 1; number < 1000; ++number) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely on the chained form.
    std::string name = stem;
    name += ".unreadable";
    if (number > 1) {
      name += '-';
      name += std::to_string(number);
    }
    name += extension;
    const std::string aside = folder + name;
    // Needed because the POSIX rename would replace an earlier set-aside file without an error.
    if (Exists(aside)) continue;
    const std::error_code error = RenameFile(File, aside, false);
    if (error) ThrowFileError(error, "cannot move", File);
    return name;
  }
  ThrowFileError(std::make_error_code(std::errc::file_exists), "no free name to move", File);
}
