// The executables' operator new and delete, in an executable of their own
// (CMakeLists.txt): every form, on the thread that owns the small-block heap
// and on others. Under a sanitizer the same checks run on its allocator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/Sanitized.h"
#include "platform/SmallBlockHeap.h"
#ifndef TAVRIN_SANITIZED
#include "platform/OperatorNew.h"
#endif

namespace {

// The largest size the small-block heap serves. The sizes one below, at and one above it probe
// both sides of that limit.
constexpr std::size_t kLargest = platform::SmallBlockHeap::kLargestBlock;

// Under a sanitizer the heap's header is not included and the answer is false for every block, so
// a test that needs the heap can ask first and skip itself.
bool FromHeap([[maybe_unused]] const void* block) {
#ifdef TAVRIN_SANITIZED
  return false;
#else
  return platform::FromSmallBlockHeap(block);
#endif
}

// A form of new with its matching delete; `align` 0 for the forms without
// an alignment.
struct Form {
  const char* name;
  std::size_t align;
  // The size given to `make` must come back to `drop` unchanged: the sized deletes pass it on, the
  // others ignore it.
  std::function<void*(std::size_t)> make;
  std::function<void(void*, std::size_t)> drop;
};

// Builds 36 forms: six without an alignment, then the same six for each of five alignments. Each
// entry pairs a new with a delete of the same kind (array or single, aligned or not), since mixing
// them is undefined.
std::vector<Form> Forms() {
  std::vector<Form> forms = {
      {"new", 0, [](std::size_t n) { return ::operator new(n); }, [](void* p, std::size_t) { ::operator delete(p); }},
      {"new[]", 0, [](std::size_t n) { return ::operator new[](n); }, [](void* p, std::size_t) { ::operator delete[](p); }},
      {"new, sized delete", 0, [](std::size_t n) { return ::operator new(n); },
       [](void* p, std::size_t n) { ::operator delete(p, n); }},
      {"new[], sized delete[]", 0, [](std::size_t n) { return ::operator new[](n); },
       [](void* p, std::size_t n) { ::operator delete[](p, n); }},
      {"nothrow new", 0, [](std::size_t n) { return ::operator new(n, std::nothrow); },
       [](void* p, std::size_t) { ::operator delete(p, std::nothrow); }},
      {"nothrow new[]", 0, [](std::size_t n) { return ::operator new[](n, std::nothrow); },
       [](void* p, std::size_t) { ::operator delete[](p, std::nothrow); }},
  };
  for (const std::size_t align : {std::size_t{8}, std::size_t{16}, std::size_t{32}, std::size_t{64}, std::size_t{4096}}) {
    // The lambdas capture this by value because it ends with each pass of the loop, while the
    // forms are called after the function has returned.
    const auto a = std::align_val_t{align};
    forms.push_back({"aligned new", align, [a](std::size_t n) { return ::operator new(n, a); },
                     [a](void* p, std::size_t) { ::operator delete(p, a); }});
    forms.push_back({"aligned new[]", align, [a](std::size_t n) { return ::operator new[](n, a); },
                     [a](void* p, std::size_t) { ::operator delete[](p, a); }});
    forms.push_back({"aligned new, sized delete", align, [a](std::size_t n) { return ::operator new(n, a); },
                     [a](void* p, std::size_t n) { ::operator delete(p, n, a); }});
    forms.push_back({"aligned new[], sized delete[]", align, [a](std::size_t n) { return ::operator new[](n, a); },
                     [a](void* p, std::size_t n) { ::operator delete[](p, n, a); }});
    forms.push_back({"aligned nothrow new", align, [a](std::size_t n) { return ::operator new(n, a, std::nothrow); },
                     [a](void* p, std::size_t) { ::operator delete(p, a, std::nothrow); }});
    forms.push_back({"aligned nothrow new[]", align,
                     [a](std::size_t n) { return ::operator new[](n, a, std::nothrow); },
                     [a](void* p, std::size_t) { ::operator delete[](p, a, std::nothrow); }});
  }
  return forms;
}

// Zero is included because operator new must return a non-null pointer even for an empty request.
const std::size_t kSizes[] = {0, 1, 15, 16, 17, 256, 257, 1000, kLargest - 1, kLargest, kLargest + 1, 1 << 20};

TEST(OperatorNew, EveryFormGivesAnAlignedUsableBlockFromTheRightPlace) {
  for (const Form& form : Forms()) {
    // An alignment of 0 or one below the heap's own is raised to kAlignment, so such forms count
    // as usually aligned and their small blocks are expected from the heap.
    const std::size_t align = std::max<std::size_t>(form.align, platform::SmallBlockHeap::kAlignment);
    // Blocks of all sizes stay alive together until the second loop, so two that overlap would
    // spoil each other's fill.
    std::vector<std::pair<unsigned char*, std::size_t>> made;
    for (const std::size_t size : kSizes) {
      auto* block = static_cast<unsigned char*>(form.make(size));
      ASSERT_NE(block, nullptr) << form.name << " " << size;
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % align, 0u) << form.name << " " << size;
#ifndef TAVRIN_SANITIZED
      // Small blocks of the usual alignment come from the heap; larger or
      // more strictly aligned ones do not.
      EXPECT_EQ(FromHeap(block), size <= kLargest && align == platform::SmallBlockHeap::kAlignment)
          << form.name << " " << size << " aligned " << form.align;
#endif
      // The fill is the block's position plus one: 1 for the first size, 12 for the last. It is
      // taken before the block is added to `made`, which is why the check below compares with i +
      // 1.
      std::memset(block, static_cast<int>(made.size() + 1), size);
      made.emplace_back(block, size);
    }
    for (std::size_t i = 0; i < made.size(); ++i) {
      const auto [block, size] = made[i];
      // Every byte must still hold the block's own number, so the count equals the size; for size
      // 0 both are 0.
      EXPECT_EQ(std::count(block, block + size, static_cast<unsigned char>(i + 1)), static_cast<std::ptrdiff_t>(size))
          << form.name << " " << size;
      form.drop(block, size);
    }
  }
}

TEST(OperatorNew, ADeletedSmallBlockIsReused) {
  // One byte is small enough for the heap if the heap is in use at all, so this probe decides
  // whether the test applies.
  void* probe = ::operator new(1);
  const bool fromHeap = FromHeap(probe);
  ::operator delete(probe);
  if (!fromHeap) GTEST_SKIP() << "the C library's allocator is in use";
  for (const std::size_t size : {std::size_t{0}, std::size_t{24}, std::size_t{500}, kLargest}) {
    void* first = ::operator new(size);
    ::operator delete(first);
    void* again = ::operator new[](size);
    // The block freed last is the next one handed out for the same size, and plain new and new[]
    // draw on the same store. Only the address is compared; `first` is not read after its delete.
    EXPECT_EQ(again, first) << size;
    ::operator delete[](again, size);
  }
}

TEST(OperatorNew, ARequestTooLargeToServeFailsAsTheFormSays) {
#ifdef TAVRIN_SANITIZED
  GTEST_SKIP() << "the sanitizer reports a request this large as an error";
#else
  // Being volatile, the value is unknown to the optimiser, so the calls cannot be judged or
  // dropped at compile time. Staying 4096 below the maximum lets even the largest alignment used
  // here be added without wrapping round to a small size.
  volatile std::size_t huge = std::numeric_limits<std::size_t>::max() - 4096;
  EXPECT_THROW(static_cast<void>(::operator new(huge)), std::bad_alloc);
  EXPECT_THROW(static_cast<void>(::operator new[](huge)), std::bad_alloc);
  EXPECT_THROW(static_cast<void>(::operator new(huge, std::align_val_t{64})), std::bad_alloc);
  EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
  EXPECT_EQ(::operator new[](huge, std::nothrow), nullptr);
  EXPECT_EQ(::operator new(huge, std::align_val_t{64}, std::nothrow), nullptr);
  EXPECT_EQ(::operator new[](huge, std::align_val_t{4096}, std::nothrow), nullptr);
#endif
}

// Other threads allocate from malloc and may delete the owner's blocks; the
// owner may delete theirs. Every block keeps its contents throughout.
TEST(OperatorNew, BlocksCrossBetweenThreadsBothWays) {
  constexpr int kThreads = 4, kBlocks = 2000;
  std::vector<std::string*> fromOwner;
  // Lengths run from 20 to 219, so nearly every string also owns a second block for its
  // characters. Both length and letter follow from i, which lets another thread rebuild the
  // expected text: i = 205 gives 25 times 'x'.
  for (int i = 0; i < kThreads * kBlocks; ++i) fromOwner.push_back(new std::string(20 + i % 200, static_cast<char>('a' + i % 26)));
  std::vector<std::vector<std::string*>> fromOthers(kThreads);
  std::vector<int> ownedByOthers(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // No lock is needed: thread t touches only its own slice of `fromOwner` (t = 1 has 2000 to
    // 3999) and its own element of the other two vectors. `t` is captured by value because the
    // loop goes on changing it.
    threads.emplace_back([&, t] {
      for (int i = t * kBlocks; i < (t + 1) * kBlocks; ++i) {
        const std::string expected(20 + i % 200, static_cast<char>('a' + i % 26));
        // A mismatch ends the thread early and leaves the rest of its slice non-null, which the
        // count of null pointers after the join turns into a failure.
        if (*fromOwner[i] != expected) return;
        delete fromOwner[i];
        fromOwner[i] = nullptr;
        auto* made = new std::string(expected);
        ownedByOthers[t] += FromHeap(made) ? 1 : 0;
        fromOthers[t].push_back(made);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(std::count(fromOwner.begin(), fromOwner.end(), nullptr), kThreads * kBlocks);
  // Each thread's tally of heap blocks must be zero, so there are as many zeros as threads.
  EXPECT_EQ(std::count(ownedByOthers.begin(), ownedByOthers.end(), 0), kThreads);
  for (int t = 0; t < kThreads; ++t) {
    // A thread that stopped early has fewer strings, so this must end the test before the loop
    // below indexes past them.
    ASSERT_EQ(fromOthers[t].size(), static_cast<std::size_t>(kBlocks));
    for (int k = 0; k < kBlocks; ++k) {
      // Turns the thread's own position back into the index the text was made from: t = 2, k = 5
      // gives 4005, hence 25 times 'b'.
      const int i = t * kBlocks + k;
      EXPECT_EQ(*fromOthers[t][k], std::string(20 + i % 200, static_cast<char>('a' + i % 26)));
      delete fromOthers[t][k];
    }
  }
  // The owner's blocks the others gave back serve it again.
  std::vector<std::string*> again;
  // All 8000 strings are held at once before any is checked, so a block handed out twice would not
  // go unnoticed behind an early delete.
  for (int i = 0; i < kThreads * kBlocks; ++i) again.push_back(new std::string(100, 'x'));
  for (std::string* s : again) {
    EXPECT_EQ(*s, std::string(100, 'x'));
    delete s;
  }
}

} // namespace
