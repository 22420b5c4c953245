/*
 * Measures memory use by passing the global new and delete operators through Allocate and Release,
 * which keep running totals in atomic counters. An AllocationPeak notes the totals when it is made
 * and later reports the difference.
 */
#include "tests/support/AllocationPeak.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Replaces the global operator new and delete of this test program: each block carries its size
// in front, so the bytes held are known at every moment. The counters are necessarily global.
namespace {

// As large as the strictest fundamental alignment, so the address handed out behind the header is
// aligned as well as the one from malloc.
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::atomic<std::size_t> heldBytes{0};
std::atomic<std::size_t> peakBytes{0};
std::atomic<std::size_t> allocatedBytes{0};

void* Allocate(std::size_t size) {
  void* block = std::malloc(size + kHeader);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  allocatedBytes.fetch_add(size);
  const std::size_t held = heldBytes.fetch_add(size) + size;
  std::size_t peak = peakBytes.load();
  // A failed exchange reloads peak, so the loop ends as soon as another thread has stored a value
  // at least as high.
  while (held > peak && !peakBytes.compare_exchange_weak(peak, held)) {
  }
  return static_cast<char*>(block) + kHeader;
}

void Release(void* pointer) noexcept {
  if (pointer == nullptr) return;
  void* block = static_cast<char*>(pointer) - kHeader;
  heldBytes.fetch_sub(*static_cast<std::size_t*>(block));
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void operator delete(void* pointer) noexcept {
  Release(pointer);
}
void operator delete[](void* pointer) noexcept {
  Release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
  Release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
  Release(pointer);
}

AllocationPeak::AllocationPeak()
    : start_(heldBytes.load()), allocatedAtStart_(allocatedBytes.load()) {
  // The peak is shared: making another object restarts it for those that already exist.
  peakBytes.store(start_);
}

std::size_t AllocationPeak::AllocatedBytes() const {
  return allocatedBytes.load() - allocatedAtStart_;
}

std::size_t AllocationPeak::Bytes() const {
  const std::size_t peak = peakBytes.load();
  return peak > start_ ? peak - start_ : 0;
}
