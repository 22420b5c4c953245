/*
 * Cuts one field per pass off the front of the view, so "12_7_" fills slots 0 and 1, and an empty
 * argument succeeds with no slot touched.
 */
#include "app/codes/SplitParameters.h"

namespace codes {

bool SplitParameters(std::string_view argument, ParameterSlots& slots) {
  std::size_t position = 0;
  std::string_view remaining = argument;
  while (!remaining.empty()) {
    const std::size_t end = remaining.find('_');
    if (end == std::string_view::npos) return false;
    if (position == slots.size()) return false;
    slots[position] = std::string(remaining.substr(0, end));
    remaining.remove_prefix(end + 1);
    ++position;
  }
  return true;
}

}  // namespace codes
