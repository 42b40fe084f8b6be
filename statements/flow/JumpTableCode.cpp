// The pieces of a computed jump into a table, written from the core record.
#include "statements/flow/JumpTableCode.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/Diagnostics.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/TablePool.h"
#include "state/CompilerState.h"

namespace {

constexpr int kCarry = 0;

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// An operand of an entry's line with the entry's values put in for the
// words that name them.
std::string EntryOperand(std::string_view text, const TableEntry& e) {
  std::string out;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find_first_of(" ,", at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(at, end - at);
    out += word == "v" ? e.v : word == "lo" ? e.lo : word == "hi" ? e.hi : word == "d" ? e.d : word == "L" ? e.L
                                                                                                      : std::string(word);
    if (end < text.size()) out += text[end];
    at = end + 1;
  }
  return out;
}

// The next line of an entry's form, taken from it: its word and operand.
std::pair<std::string_view, std::string_view> NextEntryLine(std::string_view& form) {
  const std::size_t end = std::min(form.find(';'), form.size());
  const std::string_view line = Trimmed(form.substr(0, end));
  form.remove_prefix(end < form.size() ? end + 1 : end);
  const std::size_t space = line.find(' ');
  return {line.substr(0, space), space == std::string_view::npos ? "" : Trimmed(line.substr(space))};
}

constexpr std::string_view kEntryWords[] = {"Retlw", "Goto", "Bra", "DB", "PageBits", "InPage"};

}  // namespace

bool JumpsInHalfPage() { return Core().callableWords < Core().pageWords; }

// The table's position check: the computed Addwf PCL,F and the entries after
// it must share a 256-word block, and where the jump lands in the first half
// of a page (writing PCL clears the address's bit 8) lie in that half.
void Guard(int words) {
  if (!JumpsInHalfPage()) return EmitPageCrossingGuard(std::to_string(words));
  const CoreRecord& core = Core();
  const std::string label = "so@lb" + std::to_string(State().Labelno.general++);
  EmitLine("\tif (($ & " + std::to_string(core.callableWords) + ") != 0) || (($ >> 8) != (($ + " +
           std::to_string(words) + ") >> 8))");
  EmitGoto(label);
  EmitLine("\tOrg (($ + " + std::to_string(core.pageWords - 1) + ") & " + std::to_string(65536 - core.pageWords) +
           ")");
  EmitLabel(label);
  EmitLine("\tendif");
  NoteTableHead(label);
}

std::string PageBitsText(const std::string& label) {
  const CoreRecord& core = Core();
  return "(" + label + " >> " + std::to_string(core.pageAddressBit - core.pageBit) + ") & " +
         std::to_string(3 << core.pageBit);
}

void PageBitsOf(const std::string& label) {
  EmitMovlw(PageBitsText(label));
  EmitMovwf(std::string(Core().pageRegister));
}

void AlignToPageStart() {
  const std::uint32_t last = Core().pageWords - 1;
  EmitLine("\tif ($ & " + std::to_string(last) + ") != 0");
  EmitLine("\tOrg (($ + " + std::to_string(last) + ") & " + std::to_string(65535 - last) + ")");
  EmitLine("\tendif");
}

void SelectTablePage(const std::string& label) {
  if (JumpsInHalfPage()) return PageBitsOf(label);
  EmitMovlw("high " + label);
  EmitMovwf(std::string(Core().pageRegister));
}

void AddToPcl(int words) {
  ResetRamBank();
  Guard(words);
  EmitAddwf("PCL", 1);
}

void ExitIfEntryPast(const std::string& reg, int count, const std::string& exit) {
  if (Core().Can(Capability::AddSubLiteral)) {
    EmitMovfToW(reg);
    EmitSublw(std::to_string(count - 1));
    EmitBitTestJump(0, "STATUS", kCarry, exit);
  } else {
    EmitMovlw(std::to_string(256 - count));
    EmitAddwf(reg, 0);
    EmitBitTestJump(1, "STATUS", kCarry, exit);
  }
}

void EmitTableLabel(const std::string& label) {
  CompilerState& s = State();
  if (s.CompilePass == 4) s.JumpTables.push_back({label, s.AsmText.size(), {}, s.AsmText.size() + 1});
  EmitLabel(label);
}

void WriteTableEntry(std::string_view form, const TableEntry& entry, const std::string& statement) {
  CompilerState& s = State();
  // The table this entry belongs to: the one whose label or last entry it
  // follows.
  JumpTableRecord* table = nullptr;
  if (s.CompilePass == 4 && !s.JumpTables.empty() && s.JumpTables.back().end == s.AsmText.size())
    table = &s.JumpTables.back();
  bool first = true;
  while (!form.empty()) {
    const auto [word, rest] = NextEntryLine(form);
    const std::string operand = EntryOperand(rest, entry);
    // A jump lands on the entry's first line and on each return of a table
    // of data, which is fetched word by word.
    if (table && (first || word == "Retlw")) table->landings.push_back(s.AsmText.size());
    first = false;
    if (word == "Retlw") {
      EmitRetlw(operand);
    } else if (word == "Goto") {
      EmitGoto(operand);
    } else if (word == "Bra") {
      EmitBra(operand);
    } else if (word == "DB") {
      EmitLine("\tDB " + operand);
    } else if (word == "PageBits") {
      PageBitsOf(operand);
    } else if (word == "InPage") {
      // A Goto of the table reaches only the table's own code page.
      if (State().Device.PIC_PAGES <= 1) continue;
      const std::string shift = " >> " + std::to_string(Core().pageAddressBit);
      EmitLine("\tif ((" + operand + ")" + shift + ") != (($)" + shift + ")");
      EmitLine("\terror \"" + statement + " label " + operand + " is in another code page\"");
      EmitLine("\tendif");
    }
  }
  if (table) table->end = s.AsmText.size();
}

std::string TableEntryFault(std::string_view form, const CoreRecord& core) {
  if (form.empty()) return "no entry";
  while (!form.empty()) {
    const auto [word, rest] = NextEntryLine(form);
    if (std::find(std::begin(kEntryWords), std::end(kEntryWords), word) == std::end(kEntryWords))
      return "unknown word '" + std::string(word) + "'";
    if ((word == "PageBits" || word == "InPage") && core.pageWords == 0) return "page bits on a core without pages";
    if (word == "Bra" && !core.Can(Capability::Branches)) return "Bra on a core without it";
  }
  return {};
}
