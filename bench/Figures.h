// The figures of a benchmark run: each one a ratio or a difference of workloads that ran
// side by side, printed at the end beside its target.
#pragma once

#include <benchmark/benchmark.h>

#include <ostream>
#include <string>

// Records the figure (a later one of the same name replaces it) and shows it among the
// benchmark's counters. Every target is an upper bound.
void ReportFigure(benchmark::State& State, const std::string& Name, double Value, double AtMost,
                  const std::string& Unit);

// The table of every figure recorded: name, value, target, and whether it is met.
void PrintFigures(std::ostream& Out);
