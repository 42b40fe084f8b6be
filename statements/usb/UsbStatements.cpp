// USBINIT, USBIN and USBOUT. The statements only load the firmware's
// arguments and test its answer: the firmware (INC/USB, included by the
// 14-bit library at 1800h) copies the bytes between the program's array and
// the endpoint's buffer, and returns with the carry clear when no packet was
// received or the endpoint could not take one.
#include "statements/usb/UsbStatements.h"

#include <algorithm>
#include <optional>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Routines.h"
#include "expressions/Expression.h"
#include "statements/io/IoOperands.h"

namespace {

// A low-speed endpoint moves at most eight bytes in one packet.
constexpr std::uint32_t kPacketBytes = 8;

bool DescriptorDeclared() {
  if (State().Declare.declared.USB_DESCRIPTOR) return true;
  ReportError(ERR_FREE_TEXT, "USB DECRIPTOR FILE has not been specified");
  return false;
}

std::string RoutineOf(const char* stem, std::uint32_t endpoint) {
  return std::string(stem) + ((endpoint & 255) == 1 ? "1" : "2");
}

// The endpoint: a single constant.
std::optional<std::uint32_t> ReadEndpoint() {
  CompilerState& st = State();
  if (RefuseMacroOperand()) return std::nullopt;
  if (CountExpressionOperands() > 1) {
    ReportError(ERR_TEXT, "ENDPOINT value must be a single constant");
    return std::nullopt;
  }
  if (!ReadResolvedOperand()) return std::nullopt;
  if (st.Resolved.type == TC_NOT_FOUND) return std::nullopt;
  if (st.Resolved.type != TC_CONST) {
    ReportError(ERR_TEXT, "ENDPOINT value must be a single constant");
    return std::nullopt;
  }
  return ParseConstantValue(st.Resolved.text);
}

struct Buffer {
  std::string name;
  std::int32_t address = 0;
  std::uint32_t bytes = 0;
};

// The buffer: a BYTE or WORD array.
std::optional<Buffer> ReadBuffer() {
  CompilerState& st = State();
  if (!ExpectComma() || RefuseMacroOperand()) return std::nullopt;
  if (!ReadResolvedOperand()) return std::nullopt;
  const ResolvedOperand r = st.Resolved;
  if (r.type == TC_NOT_FOUND) return std::nullopt;
  if (r.type != TC_BYTE_ARRAY && r.type != TC_WORD_ARRAY) {
    ReportError(ERR_TEXT, "BUFFER variable must be an ARRAY type");
    return std::nullopt;
  }
  return Buffer{r.text, GetVariableAddress(r.text), r.type == TC_WORD_ARRAY ? r.size * 2 : r.size};
}

bool ReadLabel(std::string& label) {
  CompilerState& st = State();
  if (!ExpectComma()) return false;
  if (CountExpressionOperands() > 1) {
    ReportError(ERR_TEXT, "LABEL must be a valid BASIC label name");
    return false;
  }
  ReadToken();
  label = st.Statement.wordBuffer;
  if (label.empty()) {
    ReportErrorCode(ERR_MISSING_VALUE);
    return false;
  }
  return FindLabel(true, label) == 1;
}

// FSR (and IRP for a buffer from 256 up) at the buffer. FSR takes the
// address's low byte, written as such: the assembler would cut a larger
// number with no more than a warning.
void PointFsrAt(std::int32_t address, const std::string& lowByte) {
  if (Core().IndirectHigh(address)) EmitSetIndirectHigh();
  EmitMovlw(lowByte);
  EmitMovwf("FSR");
}

} // namespace

bool UsbStatementsAvailable() {
  if (!IsCore16()) return true;
  ReportError(ERR_TEXT, "USB statements compile for the 14-bit USB devices only (16C745, 16C765)");
  return false;
}

void EmitUsbInit() {
  CompilerState& st = State();
  const std::string label = "us@lb" + std::to_string(st.Labelno.jumpTables++);
  for (const char* name : {"ZQ0", "ZQ0H", "ZQ1", "ZQ1H"}) EnsureSystemVariable(name);
  EmitMovlw("16");
  CallRoutine("dl@us");
  EmitCall("Init@USB");
  EmitLine(label);
  EmitClrwdt();
  MoveByteToW("USWSTAT");
  EmitAndlw("3");
  EmitXorlw("CONFIG#STATE");
  EmitBitTestJump(0, "STATUS", 2, label);
}

void EmitUsbIn(std::uint32_t endpoint, const std::string& buffer, std::uint32_t bufferBytes,
               const std::string& label) {
  RequestRoutine("i@nt");
  const std::int32_t address = GetVariableAddress(buffer);
  PointFsrAt(address, address > 255 ? "low " + buffer : buffer);
  EmitMovlw(std::to_string(std::min<std::uint32_t>(bufferBytes, 255)));
  EmitCall(RoutineOf("GetUSB", endpoint));
  EmitCall("i@nt");
  EmitBitTestJump(0, "STATUS", 0, label);
}

void EmitUsbOut(std::uint32_t endpoint, std::uint32_t address, std::uint32_t length, const std::string& label) {
  RequestRoutine("i@nt");
  PointFsrAt(static_cast<std::int32_t>(address), std::to_string(address & 255));
  EmitMovlw(std::to_string(length & 255));
  EmitCall(RoutineOf("PutUSB", endpoint));
  EmitCall("i@nt");
  EmitBitTestJump(0, "STATUS", 0, label);
}

void CompileUsbin() {
  CompilerState& st = State();
  if (!DescriptorDeclared()) return;
  EmitSourceLineLabel();
  const auto endpoint = ReadEndpoint();
  if (!endpoint) return;
  const auto buffer = ReadBuffer();
  if (!buffer || !ExpectComma() || RefuseMacroOperand()) return;

  // The count: a BYTE, WORD or DWORD variable that W is stored into.
  if (CountExpressionOperands() > 1) {
    ReportError(ERR_TEXT, "BUFFER COUNT must be a single variable type");
    return;
  }
  if (!ReadResolvedOperand()) return;
  const ResolvedOperand count = st.Resolved;
  if (count.type == TC_NOT_FOUND) return;
  if (count.type != TC_BYTE && count.type != TC_WORD && count.type != TC_DWORD) {
    ReportError(ERR_TEXT, "BUFFER COUNT variable must be of a suitable type");
    return;
  }

  std::string label;
  if (!ReadLabel(label)) return;
  EmitUsbIn(*endpoint, buffer->name, buffer->bytes, label);
  switch (count.type) {
  case TC_BYTE: MoveWToByte(count.text); break;
  case TC_WORD: MoveWToWord(count.text); break;
  default: MoveWToDword(count.text); break;
  }
  CheckEndOfStatement();
}

void CompileUsbout() {
  CompilerState& st = State();
  if (!DescriptorDeclared()) return;
  EmitSourceLineLabel();
  const auto endpoint = ReadEndpoint();
  if (!endpoint) return;
  const auto buffer = ReadBuffer();
  if (!buffer || !ExpectComma() || RefuseMacroOperand()) return;

  // The length: a single constant, one packet at most, within the buffer.
  if (CountExpressionOperands() > 1) {
    ReportError(ERR_TEXT, "BUFFER Length must be a single constant");
    return;
  }
  if (!ReadResolvedOperand()) return;
  if (st.Resolved.type == TC_NOT_FOUND) return;
  if (st.Resolved.type != TC_CONST) {
    ReportError(ERR_TEXT, "BUFFER Length must be a single constant");
    return;
  }
  const std::uint32_t length = ParseConstantValue(st.Resolved.text);
  if (length > kPacketBytes) {
    ReportError(ERR_TEXT, "BUFFER Length must be from 0 to 8 (one low-speed USB packet)");
    return;
  }
  if (length > buffer->bytes) {
    ReportError(ERR_TEXT, "BUFFER Length is larger than the BUFFER array");
    return;
  }

  std::string label;
  if (!ReadLabel(label)) return;
  EmitUsbOut(*endpoint, static_cast<std::uint32_t>(buffer->address), length, label);
  CheckEndOfStatement();
}
