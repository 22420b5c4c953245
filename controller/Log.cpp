#include "controller/Controller.h"
#include "controller/PathText.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace {

// The error of a failed open, write or close; EIO when the library left errno unset.
[[noreturn]] void ThrowLogError(int error, const std::string& path) {
  throw std::system_error(error != 0 ? error : EIO, std::generic_category(),
                          "cannot write the log " + path);
}

void AppendTwoDigits(std::string& Text, int Value) {
  Text += static_cast<char>('0' + Value / 10 % 10);
  Text += static_cast<char>('0' + Value % 10);
}

// Folder + separator + "LogControllerDDMM.txt", put together as 8-bit text: a path object
// per line costs as much as the rest of the line's own work, and MinGW's path does not read
// narrow text in the ANSI code page, where the folder's name stands on Windows.
std::string LogFilePath(const std::string& Folder, const DateTimeParts& Date) {
  std::string path = Folder;
  path += kPathSeparator;
  path += "LogController";
  AppendTwoDigits(path, Date.Day);
  AppendTwoDigits(path, Date.Month);
  path += ".txt";
  return path;
}

}  // namespace

void TController::WriteLog(const std::string& Message) {
  const DateTimeParts fileDate = DecodeDateTime(clock_.Now());
  const std::string path = LogFilePath(logFolder_, fileDate);

  // Opened, appended and closed for each line: no handle stays open between lines.
  errno = 0;
  // Closed on every path, also when building the line throws.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "ab"),
                                                       &std::fclose);
  if (!file) ThrowLogError(errno, path);

  const DateTimeParts now = DecodeDateTime(clock_.Now());
  std::string line = timeFormats_.ShortDate(now);
  // In the first second after midnight the line carries the date alone.
  if (now.Hour != 0 || now.Minute != 0 || now.Second != 0) {
    line += ' ';
    line += timeFormats_.LongTime(now);
  }
  line += " - ";
  line += Message;
  line += "\r\n";

  errno = 0;
  const bool written = std::fwrite(line.data(), 1, line.size(), file.get()) == line.size();
  const int writeError = errno;
  errno = 0;
  const bool closed = std::fclose(file.release()) == 0;
  if (!written) ThrowLogError(writeError, path);
  if (!closed) ThrowLogError(errno, path);
}
