// BRANCH, BRANCHL and ON index GOTO / GOTOL / GOSUB: a jump (or call) through
// a table of labels chosen by an index. The statement reads the index and the
// labels, a member of the index's kind writes the range check and the computed
// jump, and the statement writes the table entries and the exit label.
//
// An index past the last label continues after the statement: WORD and DWORD
// indexes are checked in full, and a table whose entries one byte cannot
// number on its core is refused while compiling.
#include <optional>
#include <string>
#include <vector>

#include "core/Diagnostics.h"
#include "core/Lexicon.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/TablePool.h"
#include "expressions/Expression.h"
#include "expressions/OperandLoader.h"
#include "state/CompilerState.h"
#include "statements/flow/FlowStatements.h"
#include "statements/flow/JumpTableCode.h"
#include "statements/flow/StatementOperand.h"
#include "statements/lists/ListStatementRows.h"

namespace {

constexpr int kCarry = 0;
constexpr int kZero = 2;

enum class Family { Branch, Branchl, OnGosub };

struct Table {
  Family family = Family::Branch;
  const char* name = "BRANCH";  // in messages
  const ListStatementRow* row = nullptr;  // its list's row, once the form is known
  std::string exit;
  std::uint8_t indexType = TC_NOT_FOUND;
  std::string index;             // a variable's name, or a constant's text
  int bit = 0;
  bool inW = false;              // a computed index is in W (and in the named temporary)
  std::vector<std::string> labels;
  bool entriesWritten = false;   // the member wrote the entries beside its computed jumps
};

std::string NewTableLabel(const char* prefix) {
  return prefix + std::to_string(++State().Labelno.jumpTables);
}

void JumpOnStatus(bool set, int bit, const std::string& label) { EmitBitTestJump(set ? 1 : 0, "STATUS", bit, label); }

bool LargeDevice() { return State().Device.codeSpace > 65535; }

std::string High(const std::string& name, int bytes) { return name + std::string(bytes, 'H'); }

// Jumps to the exit when any of the index's bytes from `from` up is not zero.
void ExitIfUpperBytes(const Table& t, int from, int bytes) {
  if (from >= bytes) return;
  EmitMovfToW(High(t.index, from));
  for (int i = from + 1; i < bytes; ++i) EmitIorwfToW(High(t.index, i));
  JumpOnStatus(false, kZero, t.exit);
}

// ------------------------------------------------- 16-bit core address forms

// ZQ0 (and PCLATH, PCLATU) := the table label plus the scaled index already
// in PCLATH:ZQ0, then the jump; ON GOSUB pushes the exit as return address
// first.
void AddTableAndJump16(const Table& t, const std::string& tableLabel, bool wordUpper) {
  EmitMovlw("(" + tableLabel + " & 255)");
  EmitAddwfToF("ZQ0");
  EmitMovlw("((" + tableLabel + " >> 8) & 255)");
  EmitAddwfcToF("PCLATH");
  if (LargeDevice()) {
    if (!wordUpper) EmitClrf("PCLATU");
    EmitMovlw(wordUpper ? "((" + tableLabel + " >> 16) & 255)" : tableLabel + " >> 16");
    EmitAddwfcToF("PCLATU");
  }
  if (t.family == Family::OnGosub) {
    EmitPush();
    if (LargeDevice()) {
      EmitClrf("TOSU");
      EmitMovlw("(" + t.exit + " >> 16)");
      EmitAddwfcToF("TOSU");
    }
    EmitMovlw("(" + t.exit + " >> 8)");
    EmitMovwf("TOSH");
    EmitMovlw("(" + t.exit + " & 255)");
    EmitMovwf("TOSL");
  }
  EmitMovfToW("ZQ0");
  EmitMovwf("PCL");
  EmitTableLabel(tableLabel);
}

// A jump to the exit on a borrow. A short Bnc reaches 127 words ahead, so a
// table that puts the exit further away takes the bit-test jump.
void ExitOnBorrow16(const Table& t) {
  const std::size_t entryWords = t.family == Family::Branch ? 1 : 2;
  if (t.labels.size() * entryWords >= 100)
    JumpOnStatus(false, kCarry, t.exit);
  else
    EmitBnc(t.exit);
}

// PCLATH:ZQ0 := index x 2 (BRANCH, whose carry is set here and lands in the
// ignored bit 0) or x 4 (long tables).
void Scale16(const Table& t, bool clearPclath) {
  if (clearPclath) EmitClrf("PCLATH");
  const int shifts = t.family == Family::Branch ? 1 : 2;
  if (shifts == 2) EmitClrc();
  for (int i = 0; i < shifts; ++i) {
    EmitRlf("ZQ0", 1);
    EmitRlf("PCLATH", 1);
  }
}

void Member16(Table& t, int n) {
  EnsureSystemVariable("ZQ0");
  const int scale = t.family == Family::Branch ? 2 : 4;
  if (t.indexType == TC_CONST) {
    ResetRamBank();
    const std::uint32_t v = ParseConstantValue(t.index);
    if (v >= static_cast<std::uint32_t>(n)) return EmitJump(t.exit);
    const std::string at = std::to_string(scale * v) + " + " + "jp@lb" + std::to_string(State().Labelno.jumpTables + 1);
    const std::string tableLabel = NewTableLabel("jp@lb");
    if (t.family != Family::Branch) NewTableLabel("b@lb");
    if (LargeDevice()) {
      EmitMovlw("(" + at + ") >> 16");
      EmitMovwf("PCLATU");
    }
    EmitMovlw("low ((" + at + ") >> 8)");
    EmitMovwf("PCLATH");
    if (t.family == Family::OnGosub) {
      EmitPush();
      EmitMovlw("(" + t.exit + " >> 8)");
      EmitMovwf("TOSH");
      EmitMovlw("(" + t.exit + " & 255)");
      EmitMovwf("TOSL");
    }
    EmitMovlw("low (" + at + ")");
    EmitMovwf("PCL");
    EmitTableLabel(tableLabel);
    return;
  }
  const bool wide = t.indexType == TC_WORD || t.indexType == TC_DWORD;
  const std::string tableLabel = NewTableLabel("jp@lb");
  const std::string inner = wide || t.family != Family::Branch ? NewTableLabel("b@lb") : "";
  if (t.indexType == TC_DWORD) ExitIfUpperBytes(t, 2, 4);
  if (wide) {
    EmitMovfToW(t.index);
    ResetRamBank();
    EmitMovwf("ZQ0");
    EmitSublw(std::to_string((n - 1) & 255));
    EmitMovfToW(High(t.index, 1));
    EmitMovwf("PCLATH");
    EmitBc(inner);
    EmitAddlw("1");
    JumpOnStatus(true, kCarry, t.exit);
    EmitLabel(inner);
    EmitSublw("0"); // the high byte must be 0
    ExitOnBorrow16(t);
    Scale16(t, false);
  } else {
    if (t.indexType == TC_BIT)
      MoveBitToW(t.index, t.bit);
    else if (!t.inW)
      EmitMovfToW(t.index);
    ResetRamBank();
    EmitMovwf("ZQ0");
    EmitSublw(std::to_string(n - 1));
    ExitOnBorrow16(t);
    Scale16(t, true);
  }
  AddTableAndJump16(t, tableLabel, wide);
}

// --------------------------------------------- 12- and 14-bit core members

// BRANCH: one Goto per entry, reached by adding the index to PCL.
void BranchMember(Table& t, int n) {
  if (t.indexType == TC_CONST) {
    ResetRamBank();
    const std::uint32_t v = ParseConstantValue(t.index);
    if (v >= static_cast<std::uint32_t>(n)) return EmitJump(t.exit);
  }
  const std::string tableLabel = "jp@lb" + std::to_string(State().Labelno.jumpTables + 1);
  const int bytes = t.indexType == TC_WORD ? 2 : t.indexType == TC_DWORD ? 4 : 1;
  auto loadIndex = [&t]() {
    if (t.indexType == TC_CONST)
      LoadConstantToW(t.index);
    else if (t.indexType == TC_BIT)
      MoveBitToW(t.index, t.bit);
    else
      EmitMovfToW(t.index);
  };
  if (t.indexType != TC_CONST) {
    if (!Core().Can(Capability::AddSubLiteral)) {
      // A BIT index reaches the first two entries only.
      if (t.indexType != TC_BIT) {
        ExitIfEntryPast(t.index, n, t.exit);
        ExitIfUpperBytes(t, 1, bytes);
      }
    } else {
      if (!(t.inW && t.indexType == TC_BYTE)) loadIndex();
      EmitSublw(std::to_string(n - 1));
      JumpOnStatus(false, kCarry, t.exit);
      ExitIfUpperBytes(t, 1, bytes);
    }
  }
  SelectTablePage(tableLabel);
  loadIndex();
  if (JumpsInHalfPage()) {
    ResetRamBank();
    OpenComputedJumpUnit(tableLabel, t.labels, t.name);
  }
  AddToPcl(n);
  EmitTableLabel(NewTableLabel("jp@lb"));
}

// BRANCHL, 14-bit core: the entries are Retlw pairs (high, then low byte of
// the label's address) fetched by two calls of the inner routine. The entry's
// word number, 2 x index + 1 for the low byte, takes two bytes (ZQ1:ZQ0H), and
// the inner routine adds it to the table's address in full, so the table may
// hold 255 labels and cross 256-word blocks and code pages.
void BranchlMember14(Table& t, int n) {
  EnsureSystemVariable("ZQ0");
  EnsureSystemVariable("ZQ0H");
  EnsureSystemVariable("ZQ1");
  const std::string tableLabel = "jp@lb" + std::to_string(State().Labelno.jumpTables + 1);
  const std::string inner = "b@lb" + std::to_string(State().Labelno.jumpTables + 2);
  if (t.indexType == TC_CONST) {
    ResetRamBank();
    const std::uint32_t v = ParseConstantValue(t.index);
    if (v >= static_cast<std::uint32_t>(n)) return EmitJump(t.exit);
    LoadConstantToByte(std::to_string((2 * v + 1) & 255), "ZQ0H");
    LoadConstantToByte(std::to_string((2 * v + 1) >> 8), "ZQ1");
  } else {
    const int bytes = t.indexType == TC_WORD ? 2 : t.indexType == TC_DWORD ? 4 : 1;
    ExitIfUpperBytes(t, 1, bytes);
    if (t.indexType == TC_BIT)
      MoveBitToW(t.index, t.bit);
    else if (!t.inW)
      EmitMovfToW(t.index);
    MoveWToByte("ZQ0H");
    EmitSublw(std::to_string(n - 1));
    JumpOnStatus(false, kCarry, t.exit);
    // The carry is set: 2 x index + 1, the low byte's entry, in ZQ1:ZQ0H.
    EmitClrf("ZQ1");
    EmitRlf("ZQ0H", 1);
    EmitRlf("ZQ1", 1);
  }
  EmitCall(inner);
  EmitMovwf("ZQ0");
  EmitBcf("ZQ0H", 0);
  EmitCall(inner);
  EmitMovwf("PCLATH");
  EmitMovfToW("ZQ0");
  EmitMovwf("PCL");
  EmitLabel(inner);
  EmitMovlw("high " + tableLabel);
  EmitMovwf("PCLATH");
  EmitMovfToW("ZQ1");
  EmitAddwf("PCLATH", 1);
  EmitMovlw("low " + tableLabel);
  EmitAddwf("ZQ0H", 0);
  EmitBtfsc("STATUS", kCarry);
  EmitIncf("PCLATH", 1);
  ResetRamBank();
  EmitMovwf("PCL");
  EmitTableLabel(NewTableLabel("jp@lb"));
  NewTableLabel("b@lb");
}

// BRANCHL, 12-bit core: three-word entries that set their own page bits.
void BranchlMember12(Table& t, int n) {
  const std::string tableLabel = "jp@lb" + std::to_string(State().Labelno.jumpTables + 1);
  if (t.indexType == TC_CONST) {
    ResetRamBank();
    const std::uint32_t v = ParseConstantValue(t.index);
    if (v >= static_cast<std::uint32_t>(n)) return EmitJump(t.exit);
    PageBitsOf(tableLabel);
    EmitMovlw(std::to_string(3 * v));
  } else if (t.indexType == TC_BIT) {
    PageBitsOf(tableLabel);
    EmitClrw();
    EmitBtfsc(t.index, t.bit);
    EmitMovlw("3");
  } else {
    const int bytes = t.indexType == TC_WORD ? 2 : t.indexType == TC_DWORD ? 4 : 1;
    ExitIfEntryPast(t.index, n, t.exit);
    ExitIfUpperBytes(t, 1, bytes);
    PageBitsOf(tableLabel); // also clears the carry for the sum below
    EmitRlf(t.index, 0);
    EmitAddwf(t.index, 0);
  }
  ResetRamBank();
  OpenComputedJumpUnit(tableLabel, {});
  AddToPcl(3 * n);
  ResetRamBank();
  EmitTableLabel(NewTableLabel("jp@lb"));
  NewTableLabel("b@lb");
}

// The entries one computed jump of the 12-bit core reaches: three words each
// in the first 256 words of a code page.
constexpr int kRun12 = 85;

// The entries [from, to) of the table, in its row's form for the core.
void WriteEntries(const Table& t, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) WriteTableEntry(t.row->entry.On(Core()), {.L = t.labels[i]}, t.name);
}

// One run of a long 12-bit table: entry ZQ0 of labels [from, to).
void LongRun12(const Table& t, std::size_t from, std::size_t to) {
  const std::string tableLabel = "jp@lb" + std::to_string(State().Labelno.jumpTables + 1);
  PageBitsOf(tableLabel); // also clears the carry for the sum below
  EmitRlf("ZQ0", 0);
  EmitAddwf("ZQ0", 0);
  ResetRamBank();
  OpenComputedJumpUnit(tableLabel, {});
  AddToPcl(3 * static_cast<int>(to - from));
  ResetRamBank();
  EmitTableLabel(NewTableLabel("jp@lb"));
  WriteEntries(t, from, to);
  CloseTableUnit();
}

// BRANCHL, 12-bit core, beyond 85 labels. The table is cut into runs of 85,
// each behind a computed jump of its own in the first half of a code page;
// the index, copied to ZQ0, comes down by 85 for each run it passes. A
// constant index, or a BIT (which reaches the first two labels only), jumps
// to its label directly. The entries are written here, the exit label by the
// caller.
void BranchlLongMember12(Table& t, int n) {
  if (t.indexType == TC_CONST) {
    ResetRamBank();
    const std::uint32_t v = ParseConstantValue(t.index);
    EmitJump(v >= static_cast<std::uint32_t>(n) ? t.exit : t.labels[v]);
    return;
  }
  if (t.indexType == TC_BIT) {
    EmitBitTestJump(1, t.index, t.bit, t.labels[1]);
    EmitJump(t.labels[0]);
    return;
  }
  EnsureSystemVariable("ZQ0");
  const int bytes = t.indexType == TC_WORD ? 2 : t.indexType == TC_DWORD ? 4 : 1;
  ExitIfEntryPast(t.index, n, t.exit);
  ExitIfUpperBytes(t, 1, bytes);
  EmitMovfToW(t.index);
  EmitMovwf("ZQ0");
  const std::size_t runs = (t.labels.size() + kRun12 - 1) / kRun12;
  std::vector<std::string> starts;
  for (std::size_t r = 0; r + 1 < runs; ++r) {
    starts.push_back(NewTableLabel("b@lb"));
    EmitMovlw(std::to_string(kRun12));
    EmitSubwf("ZQ0", 0);
    JumpOnStatus(false, kCarry, starts.back());
    EmitMovlw(std::to_string(kRun12));
    EmitSubwf("ZQ0", 1);
  }
  // The last run follows the selection; the others are reached by its jumps.
  LongRun12(t, (runs - 1) * kRun12, t.labels.size());
  for (std::size_t r = 0; r + 1 < runs; ++r) {
    ResetRamBank();
    EmitLabel(starts[r]);
    LongRun12(t, r * kRun12, (r + 1) * kRun12);
  }
}

// BRANCHL on the 12-bit core: up to 85 labels behind one computed jump, more
// in runs, whose entries the member writes itself.
void Branchl12(Table& t, int n) {
  if (n <= kRun12) return BranchlMember12(t, n);
  BranchlLongMember12(t, n);
  t.entriesWritten = true;
}

// Each family's member per core, and whether a computed index is left in W
// for it (else in a BYTE temporary).
using Member = void (*)(Table&, int);
struct FamilyRow {
  ByCore<Member> member;
  ByCore<bool> intoW;
};
const FamilyRow kFamilies[] = {
    /* Branch  */ {{BranchMember, BranchMember, Member16}, {false, false, true}},
    /* Branchl */ {{Branchl12, BranchlMember14, Member16}, {false, true, true}},
    /* OnGosub */ {{nullptr, nullptr, Member16}, {false, true, true}},  // the 16-bit core's alone
};

// -------------------------------------------------------------- the parse

// The index at the cursor; false after an error. A computed index is a
// byte (in W where the core's member takes it there); a WORD array element
// is tested whole.
bool ReadIndex(Table& t) {
  TableOperand index{t.indexType, t.index, t.bit, t.inW};
  const bool read = ReadTableOperand({t.name, kFamilies[static_cast<int>(t.family)].intoW.On(Core()), true, false}, index);
  t.indexType = index.type;
  t.index = index.name;
  t.bit = index.bit;
  t.inW = index.inW;
  return read;
}

// The labels, bracketed or to the statement's end; false after an error.
bool ReadLabels(Table& t) {
  const bool read = ReadTableItems(*t.row, [&](const ListItem&) {
    ReadToken();
    const std::string label = State().Statement.wordBuffer;
    if (label.empty()) {
      ReportError(ERR_MISSING, "LABEL");
      return false;
    }
    if (FindLabel(true, label) != 1) return false;
    if (t.labels.size() == 255) {
      ReportError(ERR_TEXT, "Maximum of 255 LABELS exceeded");
      return false;
    }
    t.labels.push_back(label);
    return true;
  });
  return read && !CheckEndOfStatement();
}

void CompileTable(Table& t) {
  if (!ReadLabels(t)) return;
  const int n = static_cast<int>(t.labels.size());
  kFamilies[static_cast<int>(t.family)].member.On(Core())(t, n);
  if (!t.entriesWritten) {
    WriteEntries(t, 0, t.labels.size());
    CloseTableUnit();
  }
  EmitLabelLine(t.exit);
}

// BRANCH's Bra (the 16-bit core's entry) reaches 1K words either way; a Goto
// of the other cores' tables, only the table's page.
void RemindLongForm(const Table& t, const char* longForm) {
  if (t.family != Family::Branch) return;
  if (Core().Can(Capability::Branches))
    ReportReminder(ERR_TEXT, std::string(longForm) + " may be more suitable for 16-bit core devices, as " + t.name +
                                 " cannot access all CODE space");
  else if (State().Device.PIC_PAGES >= 2)
    ReportReminder(ERR_TEXT, std::string(longForm) + " may be more suitable for this size PICmicro, as " + t.name +
                                 " cannot cross PAGE boundaries");
}

// The start every form shares: the exit label, then the index.
bool StartTable(Table& t) {
  if (t.row) EnsureRowVariables(*t.row);
  EmitSourceLineLabel();
  t.exit = NewTableLabel("Je@lb");
  return ReadIndex(t);
}

void CompileBracketed(Family family, const char* name) {
  Table t;
  t.family = family;
  t.name = name;
  t.row = &ListRow(name);
  if (!StartTable(t) || !ExpectComma() || !ExpectOpenBracket()) return;
  CompileTable(t);
  RemindLongForm(t, "BRANCHL");
}

} // namespace

void CompileBranch() { CompileBracketed(Family::Branch, "BRANCH"); }
void CompileBranchl() { CompileBracketed(Family::Branchl, "BRANCHL"); }

void CompileOnGotoGosub() {
  StatementBuffer& sb = State().Statement;
  Table t;
  t.name = "ON GOTO or ON GOSUB";
  if (!StartTable(t)) return;
  ReadToken();
  const std::string form = sb.wordBuffer;
  if (form == "GOTO") {
    t.name = "ON GOTO";
  } else if (form == "GOTOL") {
    t.family = Family::Branchl;
    t.name = "ON GOTOL";
  } else if (form == "GOSUB") {
    if (RefusedOnRowCores("ON GOSUB")) return;
    t.family = Family::OnGosub;
    t.name = "ON GOSUB";
  } else {
    ReportError(ERR_MISSING, "GOTO, GOTOL, or GOSUB text");
    return;
  }
  t.row = &ListRow(t.name);
  CompileTable(t);
  RemindLongForm(t, "ON GOTOL");
}
