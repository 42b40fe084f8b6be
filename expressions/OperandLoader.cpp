// The operand loader: one move, constant load, negate or complement generator
// or element loader per pair of source type and destination kind.
#include "expressions/OperandLoader.h"

#include "state/CompilerState.h"
#include "core/Lexicon.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Services.h"
#include "core/ExpressionSeam.h"
#include "operators/Negate.h"

namespace {

using Name = const std::string&;
// x, x's bit, destination, destination's bit.
using Loader = void (*)(Name x, int xb, Name d, int db);

// A routine, or the error reported instead (2 with no text, 21 with the source).
struct Cell {
  // Null in a cell that reports an error or has nothing to do; Run tests it before it looks at
  // error.
  Loader load;
  // Read only when load is null. 0 then means there is nothing to do and counts as success, as in
  // the plain cells of kInPlace.
  int error;
};

// The values index the three cells of each table entry, so their order must stay plain, negate,
// complement as the rows are written.
enum Prefix { PLAIN, NEGATE, COMPLEMENT };
// Destination columns in the order of the tables below.
enum Column { C_BYTE, C_WORD, C_DWORD, C_BIT, C_W, C_FLOAT, C_NONE };

// C_NONE is 6, one past the six columns of a Row, so a caller must test for it before it indexes a
// table with the result.
Column ColumnOf(std::uint8_t kind) {
  switch (kind) {
  case TC_BYTE: return C_BYTE;
  case TC_WORD: return C_WORD;
  case TC_DWORD: return C_DWORD;
  case TC_BIT: return C_BIT;
  case TC_W: return C_W;
  case TC_FLOAT: return C_FLOAT;
  default: return C_NONE;
  }
}

// The lambda captures nothing, which lets it convert to the plain function pointer Loader. A call
// can therefore use only x, xb, d and db; the void casts keep the parameters a routine ignores
// from raising warnings.
#define L(call) Cell{[](Name x, int xb, Name d, int db) { (void)x, (void)xb, (void)d, (void)db; call; }, 0}
#define ERROR(code) Cell{nullptr, code}

// Rows of a variable or constant source: the plain routine (P: MoveByteTo,
// LoadConstantTo ...), CompileNegate..., CompileComplement...
#define SOURCE_ROW(P, S, floatComplement)                                                                     \
  {{{{L(P##Byte(x, d)), L(CompileNegate##S##ToByte(x, d)), L(CompileComplement##S##ToByte(x, d))}},              \
    {{L(P##Word(x, d)), L(CompileNegate##S##ToWord(x, d)), L(CompileComplement##S##ToWord(x, d))}},              \
    {{L(P##Dword(x, d)), L(CompileNegate##S##ToDword(x, d)), L(CompileComplement##S##ToDword(x, d))}},           \
    {{L(P##Bit(x, d, db)), L(CompileNegate##S##ToBit(x, d, db)), L(CompileComplement##S##ToBit(x, d, db))}},     \
    {{L(P##W(x)), L(CompileNegate##S##ToW(x)), L(CompileComplement##S##ToW(x))}},                                \
    {{L(P##Float(x, d)), L(CompileNegate##S##ToFloat(x, d)), floatComplement}}}}

using Row = std::array<std::array<Cell, 3>, 6>;

// The complement of a BYTE or WORD into a FLOAT is refused, while the DWORD, BIT and constant rows
// each have a generator for it.
const Row kByteRow = SOURCE_ROW(MoveByteTo, Byte, ERROR(ERR_SYNTAX));
const Row kWordRow = SOURCE_ROW(MoveWordTo, Word, ERROR(ERR_SYNTAX));
const Row kDwordRow = SOURCE_ROW(MoveDwordTo, Dword, L(CompileComplementDwordToFloat(x, d)));

// Written out because each of its routines also takes the source's bit number xb, which SOURCE_ROW
// does not pass on.
const Row kBitRow = {{
    {{L(MoveBitToByte(x, xb, d)), L(CompileNegateBitToByte(x, xb, d)), L(CompileComplementBitToByte(x, xb, d))}},
    {{L(MoveBitToWord(x, xb, d)), L(CompileNegateBitToWord(x, xb, d)), L(CompileComplementBitToWord(x, xb, d))}},
    {{L(MoveBitToDword(x, xb, d)), L(CompileNegateBitToDword(x, xb, d)), L(CompileComplementBitToDword(x, xb, d))}},
    {{L(MoveBitToBit(x, xb, d, db)), L(CompileNegateBitToBit(x, xb, d, db)),
      L(CompileComplementBitToBit(x, xb, d, db))}},
    {{L(MoveBitToW(x, xb)), L(CompileNegateBitToW(x, xb)), L(CompileComplementBitToW(x, xb))}},
    {{L(MoveBitToFloat(x, xb, d)), L(CompileNegateBitToFloat(x, xb, d)), L(CompileComplementBitToFloat(x, xb, d))}},
}};

// Written out because the complement of a FLOAT is refused for every destination, and SOURCE_ROW
// can replace only the FLOAT column's complement.
const Row kFloatRow = {{
    {{L(MoveFloatToByte(x, d)), L(CompileNegateFloatToByte(x, d)), ERROR(ERR_UNSUPPORTED_TYPE)}},
    {{L(MoveFloatToWord(x, d)), L(CompileNegateFloatToWord(x, d)), ERROR(ERR_UNSUPPORTED_TYPE)}},
    {{L(MoveFloatToDword(x, d)), L(CompileNegateFloatToDword(x, d)), ERROR(ERR_UNSUPPORTED_TYPE)}},
    {{L(MoveFloatToBit(x, d, db)), L(CompileNegateFloatToBit(x, d, db)), ERROR(ERR_UNSUPPORTED_TYPE)}},
    {{L(MoveFloatToW(x)), L(CompileNegateFloatToW(x)), ERROR(ERR_UNSUPPORTED_TYPE)}},
    {{L(MoveFloatToFloat(x, d)), L(CompileNegateFloatToFloat(x, d)), ERROR(ERR_UNSUPPORTED_TYPE)}},
}};

// Integer constants: x is the constant's text.
const Row kConstRow = SOURCE_ROW(LoadConstantTo, Const, L(CompileComplementConstToFloat(x, d)));

// A sign applied to the destination itself, after an array element, a label
// or an expression was loaded into it.
const std::array<std::array<Cell, 3>, 6> kInPlace = {{
    {{ERROR(0), L(CompileNegateByteToByte(d, d)), L(CompileComplementByteToByte(d, d))}},
    {{ERROR(0), L(CompileNegateWordToWord(d, d)), L(CompileComplementWordToWord(d, d))}},
    {{ERROR(0), L(CompileNegateDwordToDword(d, d)), L(CompileComplementDwordToDword(d, d))}},
    {{ERROR(0), L(CompileNegateBitToBit(d, db, d, db)), L(CompileComplementBitToBit(d, db, d, db))}},
    {{ERROR(0), L(CompileNegateWToW()), L(CompileComplementWToW())}},
    {{ERROR(0), L(CompileNegateFloatToFloat(d, d)), ERROR(ERR_SYNTAX)}},
}};

#undef SOURCE_ROW
#undef ERROR
#undef L

Prefix PrefixOf(char sign) { return sign == '-' ? NEGATE : sign == '~' ? COMPLEMENT : PLAIN; }

// Runs a cell; false after reporting its error.
bool Run(const Cell& cell, Name x, int xb, Name d, int db, Name errorText) {
  if (cell.load) {
    cell.load(x, xb, d, db);
    return true;
  }
  if (cell.error == 0) return true;
  // Only code 21 carries errorText; any other code is reported with an empty text.
  ReportError(static_cast<ErrorCode>(cell.error), cell.error == 21 ? errorText : std::string());
  return false;
}

// Applies the sign to a value already stored in the destination, which is then both source and
// target. The column must not be C_NONE once there is a sign, since kInPlace has no entry for it.
bool ApplyInPlace(Prefix prefix, Column column, Name d, int db) {
  if (prefix == PLAIN) return true;
  return Run(kInPlace[column][prefix], d, db, d, db, d);
}

bool LoadFloatConstant(Prefix prefix, Column column, const std::string& token, Name d, int db) {
  if (prefix == COMPLEMENT) {
    ReportError(ERR_UNSUPPORTED_TYPE, token);
    return false;
  }
  // The sign goes into the constant's text, so 3.5 becomes -3.5 before it is loaded and no negate
  // routine has to run on the destination.
  std::string text = prefix == NEGATE ? "-" + token : token;
  switch (column) {
  case C_BYTE: LoadFloatConstantToByte(text, d); break;
  case C_WORD: LoadFloatConstantToWord(text, d); break;
  case C_DWORD: LoadFloatConstantToDword(text, d); break;
  case C_BIT: LoadFloatConstantToBit(text, d, db); break;
  case C_W: LoadFloatConstantToW(text); break;
  // Stands for C_FLOAT; LoadNextOperand returns on C_NONE before it gets here.
  default: LoadFloatConstantToFloat(text, d); break;
  }
  return true;
}

// A label has no row of its own: its address is loaded plain, then the sign is applied to the
// destination. BIT and FLOAT destinations are refused before any code for the sign is emitted.
bool LoadLabel(Prefix prefix, Column column, const std::string& label, Name d, int db) {
  switch (column) {
  case C_BYTE: LoadLabelAddressByte(label, d); break;
  case C_WORD: LoadLabelAddressWord(label, d); break;
  case C_DWORD: LoadLabelAddressDword(label, d); break;
  case C_W: EmitMovlw(label); break;
  default: ReportError(ERR_UNSUPPORTED_TYPE, label); return false;
  }
  return ApplyInPlace(prefix, column, d, db);
}

} // namespace

// Loads an operand that is already resolved, by one table lookup. True does not prove that
// something was loaded: a destination without a column, or a source type without a row such as a
// float constant, label or array, also returns true with nothing emitted. An integer constant's
// text is passed on as it stands, not cut to 8 bits as LoadNextOperand does.
bool LoadValueInto(char sign, std::uint8_t sourceType, const std::string& source, int sourceBit,
                   std::uint8_t kind, const std::string& name, int bit) {
  const Column column = ColumnOf(kind);
  if (column == C_NONE) return true;
  const Row* row = nullptr;
  switch (sourceType) {
  case TC_BYTE: row = &kByteRow; break;
  case TC_WORD: row = &kWordRow; break;
  case TC_DWORD: row = &kDwordRow; break;
  case TC_FLOAT: row = &kFloatRow; break;
  case TC_BIT: row = &kBitRow; break;
  case TC_CONST: row = &kConstRow; break;
  default: return true;
  }
  return Run((*row)[column][PrefixOf(sign)], source, sourceBit, name, bit, source);
}

bool ApplySignInPlace(char sign, std::uint8_t kind, const std::string& name, int bit) {
  const Column column = ColumnOf(kind);
  return column == C_NONE || ApplyInPlace(PrefixOf(sign), column, name, bit);
}

// Reads one operand at the cursor and loads it into the destination. The checks run in order: a
// macro name is refused, a value function compiles itself straight into the destination, an
// expression of several operands goes to the expression compiler, and only a single operand is
// resolved and loaded through the tables. False means that the load was given up.
bool LoadNextOperand(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  PeekToken();
  const std::string word = sb.wordBuffer;
  if (!word.empty() && FindMacro(false, word) == 1) {
    ReportError(ERR_MACRO_CALL_POSITION, word);
    return false;
  }
  // A table function is an operand of an expression, alone too (LOOKUP I,
  // [1, 2] + 1): a table that finds nothing gives 0, not what the register
  // it is loaded into held before.
  if (!word.empty() && LookupKeyword(word) >= 0 && !IsTableFunction(word)) {
    // A value function reads its arguments from behind its keyword.
    ReadTokenWithDots();
    if (CompileBuiltinFunction(word, kind, name, bit)) {
      ReportWarning(ERR_TEXT, "Command " + word +
                                  " used at this position may overwrite the original command's SYSTEM variables. "
                                  "Use with caution");
      return true;
    }
    ReportError(ERR_TEXT, "Incorrect use of command " + word);
    return false;
  }
  const Prefix prefix = PrefixOf(SkipSign());
  const Column column = ColumnOf(kind);

  if (ExpressionCompilerEntries().countOperands() > 1) {
    // The sign stands before the whole expression: it is applied to its value.
    ExpressionCompilerEntries().compile(kind, name, bit);
    // The expression's value is already in the destination here, so the sign works on it in place.
    // The test for C_NONE keeps kInPlace from being indexed past its end.
    return column == C_NONE || ApplyInPlace(prefix, column, name, bit);
  }

  const std::optional<std::string> read = ReadRequiredToken();
  if (!read) return false;
  const std::string token = *read;
  // Cleared first, so that a type left by an earlier operand is not taken for this one's if the
  // resolver sets none.
  st.Resolved.type = TC_NOT_FOUND;
  ResolveOperand(true, token);
  const ResolvedOperand& source = st.Resolved;
  if (source.type == TC_QUOTED) {
    ReportError(ERR_TEXT, "Quoted character strings not supported at this position");
    return false;
  }
  // The token has been read and resolved by now, so the cursor has moved past it although nothing
  // is loaded.
  if (column == C_NONE) return true;

  const Row* row = nullptr;
  switch (source.type) {
  case TC_CONST: {
    std::uint32_t value = ParseConstantValue(source.text);
    bool narrow = column == C_BYTE || column == C_BIT || column == C_W;
    // A BYTE, BIT or W destination gets only the low byte, cut before the sign is applied: 300
    // becomes 44, and 256 into a BIT becomes 0. WORD and wider destinations get the full 32-bit
    // value.
    std::string text = std::to_string(narrow ? value & 255 : value);
    return Run(kConstRow[column][prefix], text, 0, name, bit, text);
  }
  case TC_FLOAT_CONST: return LoadFloatConstant(prefix, column, source.text, name, bit);
  case TC_BYTE: row = &kByteRow; break;
  case TC_WORD: row = &kWordRow; break;
  case TC_DWORD: row = &kDwordRow; break;
  case TC_FLOAT: row = &kFloatRow; break;
  case TC_BIT: row = &kBitRow; break;
  case TC_BYTE_ARRAY:
  case TC_WORD_ARRAY: {
    // Refused before the element is loaded; kInPlace holds the same error, but would report it
    // only after the loading code had been emitted.
    if (column == C_FLOAT && prefix == COMPLEMENT) {
      ReportError(ERR_SYNTAX, "");
      return false;
    }
    // The element name is in the word buffer, its index at the cursor. The
    // element loaders store integers only: a FLOAT takes the element through
    // W (a BYTE element) or the accumulator (a WORD element) and converts it.
    sb.wordBuffer = token;
    // Fixed before a loader runs, because source refers to the shared st.Resolved, which resolving
    // another operand would change.
    bool byteArray = source.type == TC_BYTE_ARRAY;
    std::uint8_t loadKind = column != C_FLOAT ? kind : static_cast<std::uint8_t>(byteArray ? TC_W : TC_WORD);
    // The name is empty when the element goes to W, which needs none.
    std::string target = column == C_W || (column == C_FLOAT && byteArray) ? std::string()
                         : column == C_FLOAT                              ? std::string("QMZ_AARG")
                                                                          : name;
    std::uint8_t targetBit = column == C_BIT ? bit : 0;
    // Must come before the load, which stores the WORD element in QMZ_AARG.
    if (column == C_FLOAT && !byteArray) DeclareAargVars();
    byteArray ? LoadByteArrayElement(loadKind, target, targetBit) : LoadWordArrayElement(loadKind, target, targetBit);
    if (column == C_FLOAT) byteArray ? MoveWToFloat(name) : MoveWordToFloat("QMZ_AARG", name);
    // The sign comes after the conversion to FLOAT. A BYTE element of 5 under a minus becomes 5.0
    // and then -5.0; negated in W first, it would be 251 and convert to 251.0.
    return ApplyInPlace(prefix, column, name, bit);
  }
  // The name as written serves when the resolver left no text for the label.
  case TC_LABEL: return LoadLabel(prefix, column, source.text.empty() ? token : source.text, name, bit);
  default: return true; // unknown names were reported by the resolver
  }
  // For a BIT source the size field holds its bit number; the other rows ignore this argument.
  return Run((*row)[column][prefix], source.text, static_cast<int>(source.size), name, bit, source.text);
}
