#pragma once

#include <array>
#include <string>
#include <string_view>

namespace codes {

// The fields of the program's first argument: each field ENDS with "_", at most ten of them.
using ParameterSlots = std::array<std::string, 10>;

// Splits the argument into the slots, field 1 into slot 0. False when the last field lacks its
// "_" or when there is an eleventh field; the slots filled before that keep their texts.
bool SplitParameters(std::string_view argument, ParameterSlots& slots);

}  // namespace codes
