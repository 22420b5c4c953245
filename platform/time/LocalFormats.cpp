/*
 * Writes dates and times in the user's regional formats. On Windows each call asks the system
 * directly and the object holds nothing. Elsewhere the constructor loads a locale object, the
 * formatting calls use it, and the destructor frees it, which is why the class cannot be copied.
 * The two free functions build a temporary object per call, so repeated formatting is cheaper
 * through one kept object.
 */
#include "platform/time/LocalFormats.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <chrono>
#include <ctime>
#endif

namespace {

#ifdef _WIN32
SYSTEMTIME ToSystemTime(const DateTimeParts& parts) {
  // The weekday field stays zero; GetDateFormat works out the right weekday from the date itself.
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

// The Win32 calls count the terminating zero in their length.
std::string FromWindows(const char* text, int length) {
  // A length of 0 means the call failed and gives an empty text. A ten-character date is reported
  // as 11.
  return length > 0 ? std::string(text, static_cast<std::size_t>(length - 1)) : std::string();
}
#else
constexpr locale_t kNoLocale = static_cast<locale_t>(0);

std::tm ToTm(const DateTimeParts& parts) {
  using namespace std::chrono;
  const year_month_day date{year{parts.Year}, month{static_cast<unsigned>(parts.Month)},
                            day{static_cast<unsigned>(parts.Day)}};
  const sys_days days{date};
  std::tm time{};
  // tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
  time.tm_year = parts.Year - 1900;
  time.tm_mon = parts.Month - 1;
  time.tm_mday = parts.Day;
  time.tm_hour = parts.Hour;
  time.tm_min = parts.Minute;
  time.tm_sec = parts.Second;
  // Some locales' formats name the weekday; the fields are computed, not left to mktime,
  // which would move a local time that falls into a daylight-saving gap.
  time.tm_wday = static_cast<int>(weekday{days}.c_encoding());
  // Days since 1 January, counted from 0: 1 February is 31.
  time.tm_yday = (days - sys_days{date.year() / January / 1}).count();
  // Negative means it is not known whether daylight saving time applies.
  time.tm_isdst = -1;
  return time;
}

locale_t LoadUserLocale() {
  // Only the time category is taken from the user's settings. When that locale cannot be loaded
  // the C locale is tried, and the result can still be null if that fails too, so callers must
  // check for kNoLocale.
  const locale_t user = newlocale(LC_TIME_MASK, "", kNoLocale);
  return user != kNoLocale ? user : newlocale(LC_TIME_MASK, "C", kNoLocale);
}

// Without any locale object (out of memory) the global locale's formats stand in.
std::string Format(const DateTimeParts& parts, const char* format, locale_t locale) {
  const std::tm time = ToTm(parts);
  char text[256];
  // The length excludes the terminating zero. It is 0 when the result does not fit in 256 bytes;
  // the buffer's content is then undefined, but none of it is read and the text comes out empty.
  const std::size_t length = locale != kNoLocale
                                 ? strftime_l(text, sizeof text, format, &time, locale)
                                 : std::strftime(text, sizeof text, format, &time);
  return std::string(text, length);
}
#endif

}  // namespace

#ifdef _WIN32
UserTimeFormats::UserTimeFormats() = default;
UserTimeFormats::~UserTimeFormats() = default;

std::string UserTimeFormats::ShortDate(const DateTimeParts& Parts) const {
  const SYSTEMTIME time = ToSystemTime(Parts);
  char text[256];
  return FromWindows(text, GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr,
                                          text, sizeof text));
}

std::string UserTimeFormats::LongTime(const DateTimeParts& Parts) const {
  const SYSTEMTIME time = ToSystemTime(Parts);
  char text[256];
  // With no flags set, the user's time format is used whole, seconds included.
  return FromWindows(text, GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &time, nullptr, text,
                                          sizeof text));
}
#else
UserTimeFormats::UserTimeFormats() : locale_(LoadUserLocale()) {}

UserTimeFormats::~UserTimeFormats() {
  // Both attempts to load a locale may have failed, and freelocale must not be given a null
  // locale.
  if (locale_ != kNoLocale) freelocale(locale_);
}

std::string UserTimeFormats::ShortDate(const DateTimeParts& Parts) const {
  return Format(Parts, "%x", locale_);
}

std::string UserTimeFormats::LongTime(const DateTimeParts& Parts) const {
  return Format(Parts, "%X", locale_);
}
#endif

std::string FormatShortDate(const DateTimeParts& Parts) {
  // The temporary lives until the end of this statement, so its locale is freed only after the
  // text has been made.
  return UserTimeFormats().ShortDate(Parts);
}

std::string FormatLongTime(const DateTimeParts& Parts) {
  return UserTimeFormats().LongTime(Parts);
}
