// What the main loop adds to the device library: one on-line poll step against the
// simulator's poll alone, and a pass of 16 devices against its 16 bare 1 ms pauses.
#include "bench/BenchSetup.h"
#include "bench/Figures.h"
#include "bench/Interleaved.h"
#include "platform/time/Clock.h"
#include "sim/TurnstileSimulator.h"
#include "tests/support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

constexpr int kStepRounds = 500;
constexpr int kStepBatch = 2000;
constexpr std::size_t kPassRounds = 150;
constexpr int kPassDevices = 16;

// The fake clock stands still, so the silence window stays fresh and every step polls.
void PollStep(benchmark::State& state) {
  FakeClock clock(46375.5);
  TurnstileSimulator sim(clock);
  NoDatabase database;
  const TemporaryFolder logs;
  TController controller(sim, clock, logs.Path().string(), database);
  sim.AddTurnstile(1);
  TInnerObj& device = AddOnlineDevice(controller, 1, 6, 2, stPollOnline);
  device.LastActivity = clock.Now();
  sim.AbrirPortaComunicacao(3570);
  TBilhete event;

  Interleaved runs;
  const auto clear = [&sim] { sim.ClearCalls(); };
  const std::size_t step = runs.Add([&] { controller.DoPollOnline(device); }, kStepBatch, clear);
  const std::size_t poll = runs.Add(
      [&] {
        benchmark::DoNotOptimize(sim.ReceberDadosOnLine(
            1, &event.Origin, &event.Complement, event.Card, &event.Day, &event.Month, &event.Year,
            &event.Hour, &event.Minute, &event.Second));
      },
      kStepBatch, clear);
  for (auto _ : state) runs.RunRound();
  if (device.State != stPollOnline) state.SkipWithError("the device left stPollOnline");

  ReportFigure(state, "step: DoPollOnline over the simulator's poll",
               MedianDifference(runs.Times(step), runs.Times(poll)) / 1000.0, 2.0, "us");
}
BENCHMARK(PollStep)->Iterations(kStepRounds)->Unit(benchmark::kMillisecond);

// The real clock: every pass alternates with 16 bare pauses of 1 ms, timed between passes.
void SixteenDevicePass(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const TemporaryFolder logs;
  SystemClock clock;
  TurnstileSimulator sim(clock);
  NoDatabase database;
  TController controller(sim, clock, logs.Path().string(), database);
  for (int32_t number = 1; number <= kPassDevices; ++number) {
    sim.AddTurnstile(number);
    AddOnlineDevice(controller, number, 6, 2, stPollOnline).LastActivity = clock.Now();
  }
  // As libinnersim does: the record of calls is not kept.
  sim.OnCall([&sim](const SimCall&) { sim.ClearCalls(); });

  std::vector<double> passes, sleeps;
  bool first = true;
  Clock::time_point passStart;
  controller.OnBetweenPasses([&] {
    const Clock::time_point passEnd = Clock::now();
    if (!first) {  // the first pass follows the loop's start, not a round of pauses
      passes.push_back(std::chrono::duration<double, std::micro>(passEnd - passStart).count());
    }
    first = false;
    const Clock::time_point bareStart = Clock::now();
    for (int i = 0; i < kPassDevices; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const Clock::time_point bareEnd = Clock::now();
    if (passes.size() > sleeps.size()) {
      sleeps.push_back(std::chrono::duration<double, std::micro>(bareEnd - bareStart).count());
    }
    if (sleeps.size() == kPassRounds) controller.Stop();
    passStart = Clock::now();
  });
  sim.AbrirPortaComunicacao(3570);
  for (auto _ : state) controller.RunStateMachine();

  state.counters["pass_us"] = Median(passes);
  state.counters["sleeps_us"] = Median(sleeps);
  ReportFigure(state, "pass: 16 devices over 16 bare 1 ms sleeps", MedianRatio(passes, sleeps),
               1.02, "x");
}
BENCHMARK(SixteenDevicePass)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
