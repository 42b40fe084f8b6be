// VAL (array, DEC | HEX | BIN): the number written as text in a BYTE array,
// read at run time by the library's valdec@32, valhex@32 or valbin@32 into a
// signed 32-bit value (low byte in W, the bytes above it in ZQ2H, ZQ2HH,
// ZQ2HHH). The text ends at the first character that is not a digit of its
// base after the first digit; characters before the first digit are skipped
// (a '-' among them makes the value negative), and a zero byte there ends the
// text with the value 0.
#include "expressions/ValueFunctions.h"

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "expressions/ArrayAccess.h"

namespace {

struct Conversion {
  const char* word;
  std::string_view request;
  const char* entry;
  std::initializer_list<const char*> scratch;  // what its reader uses besides the shared set
};

const Conversion kConversions[] = {
    {"DEC", "valdec@32", "valdec@32",
     {"ZQ0", "ZQ0H", "ZQ0HH", "ZQ0HHH", "ZQ1", "ZQ3", "ZQZ", "ZQZH", "ZQZHH", "ZQZHHH"}},
    {"HEX", "valhex@32", "valhex@32", {"ZQ1", "ZQ1H"}},
    {"BIN", "valbin@32", "valbin@32", {"ZQ1"}},
};

} // namespace

void CompileVal(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  const std::uint8_t keptType = st.Resolved.type;
  if (RefusedOnCore("VAL", kNot12)) return;
  EmitSourceLineLabel();
  for (const char* n : {"GPR", "GEN4H", "RPFH", "ZQ2", "ZQ2H", "ZQ2HH", "ZQ2HHH"}) EnsureSystemVariable(n);
  const bool paren = SkipOpenParen();
  const auto done = [&] {
    if (paren && !SkipCloseParen()) ReportErrorCode(ERR_CLOSE_PAREN_MISSING);
    SkipBlanksPeekChar();
    st.Resolved.type = keptType;
  };

  const std::optional<std::string> read = ReadRequiredToken(false);
  if (!read) return;
  const std::string word = *read;
  st.Resolved.type = TC_NOT_FOUND;
  ResolveOperand(true, word);
  ArrayRef array;
  if (st.Resolved.type != TC_BYTE_ARRAY || !FindArray(word, array)) {
    if (st.Resolved.type != TC_NOT_FOUND) ReportError(ERR_UNSUPPORTED_TYPE, word);
    done();
    return;
  }

  // The text's address: FSR (with IRP for the banks above 255) on the
  // 14-bit core, FSR0 on the 16-bit core.
  bool irp = false;
  if (IsCore16()) {
    EmitLfsr("0", std::to_string(array.address));
  } else {
    if (!ArrayFitsInOneBank(array)) {
      ReportLateError("BYTE Array must fit into a single RAM bank for VAL. Relocation of the array is required");
      sb.cursor = sb.lineLength;
      st.Resolved.type = keptType;
      return;
    }
    irp = Core().IndirectHigh(array.address);
    if (irp) EmitSetIndirectHigh();
    EmitMovlw(std::to_string(array.address & 255));
  }
  if (!ExpectComma()) return;

  ReadToken();
  const std::string how = sb.wordBuffer;
  if (how.empty()) {
    ReportError(ERR_TEXT, "DEC, HEX, or BIN text expected in VAL");
    return;
  }
  const Conversion* conversion = nullptr;
  for (const Conversion& c : kConversions)
    if (how == c.word) conversion = &c;
  if (!conversion) {
    ReportError(ERR_TEXT, "Unknown Conversion type in VAL");
    return;
  }
  for (const char* n : conversion->scratch) EnsureSystemVariable(n);
  st.Requests.Request(conversion->request);
  EmitCall(conversion->entry);
  if (irp) EmitClearIndirectHigh();

  switch (kind) {
  case TC_BYTE: MoveWToByte(name); break;
  case TC_WORD: case TC_WORD_ARRAY: StoreWordResult("ZQ2", name); break;
  case TC_DWORD: StoreDwordResult("ZQ2", name); break;
  case TC_BIT: MoveWToBit(name, bit); break;
  case TC_FLOAT:
    ReportReminder(ERR_TEXT, "Value converted in " + name + " will be rounded to the nearest whole number");
    MoveDwordToFloat("ZQ2", name);
    break;
  default: break; // W and a BYTE array element's store take the low byte in W
  }
  done();
}
