// Assignment to an element of a BYTE or WORD array: array[index] = [- | ~]
// value. The target's index is read first (an index expression computed into
// W at once); a right side that needs code of its own is computed into an
// expression temporary of the element's width before it is stored, and a
// W index is then saved in a temporary of its own, since that code overwrites W.
#include "core/ArrayIndex.h"
#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lexicon.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "declarations/Macro.h"
#include "emit/Moves.h"
#include "expressions/ArrayElements.h"
#include "expressions/Expression.h"
#include "expressions/OperandLoader.h"
#include "statements/flow/ArrayAssignment.h"
#include "statements/flow/StatementOperand.h"

namespace {

class ElementAssignment {
public:
  ElementAssignment(const ArrayRef& array, const ElementIndex& index)
      : array_(array), index_(index), width_(array.word ? TC_WORD : TC_BYTE) {}

  // A value that needs no code before the store.
  void StoreDirect(std::uint8_t kind, const std::string& text, std::uint8_t bit) {
    StoreArrayElement(array_, index_, kind, text, bit);
  }

  // A temporary of the given width for a value computed before the store.
  std::string Computed(std::uint8_t width) {
    if (index_.form == IndexForm::W) {
      const std::string saved = AllocTemporary(TC_BYTE);
      MoveWToByte(saved);
      index_ = ElementIndex{IndexForm::Var, saved, 0};
    }
    return AllocTemporary(width);
  }
  std::string Computed() { return Computed(width_); }

  // A temporary of the element's width holding the element's value.
  std::string Kept() {
    const std::string temp = Computed();
    LoadArrayElement(array_, index_, width_, temp, 0);
    return temp;
  }

  void StoreComputed(const std::string& temp, std::uint8_t width) { StoreDirect(width, temp, 0); }
  void StoreComputed(const std::string& temp) { StoreComputed(temp, width_); }

  std::uint8_t Width() const { return width_; }

private:
  const ArrayRef& array_;
  ElementIndex index_;
  std::uint8_t width_;
};

void AssignSingleOperand(char sign, const ArrayRef& array, ElementAssignment& e) {
  CompilerState& st = State();
  const std::optional<std::string> operand = ReadResolvedOperand();
  if (!operand) return;
  const ResolvedOperand r = st.Resolved;
  const std::uint8_t bit = r.type == TC_BIT ? static_cast<std::uint8_t>(r.size) : 0;
  switch (r.type) {
  case TC_CONST:
    if (sign == ' ') {
      const std::uint32_t value = ParseConstantValue(r.text);
      WarnIfConstantOverflows(value, array.word ? TC_WORD : TC_BYTE);
      return e.StoreDirect(TC_CONST, r.text, 0);
    }
    [[fallthrough]];
  case TC_BYTE: case TC_WORD: case TC_DWORD: case TC_BIT: {
    if (sign == ' ') return e.StoreDirect(r.type, r.text, bit);
    const std::string temp = e.Computed();
    if (LoadValueInto(sign, r.type, r.text, bit, e.Width(), temp, 0)) e.StoreComputed(temp);
    return;
  }
  case TC_FLOAT: {
    if (sign == '~') return ReportErrorCode(ERR_FLOAT_COMPLEMENT);
    const std::string temp = e.Computed();
    if (LoadValueInto(sign, TC_FLOAT, r.text, 0, e.Width(), temp, 0)) e.StoreComputed(temp);
    return;
  }
  case TC_FLOAT_CONST:
    return ReportError(ERR_TEXT, array.word ? "INVALID value for a WORD ARRAY variable"
                                            : "INVALID value for a BYTE ARRAY variable");
  case TC_LABEL: {
    const std::string label = r.text.empty() ? *operand : r.text;
    const std::string temp = e.Computed();
    array.word ? LoadLabelAddressWord(label, temp) : LoadLabelAddressByte(label, temp);
    if (ApplySignInPlace(sign, e.Width(), temp, 0)) e.StoreComputed(temp);
    return;
  }
  case TC_BYTE_ARRAY:
  case TC_WORD_ARRAY: {
    // Element to element: through a BYTE unless both arrays are WORD arrays;
    // a signed value into a WORD element is signed at the WORD's width, as
    // that of a variable is.
    const std::uint8_t width = array.word && (r.type == TC_WORD_ARRAY || sign != ' ') ? TC_WORD : TC_BYTE;
    const std::string temp = e.Computed(width);
    st.Statement.wordBuffer = *operand;
    r.type == TC_BYTE_ARRAY ? LoadByteArrayElement(width, temp, 0) : LoadWordArrayElement(width, temp, 0);
    if (ApplySignInPlace(sign, width, temp, 0)) e.StoreComputed(temp, width);
    return;
  }
  default: return; // a name found nowhere was reported by the resolver
  }
}

} // namespace

void AssignToArrayElement(const std::string& word) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  ArrayRef array;
  if (!FindArray(word, array)) return;
  ParseArrayIndex(kIndexCompile);
  const ElementIndex index = ParsedElementIndex();
  if (index.form == IndexForm::None) {
    if (st.ArrayIndex.kind == AIK_FLOAT) ReportError(ERR_UNSUPPORTED_TYPE, "FLOAT");
    return;
  }
  char sign = ' ';
  std::string value;
  if (!ReadAssignmentRightSide(sign, value)) return;

  const std::int32_t depth = st.TemporaryDepth;
  ElementAssignment e(array, index);
  if (!value.empty() && LookupKeyword(value) >= 0 && !IsFunctionOperand(value, sign)) {
    ReadToken();
    // A table that finds nothing leaves the element as it was, as it leaves
    // a variable: the temporary starts with the element's value.
    const std::string temp = IsTableFunction(value) ? e.Kept() : e.Computed();
    if (CompileBuiltinFunction(value, e.Width(), temp, 0) && ApplySignInPlace(sign, e.Width(), temp, 0))
      e.StoreComputed(temp);
  } else if (!value.empty() && FindMacro(false, value) == 1) {
    ReadToken();
    const std::string temp = e.Computed();
    InvokeMacro(1, value, e.Width(), temp, 0);
    if (ApplySignInPlace(sign, e.Width(), temp, 0)) e.StoreComputed(temp);
  } else if (CountExpressionOperands() > 1) {
    if (sign != ' ') sb.cursor -= 1; // the sign belongs to the expression
    const std::string temp = e.Computed();
    CompileExpression(e.Width(), temp, 0);
    e.StoreComputed(temp);
  } else {
    AssignSingleOperand(sign, array, e);
  }
  while (st.TemporaryDepth > depth) ReleaseTemporary();
  SkipBlanksPeekChar();
}
