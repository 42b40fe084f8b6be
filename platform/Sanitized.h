#pragma once
// True in a build under a sanitizer: its allocator and its process handling
// are its own, and the tuning that assumes glibc's is left out.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define TAVRIN_SANITIZED 1
#endif
#endif
#if !defined(TAVRIN_SANITIZED) && (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__))
#define TAVRIN_SANITIZED 1
#endif
