#pragma once
// The value items of the lists that send whole values (the serial outputs,
// BUSOUT and HBUSOUT, CWRITE and EWRITE): an item becomes its bytes, each in
// a place the statement's send step loads it from, and the statement sends
// them in its own order. A constant gives the bytes of its value, a float
// constant the four bytes a FLOAT variable holding it has, so that a
// constant and a variable holding it send the same bytes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ResolvedOperand;

// Where one byte of a value is loaded from.
struct ValueByte {
  enum Kind : std::uint8_t { Constant, Literal, Ram, Bit, Load } kind;
  std::string text;  // the constant's decimal text, the literal, or the RAM byte
  int bit = 0;
  std::function<void()> load;  // Load: brings the byte into W
};

ValueByte ConstantByte(std::uint32_t value);
ValueByte RamByte(const std::string& name);
ValueByte LiteralByte(const std::string& text);

// Brings the byte into W.
void LoadValueByte(const ValueByte& byte);

// The bytes of a value, lowest first: the order a variable holds them in RAM
// (a FLOAT's exponent first).
struct ValueBytes {
  std::vector<ValueByte> bytes;
  bool temporary = false;  // held in an expression temporary until Release
  // Gives the temporary back once the bytes are sent.
  void Release();
};

// The order a statement sends a value's bytes in.
enum class ByteOrder : std::uint8_t { LowFirst, HighFirst };

// What an expression's value becomes when it has a FLOAT operand: its
// FLOAT (in QMZ_AARG), or a DWORD or a WORD (in ZQ7).
enum class FloatExpression : std::uint8_t { Float, Dword, Word };

// How a statement takes its value items.
struct ValueItemForm {
  FloatExpression floatExpression = FloatExpression::Float;
  bool wordElementInZq7 = false;  // a WORD array element through ZQ7, else a temporary
};

// The expression at the cursor, compiled into ZQ7 (a WORD, or a DWORD when
// it has a DWORD operand) or QMZ_AARG as the form says.
ValueBytes ExpressionBytes(const ValueItemForm& form);

// The bytes of a single operand, read (token) and resolved (value) with the
// cursor after its name: a constant, a float constant, a BYTE, WORD, DWORD,
// FLOAT or BIT variable, or an element of a BYTE or WORD array (its index at
// the cursor). False, with nothing emitted, for any other type.
bool OperandBytes(const std::string& token, const ResolvedOperand& value, const ValueItemForm& form,
                  ValueBytes& bytes);

// Runs send for each byte in the order; last tells the value's last byte.
void SendValueBytes(const ValueBytes& value, ByteOrder order,
                    const std::function<void(const ValueByte& byte, bool last)>& send);

// ---- values received: what a statement has read (into W, or into a BYTE
// or WORD register) goes into the variable that receives it.
struct ReceivedValue {
  enum Width : std::uint8_t { InW, Byte, Word } width = InW;
  std::string reg;  // Byte, Word: the register that holds it
};

// The value into a BYTE, WORD, DWORD, FLOAT or BIT variable (a WORD array
// taken as a WORD: a value form's destination), widened or cut as the
// variable holds it. False, with nothing emitted, for any other kind. A list
// item stores into an element through StoreReceivedElement first.
bool StoreReceived(const ReceivedValue& value, std::uint8_t kind, const std::string& name, int bit);

// The value into the element of the BYTE or WORD array named token (its
// index at the cursor): a BYTE element takes the low byte, a WORD element
// the register (a BYTE register zero-extended). A value in W is not stored
// in an element: false, nothing emitted, as for any other kind.
bool StoreReceivedElement(const ReceivedValue& value, const std::string& token, std::uint8_t kind);
