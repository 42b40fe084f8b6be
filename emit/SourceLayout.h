#pragma once
// The compiler's own layout of the assembler text it hands to gpasm.
//
// The compiler writes every line gpasm reads (the program's .ASM, its library,
// the string file, the INC folder's files) save the device header, so it can
// work out where the assembler will place each line without running it. This
// assembles the text as gpasm does, in its two passes (the first finds the
// labels, the second makes the code; #define and `=` symbols are made anew
// in the second, labels and EQU constants kept), with its include search,
// conditional assembly, macros, data directives and expressions, the size of
// each instruction coming from the table of machine code (MachineCode.h), and
// gives the layout the page plan reads back from an assembly
// (AssembledLayout): the places of the marks, the labels, the program words
// of the 12- and 14-bit cores, and the 16-bit branches out of their reach (a
// branch to a name it cannot find is doubtful).
//
// Text it does not model (a directive or construct it does not know, an
// ORG or a count it cannot work out) leaves it without a layout: Lay returns
// false and Problem names the line; the caller then learns the layout from
// gpasm itself.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "emit/AssembledLayout.h"
#include "state/TextList.h"

struct SourceLayoutSettings {
  int core = 14;                    // 12, 14 or 16
  std::uint32_t codeWords = 0;      // program memory, in words
  bool machineWords = false;        // make the program words (12- and 14-bit cores)
  bool lineAddresses = true;        // with them the address of each main-text line that places code
  // With the program words: lay the text out in one pass where that is
  // proved to give what gpasm's two give (the words that name what is placed
  // later made again at the end), else in the two; false: always the two.
  bool onePass = true;
  // With the one pass: a Lay given the layout the last Lay gave (untouched)
  // lays the text out again only from the first line that differs from the
  // last text's, the layout and the state taken back to that line.
  bool resume = false;
  // Where an #include of a plain name is looked for, in gpasm's order; in
  // the folders from `retryLowerCase` on, a name not found is tried again in
  // lower case.
  std::vector<std::string> includeFolders;
  std::size_t retryLowerCase = 0;
};

class SourceLayout {
 public:
  explicit SourceLayout(SourceLayoutSettings settings);
  ~SourceLayout();
  SourceLayout(const SourceLayout&) = delete;
  SourceLayout& operator=(const SourceLayout&) = delete;

  // Lays out `text` (the .ASM's lines; an entry may hold line ends) with the
  // files it includes; `marked` numbers the lines of its marks as
  // TransferPlan::Text gives them. The layout's symbols are those of
  // `names` (every symbol without them). False when the text holds what is
  // not modelled.
  bool Lay(const TextList& text, const std::vector<MarkedLine>& marked, std::size_t markCount,
           AssembledLayout& layout, const std::vector<std::string>* names = nullptr);
  // The same for the lines of a text made from a plan (TransferPlan::Lines):
  // what a numbered line is read as is kept for the next layout.
  bool Lay(const std::vector<SourceLine>& text, const std::vector<MarkedLine>& marked, std::size_t markCount,
           AssembledLayout& layout, const std::vector<std::string>* names = nullptr);

  // What stopped the last Lay: the file, the line and what it holds.
  const std::string& Problem() const;
  // Whether the last Lay read the text once (SourceLayoutSettings::onePass).
  bool LaidInOnePass() const;
  // The line of the main text (from 1) the last Lay laid the text out again
  // from (SourceLayoutSettings::resume); 0 when it laid out the whole.
  std::size_t LaidFrom() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The operands of an assembler line, split at its commas outside brackets and
// quotes (where a backslash escapes the next character).
void SplitAsmOperands(std::string_view text, std::vector<std::string_view>& out);
