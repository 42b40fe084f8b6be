// DELAYUS, DELAYMS, NAP and SLEEP.
//
// A constant DELAYUS shorter than the library routine can time is written
// inline, counted in instruction cycles for the declared crystal; every other delay hands its count to a library
// routine, a byte in W or a 16-bit count in a high-byte register and W.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/SerialTiming.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Routines.h"
#include "expressions/Expression.h"
#include "expressions/OperandLoader.h"
#include "library/LibraryDelays.h"
#include "library/LibraryWriter.h"
#include "statements/io/IoOperands.h"
#include "statements/io/IoStatements.h"

namespace {

// ------------------------------------------------------------ inline delays

// The blocks of an inline delay: N one cycle, P2/P4/P6 two, four and six, Lk
// the counted loop of 3k + 1 cycles.
//
// On a 12- or 14-bit device of more than one code page a jump takes its page
// from the page bits, which a call into another page or a run across a page
// boundary leaves pointing elsewhere: there the two-cycle block is two Nops,
// and a loop is preceded by the selection of its own page, whose cycles the
// delay counts.
void EmitDelay2Cycles() {
  if (Core().Can(Capability::Branches)) {
    EmitBra("$ + 2");
  } else if (PageBitsToSelect() > 0) {
    EmitNop();
    EmitNop();
  } else {
    EmitGoto("$ + 1");
  }
}

// Sets each page bit to the page of the instruction that sets it.
void SelectOwnPage() {
  const CoreRecord& core = Core();
  const std::string reg(core.pageRegister);
  for (int i = 0; i < PageBitsToSelect(); ++i) {
    const std::string bit = std::to_string(core.pageBit + i);
    EmitLine("	if (($ >> " + std::to_string(core.pageAddressBit + i) + ") & 1)");
    EmitLine("	Bsf " + reg + "," + bit);
    EmitLine("	else");
    EmitLine("	Bcf " + reg + "," + bit);
    EmitLine("	endif");
  }
}
void EmitDelay4Cycles() {
  EmitDelay2Cycles();
  EmitDelay2Cycles();
}
void EmitDelay6Cycles() {
  EmitDelay4Cycles();
  EmitDelay2Cycles();
}

// A loop counts in W where W is a register Decfsz takes, else in ZQ0.
bool CountsInW() { return Core().Can(Capability::WregFile); }

void EmitCountedDelayLoop(int k) {
  EnsureSystemVariable("ZQ0");
  const std::string count = std::to_string(k);
  if (CountsInW()) {
    LoadConstantToW(count);
    EmitDecfszToF("WREG");
    EmitBra("$ - 2");
    EmitNop();
  } else {
    LoadConstantToByte(count, "ZQ0");
    EmitDecfszToF("ZQ0");
    EmitGoto("$ - 1");
  }
}

// The cycles a constant count lasts at the crystal, a half rounded down.
std::uint64_t CyclesFor(std::uint32_t microseconds, int xtal) {
  const std::uint64_t quarterHz = CrystalHz(xtal) / 4;  // cycles a second
  return (microseconds * quarterHz * 2 + 999999) / 2000000;
}

// Where the library routine is less exact than a cycle or 1 % (its
// loading and call included; measured in the simulator on every core): the
// counts below `below`, and those from 256 below `carryEnd`, where its first
// pass over the high byte costs a few cycles too many. Such a constant is
// written inline, exact to the cycle. A crystal without a row has no
// routine form on the core; one with an empty core set never inlines.
struct InlineLimitRow {
  int xtal;
  CoreSet cores;
  std::uint32_t below, carryEnd;
};

constexpr InlineLimitRow kInlineLimits[] = {
    {3, k14 | k16, 600, 0},         {4, k14 | k16, 24, 300},  {4, k12, 25, 540},  {8, k14 | k16, 12, 0},
    {8, k12, 12, 300},              {10, k14, 8, 280},        {10, k16, 8, 280},    {10, k12, 8, 300},
    {12, k14, 7, 280},              {12, k16, 7, 0},          {12, k12, 70, 300}, {14, k14 | k16, 1100, 0},
    {16, k12 | k14 | k16, 5, 0},    {20, k14 | k16, 3, 0},    {20, k12, 50, 0},   {24, k14 | k16, 3, 0},
    {25, k14, 60, 0},               {25, k16, 40, 0},         {32, k14 | k16, 2, 0}, {33, k14, 20, 0},
    {33, k16, 15, 0},               {40, k14 | k16, 2, 0},    {64, k14 | k16, 2, 0},
};

bool WrittenInline(std::uint32_t n, int xtal) {
  for (const InlineLimitRow& row : kInlineLimits)
    if (row.xtal == xtal && Core().In(row.cores)) return n < row.below || (n >= 256 && n < row.carryEnd);
  return n == 0;
}

// Two counted loops, one inside the other: the outer count `outer` (2 to
// 255) times an inner loop of 255, 769 cycles a pass on the 12- and 14-bit
// cores (the inner count in ZQ0, the outer in ZQ0H) and 768 on the 16-bit
// core (the inner count in W, the outer in ZQ0), and one cycle more.
std::uint64_t NestedLoopPass() { return CountsInW() ? 3 * 255 + 3 : 3 * 255 + 4; }

void EmitNestedDelayLoop(int outer) {
  EnsureSystemVariable("ZQ0");
  EnsureSystemVariable("ZQ0H");
  if (CountsInW()) {
    LoadConstantToByte(std::to_string(outer), "ZQ0");
    LoadConstantToW("255");
    EmitDecfszToF("WREG");
    EmitBra("$ - 2");
    EmitDecfszToF("ZQ0");
    EmitBra("$ - 8");
  } else {
    LoadConstantToByte(std::to_string(outer), "ZQ0H");
    LoadConstantToByte("255", "ZQ0");
    EmitDecfszToF("ZQ0");
    EmitGoto("$ - 1");
    EmitDecfszToF("ZQ0H");
    EmitGoto("$ - 5");
  }
}

// Exactly `cycles` cycles from the blocks: one cycle, two, four, six, the
// counted loop (3k + 1, k up to 255) with one or two single cycles after it,
// and for the longest the nested loops first.
void EmitCycles(std::uint64_t cycles) {
  constexpr std::uint64_t kLongestLoop = 3 * 255 + 1;
  const int pageBits = PageBitsToSelect();
  if (pageBits > 0 && cycles > 6) {
    SelectOwnPage();
    cycles -= static_cast<std::uint64_t>(pageBits);
  }
  if (cycles > 2 * kLongestLoop + 2) {
    const std::uint64_t outer = std::min<std::uint64_t>((cycles - 1) / NestedLoopPass(), 255);
    EmitNestedDelayLoop(static_cast<int>(outer));
    cycles -= outer * NestedLoopPass() + 1;
  }
  while (cycles > kLongestLoop + 2) {
    EmitCountedDelayLoop(255);
    cycles -= kLongestLoop;
  }
  switch (cycles) {
  case 0: return;
  case 1: EmitNop(); return;
  case 2: EmitDelay2Cycles(); return;
  case 3:
    EmitNop();
    EmitDelay2Cycles();
    return;
  case 4: EmitDelay4Cycles(); return;
  case 5:
    EmitDelay4Cycles();
    EmitNop();
    return;
  case 6: EmitDelay6Cycles(); return;
  default: break;
  }
  EmitCountedDelayLoop(static_cast<int>((cycles - 1) / 3));
  for (std::uint64_t i = 0; i < (cycles - 1) % 3; ++i) EmitNop();
}

// n microseconds inline; false when a call of the routine is as exact.
bool EmitShortDelay(std::uint32_t n) {
  const int xtal = State().Declare.XTAL;
  if (n != 0 && !WrittenInline(n, xtal)) return false;
  if (n == 0)
    EmitLine("; Blank ");
  else
    EmitCycles(CyclesFor(n, xtal));
  return true;
}

// ------------------------------------------------------------ library forms

// A routine pair that takes a count: a byte in W, or 16 bits in the high-byte
// register and W.
struct TimedRoutine {
  const char* byteRoutine;
  const char* wordRoutine;
  const char* low;  // the WORD an expression is compiled into
  const char* high; // its high byte
  std::string_view flag;
  // The routine adds DelayUsRoundUp's microseconds to every count, so that a
  // count in a variable is never cut short: a constant takes them off, and
  // lasts its own time.
  bool roundsUp = false;
};

constexpr TimedRoutine kDelayUs{"dl@us", "dlus@w", "ZQ0", "ZQ0H", "dl@us", true};
constexpr TimedRoutine kDelayMs{"dl@ms", "dly@w", "ZQ1", "ZQ1H", "dl@ms"};
constexpr TimedRoutine kSleep{"dl@s", "dl@sw", "ZQ3", "ZQ3H", "dl@s"};

void DeclareDelayRegisters() {
  for (const char* name : {"ZQ0", "ZQ0H", "ZQ1", "ZQ1H"}) EnsureSystemVariable(name);
}

// A watchdog wake-up from sleep restarts a 12-bit device, and the library's
// start-up code turns it back into a return from the sleep routine only when
// the routine marked (in BPF) that the device went to sleep there.
void DeclareSleepMark() {
  if (IsCore12()) EnsureSystemVariable(kLibraryFlags);
}

void DeclareSleepRegisters() {
  constexpr ByCore<bool> kCountsInZq6H{false, true, true};  // the 14- and 16-bit routines
  if (kCountsInZq6H.On(Core())) EnsureSystemVariable("ZQ6H");
  for (const char* name : {"ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ2", "ZQ2H", "ZQ3", "ZQ3H"}) EnsureSystemVariable(name);
  DeclareSleepMark();
}

void CallByte(const TimedRoutine& r) {
  State().Requests.Request(r.flag);
  EmitCall(r.byteRoutine);
}

void CallWord(const TimedRoutine& r) {
  State().Requests.Request(r.flag);
  EmitCall(r.wordRoutine);
}

// A constant count, cut to 16 bits as the routines count: a byte through W,
// anything larger through the high-byte register.
void CallWithConstant(const TimedRoutine& r, std::uint32_t value) {
  value &= 0xFFFF;
  if (r.roundsUp) value -= std::min(value, static_cast<std::uint32_t>(DelayUsRoundUp(State().Declare.XTAL)));
  if (value > 255) {
    LoadConstantToW(std::to_string(value >> 8));
    MoveWToByte(r.high);
    LoadConstantToW(std::to_string(value & 255));
    CallWord(r);
  } else {
    LoadConstantToW(std::to_string(value));
    CallByte(r);
  }
}

// A 16-bit value computed into a WORD temporary, then handed over: the
// temporary keeps the routine's own registers out of the computation.
void CallWithLoadedWord(const TimedRoutine& r, std::uint32_t cursor) {
  CompilerState& st = State();
  st.Statement.cursor = cursor;
  const std::string temp = AllocTemporary(TC_WORD);
  const bool loaded = LoadNextOperand(TC_WORD, temp, 0);
  ReleaseTemporary();
  if (!loaded) return;
  MoveByteToByte(temp + "H", r.high);
  MoveByteToW(temp);
  CallWord(r);
}

// The count operand of DELAYUS (library forms), DELAYMS and SLEEP; false
// after an error. The caller has declared the registers.
bool CompileTimedOperand(const TimedRoutine& r, bool inlineShort) {
  CompilerState& st = State();
  if (CountExpressionOperands() > 1) {
    st.Requests.Request(r.flag);
    CompileExpression(TC_WORD, r.low, 0);
    MoveByteToW(r.low);
    CallWord(r);
    return true;
  }
  const std::uint32_t cursor = st.Statement.cursor;
  const auto token = ReadResolvedOperand();
  if (!token) return false;
  const ResolvedOperand o = st.Resolved;
  switch (o.type) {
  case TC_CONST:
  case TC_FLOAT_CONST: {
    const std::uint32_t value = o.type == TC_CONST ? ParseConstantValue(o.text)
                                                   : static_cast<std::uint32_t>(ConvertFloatConstant(o.text));
    if (inlineShort && EmitShortDelay(value & 0xFFFF)) return true;
    if (inlineShort) DeclareDelayRegisters();
    CallWithConstant(r, value);
    return true;
  }
  case TC_QUOTED: ReportErrorCode(ERR_QUOTED_NOT_HERE); return false;
  case TC_NOT_FOUND: return false;
  default: break;
  }
  if (inlineShort) DeclareDelayRegisters();
  switch (o.type) {
  case TC_BYTE:
    MoveByteToW(o.text);
    CallByte(r);
    break;
  case TC_BIT:
    MoveBitToW(o.text, static_cast<int>(o.size));
    CallByte(r);
    break;
  case TC_BYTE_ARRAY:
    st.Statement.cursor = cursor;
    if (!LoadNextOperand(TC_W, "", 0)) return false;
    CallByte(r);
    break;
  case TC_WORD:
  case TC_DWORD: // the low 16 bits
    MoveByteToByte(o.text + "H", r.high);
    MoveByteToW(o.text);
    CallWord(r);
    break;
  case TC_WORD_ARRAY:
  case TC_FLOAT: CallWithLoadedWord(r, cursor); break;
  default: break; // labels and signed constants count nothing
  }
  return true;
}

// Nothing left of the statement (the scanner gives a blank at the line's end).
bool AtStatementEnd() {
  const char c = SkipBlanksPeekChar();
  return c == '\0' || c == ' ' || c == ':' || c == ';' || c == '\'';
}

} // namespace

void CompileDelayus() {
  EmitSourceLineLabel();
  if (RefuseMacroOperand()) return;
  if (CountExpressionOperands() > 1) DeclareDelayRegisters();
  if (CompileTimedOperand(kDelayUs, true)) CheckEndOfStatement();
}

bool CompileMicrosecondLibraryDelay() { return CompileTimedOperand(kDelayUs, false); }

void CompileDelayms() {
  EmitSourceLineLabel();
  DeclareDelayRegisters();
  RequestRoutine("dl@ms");
  if (RefuseMacroOperand()) return;
  if (CompileTimedOperand(kDelayMs, false)) CheckEndOfStatement();
}

void CompileNap() {
  CompilerState& st = State();
  EmitSourceLineLabel();
  RequestRoutine("sn@ze");
  DeclareSleepMark();
  if (RefuseMacroOperand()) return;
  static constexpr std::string_view kPeriods[] = {"18MS", "36MS", "72MS", "144MS", "288MS", "1S", "2S"};
  PeekToken();
  const std::string word = st.Statement.wordBuffer;
  bool loaded = false;
  for (int i = 0; i < 7 && !loaded; ++i) {
    if (word != kPeriods[i]) continue;
    ReadToken();
    LoadConstantToW(std::to_string(i));
    loaded = true;
  }
  if (!loaded) {
    if (CountExpressionOperands() <= 1) {
      const std::uint32_t cursor = st.Statement.cursor;
      if (!ReadResolvedOperand() || st.Resolved.type == TC_NOT_FOUND) return;
      if (st.Resolved.type == TC_QUOTED) {
        ReportErrorCode(ERR_QUOTED_NOT_HERE);
        return;
      }
      st.Statement.cursor = cursor;
    }
    // The period is a byte: whatever the operand, its low byte goes in W.
    if (!LoadNextOperand(TC_W, "", 0)) return;
  }
  EmitCall("sn@ze");
  // The 16-bit watchdog's period is a configuration fuse: sn@ze sleeps for
  // it, whatever the statement asks.
  if (IsCore16())
    ReportWarning(ERR_TEXT, "NAP cannot choose its period on a 16-bit core device: it sleeps for the watchdog "
                            "period the configuration fuses set");
  CheckEndOfStatement();
}

void CompileSleep() {
  CompilerState& st = State();
  EmitSourceLineLabel();
  if (RefuseMacroOperand()) return;
  if (AtStatementEnd()) {
    if (IsCore12()) {
      // The wake-up is a reset: the start-up code can return to the program
      // only through a call, so the 12-bit core sleeps in the library.
      DeclareSleepMark();
      RequestRoutine("e@sleep");
      EmitCall("e@sleep");
    } else {
      EmitRaw("Sleep");
    }
    return;
  }
  RequestRoutine("dl@s");
  DeclareSleepRegisters();
  if (!st.Declare.WATCHDOG)
    ReportReminder(ERR_TEXT, "The WATCHDOG fuse is disabled, so the PICmicro will never wake up on its own");
  if (CompileTimedOperand(kSleep, false)) CheckEndOfStatement();
}
