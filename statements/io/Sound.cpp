// FREQOUT, DTMFOUT, SOUND and SOUND2: the pin and the values go to fixed
// registers and the library routine plays one tone per call.
//   FREQOUT pin, ms, f1[, f2]        GEN2 = ms, ZQ2 = f1, ZQ7 = f2  fr@out1 / fr@outc
//   DTMFOUT pin, [on[, off],] [keys] GEN2 = on (200), GEN4 = off (50), key in W  dtmf@o
//   SOUND pin, [note, units, ...]    ZQ1 = note, units in W  Noise
//   SOUND2 pin, pin2, [f1\f2\ms, ...] ZQ1 = f1, ZQ2 = f2, ZQ0 = ms  snd@2
#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Scanner.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Routines.h"
#include "expressions/OperandLoader.h"
#include "statements/io/IoOperands.h"
#include "statements/io/IoStatements.h"
#include "statements/lists/ListStatement.h"
#include "statements/lists/ListStatementRows.h"

namespace {

// The registers of the tone generator, which DTMFOUT runs too.
void DeclareToneRegisters() {
  if (Core().ramAddressBytes > 1) EnsureSystemVariables({"GENL", "GEN2L"});
  EnsureSystemVariables({"GEN", "GENH", "GEN2", "GEN2H", "ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ2", "ZQ2H", "ZQ4", "ZQ4H",
                         "ZQ5", "ZQ5H", "ZQ6", "ZQ6H", "ZQ7", "ZQ7H"});
}

bool CommaAndWord(const char* reg) { return ExpectComma() && LoadNextOperand(TC_WORD, reg, 0); }

// A '\' between the values of a SOUND2 group.
bool Backslash() {
  if (SkipBlanksPeekChar() != '\\') {
    ReportError(ERR_TEXT, "Seperator '\\' missing");
    return false;
  }
  ++State().Statement.cursor;
  return true;
}

// The tone routines reach their pins through FSR with IRP clear.
bool LoadTonePin() { return PortWithinRoutinesReach("sound") && LoadGenFormPin(); }
bool LoadTonePin2() { return PortWithinRoutinesReach("sound") && LoadGen2FormPin(); }

} // namespace

void CompileFreqout() {
  CompilerState& st = State();
  EmitSourceLineLabel();
  DeclareToneRegisters();
  RequestRoutine("fr@out");
  if (!LoadTonePin()) return;
  if (!CommaAndWord("GEN2") || !CommaAndWord("ZQ2")) return;
  if (SkipBlanksPeekChar() == ',') {
    ++st.Statement.cursor;
    if (!LoadNextOperand(TC_WORD, "ZQ7", 0)) return;
    EmitCall("fr@outc");
  } else {
    RequestRoutine("fr@out1");
    EmitCall("fr@out1");
  }
  // Whatever is left after the values is reported, with two values as well.
  CheckEndOfStatement();
}

void CompileDtmfout() {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  DeclareToneRegisters();
  EnsureSystemVariables({"GEN4", "GEN4H"});
  const ListStatementRow& row = ListRow("DTMFOUT");
  RequestRoutine(row.request);
  EmitSourceLineLabel();
  if (!LoadTonePin() || !ExpectComma()) return;
  // The list's bracket is left for the list's reader.
  if (SkipBlanksPeekChar() == '[') {
    LoadConstantToWord("200", "GEN2");
    LoadConstantToWord("50", "GEN4");
  } else {
    if (!LoadNextOperand(TC_WORD, "GEN2", 0)) return;
    if (SkipBlanksPeekChar() == ',') {
      const std::uint32_t comma = sb.cursor;
      ++sb.cursor;
      if (SkipBlanksPeekChar() == '[') {
        LoadConstantToWord("50", "GEN4");
      } else {
        sb.cursor = comma;
        if (!CommaAndWord("GEN4") || !ExpectComma()) return;
      }
    } else if (!ExpectComma()) {
      return;
    }
  }
  CompileList(row, [&row](const ListItem&) {
    if (!LoadNextOperand(TC_W, "", 0)) return false;
    EmitCall(row.byteRoutine);
    return true;
  });
}

void CompileSound() {
  CompilerState& st = State();
  EmitSourceLineLabel();
  if (Core().ramAddressBytes > 1) EnsureSystemVariables({"GENL"});
  EnsureSystemVariables({"GEN", "GENH", "ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ2", "ZQ2H"});
  // Kept for the delay of a pass above 4 MHz (the 12-bit routine needs no
  // more RAM than its own).
  constexpr ByCore<bool> kFastDelayBytes{false, true, true};
  if (st.Declare.XTAL > 7 && kFastDelayBytes.On(Core())) EnsureSystemVariables({"ZQ3", "ZQ3H"});
  // The seed of the noise, a WORD of its own on every core.
  EnsureSystemVariables({"QMZ#RND", "QMZ#RNDH"});
  // A list of pairs (note, duration), so not one item a comma: read by the
  // bracket list's own stepper.
  const ListStatementRow& row = ListRow("SOUND");
  RequestRoutine("rn@dm");
  RequestRoutine(row.request);
  if (!LoadTonePin() || !ExpectComma() || !ExpectOpenBracket()) return;
  BracketList([&row] {
    if (!LoadNextOperand(TC_BYTE, "ZQ1", 0) || !ExpectComma() || !LoadNextOperand(TC_W, "", 0)) return false;
    EmitCall(row.byteRoutine);
    return true;
  });
}

void CompileSound2() {
  if (IsCore12()) {
    ReportError(ERR_TEXT, "SOUND2 command not available on 12-bit core devices");
    return;
  }
  if (Core().ramAddressBytes > 1) EnsureSystemVariables({"GENL", "GEN2L"});
  EnsureSystemVariables({"GPR", "GEN", "GENH", "GEN2", "GEN2H", "ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ2", "ZQ2H", "ZQ3",
                         "ZQ3H", "ZQ4", "ZQ4H", "ZQ5", "ZQ5H", "ZQ6", "ZQ6H", "ZQ7", "ZQ7H"});
  const ListStatementRow& row = ListRow("SOUND2");
  RequestRoutine(row.request);
  EmitSourceLineLabel();
  if (!LoadTonePin() || !ExpectComma() || !LoadTonePin2()) return;
  if (!ExpectComma()) return;
  CompileList(row, [&row](const ListItem&) {
    if (!LoadNextOperand(TC_WORD, "ZQ1", 0) || !Backslash() || !LoadNextOperand(TC_WORD, "ZQ2", 0) ||
        !Backslash() || !LoadNextOperand(TC_WORD, "ZQ0", 0))
      return false;
    EmitCall(row.byteRoutine);
    return true;
  });
}
