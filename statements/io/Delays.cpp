// DELAYUS, DELAYMS, NAP and SLEEP.
//
// A short constant DELAYUS is written inline, counted in instruction cycles
// for the declared crystal; every other delay hands its count to a library
// routine, a byte in W or a 16-bit count in a high-byte register and W.
#include <cstdint>
#include <string>
#include <string_view>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Routines.h"
#include "expressions/Expression.h"
#include "expressions/OperandLoader.h"
#include "statements/io/IoOperands.h"
#include "statements/io/IoStatements.h"

namespace {

// ------------------------------------------------------------ inline delays

// The blocks of an inline delay: N one cycle, P2/P4/P6 two, four and six, Lk
// the counted loop of 3k + 1 cycles.
void EmitDelay2Cycles() { IsCore16() ? EmitBra("$ + 2") : EmitGoto("$ + 1"); }
void EmitDelay4Cycles() {
  EmitDelay2Cycles();
  EmitDelay2Cycles();
}
void EmitDelay6Cycles() {
  EmitDelay4Cycles();
  EmitDelay2Cycles();
}

void EmitCountedDelayLoop(int k) {
  EnsureSystemVariable("ZQ0");
  const std::string count = std::to_string(k);
  if (IsCore16()) {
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

// The sequences of 1 us, 2 us ... per crystal, blocks left to right. 3 and 4
// MHz run on from 7 us with the loop rule (SequenceFor). At 20 MHz 2 us is
// L3 (10 cycles): the 7 cycles of L2 would end 0.6 us early.
struct ShortDelayRow {
  int xtal;
  int limit; // counts from this one up go to the library
  const char* sequences[11];
};

constexpr ShortDelayRow kShortDelays[] = {
    {3, 24, {"N", "P2", "N P2", "P4", "P4 N", "P6"}},
    {4, 24, {"N", "P2", "N P2", "P4", "P4 N", "P6"}},
    {8, 12, {"P2", "P4", "P6", "L2 N", "L3", "L3 N N", "L4 N", "L5", "L5 N N", "L6 N", "L7"}},
    {10, 8, {"P2", "P4 N", "L2", "L3", "L3 N N", "L4 N N", "L5 N"}},
    {12, 7, {"P2 N N N", "P4 P2 N N", "L2 N N N", "L3 N N N", "L4 N N N", "L5 N N N"}},
    {14, 7, {"P2 N N N", "L2 N N", "L3 N N", "L4 N N N", "L5 N N N", "L6 N N N"}},
    {16, 5, {"P4", "L2 N", "L3 N N", "L5"}},
    {20, 3, {"P4 N", "L3"}},
    {24, 2, {"P6"}},
};

const ShortDelayRow* ShortDelaysFor(int xtal) {
  for (const ShortDelayRow& row : kShortDelays)
    if (row.xtal == xtal) return &row;
  return nullptr; // 25 MHz and above: always the library
}

std::string SequenceFor(const ShortDelayRow& row, int n) {
  if (n <= 6 || row.xtal > 4) return row.sequences[n - 1];
  std::string blocks = "L" + std::to_string((n - 1) / 3);
  for (int i = 0; i < (n - 1) % 3; ++i) blocks += " N";
  return blocks;
}

void EmitBlocks(std::string_view blocks) {
  while (!blocks.empty()) {
    const std::size_t end = blocks.find(' ');
    const std::string_view block = blocks.substr(0, end);
    blocks = end == std::string_view::npos ? std::string_view() : blocks.substr(end + 1);
    if (block == "N") EmitNop();
    else if (block == "P2") EmitDelay2Cycles();
    else if (block == "P4") EmitDelay4Cycles();
    else if (block == "P6") EmitDelay6Cycles();
    else EmitCountedDelayLoop(std::stoi(std::string(block.substr(1))));
  }
}

// n microseconds inline; false when n is beyond the crystal's inline limit.
bool EmitShortDelay(std::uint32_t n) {
  const ShortDelayRow* row = ShortDelaysFor(State().Declare.XTAL);
  if (!row || n >= static_cast<std::uint32_t>(row->limit)) return false;
  if (n == 0)
    EmitLine("; Blank ");
  else
    EmitBlocks(SequenceFor(*row, static_cast<int>(n)));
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
};

constexpr TimedRoutine kDelayUs{"dl@us", "dlus@w", "ZQ0", "ZQ0H", "dl@us"};
constexpr TimedRoutine kDelayMs{"dl@ms", "dly@w", "ZQ1", "ZQ1H", "dl@ms"};
constexpr TimedRoutine kSleep{"dl@s", "dl@sw", "ZQ3", "ZQ3H", "dl@s"};

void DeclareDelayRegisters() {
  for (const char* name : {"ZQ0", "ZQ0H", "ZQ1", "ZQ1H"}) EnsureSystemVariable(name);
}

// A watchdog wake-up from sleep restarts a 12-bit device, and the library's
// start-up code turns it back into a return from the sleep routine only when
// the routine marked (in BPF) that the device went to sleep there.
void DeclareSleepMark() {
  if (IsCore12()) EnsureSystemVariable("BPF");
}

void DeclareSleepRegisters() {
  if (!IsCore12()) EnsureSystemVariable("ZQ6H");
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
  const auto token = ReadIoOperand();
  if (!token) return false;
  const ResolvedOperand o = st.Resolved;
  switch (o.type) {
  case TC_CONST:
  case TC_FLOAT_CONST: {
    const std::uint32_t value = o.type == TC_CONST ? ParseConstantValue(o.text)
                                                   : static_cast<std::uint32_t>(ConvertFloatConstant(o.text));
    if (inlineShort && value <= 255 && EmitShortDelay(value)) return true;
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
      if (!ReadIoOperand() || st.Resolved.type == TC_NOT_FOUND) return;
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
