#pragma once
#include <cstddef>
#include <string>
#include <vector>

// A table of entries that a computed jump of the last pass lands on, as the
// statement that wrote it knows it: the AsmText entry of the table's label
// (where the jump lands with entry number 0) and, in order, the AsmText
// entries where each place the jump may land begins (each entry of a table
// of jumps, each return of a table of data). The program's flow follows
// every entry from these (driver/ProgramFlow.h) rather than from the text.
struct JumpTableRecord {
  std::string label;
  std::size_t at = 0;
  std::vector<std::size_t> landings;
  std::size_t end = 0;  // the AsmText entry after its last entry
};
