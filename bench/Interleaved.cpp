/*
 * Times several workloads in turn and reduces the results to one median. RunRound appends one time
 * per workload, and the comparing functions pair two such lists by index, so workloads should be
 * added before the first round.
 */
#include "bench/Interleaved.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

std::size_t Interleaved::Add(std::function<void()> Work, int BatchSize,
                             std::function<void()> Untimed) {
  workloads_.push_back({std::move(Work), BatchSize, std::move(Untimed), {}});
  return workloads_.size() - 1;
}

void Interleaved::RunRound() {
  using Clock = std::chrono::steady_clock;
  for (Workload& workload : workloads_) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < workload.BatchSize; ++i) workload.Work();
    const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
    // This gives the time per call, so BatchSize must not be zero.
    workload.Times.push_back(elapsed.count() / workload.BatchSize);
    if (workload.Untimed) workload.Untimed();
  }
}

const std::vector<double>& Interleaved::Times(std::size_t Workload) const {
  return workloads_.at(Workload).Times;
}

double Median(std::vector<double> Values) {
  if (Values.empty()) throw std::invalid_argument("no values to take the median of");
  const auto middle = Values.begin() + static_cast<std::ptrdiff_t>(Values.size() / 2);
  // nth_element puts the middle value in its sorted place, with none larger before it. For 4, 1,
  // 3, 2 that is 3; the largest before it is 2, giving 2.5.
  std::nth_element(Values.begin(), middle, Values.end());
  if (Values.size() % 2 == 1) return *middle;
  return (*middle + *std::max_element(Values.begin(), middle)) / 2;
}

namespace {
template <typename Combine>
double MedianOfRounds(const std::vector<double>& A, const std::vector<double>& B, Combine combine) {
  if (A.size() != B.size()) throw std::invalid_argument("workloads of unequal rounds");
  std::vector<double> values;
  // The median comes after the pairing: 10, 30, 12 over 5, 10, 12 gives 2, 3, 1 and so 2, where
  // dividing the medians would give 1.2.
  for (std::size_t i = 0; i < A.size(); ++i) values.push_back(combine(A[i], B[i]));
  return Median(std::move(values));
}
}  // namespace

double MedianRatio(const std::vector<double>& A, const std::vector<double>& B) {
  return MedianOfRounds(A, B, [](double a, double b) { return a / b; });
}

double MedianDifference(const std::vector<double>& A, const std::vector<double>& B) {
  return MedianOfRounds(A, B, [](double a, double b) { return a - b; });
}
