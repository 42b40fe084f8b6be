// PRINT and CURSOR on a graphic LCD. Characters are drawn by the library's
// print routine from the program's font table FONT (INTERNAL_FONT 1) or from
// a serial EEPROM on the I2C bus (six column bytes a character, 128
// characters a font, one font after another) at the text position: a page
// (0-7) and a pixel column, which AT and CURSOR set from a character column
// (6 pixels each). With GLCD_EXTERNAL_PRINT the program's own include
// supplies the print routine, and AT and CURSOR keep the character column
// and page for it.
//
// PRINT's items: quoted text and values (one character each), AT page,
// column, CLS, the numbers as text (DEC, HEX, BIN, their signed and
// I-prefixed forms, '@'/'#'), STR, REP, CSTR and ESTR (through ch@snd with
// the device code 128 in BPFH), and the modifiers of the graphic display:
// INVERSE v, XOR v, OR v (bits 0, 1, 2 of _GLCD_FLAG, so each character's
// columns are inverted, or merged with the picture beneath by XOR or OR) and
// FONT n.
#include "statements/glcd/GlcdStatements.h"

#include <initializer_list>
#include <string>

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
#include "expressions/OperandLoader.h"
#include "statements/lists/ListStatement.h"
#include "statements/lists/ListStatementRows.h"
#include "statements/lists/OutputItems.h"

namespace {

constexpr ErrorCode kErrLcdPins = 85;  // "Not Enough Pins for an LCD on this Device"

bool ExternalPrint() { return !State().Declare.GLCD_EXTERNAL_PRINT.empty(); }

// What the program's own print routine (GLCD_EXTERNAL_PRINT) may use: the
// text position and font, and the working bytes of a proportional font.
void DeclareExternalPrintVariables() {
  if (State().Declare.INTERNAL_FONT == 0)
    EnsureSystemVariables({"_GLCD_FONT", "_PFONT_CHR#ADDRS", "_PFONT_CHR#ADDRSH"});
  EnsureSystemVariables({"GEN", "GENH", "ZQ7", "_GLCD_FLAG", "_GLCD_YPOS", "_PFONT_TBL#ADDRS", "_PFONT_TBL#ADDRSH",
                         "_GLCD_YPOS#TEMP", "_PFONT#HT", "_PSHIFT#LEFT", "_OVERWRITE#MASK", "_OVERWRITE#MASKH",
                         "_OVERWRITE#MASKHH", "_OVERWRITE#MASKHHH", "_PCHAR#DATA", "_PCHAR#DATAH", "_PCHAR#DATAHH",
                         "_PCHAR#DATAHHH", "_PPRINT#DATA"});
  if (IsCore14()) EnsureSystemVariables({"_PPRINT#TEMP2", "_PPRINT#TEMP3"});
}

// What a graphic PRINT needs before its items; false after the error.
bool PrintReady() {
  CompilerState& st = State();
  if (st.Device.portCount < 2) {
    ReportErrorCode(kErrLcdPins);
    return false;
  }
  if (ExternalPrint()) return true;
  // A font in a serial EEPROM is read over the I2C bus.
  if (st.Declare.INTERNAL_FONT == 0) {
    EnsureSystemVariables({kLibraryFlags, "GPR", "ZQ1", "ZQ1H", "ZQ3", "ZQ4"});
    return true;
  }
  // The 14-bit core reads the font through the program memory registers.
  if (IsCore14() && st.Device.FLASH_CAPABLE == 0) {
    ReportError(ERR_DEVICE_NOT_COMPATIBLE, "a graphic LCD's font table");
    return false;
  }
  if (st.CompilePass != 1 && FindLabel(false, "FONT") != 1) {
    ReportError(ERR_TEXT, "Graphic LCD's internal font table not defined with the name 'FONT' ");
    return false;
  }
  return true;
}

struct GlcdPrintList {
  const ListStatementRow& row;
  bool deviceCodeWritten = false;

  // BPFH (the display) before the first item that sends through ch@snd.
  void DeviceCode() {
    if (deviceCodeWritten) return;
    deviceCodeWritten = true;
    LoadConstantToByte(row.deviceCode, kPrintDeviceCode);
  }

  OutputItemContext Context() const {
    OutputItemContext item;
    item.deviceCode = row.deviceCode;
    return item;
  }

  bool Text() const {
    std::string text;
    if (!ReadQuotedText("PRINT", text)) return false;
    int previous = -1;
    for (unsigned char c : text) {
      if (c != previous) LoadConstantToW(std::to_string(c));
      previous = c;
      EmitCall(row.byteRoutine);
    }
    return true;
  }

  // INVERSE, XOR, OR: a value whose bit 0 turns the modifier on or off.
  static bool Modifier(int bit, std::string_view flag) {
    ReadToken();
    EnsureSystemVariables({"_GLCD_FLAG", "ZQ7"});
    State().Requests.Request("MODIFIERS");
    State().Requests.Request(flag);
    return LoadNextOperand(TC_BIT, "_GLCD_FLAG", static_cast<std::uint8_t>(bit));
  }

  // FONT label with the program's own print routine and its fonts in
  // program memory: the table's address for the routine's set@font.
  static bool FontTable() {
    ReadTokenWithDots();
    const std::string label = State().Statement.wordBuffer;
    if (label.empty()) {
      ReportError(ERR_MISSING_VALUE, "");
      return false;
    }
    if (!IsStatementEnd(SkipBlanksPeekChar()) && SkipBlanksPeekChar() != ',') {
      ReportError(ERR_EXPRESSION_HERE, "");
      return false;
    }
    if (State().CompilePass != 1 && FindLabel(true, label) != 1) return false;
    EmitMovlw("(" + label + " & 255)");
    MoveWToByte("_PFONT_TBL#ADDRS");
    EmitMovlw("((" + label + " >> 8) & 255)");
    MoveWToByte("_PFONT_TBL#ADDRSH");
    EmitCall("set@font");
    return true;
  }

  static bool At() {
    ReadToken();
    if (ExternalPrint()) EnsureSystemVariables({"_GLCD_XPOS", "_GLCD_YPOS"});
    EnsureSystemVariables({"GEN"});
    if (!LoadNextOperand(TC_BYTE, "GEN", 0) || !ExpectComma() || !LoadNextOperand(TC_W, "", 0)) return false;
    CallRoutine("glcd_cur");
    return true;
  }

  bool Item(const ListItem& item) {
    StatementBuffer& sb = State().Statement;
    PeekToken();
    const std::string token = sb.wordBuffer;
    if (token == "INVERSE") return Modifier(0, "INVERSE_MOD");
    if (token == "XOR") return Modifier(1, "XOR_MOD");
    if (token == "OR") return Modifier(2, "OR_MOD");
    if (token == "FONT") {
      ReadToken();
      if (ExternalPrint() && State().Declare.INTERNAL_FONT == 1) return FontTable();
      EnsureSystemVariables({"_GLCD_FONT"});
      State().Requests.Request("FONT");
      return LoadNextOperand(TC_BYTE, "_GLCD_FONT", 0);
    }
    if (IsSharedOutputItem(item.kind)) {
      DeviceCode();
      if (item.kind == ListItemKind::DecPrefix) EnsureSystemVariables({"ZQ1", "ZQ1H"});
      return CompileSharedOutputItem(item, Context());
    }
    switch (item.kind) {
    case ListItemKind::Text: return Text();
    case ListItemKind::At: return At();
    case ListItemKind::Cls:
      ReadToken();
      if (ExternalPrint()) EnsureSystemVariables({"_GLCD_YPOS"});
      EnsureSystemVariables({"ZQ5H", "ZQ6", "ZQ6H"});
      CallRoutine("glcd@cls");
      return true;
    default: break;
    }
    // Any other value is one character.
    if (!LoadNextOperand(TC_W, "", 0)) return false;
    EmitCall(row.byteRoutine);
    return true;
  }
};

} // namespace

void CompileGlcdPrint() {
  const ListStatementRow& row = ListRow("GLCD PRINT");
  EmitSourceLineLabel();
  if (!PrintReady()) return;
  EnsureRowVariables(row);
  RequestRoutine(row.request);
  if (ExternalPrint()) {
    DeclareExternalPrintVariables();
    RequestRoutine("glcd@p");
    RequestRoutine("glcd@g");
  }
  GlcdPrintList list{row};
  CompileList(row, [&list](const ListItem& item) { return list.Item(item); });
}

void CompileGlcdCursor() {
  CompilerState& st = State();
  EmitSourceLineLabel();
  if (st.Device.portCount < 2) {
    ReportErrorCode(kErrLcdPins);
    return;
  }
  // The cursor sets the display up (which uses ZQ0 and ZQ5H) in both forms.
  if (ExternalPrint()) EnsureSystemVariables({"_GLCD_YPOS"});
  EnsureSystemVariables({kLibraryFlags, kPrintDeviceCode, "GPR", "GEN", "ZQ0", "ZQ0H", "ZQ5H", "ZQ6", "ZQ6H", "ZQ7H", "_GLCD_XPOS"});
  if (!LoadNextOperand(TC_BYTE, "GEN", 0) || !ExpectComma() || !LoadNextOperand(TC_W, "", 0)) return;
  CallRoutine("glcd_cur");
  CheckEndOfStatement();
}
