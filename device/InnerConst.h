// The two display texts of the cash register, shared by all its turnstiles: taken from
// the first turnstile row at every start of the devices.
#pragma once

#include <string>

struct TDisplayTexts {
  std::string ReleaseMessage;  // shown on a release to the exit side or both sides
  std::string BlockMessage;    // shown when access is refused
};
