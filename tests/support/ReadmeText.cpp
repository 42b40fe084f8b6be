/*
 * Reads the README and lets a test search it with its line wrapping removed or within one section.
 */
#include "tests/support/ReadmeText.h"

#include "platform/Files.h"
#include "tests/support/Paths.h"

namespace support {

std::string Readme() {
  return platform::ReadWholeFile(std::string(TAVRIN_SOURCE_DIR) + "/README.md").value_or("");
}

std::string Flat(const std::string& text) {
  std::string flat;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    // Leading blanks vanish, but a run at the end leaves one space.
    if (blank && (flat.empty() || flat.back() == ' ')) continue;
    flat += blank ? ' ' : c;
  }
  return flat;
}

std::string Section(const std::string& readme, const std::string& heading) {
  const std::size_t at = readme.find("\n## " + heading + "\n");
  if (at == std::string::npos) return {};
  // Searching from at + 1 skips the heading just found; a "###" heading does not match.
  const std::size_t end = readme.find("\n## ", at + 1);
  return readme.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

} // namespace support
