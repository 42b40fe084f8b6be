/*
 * Turns a list value into a sequence of byte sources, lowest byte first, and moves received values
 * into variables. ExpressionBytes or OperandBytes builds the sequence, SendValueBytes walks it in
 * the statement's order, and the statement's send step can bring each byte into W with
 * LoadValueByte. Some sources emit code while the sequence is built and others only when the byte
 * is loaded, so the cursor and the registers used must stay untouched until sending is done.
 * Release comes after that. The receiving side chooses a move by the variable's type and by where
 * the value was left.
 */
#include "statements/lists/ValueItems.h"

#include "state/CompilerState.h"
#include "core/Operands.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Services.h"
#include "expressions/Expression.h"
#include "expressions/OperandLoader.h"

namespace {

// Suffixes from the lowest byte to the highest: a four-byte ZQ7 is ZQ7, ZQ7H, ZQ7HH, ZQ7HHH. A
// count above 4 would run past this table.
const char* const kByteSuffix[] = {"", "H", "HH", "HHH"};

void RamBytes(ValueBytes& value, const std::string& name, int count) {
  for (int i = 0; i < count; ++i) value.bytes.push_back(RamByte(name + kByteSuffix[i]));
}

void DeclareBytes(const std::string& name, int count) {
  for (int i = 0; i < count; ++i) EnsureSystemVariable(name + kByteSuffix[i]);
}

// The moves into one kind of variable, from W, a BYTE and a WORD register.
struct MovesInto {
  void (*fromW)(const std::string& dst);
  void (*fromByte)(const std::string& src, const std::string& dst);
  void (*fromWord)(const std::string& src, const std::string& dst);
};

constexpr MovesInto kIntoByte{MoveWToByte, MoveByteToByte, MoveWordToByte};
constexpr MovesInto kIntoWord{MoveWToWord, MoveByteToWord, MoveWordToWord};
constexpr MovesInto kIntoDword{MoveWToDword, MoveByteToDword, MoveWordToDword};
constexpr MovesInto kIntoFloat{MoveWToFloat, MoveByteToFloat, MoveWordToFloat};

}  // namespace

// Keeps the low eight bits, so callers can pass a shifted value unmasked: 4660 gives "52".
ValueByte ConstantByte(std::uint32_t value) { return {ValueByte::Constant, std::to_string(value & 255), 0, {}}; }
ValueByte RamByte(const std::string& name) { return {ValueByte::Ram, name, 0, {}}; }
ValueByte LiteralByte(const std::string& text) { return {ValueByte::Literal, text, 0, {}}; }

void LoadValueByte(const ValueByte& b) {
  switch (b.kind) {
  case ValueByte::Constant: LoadConstantToW(b.text); break;
  case ValueByte::Literal: EmitMovlw(b.text); break;
  case ValueByte::Ram: MoveByteToW(b.text); break;
  case ValueByte::Bit: MoveBitToW(b.text, b.bit); break;
  // Emits the load code at this moment and reads whatever the cursor points at, so it belongs in
  // the send step and not earlier.
  case ValueByte::Load: b.load(); break;
  }
}

void ValueBytes::Release() {
  // The flag is cleared after the release, so a second call does not give back a temporary that
  // belongs to someone else.
  if (!temporary) return;
  ReleaseTemporary();
  temporary = false;
}

ValueBytes ExpressionBytes(const ValueItemForm& form) {
  // These flags describe the expression at the cursor and must come from a scan made before this
  // call. They are shared state, so the width is settled before CompileExpression runs.
  const ExpressionScan& scan = State().Expr.Scan;
  ValueBytes value;
  if (scan.floatOperand && form.floatExpression == FloatExpression::Float) {
    DeclareBytes("QMZ_AARG", 4);
    CompileExpression(TC_FLOAT, "QMZ_AARG", 0);
    RamBytes(value, "QMZ_AARG", 4);
    return value;
  }
  // A DWORD operand gives four bytes even when the form asks for a WORD. A FLOAT operand without
  // one gives two bytes under the Word form and four under Dword.
  const bool dword = scan.dwordOperand || (scan.floatOperand && form.floatExpression == FloatExpression::Dword);
  const int count = dword ? 4 : 2;
  DeclareBytes("ZQ7", count);
  CompileExpression(dword ? TC_DWORD : TC_WORD, "ZQ7", 0);
  RamBytes(value, "ZQ7", count);
  return value;
}

bool OperandBytes(const std::string& token, const ResolvedOperand& operand, const ValueItemForm& form,
                  ValueBytes& value) {
  StatementBuffer& sb = State().Statement;
  const std::string& name = operand.text;
  switch (operand.type) {
  case TC_CONST:
  case TC_NEG_CONST:
  case TC_COMPL_CONST: {
    // As many bytes as the value needs: one below 256, two below 65536.
    const std::uint32_t v = ParseConstantValue(operand.text);
    // 200 gives one byte, 300 gives two (44, 1), and 65536 gives four (0, 0, 1, 0); three bytes
    // are never produced.
    const int count = v < 256 ? 1 : v < 65536 ? 2 : 4;
    for (int i = 0; i < count; ++i) value.bytes.push_back(ConstantByte(v >> (8 * i)));
    return true;
  }
  case TC_FLOAT_CONST:
    for (std::uint8_t b : FloatConstantBytesOf(operand.text)) value.bytes.push_back(ConstantByte(b));
    return true;
  case TC_BYTE: RamBytes(value, name, 1); return true;
  case TC_WORD: RamBytes(value, name, 2); return true;
  case TC_DWORD:
  case TC_FLOAT: RamBytes(value, name, 4); return true;
  // For a BIT operand, size carries the bit's number within its byte, not a width.
  case TC_BIT: value.bytes.push_back({ValueByte::Bit, name, static_cast<int>(operand.size), {}}); return true;
  case TC_BYTE_ARRAY:
    // The element is read where its byte is sent, its index still at the cursor.
    value.bytes.push_back({ValueByte::Load, "", 0, [token] {
                             State().Statement.wordBuffer = token;
                             LoadByteArrayElement(TC_W, "", 0);
                           }});
    return true;
  case TC_WORD_ARRAY: {
    std::string scratch = "ZQ7";
    if (form.wordElementInZq7) {
      DeclareBytes(scratch, 2);
    } else {
      // Two bytes are sent from one element, so it is read once, right here, and kept. The caller
      // must call Release after sending, or the temporary stays allocated.
      scratch = AllocTemporary(TC_WORD);
      value.temporary = true;
    }
    sb.wordBuffer = token;
    LoadWordArrayElement(TC_WORD, scratch, 0);
    RamBytes(value, scratch, 2);
    return true;
  }
  default: return false;
  }
}

void SendValueBytes(const ValueBytes& value, ByteOrder order,
                    const std::function<void(const ValueByte& byte, bool last)>& send) {
  const std::size_t n = value.bytes.size();
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = order == ByteOrder::LowFirst ? k : n - 1 - k;
    // last follows the sending order, not the position in the value: 300 sent high byte first
    // gives 1, then 44 with last true. With no bytes, send is not called.
    send(value.bytes[i], k + 1 == n);
  }
}

// The variable's type picks a row of moves and the value's width picks the move within it. BIT is
// handled apart because its moves also need the bit number.
bool StoreReceived(const ReceivedValue& value, std::uint8_t kind, const std::string& name, int bit) {
  const MovesInto* moves = nullptr;
  switch (kind) {
  case TC_BYTE: moves = &kIntoByte; break;
  case TC_WORD:
  case TC_WORD_ARRAY: moves = &kIntoWord; break;
  case TC_DWORD: moves = &kIntoDword; break;
  case TC_FLOAT: moves = &kIntoFloat; break;
  case TC_BIT:
    switch (value.width) {
    case ReceivedValue::InW: MoveWToBit(name, bit); break;
    case ReceivedValue::Byte: MoveByteToBit(value.reg, name, bit); break;
    case ReceivedValue::Word: MoveWordToBit(value.reg, name, bit); break;
    }
    return true;
  default: return false;
  }
  switch (value.width) {
  case ReceivedValue::InW: moves->fromW(name); break;
  case ReceivedValue::Byte: moves->fromByte(value.reg, name); break;
  case ReceivedValue::Word: moves->fromWord(value.reg, name); break;
  }
  return true;
}

bool StoreReceivedElement(const ReceivedValue& value, const std::string& token, std::uint8_t kind) {
  // Checked before wordBuffer is changed, so a refusal leaves the statement's state as it was.
  if (value.width == ReceivedValue::InW || (kind != TC_BYTE_ARRAY && kind != TC_WORD_ARRAY)) return false;
  State().Statement.wordBuffer = token;
  // A BYTE element is stored from the register's own name, which is the low byte of a WORD
  // register too.
  if (kind == TC_BYTE_ARRAY) StoreByteArrayElement(TC_BYTE, value.reg, 0);
  else StoreWordArrayElement(value.width == ReceivedValue::Word ? TC_WORD : TC_BYTE, value.reg, 0);
  return true;
}
