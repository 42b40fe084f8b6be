#pragma once
// Small blocks for a short run: the compiler's strings, vectors and tree
// nodes.
//
// A compile makes tens of thousands of small allocations and frees most of
// them soon after; the C library's allocator spends a few hundred
// instructions on each pair (bins, coalescing, consolidation) where a short
// run needs none of that. This heap serves a request of up to kLargestBlock
// bytes from a size class: sixteen-byte steps up to 256 bytes, then four
// steps to each power of two. Each class is cut from spans of kSpanBytes
// taken in turn from one reserved region of address space, and a freed
// block goes onto its class's list, to serve the next request of the class.
// Nothing is given back to the system before the process ends. A block's
// class is found from its span (a byte a span), so a block carries no header
// and is found to be the heap's by one comparison with the region's bounds.
//
// One thread owns a heap: Allocate and Release are for that thread only.
// Another thread may hand a block back with ReleaseFromAnotherThread; the
// owner takes such blocks back the next time a class runs out.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace platform {

class SmallBlockHeap {
public:
  // Every block's address is a multiple of this.
  static constexpr std::size_t kAlignment = 16;
  // Larger requests are not served (Allocate returns null).
  static constexpr std::size_t kLargestBlock = 8192;
  static constexpr std::size_t kSpanBytes = std::size_t{1} << 14;
  // The region reserved when the constructor is given no size; the most a
  // heap reserves.
  static constexpr std::size_t kMostRegionBytes = std::size_t{1} << 30;

  // Reserves nothing until the first request.
  constexpr SmallBlockHeap() = default;
  explicit constexpr SmallBlockHeap(std::size_t regionBytes)
      : wanted_(regionBytes < kSpanBytes ? kSpanBytes : regionBytes > kMostRegionBytes ? kMostRegionBytes : regionBytes) {}
  SmallBlockHeap(const SmallBlockHeap&) = delete;
  SmallBlockHeap& operator=(const SmallBlockHeap&) = delete;
  // The region outlives the heap object unless ReleaseRegion is called: the
  // process's heap serves deletes made after static destructors have run.
  ~SmallBlockHeap() = default;

  // The size of the block that serves a request of `size` bytes; 0 for a
  // request larger than kLargestBlock.
  static constexpr std::size_t BlockSize(std::size_t size) {
    return size > kLargestBlock ? 0 : kClassBytes[kClassOf[(size + kAlignment - 1) / kAlignment]];
  }

  // A block of at least `size` bytes (one of 16 for 0), or null when the
  // request is too large or the region is full or could not be reserved.
  void* Allocate(std::size_t size) noexcept {
    if (size > kLargestBlock) return nullptr;
    const unsigned kind = kClassOf[(size + kAlignment - 1) / kAlignment];
    if (FreeBlock* block = free_[kind]) {
      free_[kind] = block->next;
      return block;
    }
    const std::uintptr_t next = next_[kind] + kClassBytes[kind];
    if (next <= limit_[kind]) {
      void* block = reinterpret_cast<void*>(next_[kind]);
      next_[kind] = next;
      return block;
    }
    return AllocateFromNewSpan(kind);
  }

  // True when `block` lies in this heap's region (null never does).
  bool Owns(const void* block) const noexcept {
    // The region's size is published after its base.
    const std::uintptr_t size = size_.load(std::memory_order_acquire);
    return reinterpret_cast<std::uintptr_t>(block) - base_.load(std::memory_order_relaxed) < size;
  }

  // Gives back a block this heap made (Owns(block)), on the owning thread.
  void Release(void* block) noexcept {
    const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(block) - base_.load(std::memory_order_relaxed);
    const unsigned kind = spanClass_[offset / kSpanBytes];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = free_[kind];
    free_[kind] = freed;
  }

  // Gives back a block this heap made, from a thread that does not own it.
  void ReleaseFromAnotherThread(void* block) noexcept;

  // Unmaps the region. Only for a heap none of whose blocks is used any more.
  void ReleaseRegion() noexcept;

  // Bytes of the region handed out in spans so far.
  std::size_t SpanBytesInUse() const noexcept { return used_; }

private:
  struct FreeBlock {
    FreeBlock* next;
  };

  static constexpr std::size_t kClasses = 36;
  static constexpr std::array<std::uint32_t, kClasses> kClassBytes = [] {
    std::array<std::uint32_t, kClasses> bytes{};
    std::size_t at = 0;
    for (std::uint32_t size = 16; size <= 256; size += 16) bytes[at++] = size;
    for (std::uint32_t power = 256; power < kLargestBlock; power *= 2)
      for (std::uint32_t quarter = 1; quarter <= 4; ++quarter) bytes[at++] = power + power / 4 * quarter;
    return bytes;
  }();
  // The class of a request, by its size in sixteen-byte units rounded up.
  static constexpr std::array<std::uint8_t, kLargestBlock / kAlignment + 1> kClassOf = [] {
    std::array<std::uint8_t, kLargestBlock / kAlignment + 1> classes{};
    std::uint8_t kind = 0;
    for (std::size_t units = 0; units < classes.size(); ++units) {
      while (kClassBytes[kind] < units * kAlignment) ++kind;
      classes[units] = kind;
    }
    return classes;
  }();
  static_assert(kClassBytes[kClasses - 1] == kLargestBlock);

  void* AllocateFromNewSpan(unsigned kind) noexcept;
  bool Reserve() noexcept;
  void TakeBackOtherThreadsBlocks() noexcept;

  std::array<FreeBlock*, kClasses> free_{};
  // The unused part of each class's latest span.
  std::array<std::uintptr_t, kClasses> next_{};
  std::array<std::uintptr_t, kClasses> limit_{};
  std::atomic<std::uintptr_t> base_{0};
  std::atomic<std::uintptr_t> size_{0};
  std::size_t used_ = 0;
  std::size_t wanted_ = kMostRegionBytes;
  std::uintptr_t mapped_ = 0; // the whole mapping, whose aligned part is the region
  std::size_t mappedBytes_ = 0;
  bool failed_ = false;
  std::atomic<FreeBlock*> fromOtherThreads_{nullptr};
  std::array<std::uint8_t, kMostRegionBytes / kSpanBytes> spanClass_{};
};

} // namespace platform
