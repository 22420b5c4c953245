// Every export of innersim called through the loader, round after round, beside the same
// calls on an in-process simulator. A loader and a library that disagree on the calling
// convention leave the stack of a 32-bit build a few bytes off at every call: long before
// the last round that crashes the program or garbles the results.
#include "platform/library/LoadInnerDll.h"
#include "platform/time/Clock.h"
#include "sim/TurnstileSimulator.h"
#include "tests/support/EnvironmentVariable.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

// Enough rounds that a stack left a few bytes short at every call runs past its 2 MB.
constexpr int kRounds = 10000;

// Arguments for every parameter type of the library, varied from call to call, and the
// areas that the out-parameters write into.
class SampleArguments {
 public:
  template <typename T>
  T Next() {
    ++counter_;
    if constexpr (std::is_same_v<T, uint8_t>) {
      return static_cast<uint8_t>(counter_ * 7);
    } else if constexpr (std::is_same_v<T, int32_t>) {
      return static_cast<int32_t>(counter_ % 3 + 1);
    } else if constexpr (std::is_same_v<T, const char*>) {
      return counter_ % 2 == 0 ? "Sa\xED" "da" : "";
    } else if constexpr (std::is_same_v<T, uint8_t*>) {
      return &bytes_[counter_ % bytes_.size()];
    } else if constexpr (std::is_same_v<T, int32_t*>) {
      return &number_;
    } else {
      static_assert(std::is_same_v<T, char*>);
      return card_.data();
    }
  }

  bool operator==(const SampleArguments&) const = default;

 private:
  unsigned counter_ = 0;
  std::array<uint8_t, 8> bytes_{};
  int32_t number_ = 0;
  std::array<char, InnerCardAreaSize> card_{};
};

template <typename... Parameters>
uint8_t CallWithSamples(InnerDll& Library, uint8_t (InnerDll::*Function)(Parameters...),
                        SampleArguments& Samples) {
  // Braces: the arguments are made from left to right.
  const std::tuple<Parameters...> arguments{Samples.Next<Parameters>()...};
  return std::apply([&](auto... values) { return (Library.*Function)(values...); }, arguments);
}

// One call of each of the 68 functions, in the table's order; their results.
std::vector<uint8_t> CallEveryFunction(InnerDll& Library, SampleArguments& Samples) {
  std::vector<uint8_t> results;
#define EVERY_EXPORT_CALL(Name, Parameters, Arguments) \
  results.push_back(CallWithSamples(Library, &InnerDll::Name, Samples));
  INNER_DLL_FUNCTIONS(EVERY_EXPORT_CALL)
#undef EVERY_EXPORT_CALL
  return results;
}

TEST(EveryExportTest, ManyRoundsThroughTheLoaderGiveWhatTheSimulatorGives) {
  RemoveEnvironmentValue("INNERSIM_SCENARIO");
  RemoveEnvironmentValue("INNERSIM_TRACE");
  const std::unique_ptr<InnerDll> loaded = LoadInnerDll(INNERSIM_LIBRARY);
  FakeClock clock;
  TurnstileSimulator direct(clock);

  SampleArguments loadedSamples;
  SampleArguments directSamples;
  for (int round = 0; round < kRounds; ++round) {
    const std::vector<uint8_t> results = CallEveryFunction(*loaded, loadedSamples);
    const std::vector<uint8_t> expected = CallEveryFunction(direct, directSamples);
    direct.ClearCalls();
    ASSERT_EQ(results.size(), 68u);
    ASSERT_EQ(results, expected) << "round " << round;
    ASSERT_TRUE(loadedSamples == directSamples) << "out-parameters differ in round " << round;
  }
}

}  // namespace
