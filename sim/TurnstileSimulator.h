// The turnstile simulator: the device library for any number of simulated turnstiles,
// with their observable state and a record of every call, for tests and the demo.
//
// Time is the simulator's Clock: event times, "down"/"up" times and the trace count in
// milliseconds since the port was opened (0 before). A turnstile not declared, or down,
// gives 1 to every call; a poll without a due event gives 1.
#pragma once

#include "device/InnerDll.h"
#include "platform/time/Clock.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// One input argument of a recorded call: a number or a text.
using SimArgument = std::variant<int64_t, std::string>;

struct SimCall {
  uint32_t TimeMs = 0;  // since the port was opened; 0 before
  std::string Function;
  std::vector<SimArgument> Arguments;  // input arguments only, in the call's order
  uint8_t Result = 0;

  // The device number, when the call is a per-device one (first argument Inner).
  std::optional<int32_t> Device;
};

// One on-line event waiting in a turnstile's queue.
struct SimEvent {
  uint32_t DueMs = 0;
  uint8_t Origin = 1;
  char Complement = 0;
  std::string Card;
};

struct SimTurnstile {
  int32_t Number = 0;
  uint8_t Model = 14;
  uint8_t Firmware = 1;
  int32_t StoredTickets = 0;
  uint32_t LatencyMs = 0;  // every call to this turnstile takes this long
  std::optional<uint32_t> TurnAfterMs;  // report a turn this long after every release
  uint8_t TurnOrigin = 0;
  bool Up = true;
  std::deque<SimEvent> Events;

  // What the turnstile shows and does, for tests to read.
  std::string Display;
  bool RedLed = false;
  bool Relay1 = false;
  bool Relay2 = false;
  bool Backlight = false;
  int ShortBeeps = 0;
  int LongBeeps = 0;
  // The release functions called, in order: the last kReleasesKept of them, so that a
  // turnstile released all day long keeps its memory flat; ReleaseCount counts them all.
  static constexpr std::size_t kReleasesKept = 32;
  std::vector<std::string> Releases;
  uint64_t ReleaseCount = 0;
  // The staging calls that the last successful send of each send function applied.
  std::map<std::string, std::vector<SimCall>> AppliedBySend;
};

class TurnstileSimulator : public InnerDll {
 public:
  explicit TurnstileSimulator(Clock& Time);

  // Declares a turnstile that answers.
  SimTurnstile& AddTurnstile(int32_t Number);
  SimTurnstile* Turnstile(int32_t Number);

  // Events, due AtMs after the port was opened; a poll takes the oldest due one. The
  // turnstile must be declared (std::out_of_range otherwise).
  void QueueCard(int32_t Number, uint32_t AtMs, const std::string& Card, uint8_t Origin = 1);
  // A key comes with origin 1 and no card text.
  void QueueKey(int32_t Number, uint32_t AtMs, char Complement);
  void QueueEvent(int32_t Number, uint32_t AtMs, uint8_t Origin, const std::string& Card = "");
  // The turnstile stops answering at AtMs (Down) or answers again (Up).
  void ScheduleDown(int32_t Number, uint32_t AtMs);
  void ScheduleUp(int32_t Number, uint32_t AtMs);
  // The next Count calls of Function for Number give Result and have no effect. Calls
  // without a device number (port and staging) match whatever Number says.
  void FailNext(const std::string& Function, int32_t Number, int Count, uint8_t Result = 1);

  const std::vector<SimCall>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  // The staging calls waiting for the next send, shared by all turnstiles.
  const std::vector<SimCall>& StagedCalls() const { return staged_; }
  // Called after every call is recorded (the trace file of libinnersim hooks here).
  void OnCall(std::function<void(const SimCall&)> Listener) { listener_ = std::move(Listener); }
  uint32_t ElapsedMs();

#define INNER_SIM_DECLARE(Name, Parameters, Arguments) uint8_t Name Parameters override;
  INNER_DLL_FUNCTIONS(INNER_SIM_DECLARE)
#undef INNER_SIM_DECLARE

 private:
  struct Failure {
    std::string Function;
    int32_t Number;
    int Remaining;
    uint8_t Result;
  };
  struct Switch {
    int32_t Number;
    uint32_t AtMs;
    bool Up;
  };
  // What a per-device call does to an answering turnstile; gives the call's result.
  using Action = std::function<uint8_t(SimTurnstile&, uint32_t NowMs)>;

  uint8_t PortCall(const char* Function, std::vector<SimArgument> Inputs);
  uint8_t Stage(const char* Function, std::vector<SimArgument> Inputs);
  uint8_t Send(const char* Function, int32_t Inner);
  uint8_t DeviceCall(const char* Function, int32_t Inner, std::vector<SimArgument> Inputs,
                     const Action& Act);
  uint8_t Release(const char* Function, int32_t Inner);
  // Number: none for a call without a device number, which any failure of Function matches.
  std::optional<uint8_t> TakeFailure(const std::string& Function, std::optional<int32_t> Number);
  void ApplySwitches(uint32_t NowMs);
  uint8_t Record(SimCall Call);
  SimTurnstile& Declared(int32_t Number);

  Clock& clock_;
  std::optional<uint32_t> portOpenedTick_;
  std::map<int32_t, SimTurnstile> turnstiles_;
  std::vector<Switch> switches_;
  std::vector<Failure> failures_;
  std::vector<SimCall> staged_;
  std::vector<SimCall> calls_;
  std::function<void(const SimCall&)> listener_;
};

// "MS Function(arg, arg, ...) = R", numbers in decimal, texts double-quoted with the
// escapes \" and \\, and \xHH for bytes below 0x20 and from 0x7F up.
std::string FormatTraceLine(const SimCall& Call);
