// A device library that only records its calls (name and input arguments) and succeeds.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "device/InnerDll.h"

struct RecordedCall {
  std::string Function;
  std::vector<std::variant<int64_t, std::string>> Arguments;  // inputs only
};

class RecordingInnerDll : public InnerDll {
 public:
  std::vector<RecordedCall> Calls;

#define RECORDING_DEFINE(Name, Parameters, Arguments) \
  uint8_t Name Parameters override {                  \
    Record(#Name RECORDING_INPUTS Arguments);         \
    return 0;                                         \
  }
#define RECORDING_INPUTS(...) __VA_OPT__(, ) __VA_ARGS__
  INNER_DLL_FUNCTIONS(RECORDING_DEFINE)
#undef RECORDING_INPUTS
#undef RECORDING_DEFINE

 private:
  template <class... Values>
  void Record(const char* Function, Values... Inputs) {
    RecordedCall call{Function, {}};
    (Add(call, Inputs), ...);
    Calls.push_back(std::move(call));
  }

  template <class Value>
  static void Add(RecordedCall& Call, Value Input) {
    if constexpr (std::is_same_v<Value, const char*>) {
      Call.Arguments.emplace_back(std::string(Input));
    } else if constexpr (std::is_integral_v<Value>) {
      Call.Arguments.emplace_back(static_cast<int64_t>(Input));
    }
    // Pointers to outputs are not inputs and stay out of the record.
  }
};
