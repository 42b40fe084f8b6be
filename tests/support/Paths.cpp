#include "tests/support/Paths.h"

namespace test_paths {
const char* SourceDir() { return TAVRIN_SOURCE_DIR_VALUE; }
const char* BinaryDir() { return TAVRIN_BINARY_DIR_VALUE; }
}  // namespace test_paths
