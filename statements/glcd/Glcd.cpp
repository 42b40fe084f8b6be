// The graphic LCD statements and the PIXEL and LCDREAD value functions.
// Coordinates are bytes: x 0-127 (columns), y 0-63 (rows), page 0-7; a point
// off the display is drawn nowhere.
#include "statements/glcd/GlcdStatements.h"
#include "statements/lists/ValueItems.h"

#include <initializer_list>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Routines.h"
#include "core/Operands.h"
#include "expressions/Expression.h"
#include "expressions/Interpreter.h"
#include "expressions/OperandLoader.h"

namespace {

constexpr ErrorCode kErrLcdPins = 85;  // "Not Enough Pins for an LCD on this Device"

// The checks every graphic statement makes first; false after the error.
bool GraphicLcdReady(const char* keyword) {
  const CompilerState& st = State();
  if (RefusedOnCore(keyword, kNot12)) return false;
  if (st.Declare.LCD_TYPE != 1) {
    ReportError(ERR_TEXT, "Graphic LCD not Declared");
    return false;
  }
  if (st.Device.portCount < 2) {
    ReportErrorCode(kErrLcdPins);
    return false;
  }
  EmitSourceLineLabel();
  return true;
}

// The drawing registers of plot@it and the driver under it.
void DeclarePlotRegisters() {
  EnsureSystemVariables({"GPR", "GEN", kLibraryFlags, "ZQ0", "ZQ0H", "ZQ3H", "ZQ4", "ZQ4H", "ZQ5", "ZQ5H", "ZQ7H",
                         "_GLCD_XPOS"});
}

bool Byte(const char* reg) { return LoadNextOperand(TC_BYTE, reg, 0); }
bool CommaByte(const char* reg) { return ExpectComma() && Byte(reg); }
bool CommaW() { return ExpectComma() && LoadNextOperand(TC_W, "", 0); }

enum class Axis { X, Y };

// What a coordinate operand is, read without consuming it.
struct CoordinateOperand {
  bool constant = false;
  std::uint32_t value = 0;  // a constant's, its sign applied
  bool wide = false;        // may hold more than 16 bits
  bool narrow = false;      // a BYTE or BIT: a byte holds it whole
};

CoordinateOperand PeekCoordinate() {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  const std::uint32_t start = sb.cursor;
  CoordinateOperand c;
  const char sign = SkipSign();
  if (CountExpressionOperands() > 1) {
    const ExpressionScan& scan = st.Expr.Scan;
    c.wide = scan.dwordOperand || scan.floatOperand;
    if (scan.integerFold) {
      c.constant = true;
      sb.cursor = start;
      c.value = EvaluateConstantExpression();
    }
  } else {
    ReadTokenWithDots();
    st.Resolved.type = TC_NOT_FOUND;
    ResolveOperand(false, sb.wordBuffer);
    const std::uint8_t type = st.Resolved.type;
    if (type == TC_CONST) {
      c.constant = true;
      const std::uint32_t v = ParseConstantValue(st.Resolved.text);
      c.value = sign == '-' ? 0u - v : sign == '~' ? ~v : v;
    }
    c.wide = type == TC_DWORD || type == TC_FLOAT || type == TC_FLOAT_CONST;
    c.narrow = type == TC_BYTE || type == TC_BIT || type == TC_BYTE_ARRAY;
  }
  sb.cursor = start;
  return c;
}

// A coordinate into the byte register (W when reg is null). A constant off
// the display is an error naming its range; any other value that a byte
// cannot hold becomes 255, which the drawing routines skip as off the
// display, rather than its low byte landing on it.
bool Coordinate(Axis axis, const char* reg) {
  const CoordinateOperand c = PeekCoordinate();
  const DeclareSettings& d = State().Declare;
  const std::uint32_t size = axis == Axis::X ? d.GLCD_X_SIZE : d.GLCD_Y_SIZE;
  if (c.constant && c.value >= size) {
    ReportError(ERR_TEXT, std::string(axis == Axis::X ? "x" : "y") + " coordinate " +
                              std::to_string(static_cast<std::int32_t>(c.value)) + " is off the display (0 to " +
                              std::to_string(size - 1) + ")");
    return false;
  }
  if (c.constant || c.narrow) return reg ? Byte(reg) : LoadNextOperand(TC_W, "", 0);
  const std::uint8_t type = c.wide ? TC_DWORD : TC_WORD;
  const std::string held = AllocTemporary(type);
  const bool loaded = LoadNextOperand(type, held, 0);
  if (loaded) {
    EmitMovfToW(held + "H");
    if (c.wide) {
      EmitIorwfToW(held + "HH");
      EmitIorwfToW(held + "HHH");
    }
    EmitMovlw("255");
    EmitBtfsc("STATUS", 2);
    EmitMovfToW(held);
    if (reg) EmitMovwf(reg);
  }
  ReleaseTemporary();
  return loaded;
}

bool CommaCoordinate(Axis axis, const char* reg) { return ExpectComma() && Coordinate(axis, reg); }
// The set (draw) or clear (erase) operand of the shapes into BPF bit 2.
bool Mode() { return LoadNextOperand(TC_BIT, kLibraryFlags, 2); }

void Finish(const char* routine) {
  CallRoutine(routine);
  CheckEndOfStatement();
}

// The result of PIXEL and LCDREAD, in W, into the caller's destination.
void StoreW(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  StoreReceived({}, kind, name, bit);  // any other kind: the value stays in W
}

// A value function: y into GEN, x (page and column) into W, the routine's
// answer in W stored; "(y, x)" or "y, x".
void ValueOf(const char* keyword, const char* routine, std::uint8_t kind, const std::string& name,
             std::uint8_t bit) {
  const std::uint8_t kept = State().Resolved.type;
  if (!GraphicLcdReady(keyword)) return;
  EnsureSystemVariables({kLibraryFlags, "GEN", "GPR", "ZQ0", "ZQ0H", "ZQ3H", "ZQ4", "ZQ5", "ZQ5H", "ZQ7", "ZQ7H",
                         "_GLCD_XPOS"});
  const bool paren = SkipOpenParen();
  // PIXEL reads a point, LCDREAD a page and a column.
  const bool point = std::string(keyword) == "PIXEL";
  const bool loaded = point ? Coordinate(Axis::Y, "GEN") && CommaCoordinate(Axis::X, nullptr) : Byte("GEN") && CommaW();
  State().Resolved.type = kept;
  if (!loaded) return;
  if (paren && !SkipCloseParen()) {
    ReportErrorCode(ERR_CLOSE_PAREN_MISSING);
    return;
  }
  CallRoutine(routine);
  SkipBlanksPeekChar();
  StoreW(kind, name, bit);
}

} // namespace

void CompilePlotUnplot(int plot) {
  if (!GraphicLcdReady(plot ? "PLOT" : "UNPLOT")) return;
  DeclarePlotRegisters();
  if (!Coordinate(Axis::Y, "GEN") || !CommaCoordinate(Axis::X, nullptr)) return;
  // UNPLOT enters the plot routine's block at its second label.
  RequestRoutine("lcd@plot");
  EmitCall(plot ? "lcd@plot" : "lcd@unplot");
  CheckEndOfStatement();
}

void CompileBox() {
  if (!GraphicLcdReady("BOX")) return;
  DeclarePlotRegisters();
  EnsureSystemVariables({"GENH", "GEN2", "GEN2H", "ZQ2", "ZQ2H"});
  if (!Mode() || !CommaByte("GEN2") || !CommaByte("GEN2H") || !CommaW()) return;
  Finish("b@ox");
}

void CompileCircle() {
  if (!GraphicLcdReady("CIRCLE")) return;
  DeclarePlotRegisters();
  EnsureSystemVariables({"GEN2", "GEN2H", "ZQ1", "ZQ1H", "ZQ2", "ZQ2H", "ZQ3", "ZQ6", "ZQ6H"});
  if (!Mode() || !CommaByte("GEN2") || !CommaByte("GEN2H") || !CommaW()) return;
  Finish("cir@cle");
}

namespace {
void DeclareLineRegisters() {
  DeclarePlotRegisters();
  EnsureSystemVariables({"GENH", "GEN2", "GEN2H", "GEN3", "GEN3H", "GEN4", "GEN4H", "ZQ1", "ZQ1H", "ZQ2", "ZQ2H", "ZQ3",
                         "ZQ6", "ZQ6H", "ZQ7"});
  if (!IsCore16()) EnsureSystemVariables({"ZQ8", "ZQ8H"});
}
} // namespace

void CompileLine() {
  if (!GraphicLcdReady("LINE")) return;
  DeclareLineRegisters();
  if (!Mode() || !CommaCoordinate(Axis::X, "GEN2") || !CommaCoordinate(Axis::Y, "GEN2H") ||
      !CommaCoordinate(Axis::X, "GENH") || !CommaCoordinate(Axis::Y, nullptr))
    return;
  Finish("l@ne");
}

void CompileLineto() {
  if (!GraphicLcdReady("LINETO")) return;
  DeclareLineRegisters();
  RequestRoutine("l@ne_exit");
  if (!Mode() || !CommaCoordinate(Axis::X, "GENH") || !CommaCoordinate(Axis::Y, nullptr)) return;
  Finish("l@ne");
}

void CompileLcdwrite() {
  if (!GraphicLcdReady("LCDWRITE")) return;
  EnsureSystemVariables({kLibraryFlags, "GEN", "GENH", "GPR", "ZQ0", "ZQ0H", "ZQ3H", "ZQ4", "ZQ5", "ZQ5H", "ZQ7", "ZQ7H",
                         "_GLCD_XPOS"});
  if (!Byte("GEN") || !CommaByte("GENH") || !ExpectComma() || !ExpectOpenBracket()) return;
  BracketList([] {
    if (!LoadNextOperand(TC_W, "", 0)) return false;
    CallRoutine("glcd@p");
    return true;
  });
}

void CompileGlcdCls() {
  if (!GraphicLcdReady("CLS")) return;
  // The clear sets a print routine of the program's own back to row 0.
  if (!State().Declare.GLCD_EXTERNAL_PRINT.empty()) EnsureSystemVariables({"_GLCD_YPOS"});
  EnsureSystemVariables({kLibraryFlags, kPrintDeviceCode, "ZQ0", "ZQ0H", "ZQ5H", "ZQ6", "ZQ6H", "ZQ7H", "_GLCD_XPOS"});
  Finish("glcd@cls");
}

void CompilePixel(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  ValueOf("PIXEL", "p@xl", kind, name, bit);
}

void CompileLcdread(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  ValueOf("LCDREAD", "glcd@g", kind, name, bit);
}
