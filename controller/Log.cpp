#include "controller/Controller.h"

#include "platform/time/LocalFormats.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

std::string TwoDigits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
         static_cast<char>('0' + value % 10);
}

}  // namespace

void TController::WriteLog(const std::string& Message) {
  const DateTimeParts fileDate = DecodeDateTime(clock_.Now());
  const std::filesystem::path path =
      std::filesystem::path(logFolder_) /
      ("LogController" + TwoDigits(fileDate.Day) + TwoDigits(fileDate.Month) + ".txt");

  std::FILE* file = std::fopen(path.string().c_str(), "ab");
  if (!file) throw std::system_error(errno, std::generic_category(), path.string());

  const DateTimeParts now = DecodeDateTime(clock_.Now());
  std::string line = FormatShortDate(now);
  // In the first second after midnight the line carries the date alone.
  if (now.Hour != 0 || now.Minute != 0 || now.Second != 0) line += " " + FormatLongTime(now);
  line += " - " + Message + "\r\n";

  const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
  const int writeError = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    throw std::system_error(written ? errno : writeError, std::generic_category(), path.string());
  }
}
