#pragma once
// The compiler's own layout of an assembler text (emit/SourceLayout.h) set
// against what gpasm made of the same text.
#include <cstdint>
#include <string>
#include <vector>

#include "emit/AssembledLayout.h"

namespace support {

struct OwnLayoutCheck {
  bool modelled = false;              // the layout reads the whole text
  std::string problem;                // what it does not model
  std::vector<std::string> differences;  // one a line, at most a few dozen
  std::size_t labels = 0;             // symbols compared
  bool onePass = false;               // the layout read the text once
};

// Where two layouts of one text differ (marks, symbols, words, transfer
// destinations, lines): one a line, at most `limit`.
std::vector<std::string> LayoutDifferences(const AssembledLayout& a, const AssembledLayout& b, std::size_t limit = 20);

// Lays out the .ASM at asmPath, which gpasm has assembled beside it (its
// .lst, .cod and, for the words, .hex), for a core (12, 14, 16) of
// `codeWords` program words, with the INC folder and the .ASM's folder on
// the include path as the compiler's runs have them, and compares: every
// symbol both name (labels, EQU and `=` symbols), and on the 12- and 14-bit
// cores every program word, the listed Goto and Call destinations and the
// debug file's line of each placed word. The layout read in one pass, where
// it is, is also set against the same layout read in gpasm's two passes:
// they must not differ in anything.
OwnLayoutCheck CheckOwnLayout(const std::string& asmPath, int core, std::uint32_t codeWords);

// The same for an .ASM the compiler wrote, the core and the program memory
// read from its library (`_CORE`, `_MAXMEM`).
OwnLayoutCheck CheckOwnLayoutOfProgram(const std::string& asmPath);

}  // namespace support
