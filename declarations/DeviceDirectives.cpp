/*
 * Handles the directives that pick the target device, build its fuse line, emit an origin and
 * request oscillator calibration. Each handler reads its operands from the shared statement buffer
 * and leaves its result in the compiler state, except the origin, which is emitted at once. DEVICE
 * and CONFIG each set a flag on first use that makes a later one an error. CONFIG and SET_OSCCAL
 * also depend on the core or device data already held in the state.
 */
#include "declarations/DeviceDirectives.h"

#include "state/CompilerState.h"
#include "core/DeviceNames.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Scanner.h"
#include "core/Operands.h"
#include "core/Symbols.h"
#include "expressions/Interpreter.h"

namespace {

// A numeric literal in one of the forms ParseConstantValue reads.
bool IsNumericLiteral(const std::string& item) {
  if (item.empty()) return false;
  auto allOf = [&](std::size_t from, const char* digits) {
    // The from < size test refuses a bare prefix: "0X" or "$" has no digits after it and is not a
    // literal.
    return from < item.size() && item.find_first_not_of(digits, from) == std::string::npos;
  };
  if (item.rfind("0X", 0) == 0) return allOf(2, "0123456789ABCDEF");
  if (item.rfind("0B", 0) == 0) return allOf(2, "01");
  if (item[0] == '$') return allOf(1, "0123456789ABCDEF");
  if (item[0] == '%') return allOf(1, "01");
  return allOf(0, "0123456789");
}

}  // namespace

void CompileDevice() {
  auto& s = State();
  // A second DEVICE would silently retarget the program; the first holds.
  if (s.Directives.DeviceGiven) {
    ReportError(ERR_TEXT, "DEVICE directive already used in program. Only one iteration allowed");
    return;
  }
  // Set before the name is read, so this statement counts as the one DEVICE whatever name follows.
  s.Directives.DeviceGiven = true;
  s.DeviceChosen = true;
  s.DevicePlace = "\tat Line [" + std::to_string(s.CurrentLineNumber + 1) + "]\tIn file [" + s.CurrentFileName + "]";
  if (SkipBlanksPeekChar() == '=') ++s.Statement.cursor;
  ReadToken();
  s.DeviceName = s.Statement.wordBuffer == "16X76" ? "16F76" : DeviceMeant(s.Statement.wordBuffer);
}

void CompileConfig() {
  auto& s = State();
  auto& b = s.Statement;
  auto& c = s.Directives;
  EmitSourceLineLabel();
  if (IsCore16()) {
    ReportError(ERR_TEXT, "CONFIG command not supported with 16-bit core devices");
    return;
  }
  if (c.ConfigGiven) {
    ReportError(ERR_TEXT, "CONFIG directive already used in program. Only one iteration allowed");
    return;
  }
  c.ConfigGiven = true;
  // Each fuse is appended with a trailing "&". The list WDT_OFF, 5 grows to "WDT_OFF&5&", and the
  // last "&" becomes a space after the loop.
  c.ConfigLine = "\t__CONFIG ";
  if (SkipBlanksPeekChar() == '=') ++b.cursor;
  b.itemCount = 0;
  while (true) {
    ReadToken();
    const std::string item = b.wordBuffer;
    if (item == "WDT_OFF") s.Declare.WATCHDOG = 0;
    if (IsNumericLiteral(item)) {
      c.ConfigLine += std::to_string(static_cast<std::uint32_t>(ParseConstantValue(item)));
    } else {
      // The lookup gets its own copy, so the text added to the line is the item exactly as read.
      std::string name = item;
      // A named fuse must be a known symbol that is not an integer constant; numbers have to be
      // written as literals.
      if (item.empty() || !FindVariable(0, name) || s.Resolved.type == TC_CONST) {
        ReportError(ERR_TEXT, "Invalid Fuse setting [ " + item + " ]");
        return;
      }
      c.ConfigLine += item;
    }
    c.ConfigLine += "&";
    // A comma at the line's end asks for another fuse (reported invalid).
    const char next = SkipBlanksPeekChar();
    const bool ends = IsStatementEnd(next) || !b.InsideLine();
    if (!ExpectCommaOrEnd() || ends) break;
  }
  CheckEndOfStatement();
  // Every pass that reaches this point has appended an "&", so the last character is always that
  // separator.
  c.ConfigLine.back() = ' ';
  ReportReminder(ERR_TEXT, "Ensure that all fuses are placed in the CONFIG list, as PICmicros have differing default settings");
}

void CompileOrg() {
  const std::uint32_t value = EvaluateConstantExpression();
  StatementBuffer& sb = State().Statement;
  if (sb.cursor > 0) --sb.cursor;  // the evaluator reads one character ahead
  EmitLine("\tOrg " + std::to_string(value));
}

void CompileSetOsccal() {
  auto& s = State();
  auto& c = s.Directives;
  const auto& d = s.Device;
  if (d.osccal == 0) {
    ReportError(ERR_TEXT, "No on-board oscillator on this device");
    return;
  }
  // Set before any operand is read, so on a 12-bit core SET_OSCCAL without a value still requests
  // calibration, with OsccalValueGiven untouched.
  c.NeedOsccal = true;
  if (IsCore12()) {
    PeekToken();
    if (s.Statement.wordBuffer.empty()) return;
    ReadTokenWithDots();
    std::string name = s.Statement.wordBuffer;
    ResolveOperand(0, name);
    if (s.Resolved.type != TC_CONST) {
      ReportError(ERR_TEXT, "Integer Constant only for OSCCAL value");
      return;
    }
    c.OsccalValue = static_cast<std::uint32_t>(ParseConstantValue(s.Resolved.text));
    c.OsccalValueGiven = true;
    // At most one of the three flags is true: 1024 words sets only NeedOsccalAt1024, and 4096 sets
    // only NeedOsccalAt2048.
    c.NeedOsccalAt512 = d.codeSpace == 512;
    c.NeedOsccalAt1024 = d.codeSpace == 1024;
    c.NeedOsccalAt2048 = d.codeSpace >= 2048;
    return;
  }
  // Here smaller devices share the 1024 case, so a code space of 512 sets NeedOsccalAt1024 and not
  // NeedOsccalAt512.
  c.NeedOsccalAt1024 = d.codeSpace <= 1024;
  c.NeedOsccalAt2048 = d.codeSpace >= 2048;
}
