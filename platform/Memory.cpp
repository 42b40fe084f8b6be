#include "platform/Memory.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/Sanitized.h"

namespace platform {

namespace {

// The heap's large steps pay only where the address space has room for
// them: under a limit (ulimit -v) a step of 32 MB would be refused where
// the program needs far less, so the allocator keeps its own small steps.
bool RoomForLargeSteps() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0) return true;
  return limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= (rlim_t{1} << 30);
}

}  // namespace

void PrepareHeapForAShortRun() {
#ifndef TAVRIN_SANITIZED
  if (!RoomForLargeSteps()) return;
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  constexpr int kHeapStep = 32 << 20;
  // Blocks up to 64 MB come from the heap, and the heap is never trimmed: a
  // freed buffer's pages serve the next one without new faults.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_TOP_PAD, kHeapStep);
  // Grow the heap now, in one step, and mark the new part for huge pages:
  // a 2 MB page costs one fault where 512 small ones cost 512. Where the
  // kernel gives huge pages only on request this is what asks; where it never
  // does, madvise fails and nothing changes.
  const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
  void* volatile block = malloc(1 << 16); // volatile: the pair must not be optimised away
  free(block);
  const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::uintptr_t first = (before + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = after & ~(kHugePage - 1);
  if (before != static_cast<std::uintptr_t>(-1) && last > first)
    madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

namespace {
void* g_keptForTheReport = nullptr;
}

void KeepMemoryForTheReport() {
  if (g_keptForTheReport == nullptr) g_keptForTheReport = std::malloc(256 << 10);
}

void ReleaseMemoryKeptForTheReport() {
  std::free(g_keptForTheReport);
  g_keptForTheReport = nullptr;
}

const char* ChildAllocatorTuning() {
  if (std::getenv("GLIBC_TUNABLES") != nullptr || !RoomForLargeSteps()) return "";
  // hugetlb=1: the allocator marks its heap for huge pages (glibc 2.35 and
  // later; older ones ignore the name); top_pad: it grows the heap 32 MB at a
  // time, so that the marked part is whole huge pages.
  return "GLIBC_TUNABLES=glibc.malloc.hugetlb=1:glibc.malloc.top_pad=33554432";
}

} // namespace platform
