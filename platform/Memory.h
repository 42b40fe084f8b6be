#pragma once
// The heap set up for one short run.
//
// A compile allocates a few megabytes and frees little before it ends. On a
// virtual machine every first touch of a 4 KB page costs the program a fault
// of several microseconds, and a few thousand of them were a third of a short
// compile: big buffers (the listing, the generated text) that the allocator
// gave back to the system and asked for again came back as fresh pages each
// time.
namespace platform {

// Keeps freed memory for reuse instead of giving it back, grows the heap in
// large steps and asks the kernel for huge pages where it gives them on
// request. Call it once, first thing in main. Does nothing under a sanitizer,
// whose allocator is its own.
void PrepareHeapForAShortRun();

// A little memory held from the start for the report of a run that runs out
// of it: let go by ReleaseMemoryKeptForTheReport, it serves that report's few
// allocations.
void KeepMemoryForTheReport();
void ReleaseMemoryKeptForTheReport();

// The environment entry that asks the same of glibc's allocator in a child
// program (the assembler), or an empty text when the caller's environment
// already tunes it: a setting of the user's is left as it is.
const char* ChildAllocatorTuning();

} // namespace platform
