#include "controller/Controller.h"

#include "platform/time/LocalFormats.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace {

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

// The error of a failed open, write or close; EIO when the library left errno unset.
[[noreturn]] void ThrowLogError(int error, const std::string& path) {
  throw std::system_error(error != 0 ? error : EIO, std::generic_category(),
                          "cannot write the log " + path);
}

std::string TwoDigits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
         static_cast<char>('0' + value % 10);
}

}  // namespace

void TController::WriteLog(const std::string& Message) {
  const DateTimeParts fileDate = DecodeDateTime(clock_.Now());
  // 8-bit text as it stands, the folder's name in the ANSI code page on Windows:
  // MinGW's std::filesystem::path does not read narrow text in that code page.
  const std::string path = logFolder_ + kPathSeparator + "LogController" +
                           TwoDigits(fileDate.Day) + TwoDigits(fileDate.Month) + ".txt";

  // Opened, appended and closed for each line: no handle stays open between lines.
  errno = 0;
  // Closed on every path, also when building the line throws.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "ab"),
                                                       &std::fclose);
  if (!file) ThrowLogError(errno, path);

  const DateTimeParts now = DecodeDateTime(clock_.Now());
  std::string line = FormatShortDate(now);
  // In the first second after midnight the line carries the date alone.
  if (now.Hour != 0 || now.Minute != 0 || now.Second != 0) line += " " + FormatLongTime(now);
  line += " - " + Message + "\r\n";

  errno = 0;
  const bool written = std::fwrite(line.data(), 1, line.size(), file.get()) == line.size();
  const int writeError = errno;
  errno = 0;
  const bool closed = std::fclose(file.release()) == 0;
  if (!written) ThrowLogError(writeError, path);
  if (!closed) ThrowLogError(errno, path);
}
