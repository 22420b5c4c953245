/*
 * Reads a scenario in two passes: first the lines are parsed into stored actions, then the actions
 * run on the simulator. Devices are applied before the rest, so an event or failure line may stand
 * above the device it refers to. A parse error on any line is thrown before the simulator is
 * touched, whereas an error while applying leaves the earlier actions in place. Errors of both
 * passes that concern a line are reported with its number.
 */
#include "sim/Scenario.h"

#include "sim/ScenarioWords.h"

#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <vector>

namespace {
// These upper bounds match the types the numbers are cast to, int32_t and uint32_t, so a number
// within them survives the cast unchanged.
constexpr int64_t kMaxNumber = std::numeric_limits<int32_t>::max();
constexpr int64_t kMaxTime = std::numeric_limits<uint32_t>::max();

using Statement = std::function<void(TurnstileSimulator&)>;

// One parsed line waiting to be applied. The line number is kept because applying can still fail
// after the whole input has been read.
struct Parsed {
  int Line;
  Statement Apply;
};

bool IsLibraryFunction(const std::string& Name) {
  // The macro turns a list entry into its quoted name and drops parameters and arguments, so the
  // set follows the library's own function list. It is built once, on the first call.
  static const std::set<std::string> names = {
#define INNER_SIM_NAME(Name, Parameters, Arguments) #Name,
      INNER_DLL_FUNCTIONS(INNER_SIM_NAME)
#undef INNER_SIM_NAME
  };
  return names.count(Name) > 0;
}

int32_t DeviceNumber(ScenarioWords& Words) {
  return static_cast<int32_t>(Words.Number("the device number", 0, kMaxNumber));
}
uint8_t Byte(ScenarioWords& Words, const char* What) {
  return static_cast<uint8_t>(Words.Number(What, 0, 255));
}
uint32_t Milliseconds(ScenarioWords& Words) {
  return static_cast<uint32_t>(Words.Number("the time in milliseconds", 0, kMaxTime));
}

// device N [model M] [firmware V] [tickets K] [latency MS] [turn MS origin O], in any order
Statement Device(ScenarioWords& Words, int32_t Number) {
  // Options that are not given keep the defaults of SimTurnstile.
  SimTurnstile turnstile;
  turnstile.Number = Number;
  std::set<std::string> seen;
  while (!Words.Done()) {
    const std::string option = Words.Keyword("an option");
    // insert reports false for an option already seen, so a repeat is refused instead of silently
    // replacing the first value.
    if (!seen.insert(option).second) throw std::invalid_argument(option + " given twice");
    if (option == "model") {
      turnstile.Model = Byte(Words, "the model");
    } else if (option == "firmware") {
      turnstile.Firmware = Byte(Words, "the firmware version");
    } else if (option == "tickets") {
      turnstile.StoredTickets = static_cast<int32_t>(Words.Number("the tickets", 0, kMaxNumber));
    } else if (option == "latency") {
      turnstile.LatencyMs = Milliseconds(Words);
    } else if (option == "turn") {
      turnstile.TurnAfterMs = Milliseconds(Words);
      // The turn time and its origin belong together: "turn 500 origin 2" sets both. As the word
      // is consumed here, "origin" on its own is an unknown option.
      if (!Words.Accept("origin")) throw std::invalid_argument("turn MS needs origin O");
      turnstile.TurnOrigin = Byte(Words, "the origin");
    } else {
      throw std::invalid_argument("unknown device option \"" + option + "\"");
    }
  }
  // The lambda holds its own copy, since the local is gone by the time it runs. The assignment
  // replaces the whole record that AddTurnstile returns.
  return [turnstile](TurnstileSimulator& Simulator) {
    Simulator.AddTurnstile(turnstile.Number) = turnstile;
  };
}

// at MS card|key|event|down|up N ...
Statement At(ScenarioWords& Words) {
  // Words are consumed in the order they are read, so these three reads fix the order time, kind,
  // device number before the parts that depend on the kind.
  const uint32_t at = Milliseconds(Words);
  const std::string what = Words.Keyword("card, key, event, down or up");
  const int32_t number = DeviceNumber(Words);
  if (what == "card") {
    const std::string card = Words.Text("the card text");
    // Without an origin the card counts as coming from origin 1.
    const uint8_t origin = Words.Accept("origin") ? Byte(Words, "the origin") : 1;
    return [=](TurnstileSimulator& Simulator) { Simulator.QueueCard(number, at, card, origin); };
  }
  if (what == "key") {
    const std::string key = Words.Text("the key");
    // Only the first character is queued, so longer text is refused here instead of being cut.
    if (key.size() != 1) throw std::invalid_argument("the key must be one character");
    return [=](TurnstileSimulator& Simulator) { Simulator.QueueKey(number, at, key[0]); };
  }
  if (what == "event") {
    if (!Words.Accept("origin")) throw std::invalid_argument("event N needs origin O");
    const uint8_t origin = Byte(Words, "the origin");
    // The card is optional for an event; without it the event is queued with an empty card text.
    const std::string card = Words.Accept("card") ? Words.Text("the card text") : "";
    return [=](TurnstileSimulator& Simulator) { Simulator.QueueEvent(number, at, origin, card); };
  }
  if (what == "down" || what == "up") {
    const bool up = what == "up";
    return [=](TurnstileSimulator& Simulator) {
      // This can be checked only when applied, as the device may be declared further down. The
      // exception must be out_of_range, the one type the applying loop of LoadScenario turns into
      // a ScenarioError.
      if (Simulator.Turnstile(number) == nullptr) {
        throw std::out_of_range("turnstile " + std::to_string(number) + " is not declared");
      }
      up ? Simulator.ScheduleUp(number, at) : Simulator.ScheduleDown(number, at);
    };
  }
  throw std::invalid_argument("unknown event \"" + what + "\"");
}

// fail FUNCTION N COUNT [code R]
Statement Fail(ScenarioWords& Words) {
  const std::string function = Words.Keyword("the function");
  // A misspelt function name is refused while parsing, where the line number is at hand.
  if (!IsLibraryFunction(function)) {
    throw std::invalid_argument("\"" + function + "\" is no function of the device library");
  }
  const int32_t number = DeviceNumber(Words);
  const int count = static_cast<int>(Words.Number("the count", 0, kMaxNumber));
  // The failing calls return code 1 unless the line names another.
  const uint8_t code = Words.Accept("code") ? Byte(Words, "the code") : 1;
  return [=](TurnstileSimulator& Simulator) { Simulator.FailNext(function, number, count, code); };
}
}  // namespace

ScenarioError::ScenarioError(int Line, const std::string& Problem)
    : std::runtime_error("line " + std::to_string(Line) + ": " + Problem), line_(Line) {}

void LoadScenario(std::istream& Input, TurnstileSimulator& Simulator) {
  std::vector<Parsed> devices;
  std::vector<Parsed> others;
  std::set<int32_t> declared;
  std::string text;
  for (int line = 1; std::getline(Input, text); ++line) {
    try {
      ScenarioWords words(SplitScenarioLine(text));
      // A line without words is skipped, but the loop still counts it, so reported line numbers
      // match the file.
      if (words.Done()) continue;
      const std::string statement = words.Keyword("a statement");
      if (statement == "device") {
        const int32_t number = DeviceNumber(words);
        // Checked across the whole input, because a second declaration would overwrite the first
        // turnstile's record when applied.
        if (!declared.insert(number).second) {
          throw std::invalid_argument("device " + std::to_string(number) + " declared twice");
        }
        devices.push_back({line, Device(words, number)});
      } else if (statement == "at") {
        others.push_back({line, At(words)});
      } else if (statement == "fail") {
        others.push_back({line, Fail(words)});
      } else {
        throw std::invalid_argument("unknown statement \"" + statement + "\"");
      }
      // At and Fail stop reading after their last part, so this is where surplus words on the line
      // come to notice.
      words.ExpectDone();
    } catch (const std::invalid_argument& error) {
      throw ScenarioError(line, error.what());
    }
  }
  // Within each group the actions keep the order of the input.
  for (const std::vector<Parsed>* group : {&devices, &others}) {
    for (const Parsed& parsed : *group) {
      try {
        parsed.Apply(Simulator);
      } catch (const std::out_of_range& error) {
        throw ScenarioError(parsed.Line, error.what());
      }
    }
  }
}

void LoadScenarioFile(const std::string& Path, TurnstileSimulator& Simulator) {
  std::ifstream file(Path, std::ios::binary);
  // A plain runtime_error, not a ScenarioError, as there is no line to name.
  if (!file) throw std::runtime_error("cannot read the scenario file " + Path);
  LoadScenario(file, Simulator);
}
