// Reads a date-time as the backends give it in text: SQLite stores it as typed, PostgreSQL
// and ODBC write it out, each with its own fraction of a second and perhaps a zone.
#pragma once

#include "platform/time/DateTime.h"

#include <optional>
#include <string_view>

// "YYYY-MM-DD", alone or followed by "T" or a blank and "HH:MM", then optionally ":SS" and
// a fraction of up to nine digits, then optionally a zone ("Z", "+HH", "+HH:MM", "+HHMM",
// "+HH:MM:SS", or the same with "-", perhaps after a blank), which is turned into local
// time. Blanks around the text are ignored.
//
// Anything else gives no value, as it cannot be read exactly: a Julian day or a Unix time
// stored as a number (which of them, and in which zone, the text does not say), a year
// past 9999 or before Christ, "infinity", a time of day alone, an impossible date.
std::optional<DateTimeParts> ReadDateTimeText(std::string_view Text);
