// The user's regional formats for dates and times, as the daily log writes them.
#pragma once

#include "platform/time/DateTime.h"

#include <string>

#ifndef _WIN32
#include <locale.h>
#endif

// The user's locale, loaded once: it cannot change while the program runs, and loading
// it costs more than the rest of a log line.
class UserTimeFormats {
 public:
  // The user's locale (LC_ALL, LC_TIME, LANG), whatever the program's global locale is;
  // the C locale when the user's one is not installed.
  UserTimeFormats();
  ~UserTimeFormats();
  UserTimeFormats(const UserTimeFormats&) = delete;
  UserTimeFormats& operator=(const UserTimeFormats&) = delete;

  // The short date format (the C library's %x in the user's LC_TIME; GetDateFormat on
  // Windows).
  std::string ShortDate(const DateTimeParts& Parts) const;
  // The long time format (%X; GetTimeFormat on Windows).
  std::string LongTime(const DateTimeParts& Parts) const;

 private:
#ifndef _WIN32
  locale_t locale_;
#endif
};

// The same in the user's locale as it stands at the call, loaded for the one call.
std::string FormatShortDate(const DateTimeParts& Parts);
std::string FormatLongTime(const DateTimeParts& Parts);
