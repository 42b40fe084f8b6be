#pragma once
// The executables' operator new and delete (platform/OperatorNew.cpp): small
// blocks from a SmallBlockHeap that the first thread to allocate owns, the
// rest from malloc. Not in the tests' executable nor under a sanitizer.
namespace platform {

// True when `block` came from the process's small-block heap.
bool FromSmallBlockHeap(const void* block) noexcept;

} // namespace platform
