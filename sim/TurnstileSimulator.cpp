// The simulator's bookkeeping: turnstiles, their timelines, injected failures and the
// record of calls. The 68 library functions are in SimulatorFunctions.cpp.
#include "sim/TurnstileSimulator.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {
// Preset in DeviceCall, so it stands whenever the turnstile is undeclared or down.
constexpr uint8_t kFailed = 1;

// Events stay ordered by due time; equal times keep their queuing order.
void InsertByDueTime(std::deque<SimEvent>& Events, SimEvent Event) {
  // Finds the first event due later than the new one: with 100, 200, 200, 300 queued, a new 200
  // goes just before the 300. lower_bound would put it ahead of its equals.
  const auto after = std::upper_bound(
      Events.begin(), Events.end(), Event.DueMs,
      [](uint32_t due, const SimEvent& queued) { return due < queued.DueMs; });
  Events.insert(after, std::move(Event));
}
}  // namespace

TurnstileSimulator::TurnstileSimulator(Clock& Time) : clock_(Time) {}

SimTurnstile& TurnstileSimulator::AddTurnstile(int32_t Number) {
  SimTurnstile& turnstile = turnstiles_[Number];
  // Declaring a number again resets the turnstile, with its queued events and counters. Scheduled
  // switches and injected failures are stored outside it and remain.
  turnstile = SimTurnstile{};
  turnstile.Number = Number;
  return turnstile;
}

SimTurnstile* TurnstileSimulator::Turnstile(int32_t Number) {
  const auto found = turnstiles_.find(Number);
  return found == turnstiles_.end() ? nullptr : &found->second;
}

// The queuing methods go through here, so an event for an undeclared turnstile throws instead of
// being lost.
SimTurnstile& TurnstileSimulator::Declared(int32_t Number) {
  SimTurnstile* turnstile = Turnstile(Number);
  if (turnstile == nullptr) {
    throw std::out_of_range("turnstile " + std::to_string(Number) + " is not declared");
  }
  return *turnstile;
}

void TurnstileSimulator::QueueCard(int32_t Number, uint32_t AtMs, const std::string& Card,
                                   uint8_t Origin) {
  QueueEvent(Number, AtMs, Origin, Card);
}

void TurnstileSimulator::QueueKey(int32_t Number, uint32_t AtMs, char Complement) {
  SimEvent event;
  event.DueMs = AtMs;
  event.Complement = Complement;
  InsertByDueTime(Declared(Number).Events, std::move(event));
}

void TurnstileSimulator::QueueEvent(int32_t Number, uint32_t AtMs, uint8_t Origin,
                                    const std::string& Card) {
  SimEvent event;
  event.DueMs = AtMs;
  event.Origin = Origin;
  event.Card = Card;
  InsertByDueTime(Declared(Number).Events, std::move(event));
}

void TurnstileSimulator::ScheduleDown(int32_t Number, uint32_t AtMs) {
  // No check for the turnstile and no sorting here; ApplySwitches does both when the time comes.
  switches_.push_back({Number, AtMs, false});
}

void TurnstileSimulator::ScheduleUp(int32_t Number, uint32_t AtMs) {
  switches_.push_back({Number, AtMs, true});
}

void TurnstileSimulator::FailNext(const std::string& Function, int32_t Number, int Count,
                                  uint8_t Result) {
  // The check matters because TakeFailure lowers the count only after a match, so an entry with 0
  // would still fail one call.
  if (Count > 0) failures_.push_back({Function, Number, Count, Result});
}

uint32_t TurnstileSimulator::ElapsedMs() {
  // Until the first successful opening the time is 0, so earlier calls are recorded at 0 and see
  // only what is due at 0.
  return portOpenedTick_ ? clock_.TickCount() - *portOpenedTick_ : 0;
}

// Switches take effect in time order; one for an undeclared turnstile is dropped when due.
void TurnstileSimulator::ApplySwitches(uint32_t NowMs) {
  // The sort must be stable: of a down and an up at the same time, the one scheduled later has the
  // last word.
  std::stable_sort(switches_.begin(), switches_.end(),
                   [](const Switch& a, const Switch& b) { return a.AtMs < b.AtMs; });
  auto due = switches_.begin();
  for (; due != switches_.end() && due->AtMs <= NowMs; ++due) {
    if (SimTurnstile* turnstile = Turnstile(due->Number)) turnstile->Up = due->Up;
  }
  // Applied switches are removed so that a later call does not set Up from them again.
  switches_.erase(switches_.begin(), due);
}

std::optional<uint8_t> TurnstileSimulator::TakeFailure(const std::string& Function,
                                                       std::optional<int32_t> Number) {
  for (auto failure = failures_.begin(); failure != failures_.end(); ++failure) {
    // The oldest matching entry wins. Without a Number, as in port and staging calls, the function
    // name alone decides.
    if (failure->Function != Function || (Number && failure->Number != *Number)) continue;
    // Copied first, because erasing the entry would leave nothing to read; the loop also ends at
    // once, since its iterator is then invalid.
    const uint8_t result = failure->Result;
    if (--failure->Remaining <= 0) failures_.erase(failure);
    return result;
  }
  return std::nullopt;
}

uint8_t TurnstileSimulator::Record(SimCall Call) {
  calls_.push_back(Call);
  // The listener gets its own copy, so it may clear the record.
  if (listener_) listener_(Call);
  return Call.Result;
}

uint8_t TurnstileSimulator::PortCall(const char* Function, std::vector<SimArgument> Inputs) {
  SimCall call{ElapsedMs(), Function, std::move(Inputs), 0, std::nullopt};
  if (const auto failure = TakeFailure(call.Function, std::nullopt)) call.Result = *failure;
  return Record(std::move(call));
}

uint8_t TurnstileSimulator::Stage(const char* Function, std::vector<SimArgument> Inputs) {
  SimCall call{ElapsedMs(), Function, std::move(Inputs), 0, std::nullopt};
  if (const auto failure = TakeFailure(call.Function, std::nullopt)) {
    call.Result = *failure;
  } else {
    // Staged only on success.
    staged_.push_back(call);
  }
  return Record(std::move(call));
}

// Every send takes the staging, so the next device starts from nothing; only a send
// that succeeds applies it.
uint8_t TurnstileSimulator::Send(const char* Function, int32_t Inner) {
  // Emptied before DeviceCall, since the lambda does not run for a turnstile that is missing, down
  // or failing.
  std::vector<SimCall> staging = std::exchange(staged_, {});
  return DeviceCall(Function, Inner, {Inner}, [&](SimTurnstile& turnstile, uint32_t) {
    turnstile.AppliedBySend[Function] = std::move(staging);
    return uint8_t{0};
  });
}

uint8_t TurnstileSimulator::Release(const char* Function, int32_t Inner) {
  return DeviceCall(Function, Inner, {Inner}, [&](SimTurnstile& turnstile, uint32_t NowMs) {
    // Drops the oldest name once the list is full, while ReleaseCount goes on counting all
    // successful releases.
    if (turnstile.Releases.size() == SimTurnstile::kReleasesKept) {
      turnstile.Releases.erase(turnstile.Releases.begin());
    }
    turnstile.Releases.push_back(Function);
    ++turnstile.ReleaseCount;
    if (turnstile.TurnAfterMs) {
      SimEvent turn;
      // Counted from the start of the call, so latency adds nothing: a release begun at 1000 with
      // TurnAfterMs 1500 is due at 2500.
      turn.DueMs = NowMs + *turnstile.TurnAfterMs;
      turn.Origin = turnstile.TurnOrigin;
      InsertByDueTime(turnstile.Events, std::move(turn));
    }
    return uint8_t{0};
  });
}

// A turnstile that is not declared gives 1 at once; a declared one takes its latency
// first and gives 1 while down. Times are taken when the call begins.
uint8_t TurnstileSimulator::DeviceCall(const char* Function, int32_t Inner,
                                       std::vector<SimArgument> Inputs, const Action& Act) {
  const uint32_t now = ElapsedMs();
  // Runs before the latency, so a switch that falls due during the sleep takes effect only at the
  // next device call.
  ApplySwitches(now);
  SimCall call{now, Function, std::move(Inputs), kFailed, Inner};
  SimTurnstile* turnstile = Turnstile(Inner);
  if (turnstile != nullptr && turnstile->LatencyMs > 0) clock_.Sleep(turnstile->LatencyMs);
  if (turnstile != nullptr && turnstile->Up) {
    // Failures are taken only while the turnstile is up, so calls during an outage use none of
    // them. An injected failure also skips Act, leaving the turnstile's state and events
    // unchanged.
    const auto failure = TakeFailure(call.Function, Inner);
    call.Result = failure ? *failure : Act(*turnstile, now);
  }
  return Record(std::move(call));
}
