// Reading a stored text as a whole number, as the configuration and the building of the
// devices need it.
#pragma once

#include <cstdint>
#include <string>

// Text as a decimal int32; an empty or non-numeric text (blanks included) throws
// EConvertError "'Text' is not a valid integer value".
int32_t StrToInt(const std::string& Text);
