// The compiler's operator new and delete, every standard form: small blocks
// from a SmallBlockHeap, the rest from malloc.
//
// Linked into the executables only (CMakeLists.txt), never into the tests'
// executable, whose threads allocate at once, and never under a sanitizer,
// whose allocator checks every block. The compiler runs on one thread; the
// first thread that allocates owns the heap, and any other is served by
// malloc and hands the heap's blocks back through the heap's own list for
// other threads, so a thread started later (a library's, say) stays safe.
#include "platform/Sanitized.h"

#ifndef TAVRIN_SANITIZED

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/OperatorNew.h"
#include "platform/SmallBlockHeap.h"

namespace {

constinit platform::SmallBlockHeap g_heap;
constinit std::atomic<bool> g_heapClaimed{false};
// 1: this thread owns the heap; -1: it does not; 0: not known yet.
constinit thread_local signed char t_role = 0;

[[gnu::noinline]] bool ClaimHeap() noexcept {
  bool expected = false;
  t_role = g_heapClaimed.compare_exchange_strong(expected, true) ? 1 : -1;
  return t_role > 0;
}

inline bool OwnsHeap() noexcept { return t_role > 0 || (t_role == 0 && ClaimHeap()); }

[[gnu::noinline]] void* AllocateElsewhere(std::size_t size) {
  for (;;) {
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

inline void* Allocate(std::size_t size) {
  if (OwnsHeap())
    if (void* block = g_heap.Allocate(size)) return block;
  return AllocateElsewhere(size);
}

[[gnu::noinline]] void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  const auto align = static_cast<std::size_t>(alignment);
  if (align <= platform::SmallBlockHeap::kAlignment) return Allocate(size);
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t rounded = (size + align - 1) & ~(align - 1);
  if (rounded < size) throw std::bad_alloc();
  for (;;) {
    if (void* block = std::aligned_alloc(align, rounded == 0 ? align : rounded)) return block;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

inline void Free(void* block) noexcept {
  if (g_heap.Owns(block)) {
    if (OwnsHeap())
      g_heap.Release(block);
    else
      g_heap.ReleaseFromAnotherThread(block);
    return;
  }
  std::free(block);
}

} // namespace

bool platform::FromSmallBlockHeap(const void* block) noexcept { return g_heap.Owns(block); }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, alignment);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, alignment);
  } catch (...) {
    return nullptr;
  }
}

// Every delete finds the block's home from its address: the sizes and
// alignments passed in are not needed.
void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Free(block); }
void operator delete(void* block, std::size_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t) noexcept { Free(block); }
void operator delete(void* block, std::align_val_t) noexcept { Free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { Free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { Free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { Free(block); }

#endif
