// INC and DEC (INCREMENT, DECREMENT): a variable or array element increased
// or decreased by one through the addition and subtraction members, so the
// result wraps as the sum does.
#include <string>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Scanner.h"
#include "statements/flow/FlowStatements.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "expressions/OperandLoader.h"
#include "operators/Members.h"
#include "statements/flow/StatementOperand.h"

namespace {

struct Step {
  const char* op;           // "Add" or "Sub"
  const char* constantText; // the refusal of a constant operand
  const char* statement;    // the statement's name in a refusal
};

constexpr Step kIncrement{"Add", "Cannot increment a numeric constant", "INC"};
constexpr Step kDecrement{"Sub", "Cannot decrement a numeric constant", "DEC"};

// The member of the step for a type letter, run in place.
void RunInPlace(const Step& step, char letter, const std::string& name, std::uint8_t bit) {
  const std::string member = std::string(step.op) + "_" + letter + "C" + letter;
  const MemberOperand operand{name, bit};
  if (!RunOperatorMember(member, operand, {"1"}, operand))
    ReportStatementNotAvailable(std::string(step.statement) + " of this variable type");
}

// An element is loaded into a temporary, stepped, and stored back; its index
// is read twice, once by the load and once by the store.
void StepArrayElement(const Step& step, bool words, const std::string& array) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  const std::uint32_t atIndex = sb.cursor;
  const std::uint8_t type = words ? TC_WORD : TC_BYTE;
  const std::string temporary = AllocTemporary(type);
  sb.wordBuffer = array;
  words ? LoadWordArrayElement(type, temporary, 0) : LoadByteArrayElement(type, temporary, 0);
  RunInPlace(step, words ? 'W' : 'B', temporary, 0);
  sb.cursor = atIndex;
  sb.wordBuffer = array;
  words ? StoreWordArrayElement(type, temporary, 0) : StoreByteArrayElement(type, temporary, 0);
  ReleaseTemporary();
}

void CompileStep(const Step& step) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  EmitSourceLineLabel();
  PeekToken();
  if (!sb.wordBuffer.empty() && FindMacro(false, sb.wordBuffer) == 1) {
    ReportError(ERR_MACRO_CALL_POSITION, sb.wordBuffer);
    return;
  }
  const std::optional<std::string> operand = ReadResolvedOperand();
  if (!operand) return;
  const ResolvedOperand r = st.Resolved;
  switch (r.type) {
  case TC_QUOTED: ReportErrorCode(ERR_QUOTED_NOT_HERE); return;
  case TC_CONST: case TC_NEG_CONST: case TC_COMPL_CONST: case TC_FLOAT_CONST:
    ReportError(ERR_TEXT, step.constantText);
    return;
  case TC_BYTE: RunInPlace(step, 'B', r.text, 0); break;
  case TC_WORD: RunInPlace(step, 'W', r.text, 0); break;
  case TC_DWORD: RunInPlace(step, 'D', r.text, 0); break;
  case TC_FLOAT: RunInPlace(step, 'F', r.text, 0); break;
  case TC_BIT: RunInPlace(step, 'T', r.text, static_cast<std::uint8_t>(r.size)); break;
  case TC_BYTE_ARRAY: StepArrayElement(step, false, *operand); break;
  case TC_WORD_ARRAY: StepArrayElement(step, true, *operand); break;
  case TC_NOT_FOUND: return; // reported by the resolver
  default:
    ReportError(ERR_TEXT, std::string(step.statement) + " needs a variable");
    return;
  }
  CheckEndOfStatement();
}

} // namespace

void CompileInc() { CompileStep(kIncrement); }
void CompileDec() { CompileStep(kDecrement); }
