// Workloads that take turns within one run, a timed batch of each per round, so that the
// noise of a shared machine falls on all of them alike. A figure compares them round by
// round and takes the median, which a burst of noise in a few rounds does not move.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

class Interleaved {
 public:
  // Work runs BatchSize times per round, timed; Untimed runs after each batch (to clear a
  // record, for instance). Gives the workload's index.
  std::size_t Add(std::function<void()> Work, int BatchSize,
                  std::function<void()> Untimed = nullptr);

  // One batch of every workload, in the order they were added.
  void RunRound();

  // Nanoseconds per call of the workload, one value per round.
  const std::vector<double>& Times(std::size_t Workload) const;

 private:
  struct Workload {
    std::function<void()> Work;
    int BatchSize;
    std::function<void()> Untimed;
    std::vector<double> Times;
  };
  std::vector<Workload> workloads_;
};

double Median(std::vector<double> Values);
// The median over the rounds of A / B, and of A - B.
double MedianRatio(const std::vector<double>& A, const std::vector<double>& B);
double MedianDifference(const std::vector<double>& A, const std::vector<double>& B);
