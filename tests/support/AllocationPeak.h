#pragma once

#include <cstddef>

// The highest number of bytes held through operator new in this test program, above what was
// held when the object was made, and the bytes asked for since then in all. The second shows
// work that grows with the square of an input even where each block is freed at once.
// Memory that Qt takes straight from malloc is not counted.
class AllocationPeak {
 public:
  AllocationPeak();
  std::size_t Bytes() const;
  std::size_t AllocatedBytes() const;

 private:
  std::size_t start_;
  std::size_t allocatedAtStart_;
};
