// The text of the standard error box, as plain C++ (Windows-1252 in and out).
#pragma once

#include <string>

// The application title: the caption of the error box and the tip of the start-up icon.
inline constexpr const char* kApplicationTitle = "VekInner";

// The message with a full stop appended when its last character sorts after '.', so a
// message ending in '.', ' ', ')' or '!' gets none, and the empty message stays empty.
std::string WithClosingFullStop(const std::string& Message);

// The same text as one line for standard error: every line break becomes a blank.
std::string AsOneLine(const std::string& Text);
