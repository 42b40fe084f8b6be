/*
 * Turns free text into a name GoogleTest accepts.
 */
#include "tests/support/TestNames.h"

#include <cctype>

namespace support {

std::string NameText(std::string_view text) {
  std::string name;
  bool gap = false;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
      gap = !name.empty();
      continue;
    }
    // The '_' waits for the next letter or digit, so trailing characters add none.
    if (gap) name += '_';
    gap = false;
    name += c;
  }
  return name.empty() ? std::string("_") : name;
}

}  // namespace support
