#pragma once
// The README as the tests that check its claims read it.
#include <string>

namespace support {

// The README's whole text ("" when it cannot be read).
std::string Readme();
// The text with every run of blanks and line breaks made one space: the
// README wraps its sentences anywhere.
std::string Flat(const std::string& text);
// The section under a "## " heading, up to the next heading of that level
// ("" when there is none).
std::string Section(const std::string& readme, const std::string& heading);

} // namespace support
