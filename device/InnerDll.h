// The turnstile vendor's device library as one C++ interface.
//
// Calls are synchronous and share the one communication port. Staging calls take no
// device number and fill one set of pending settings inside the library, shared by all
// devices; the per-device calls take the device number first and send or act.
// LoadInnerDll (platform/library) binds a real library to this interface;
// TurnstileSimulator (sim/) implements it for tests and the demo.
#pragma once

#include "device/InnerDllFunctions.h"

#include <cstdint>

class InnerDll {
 public:
  virtual ~InnerDll() = default;

#define INNER_DLL_DECLARE(Name, Parameters, Arguments) virtual uint8_t Name Parameters = 0;
  INNER_DLL_FUNCTIONS(INNER_DLL_DECLARE)
#undef INNER_DLL_DECLARE
};

// How many functions the library exports; the loader binds exactly these.
inline constexpr int InnerDllFunctionCount = [] {
  int count = 0;
#define INNER_DLL_COUNT(Name, Parameters, Arguments) ++count;
  INNER_DLL_FUNCTIONS(INNER_DLL_COUNT)
#undef INNER_DLL_COUNT
  return count;
}();

static_assert(InnerDllFunctionCount == 68, "the device library exports 68 functions");
