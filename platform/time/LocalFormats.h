// The user's regional formats for dates and times, as the daily log writes them.
#pragma once

#include "platform/time/DateTime.h"

#include <string>

// The short date format of the user's locale (the C library's %x in the user's LC_TIME;
// GetDateFormat on Windows).
std::string FormatShortDate(const DateTimeParts& Parts);
// The long time format of the user's locale (%X; GetTimeFormat on Windows).
std::string FormatLongTime(const DateTimeParts& Parts);
