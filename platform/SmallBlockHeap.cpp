#include "platform/SmallBlockHeap.h"

#include <sys/mman.h>

namespace platform {

namespace {

// The region starts on a huge-page boundary, so that where the kernel gives
// huge pages on request the whole of it can have them.
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

} // namespace

bool SmallBlockHeap::Reserve() noexcept {
  if (failed_) return false;
  // Address space only: a page costs memory when it is first written. A
  // system that will not give this much is asked for less.
  for (std::size_t bytes = wanted_; bytes >= kSpanBytes; bytes /= 2) {
    const std::size_t mapping = bytes + kHugePage;
    void* at = mmap(nullptr, mapping, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (at == MAP_FAILED) continue;
    mapped_ = reinterpret_cast<std::uintptr_t>(at);
    mappedBytes_ = mapping;
    const std::uintptr_t base = (mapped_ + kHugePage - 1) & ~(kHugePage - 1);
    // A 2 MB page costs one fault where 512 small ones cost 512; where the
    // kernel never gives them this fails and nothing changes.
    madvise(reinterpret_cast<void*>(base), bytes, MADV_HUGEPAGE);
    base_.store(base, std::memory_order_relaxed);
    size_.store(bytes, std::memory_order_release);
    return true;
  }
  failed_ = true;
  return false;
}

void* SmallBlockHeap::AllocateFromNewSpan(unsigned kind) noexcept {
  if (fromOtherThreads_.load(std::memory_order_relaxed) != nullptr) {
    TakeBackOtherThreadsBlocks();
    if (FreeBlock* block = free_[kind]) {
      free_[kind] = block->next;
      return block;
    }
  }
  if (size_.load(std::memory_order_relaxed) == 0 && !Reserve()) return nullptr;
  if (used_ + kSpanBytes > size_.load(std::memory_order_relaxed)) return nullptr;
  const std::uintptr_t span = base_.load(std::memory_order_relaxed) + used_;
  spanClass_[used_ / kSpanBytes] = static_cast<std::uint8_t>(kind);
  used_ += kSpanBytes;

  next_[kind] = span + kClassBytes[kind];
  limit_[kind] = span + kSpanBytes;
  return reinterpret_cast<void*>(span);
}

void SmallBlockHeap::ReleaseFromAnotherThread(void* block) noexcept {
  auto* freed = static_cast<FreeBlock*>(block);
  FreeBlock* head = fromOtherThreads_.load(std::memory_order_relaxed);
  do {
    freed->next = head;
  } while (!fromOtherThreads_.compare_exchange_weak(head, freed, std::memory_order_release, std::memory_order_relaxed));
}

void SmallBlockHeap::TakeBackOtherThreadsBlocks() noexcept {
  FreeBlock* block = fromOtherThreads_.exchange(nullptr, std::memory_order_acquire);
  while (block != nullptr) {
    FreeBlock* next = block->next;
    Release(block);
    block = next;
  }
}

void SmallBlockHeap::ReleaseRegion() noexcept {
  if (mapped_ != 0) munmap(reinterpret_cast<void*>(mapped_), mappedBytes_);
  mapped_ = 0;
  mappedBytes_ = 0;
  size_.store(0, std::memory_order_relaxed);
  base_.store(0, std::memory_order_relaxed);
  used_ = 0;
  free_ = {};
  next_ = {};
  limit_ = {};
  fromOtherThreads_.store(nullptr, std::memory_order_relaxed);
}

} // namespace platform
