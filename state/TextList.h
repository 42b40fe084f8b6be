#pragma once
// An ordered list of text lines: the source, the assembler text, the messages.
#include <string>
#include <vector>

using TextList = std::vector<std::string>;
