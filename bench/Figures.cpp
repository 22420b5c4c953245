/*
 * Collects benchmark results in one process-wide map and prints them as an aligned table.
 * ReportFigure fills the map while benchmarks run; PrintFigures reads it afterwards and prints
 * nothing when it is empty.
 */
#include "bench/Figures.h"

#include <cstdio>
#include <map>

namespace {

struct Figure {
  double Value;
  double AtMost;
  std::string Unit;
};

// By name, in the order of the names, which the benchmarks choose to group them.
std::map<std::string, Figure>& Recorded() {
  static std::map<std::string, Figure> figures;
  return figures;
}

std::string Number(double Value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", Value);
  return text;
}

}  // namespace

void ReportFigure(benchmark::State& State, const std::string& Name, double Value, double AtMost,
                  const std::string& Unit) {
  Recorded()[Name] = {Value, AtMost, Unit};
  State.counters[Name] = Value;
}

void PrintFigures(std::ostream& Out) {
  if (Recorded().empty()) return;
  std::size_t width = 0;
  for (const auto& [name, figure] : Recorded()) width = std::max(width, name.size());
  Out << "\nFigures (each at most its target):\n";
  for (const auto& [name, figure] : Recorded()) {
    const std::string value = Number(figure.Value) + " " + figure.Unit;
    const std::string target = Number(figure.AtMost) + " " + figure.Unit;
    // A value of 7 characters such as "1.200 x" gets 9 spaces to fill its 16; one that is too long
    // still gets one space. A NaN value prints MISSED, since its comparison is false.
    Out << "  " << name << std::string(width - name.size() + 2, ' ') << value
        << std::string(value.size() < 16 ? 16 - value.size() : 1, ' ') << "target " << target
        << std::string(target.size() < 14 ? 14 - target.size() : 1, ' ')
        << (figure.Value <= figure.AtMost ? "ok" : "MISSED") << "\n";
  }
}
