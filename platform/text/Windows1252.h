// Texts inside the program are 8-bit Windows-1252; database backends and widgets that
// speak UTF-8 are converted at their border with these two.
#pragma once

#include <string>
#include <string_view>

std::string Windows1252ToUtf8(std::string_view Text);
// Characters that Windows-1252 cannot hold, and bytes that are not UTF-8, become '?'.
std::string Utf8ToWindows1252(std::string_view Text);
