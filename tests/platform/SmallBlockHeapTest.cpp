#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "platform/SmallBlockHeap.h"

namespace {

using platform::SmallBlockHeap;

// A heap of its own for each test, its region unmapped at the end.
struct Heap {
  explicit Heap(std::size_t regionBytes = SmallBlockHeap::kMostRegionBytes)
      : heap(std::make_unique<SmallBlockHeap>(regionBytes)) {}
  ~Heap() { heap->ReleaseRegion(); }
  SmallBlockHeap* operator->() { return heap.get(); }
  std::unique_ptr<SmallBlockHeap> heap;
};

bool Aligned(const void* block) { return reinterpret_cast<std::uintptr_t>(block) % SmallBlockHeap::kAlignment == 0; }

TEST(SmallBlockHeap, RequestsAtEachClassEdgeGetTheNextClassUp) {
  struct Case { std::size_t request, block; };
  const Case cases[] = {
      {0, 16},      {1, 16},      {15, 16},     {16, 16},     {17, 32},     {32, 32},     {33, 48},
      {240, 240},   {241, 256},   {256, 256},   {257, 320},   {320, 320},   {321, 384},   {448, 448},
      {449, 512},   {512, 512},   {513, 640},   {1024, 1024}, {1025, 1280}, {1792, 1792}, {1793, 2048},
      {2049, 2560}, {4096, 4096}, {4097, 5120}, {7168, 7168}, {7169, 8192}, {8192, 8192}, {8193, 0},
      {1 << 20, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(SmallBlockHeap::BlockSize(c.request), c.block) << "request " << c.request;
  // Every request fits its block, which wastes at most a sixteen-byte step
  // or a fifth of itself, and a larger request never gets a smaller block.
  std::size_t last = 0;
  for (std::size_t request = 0; request <= SmallBlockHeap::kLargestBlock; ++request) {
    const std::size_t block = SmallBlockHeap::BlockSize(request);
    ASSERT_GE(block, std::max<std::size_t>(request, 1)) << request;
    ASSERT_EQ(block % SmallBlockHeap::kAlignment, 0u) << request;
    ASSERT_LT(block - std::max<std::size_t>(request, 1), std::max<std::size_t>(SmallBlockHeap::kAlignment, block / 5 + 1))
        << request;
    ASSERT_GE(block, last) << request;
    last = block;
  }
}

TEST(SmallBlockHeap, BlocksAreAlignedOwnedAndDoNotOverlap) {
  Heap heap;
  const std::size_t sizes[] = {0, 1, 15, 16, 17, 255, 256, 257, 1000, 4096, 4097, 8191, 8192};
  struct Made { unsigned char* at; std::size_t bytes; unsigned char mark; };
  std::vector<Made> made;
  unsigned char mark = 1;
  for (int round = 0; round < 3; ++round) {
    for (const std::size_t size : sizes) {
      auto* block = static_cast<unsigned char*>(heap->Allocate(size));
      ASSERT_NE(block, nullptr) << size;
      EXPECT_TRUE(Aligned(block)) << size;
      EXPECT_TRUE(heap->Owns(block)) << size;
      // The whole block is usable, not just the bytes asked for.
      const std::size_t bytes = SmallBlockHeap::BlockSize(size);
      std::memset(block, mark, bytes);
      made.push_back({block, bytes, mark++});
    }
  }
  for (const Made& m : made)
    EXPECT_EQ(std::count(m.at, m.at + m.bytes, m.mark), static_cast<std::ptrdiff_t>(m.bytes)) << "block of " << m.bytes;
  // Requests it does not serve, and blocks it did not make.
  EXPECT_EQ(heap->Allocate(SmallBlockHeap::kLargestBlock + 1), nullptr);
  void* elsewhere = std::malloc(64);
  int local = 0;
  EXPECT_FALSE(heap->Owns(elsewhere));
  EXPECT_FALSE(heap->Owns(&local));
  EXPECT_FALSE(heap->Owns(nullptr));
  std::free(elsewhere);
}

TEST(SmallBlockHeap, AHeapThatHasNotAllocatedOwnsNothing) {
  Heap heap;
  int local = 0;
  EXPECT_FALSE(heap->Owns(&local));
  EXPECT_FALSE(heap->Owns(nullptr));
  EXPECT_EQ(heap->SpanBytesInUse(), 0u);
}

TEST(SmallBlockHeap, AFreedBlockServesTheNextRequestOfItsClassOnly) {
  Heap heap;
  void* a = heap->Allocate(100); // the 112-byte class
  void* b = heap->Allocate(100);
  heap->Release(a);
  // Another class does not take it.
  void* other = heap->Allocate(130);
  EXPECT_NE(other, a);
  // Any request of the class does, the last freed first.
  heap->Release(b);
  EXPECT_EQ(heap->Allocate(97), b);
  EXPECT_EQ(heap->Allocate(112), a);
  EXPECT_NE(heap->Allocate(112), a);
  // A zero-byte request is a block of its own, reused like any other.
  void* none = heap->Allocate(0);
  void* none2 = heap->Allocate(0);
  ASSERT_NE(none, nullptr);
  EXPECT_NE(none, none2);
  heap->Release(none);
  EXPECT_EQ(heap->Allocate(16), none);
}

TEST(SmallBlockHeap, ManyBlocksOfMixedSizesKeepTheirContents) {
  Heap heap;
  std::mt19937 random(72);
  struct Made { std::uint32_t* at; std::size_t words; std::uint32_t id; };
  std::vector<Made> live;
  std::uint32_t id = 0;
  auto make = [&] {
    const std::size_t size = random() % 3 == 0 ? random() % (SmallBlockHeap::kLargestBlock + 1) : random() % 300;
    auto* block = static_cast<std::uint32_t*>(heap->Allocate(size));
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(Aligned(block));
    const std::size_t words = size / sizeof(std::uint32_t);
    std::fill(block, block + words, ++id);
    live.push_back({block, words, id});
  };
  auto intact = [](const Made& m) { return std::all_of(m.at, m.at + m.words, [&](std::uint32_t w) { return w == m.id; }); };
  for (int i = 0; i < 20000; ++i) make();
  // Free every other one, make as many again (mostly from the freed blocks).
  std::vector<Made> kept;
  for (std::size_t i = 0; i < live.size(); ++i) {
    if (i % 2 == 0) {
      ASSERT_TRUE(intact(live[i])) << i;
      heap->Release(live[i].at);
    } else {
      kept.push_back(live[i]);
    }
  }
  live = kept;
  const std::size_t spans = heap->SpanBytesInUse();
  for (int i = 0; i < 10000; ++i) make();
  for (const Made& m : live) ASSERT_TRUE(intact(m)) << m.id;
  // The freed blocks served most of the new ones: far fewer spans than
  // the first 20,000 blocks took were added.
  EXPECT_LT(heap->SpanBytesInUse() - spans, spans / 4);
  for (const Made& m : live) heap->Release(m.at);
}

TEST(SmallBlockHeap, AFullRegionServesNothingNewButItsFreedBlocks) {
  // Two spans: blocks of the largest class fill one, and a 16-byte request
  // takes the other.
  Heap heap(2 * SmallBlockHeap::kSpanBytes);
  std::vector<void*> large;
  const std::size_t perSpan = SmallBlockHeap::kSpanBytes / SmallBlockHeap::kLargestBlock;
  for (std::size_t i = 0; i < perSpan; ++i) large.push_back(heap->Allocate(SmallBlockHeap::kLargestBlock));
  EXPECT_EQ(std::count(large.begin(), large.end(), nullptr), 0);
  void* small = heap->Allocate(1);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(heap->SpanBytesInUse(), 2 * SmallBlockHeap::kSpanBytes);
  EXPECT_EQ(heap->Allocate(SmallBlockHeap::kLargestBlock), nullptr);
  EXPECT_EQ(heap->Allocate(200), nullptr);
  EXPECT_NE(heap->Allocate(16), nullptr); // the small class's span has room
  heap->Release(large.back());
  EXPECT_EQ(heap->Allocate(SmallBlockHeap::kLargestBlock - 100), large.back());
  EXPECT_EQ(heap->Allocate(SmallBlockHeap::kLargestBlock), nullptr);
}

TEST(SmallBlockHeap, BlocksGivenBackByAnotherThreadServeTheOwnerWhenAClassRunsOut) {
  Heap heap(SmallBlockHeap::kSpanBytes);
  std::vector<void*> blocks;
  while (void* block = heap->Allocate(1024)) blocks.push_back(block);
  ASSERT_EQ(blocks.size(), SmallBlockHeap::kSpanBytes / 1024);
  std::thread other([&] {
    for (std::size_t i = 0; i < 3; ++i) heap->ReleaseFromAnotherThread(blocks[i]);
  });
  other.join();
  std::vector<void*> again;
  while (void* block = heap->Allocate(1000)) again.push_back(block);
  std::sort(again.begin(), again.end());
  std::vector<void*> expected(blocks.begin(), blocks.begin() + 3);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(again, expected);
}

} // namespace
