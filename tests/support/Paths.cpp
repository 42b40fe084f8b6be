#include "tests/support/Paths.h"

#include <algorithm>
#include <filesystem>

namespace test_paths {
const char* SourceDir() { return TAVRIN_SOURCE_DIR_VALUE; }
const char* BinaryDir() { return TAVRIN_BINARY_DIR_VALUE; }

std::vector<std::string> CorpusPrograms() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(SourceDir()) + "/fuzz/corpus"))
    names.push_back(entry.path().string());
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace test_paths
