// Four turnstiles for simulated hours on the fake clock, through bring-up, accesses,
// silences, refusals and reconnections, with the simulator set up as libinnersim sets it
// up: the heap in use after the first hour and at the end must be the same within 1 MiB.
// One simulated hour is what scripts/bench.sh runs under valgrind.
#include "bench/BenchSetup.h"
#include "bench/Figures.h"
#include "bench/SalesDatabase.h"
#include "platform/time/Clock.h"
#include "sim/TurnstileSimulator.h"
#include "tests/support/TemporaryFolder.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <string>

namespace {

constexpr uint32_t kMinuteMs = 60'000;
constexpr uint32_t kHourMs = 60 * kMinuteMs;
constexpr long kDayHours = 24;
constexpr double kMiB = 1024.0 * 1024.0;
// 19 December 2026, 00:00:05.
constexpr TDateTime kStart = 46375.0 + 5 / 86400.0;
constexpr long kItemsPerQrSale = 999;  // as many as NRSEQUITVEND's three digits hold

std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

std::string Digits(long Value, int Width) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*ld", Width, Value);
  return text;
}

// The day's point-of-sale rows: two sales of today with an item for every QR code the day
// shows, beside the generated sales and comandas.
void AddTodaysQrSales(SalesDatabase& Sales) {
  for (long sale : {900001L, 900002L}) {
    const QueryParameters key = {{"P_SALE", Digits(sale, 10)}};
    Sales.Db().Execute(
        "INSERT INTO VENDA (CDFILIAL, CDCAIXA, NRSEQVENDA, DTENTRVENDA)"
        " VALUES ('0001', '101', :P_SALE, '2026-12-19 00:00:00')",
        key);
    Sales.Db().Execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 999)"
        " INSERT INTO ITEMVENDA (CDFILIAL, CDCAIXA, NRSEQVENDA, NRSEQUITVEND, IDUTILQRCODEIT)"
        " SELECT '0001', '101', :P_SALE, printf('%03d', i), 'N' FROM n",
        key);
  }
}

std::string QrCode(long Index) {
  std::string code = "101";
  code += Digits(900001 + Index / kItemsPerQrSale, 10);
  code += Digits(Index % kItemsPerQrSale + 1, 3);
  return code;
}

// A device as the configuration window builds it, still to be brought up.
void AddDayDevice(TController& Controller, TurnstileSimulator& Sim, int32_t Number,
                  int32_t ReaderType, int32_t Equipment) {
  TInnerObj& device = AddOnlineDevice(Controller, Number, ReaderType, Equipment, stConnect);
  device.CardPattern = 1;
  device.CardDigits = ReaderType == 7 ? 16 : 10;
  device.Reader1 = 1;
  device.Reader2 = 2;
  device.Actuation1 = 3;
  device.Actuation2 = 3;
  device.ActuationTime1 = 5;
  device.ActuationTime2 = 5;
  device.MasterCard = "0";
  SimTurnstile& turnstile = Sim.AddTurnstile(Number);
  turnstile.TurnAfterMs = 800;
  turnstile.TurnOrigin = 1;
}

// The events of one minute, queued as it begins, so that the queues hold one minute at a
// time: cards accepted and refused, QR codes new and used, a key, and every hour one
// turnstile that stops answering for 15 seconds.
void QueueMinute(TurnstileSimulator& Sim, long Minute) {
  const uint32_t start = static_cast<uint32_t>(Minute) * kMinuteMs;
  // Turnstile 1: "5" is an open comanda's own number; the others are free.
  Sim.QueueCard(1, start + 5'000, Minute % 7 == 0 ? "5" : std::to_string(1000 + Minute % 500));
  // Turnstile 2: cards of the card table, of a closed comanda or (every third) an open one.
  Sim.QueueCard(2, start + 20'000, Minute % 3 == 0 ? "7000000005" : "7000000001");
  // Turnstile 3: a new QR code, or (every fifth) the one used a minute before.
  Sim.QueueCard(3, start + 35'000, QrCode(Minute % 5 == 4 ? Minute - 1 : Minute));
  // Turnstile 4: a card both ways, and now and then the key that holds the message.
  Sim.QueueCard(4, start + 50'000, std::to_string(2000 + Minute % 300));
  if (Minute % 10 == 0) Sim.QueueKey(4, start + 55'000, 'A');
  if (Minute % 60 == 30) {
    const int32_t silent = static_cast<int32_t>(Minute / 60 % 4) + 1;
    Sim.ScheduleDown(silent, start + 10'000);
    Sim.ScheduleUp(silent, start + 25'000);
  }
}

void SimulatedDay(benchmark::State& state) {
  const long hours = state.range(0);
  FakeClock clock(kStart);
  TurnstileSimulator sim(clock);
  // As libinnersim does: the record of calls is not kept.
  sim.OnCall([&sim](const SimCall&) { sim.ClearCalls(); });
  SalesDatabase sales(1000, DecodeDateTime(kStart));
  AddTodaysQrSales(sales);
  const TemporaryFolder logs;
  TController controller(sim, clock, logs.Path().string(), sales.Db());
  AddDayDevice(controller, sim, 1, 6, 2);
  AddDayDevice(controller, sim, 2, 6, 3);
  AddDayDevice(controller, sim, 3, 7, 2);
  AddDayDevice(controller, sim, 4, 6, 6);

  std::size_t heapAfterFirstHour = 0;
  long queuedMinutes = 0;
  controller.OnBetweenPasses([&] {
    const uint32_t now = sim.ElapsedMs();
    while (queuedMinutes * kMinuteMs <= now && queuedMinutes < hours * 60) {
      QueueMinute(sim, queuedMinutes++);
    }
    if (heapAfterFirstHour == 0 && now >= kHourMs) heapAfterFirstHour = HeapInUse();
    if (now >= hours * kHourMs) controller.Stop();
  });
  for (auto _ : state) controller.Start("0001");
  const std::size_t heapAtTheEnd = HeapInUse();

  uint64_t releases = 0;
  for (int32_t number = 1; number <= 4; ++number) releases += sim.Turnstile(number)->ReleaseCount;
  state.counters["releases"] = static_cast<double>(releases);
  state.counters["heap_hour1_KiB"] = static_cast<double>(heapAfterFirstHour) / 1024.0;
  state.counters["heap_end_KiB"] = static_cast<double>(heapAtTheEnd) / 1024.0;
  if (releases == 0) state.SkipWithError("no turnstile was released");
  if (hours == kDayHours) {
    ReportFigure(
        state, "day: heap growth from hour 1 to hour 24",
        (static_cast<double>(heapAtTheEnd) - static_cast<double>(heapAfterFirstHour)) / kMiB, 1.0,
        "MiB");
  }
}
BENCHMARK(SimulatedDay)->Arg(kDayHours)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
