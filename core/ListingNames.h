#pragma once
// The names of the source lines in the assembler listing.
//
// With REMARKS on, each BASIC line's code is preceded in the .ASM by a
// comment that names it ("; L12_F1 in [PROG.BAS] X = 1": line 12 of file 1).
// A symbol per line would cost the assembler a large share of its time (each
// label slows every later lookup, and the listing's symbol table is sorted),
// so the names are given their addresses here, from the listing the
// assembler wrote: each remark line gets the address of the code that
// follows it in its value column, and the listing's symbol table gets the
// name with that address, in the table's order.
//
// A line whose address the listing does not show for certain (code of an
// unexpanded macro, lines left out of the listing, an ORG or a configuration
// directive before the next code) keeps no name.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The listing text with the remark lines' names and addresses added; the
// text unchanged when it is not a whole listing (no symbol table).
std::string AddLineNamesToListing(const std::string& listing);

// The text of a source line's remark comment, and the name it gives the line
// (for tests and the listing).
std::string SourceLineRemark(int lineNumber, int fileNumber, std::string_view fileName, std::string_view text);

// A source line as the listing shows it: its number in its file and its text.
struct ListedSourceLine {
  std::uint32_t number = 0;
  std::string_view text;
};

// The last source line the listing shows before its symbol table (or its
// end, when it has none); nothing when it shows none.
std::optional<ListedSourceLine> LastListedSourceLine(std::string_view listing);
