// A line of the daily log against a bare open, append and close of the same bytes.
#include "bench/BenchSetup.h"
#include "bench/Figures.h"
#include "bench/Interleaved.h"
#include "platform/time/Clock.h"
#include "sim/TurnstileSimulator.h"
#include "tests/support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

constexpr int kRounds = 300;
constexpr int kBatch = 50;

void LogLine(benchmark::State& state) {
  const TemporaryFolder logs;
  SystemClock clock;
  TurnstileSimulator sim(clock);
  NoDatabase database;
  TController controller(sim, clock, logs.Path().string(), database);
  const std::string message = "Inner 1 cartao: 1230000000001001";
  const std::string bytes = LogLineBytes(message);
  const std::filesystem::path bare = logs.Path() / "bare.txt";

  Interleaved runs;
  // Both files start again now and then, so neither grows beyond a few hundred lines.
  const auto restart = [&] {
    for (const auto& entry : std::filesystem::directory_iterator(logs.Path())) {
      std::filesystem::remove(entry.path());
    }
  };
  const std::size_t line = runs.Add([&] { controller.WriteLog(message); }, kBatch);
  const std::size_t append = runs.Add([&] { AppendBare(bare, bytes); }, kBatch, restart);
  for (auto _ : state) runs.RunRound();

  ReportFigure(state, "log line over a bare open/append/close",
               MedianRatio(runs.Times(line), runs.Times(append)), 1.5, "x");
}
BENCHMARK(LogLine)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

}  // namespace
