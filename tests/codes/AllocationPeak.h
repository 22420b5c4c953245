#pragma once

#include <cstddef>

namespace codes::test {

// The highest number of bytes held through operator new in this test program, above what was
// held when the object was made. Memory that Qt takes straight from malloc is not counted.
class AllocationPeak {
 public:
  AllocationPeak();
  std::size_t Bytes() const;

 private:
  std::size_t start_;
};

}  // namespace codes::test
