// What one step costs the main loop: every device polls on-line against the simulator,
// with the fake clock so the 1 ms pauses cost nothing and only our own work is measured.
#include "controller/Controller.h"
#include "platform/time/Clock.h"
#include "sim/TurnstileSimulator.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace {

class NoDatabase : public DatabaseConnection {
 public:
  std::vector<DatabaseRow> Query(const std::string&, const QueryParameters&) override {
    throw std::logic_error("no database in this benchmark");
  }
  long long Execute(const std::string&, const QueryParameters&) override {
    throw std::logic_error("no database in this benchmark");
  }
};

void PollingPass(benchmark::State& state) {
  const auto devices = static_cast<int32_t>(state.range(0));
  FakeClock clock(46375.5);
  TurnstileSimulator sim(clock);
  NoDatabase database;
  TController controller(sim, clock, std::filesystem::temp_directory_path().string(), database);
  for (int32_t number = 1; number <= devices; ++number) {
    sim.AddTurnstile(number);
    auto device = std::make_unique<TInnerObj>();
    device->Number = number;
    device->ReaderType = 6;
    device->State = stPollOnline;
    controller.AddDevice(std::move(device));
  }
  for (auto _ : state) {
    // Polls without events; keep the silence window fresh so no device goes to ping.
    for (const auto& device : controller.Devices()) {
      device->LastActivity = clock.Now();
      controller.RunStep(*device);
    }
    sim.ClearCalls();
  }
  state.SetItemsProcessed(state.iterations() * devices);
}

}  // namespace

BENCHMARK(PollingPass)->Arg(1)->Arg(4)->Arg(16);
