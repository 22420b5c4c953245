/*
 * Turns a list of parsed trace calls into happenings per device number, and words a single
 * happening as a line of text. SummariseTurnstiles walks the calls once, in the order given, and
 * remembers in two sets which devices answered their last probe and which stopped, so that only a
 * change is reported. Calls that do not start with a number are passed over, and devices with
 * nothing to report are dropped at the end. DescribeHappening works on one entry alone, and the
 * text stays in Windows-1252 until it gets there.
 */
#include "demo/support/TurnstileSummary.h"

#include "platform/text/Windows1252.h"

#include <cstdio>
#include <set>

namespace {

// A search back from position 0 can match only at the start, so this is a prefix test. It takes in
// every release variant, such as LiberarCatracaEntrada and LiberarCatracaDoisSentidos.
bool IsRelease(const std::string& Function) { return Function.rfind("LiberarCatraca", 0) == 0; }

// The calls that ask a turnstile whether it is there.
bool IsProbe(const std::string& Function) {
  return Function == "PingOnLine" || Function == "ReceberRelogio";
}

}  // namespace

std::map<int64_t, std::vector<TurnstileHappening>> SummariseTurnstiles(
    const std::vector<TraceCall>& Calls) {
  std::map<int64_t, std::vector<TurnstileHappening>> summary;
  // A device is in at most one of these sets. It is in neither until a probe first succeeds, then
  // moves to silent on a failed probe and back on the next good one.
  std::set<int64_t> answering, silent;
  for (const TraceCall& call : Calls) {
    const auto device = call.Device();
    if (!device) continue;
    // This creates an entry even for a call that adds nothing, which is why empty lists are
    // removed after the loop. The reference holds because a std::map does not move its elements on
    // insertion.
    auto& happenings = summary[*device];
    const auto add = [&](TurnstileHappening::Kind What, const std::string& Detail) {
      happenings.push_back({call.TimeMs, What, Detail});
    };
    if (call.Function == "EnviarMensagemPadraoOnLine" && call.Result == 0) {
      const std::string text = call.Text();
      // Only the device's latest happening is compared, so a text that returns after something
      // else is listed again: text A, A, a release, then A gives Shows, Releases, Shows.
      const bool repeated = !happenings.empty() && happenings.back().What == TurnstileHappening::Shows &&
                            happenings.back().Detail == text;
      if (!repeated) add(TurnstileHappening::Shows, text);
    } else if (IsRelease(call.Function) && call.Result == 0) {
      add(TurnstileHappening::Releases, call.Function);
    } else if (call.Function == "AcionarBipLongo") {
      // Counted whatever the call returned, unlike texts and releases, which need result 0.
      add(TurnstileHappening::Refuses, "");
    } else if (IsProbe(call.Function)) {
      if (call.Result == 0) {
        // erase gives 1 only if the device was silent, so a first successful probe is not reported
        // as a return. Probe results 0, 1, 1, 0 give one StopsAnswering and one AnswersAgain.
        if (silent.erase(*device)) add(TurnstileHappening::AnswersAgain, "");
        answering.insert(*device);
      } else if (answering.erase(*device)) {
        // Reached only by a device that had answered before. One that fails from the start reports
        // nothing, and neither does a second failure in a row.
        silent.insert(*device);
        add(TurnstileHappening::StopsAnswering, "");
      }
    }
  }
  for (auto entry = summary.begin(); entry != summary.end();) {
    // erase hands back the following entry; stepping on from an erased iterator would be
    // undefined.
    entry = entry->second.empty() ? summary.erase(entry) : std::next(entry);
  }
  return summary;
}

std::string DescribeHappening(const TurnstileHappening& Happening) {
  char time[32];
  // 3012 ms becomes "   3.012 s  ". The largest 32-bit time, 4294967.295 s, takes 15 characters,
  // so the buffer has room to spare.
  std::snprintf(time, sizeof time, "%8.3f s  ", Happening.TimeMs / 1000.0);
  std::string line = time;
  switch (Happening.What) {
    case TurnstileHappening::Shows:
      return line + "shows \"" + Windows1252ToUtf8(Happening.Detail) + "\"";
    case TurnstileHappening::Releases:
      return line + "released (" + Happening.Detail + ")";
    case TurnstileHappening::Refuses:
      return line + "refused: long beep, red LED";
    case TurnstileHappening::StopsAnswering:
      return line + "stopped answering";
    case TurnstileHappening::AnswersAgain:
      return line + "answers again (reconnected)";
  }
  // Reached only by a value outside the enumeration; the line then holds just the time.
  return line;
}
