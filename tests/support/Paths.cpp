/*
 * Holds the two folder paths fixed at build time, lists the corpus under the source folder, and
 * thins a list of programs for sanitizer builds.
 */
#include "tests/support/Paths.h"

#include <algorithm>
#include <filesystem>

#include "platform/Sanitized.h"

namespace test_paths {
const char* SourceDir() { return TAVRIN_SOURCE_DIR_VALUE; }
const char* BinaryDir() { return TAVRIN_BINARY_DIR_VALUE; }

std::vector<std::string> CorpusPrograms() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(SourceDir()) + "/fuzz/corpus"))
    names.push_back(entry.path().string());
  // The directory iterator gives no fixed order, and a sample chosen by position needs one.
  std::sort(names.begin(), names.end());
  return names;
}

bool SanitizedBuild() {
#ifdef TAVRIN_SANITIZED
  return true;
#else
  return false;
#endif
}

std::vector<std::string> SanitizedSample(const std::vector<std::string>& paths, std::size_t every,
                                         const std::vector<std::string>& kept) {
  // Returning here also keeps an `every` of zero away from the modulo below.
  if (!SanitizedBuild() || every <= 1) return paths;
  std::vector<std::string> sample;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string name = std::filesystem::path(paths[i]).filename().string();
    // With `every` at 3, indices 0, 3 and 6 are taken.
    if (i % every == 0 || std::find(kept.begin(), kept.end(), name) != kept.end()) sample.push_back(paths[i]);
  }
  return sample;
}
}  // namespace test_paths
