// The user's regional formats for dates and times, as the daily log writes them.
#pragma once

#include "platform/time/DateTime.h"

#include <string>

// The short date format of the user's locale (the C library's %x once the program has
// taken the user's locale; GetDateFormat on Windows).
std::string FormatShortDate(const DateTimeParts& Parts);
// The long time format of the user's locale (%X; GetTimeFormat on Windows).
std::string FormatLongTime(const DateTimeParts& Parts);
