#include "platform/time/LocalFormats.h"

#include <ctime>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

#ifdef _WIN32
SYSTEMTIME ToSystemTime(const DateTimeParts& parts) {
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(parts.Year);
  time.wMonth = static_cast<WORD>(parts.Month);
  time.wDay = static_cast<WORD>(parts.Day);
  time.wHour = static_cast<WORD>(parts.Hour);
  time.wMinute = static_cast<WORD>(parts.Minute);
  time.wSecond = static_cast<WORD>(parts.Second);
  time.wMilliseconds = static_cast<WORD>(parts.Millisecond);
  return time;
}
#else
std::string Format(const DateTimeParts& parts, const char* format) {
  std::tm time{};
  time.tm_year = parts.Year - 1900;
  time.tm_mon = parts.Month - 1;
  time.tm_mday = parts.Day;
  time.tm_hour = parts.Hour;
  time.tm_min = parts.Minute;
  time.tm_sec = parts.Second;
  time.tm_isdst = -1;
  char text[128];
  const std::size_t length = std::strftime(text, sizeof text, format, &time);
  return std::string(text, length);
}
#endif

}  // namespace

std::string FormatShortDate(const DateTimeParts& Parts) {
#ifdef _WIN32
  const SYSTEMTIME time = ToSystemTime(Parts);
  char text[128];
  const int length = GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, text,
                                    sizeof text);
  return length > 0 ? std::string(text, static_cast<std::size_t>(length - 1)) : std::string();
#else
  return Format(Parts, "%x");
#endif
}

std::string FormatLongTime(const DateTimeParts& Parts) {
#ifdef _WIN32
  const SYSTEMTIME time = ToSystemTime(Parts);
  char text[128];
  const int length = GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &time, nullptr, text, sizeof text);
  return length > 0 ? std::string(text, static_cast<std::size_t>(length - 1)) : std::string();
#else
  return Format(Parts, "%X");
#endif
}
