/*
 * Holds the one entry table callers share.
 */
#include "core/LineLoopSeam.h"

LineLoopEntries& LineLoopSeam() {
  // Built on first call, so static initializers can fill it.
  static LineLoopEntries entries;
  return entries;
}
