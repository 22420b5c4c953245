// libinnersim: the device library's 68 functions, exported with C linkage over one
// simulator on the real clock.
//
// Configured on the first call from the environment:
//   INNERSIM_SCENARIO  scenario file; unset, no turnstile answers. A scenario that cannot
//                      be read or has a bad line is reported on standard error, and then
//                      no turnstile answers either.
//   INNERSIM_TRACE     trace file; every call appends one line (flushed at once). One that
//                      cannot be opened is reported on standard error and not written.
#include "platform/library/CallingConvention.h"
#include "sim/Scenario.h"
#include "sim/TurnstileSimulator.h"

#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>

#ifdef _WIN32
#define INNERSIM_API __declspec(dllexport)
#else
#define INNERSIM_API __attribute__((visibility("default")))
#endif

// A build may leave one export out, to test the loader: with INNERSIM_LEAVE_OUT_<Name>
// defined as "~,<OtherName>" the function is exported as <OtherName> instead.
#define INNERSIM_SECOND(First, Second, ...) Second
#define INNERSIM_APPLY(Macro, ...) Macro(__VA_ARGS__)
#define INNERSIM_EXPORT_NAME(Name) INNERSIM_APPLY(INNERSIM_SECOND, INNERSIM_LEAVE_OUT_##Name, Name, ~)

namespace {

class InnerSimLibrary {
 public:
  InnerSimLibrary() : simulator_(std::make_unique<TurnstileSimulator>(clock_)) {
    if (const char* path = std::getenv("INNERSIM_SCENARIO")) LoadScenario(path);
    if (const char* path = std::getenv("INNERSIM_TRACE")) OpenTrace(path);
    // The trace, when there is one, is the record here: the simulator keeps no calls of
    // its own, or a long run would hold every call it ever made.
    simulator_->OnCall([this](const SimCall& Call) {
      if (trace_.is_open()) trace_ << FormatTraceLine(Call) << '\n' << std::flush;
      simulator_->ClearCalls();
    });
  }

  // One call at a time: the simulator, like the device's port, serves one caller.
  template <typename Function>
  uint8_t Call(Function&& Call) {
    std::lock_guard<std::mutex> lock(mutex_);
    return Call(*simulator_);
  }

 private:
  void LoadScenario(const std::string& Path) {
    try {
      LoadScenarioFile(Path, *simulator_);
    } catch (const std::exception& error) {
      std::cerr << "innersim: scenario " << Path << ": " << error.what()
                << "; no turnstile answers\n";
      simulator_ = std::make_unique<TurnstileSimulator>(clock_);
    }
  }

  void OpenTrace(const std::string& Path) {
    trace_.open(Path, std::ios::binary | std::ios::app);
    if (!trace_) std::cerr << "innersim: cannot open the trace file " << Path << "\n";
  }

  SystemClock clock_;
  std::unique_ptr<TurnstileSimulator> simulator_;
  std::ofstream trace_;
  std::mutex mutex_;
};

InnerSimLibrary& Library() {
  static InnerSimLibrary library;
  return library;
}

}  // namespace

#define INNERSIM_EXPORT(Name, Parameters, Arguments)                                   \
  extern "C" INNERSIM_API uint8_t INNER_DLL_CALL INNERSIM_EXPORT_NAME(Name) Parameters { \
    return Library().Call([&](TurnstileSimulator& Simulator) {                          \
      return Simulator.Name Arguments;                                                  \
    });                                                                                 \
  }
INNER_DLL_FUNCTIONS(INNERSIM_EXPORT)
#undef INNERSIM_EXPORT
