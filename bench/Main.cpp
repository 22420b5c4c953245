// The benchmark program: Google Benchmark's run, then the table of figures.
#include "bench/Figures.h"

#include <benchmark/benchmark.h>

#include <iostream>

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  PrintFigures(std::cout);
  benchmark::Shutdown();
  return 0;
}
