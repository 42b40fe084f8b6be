// ADIN. The channel goes to rd@ad in W; the routine leaves the conversion in
// ZQ7 (low byte, also in W on the 14- and 16-bit cores) and ZQ7H (high byte,
// 0 for a result of 8 bits or fewer). The result is a WORD when the
// resolution asked for (ADIN_RES, by default the converter's own) is above 8.
#include "statements/io/Adin.h"

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Routines.h"
#include "expressions/OperandLoader.h"
#include "expressions/ValueFunctions.h"
#include "statements/io/IoOperands.h"

namespace {

// Where rd@ad leaves the conversion (its high byte in kConversion + "H").
constexpr const char* kConversion = "ZQ7";

// The caller (an expression) may have resolved its destination already.
struct KeptType {
  std::uint8_t type = State().Resolved.type;
  ~KeptType() { State().Resolved.type = type; }
};

// The result, in W and ZQ7H, into the destination.
void StoreConversion(bool statement, bool wide, std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  switch (kind) {
  case TC_BYTE: MoveWToByte(name); break;
  case TC_WORD:
  case TC_WORD_ARRAY:
    if (statement && kind == TC_WORD_ARRAY) StoreWordArrayElement(wide ? TC_WORD : TC_BYTE, kConversion, 0);
    else if (wide) StoreWordResult(kConversion, name);
    else MoveWToWord(name);
    break;
  case TC_DWORD: wide ? MoveWordToDword(kConversion, name) : MoveWToDword(name); break;
  case TC_FLOAT: wide ? MoveWordToFloat(kConversion, name) : MoveWToFloat(name); break;
  case TC_BIT: MoveWToBit(name, bit); break;
  case TC_BYTE_ARRAY:
    if (statement) StoreByteArrayElement(TC_BYTE, kConversion, 0);
    break;
  default: break; // W: the result stays there
  }
}

} // namespace

void CompileAdin(int form, std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  KeptType kept;
  CompilerState& st = State();
  for (const char* reg : {"ZQ0", "ZQ0H", "ZQ3", "ZQ4", "ZQ7", "ZQ7H"}) EnsureSystemVariable(reg);
  EmitSourceLineLabel();
  if (st.Device.ONBOARD_ADC == 0) {
    ReportError(ERR_NO_PERIPHERAL, "ADC");
    return;
  }
  DeclareSettings& d = st.Declare;
  if (d.ADIN_RES == 0) d.ADIN_RES = static_cast<std::uint32_t>(st.Device.ADC_RESOLUTION);
  d.AdinReadWidth = d.ADIN_RES;
  const bool wide = d.ADIN_RES > 8;
  RequestRoutine("rd@ad");

  if (RefuseMacroOperand()) return;
  if (SkipBlanksPeekChar() == '"') {
    ReportErrorCode(ERR_QUOTED_NOT_HERE);
    return;
  }
  if (!LoadNextOperand(TC_W, "", 0)) return;
  EmitCall("rd@ad");
  // The 12-bit core returns with W cleared.
  if (IsCore12()) MoveByteToW(kConversion);

  if (form != kStatementForm) {
    StoreConversion(false, wide, kind, name, bit);
    return;
  }
  if (!ExpectComma()) return;
  const auto r = ReadResultVariable();
  if (r) StoreConversion(true, wide, r->type, r->text, static_cast<std::uint8_t>(r->size));
}
