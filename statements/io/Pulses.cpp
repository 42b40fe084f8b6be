// PULSIN, RCIN, POT, COUNTER, PULSOUT, PWM, HPWM and SERVO.
//
// Each statement loads its values into the fixed registers of its library
// routine and hands over the pin last, just before the call, so that no
// operand's code can disturb it: a port bit as its port's address and mask
// (FSR and W on the 12- and 14-bit cores, GEN, GENL and GENH on the 16-bit
// core), a pin number in W to the routine's number entry (its label ends in
// n), which finds the port and mask when the program runs. The measuring
// statements then store the routine's result; they are value functions too.
#include <optional>
#include <span>
#include <string>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Routines.h"
#include "expressions/Expression.h"
#include "expressions/Interpreter.h"
#include "expressions/OperandLoader.h"
#include "expressions/ValueFunctions.h"
#include "statements/io/IoOperands.h"
#include "statements/io/IoStatements.h"
#include "statements/io/Pulses.h"

namespace {

using Flag = std::string_view;

// A routine with its two entries and their requests.
struct PulseRoutine {
  const char* portBitEntry;
  Flag portBitFlag;
  const char* numberEntry;
  Flag numberFlag;
};

constexpr PulseRoutine kPulsin{"p@in", "p@in", "p@inn", "p@inn"};
constexpr PulseRoutine kRcin{"rc@in", "rc@in", "rc@inn", "rc@inn"};
constexpr PulseRoutine kPot{"pot", "pot", "potn", "potn"};
constexpr PulseRoutine kCounter{"c@nt", "c@nt", "c@ntn", "c@ntn"};
constexpr PulseRoutine kPulsout{"p@out", "p@out", "p@outn", "p@outn"};
constexpr PulseRoutine kPwm{"Pwm", "pwm", "pwm@n", "pwm@n"};

// Where a routine leaves its result: a BYTE or WORD in a register (reg, and
// reg + "H"), and whether W holds its low byte as well.
struct ResultShape {
  const char* reg;
  bool wide;
  bool inW;
};

struct PulsePin {
  ResolvedOperand operand;
  bool portBit = false;
};


// The registers the pin travels in, on each core.
constexpr const char* kPinRegisters12[] = {"GENH"};
constexpr const char* kPinRegisters14[] = {"GEN"};
constexpr const char* kPinRegisters16[] = {"GEN", "GENL", "GENH"};
constexpr ByCore<std::span<const char* const>> kPinRegisters{kPinRegisters12, kPinRegisters14, kPinRegisters16};

void DeclarePinRegisters() {
  for (const char* name : kPinRegisters.On(Core())) EnsureSystemVariable(name);
}

// The pin operand; nothing after an error. A port bit must be a bit of a
// port (the routines reach its direction register from the port's address);
// a constant pin number above 15 names no pin.
std::optional<PulsePin> ReadPulsePin(const PulseRoutine& routine) {
  CompilerState& st = State();
  if (RefuseMacroOperand()) return std::nullopt;
  if (CountExpressionOperands() > 1) {
    ReportErrorCode(ERR_EXPRESSION_HERE);
    return std::nullopt;
  }
  if (!ReadResolvedOperand()) return std::nullopt;
  PulsePin pin{st.Resolved, false};
  switch (pin.operand.type) {
  case TC_NOT_FOUND: return std::nullopt; // reported by the resolver
  case TC_LABEL:
  case TC_BYTE_ARRAY:
  case TC_WORD_ARRAY:
  case TC_QUOTED: ReportErrorCode(ERR_PIN_DECLARATION); return std::nullopt;
  case TC_BIT:
    if (!IsPortRegister(pin.operand.text)) {
      ReportError(ERR_TEXT, "Unknown PORT");
      return std::nullopt;
    }
    pin.portBit = true;
    st.Requests.Request(routine.portBitFlag);
    return pin;
  case TC_CONST:
    if (ParseConstantValue(pin.operand.text) > 15) {
      ReportErrorCode(ERR_BIT_RANGE);
      return std::nullopt;
    }
    break;
  case TC_NEG_CONST:
  case TC_COMPL_CONST: ReportErrorCode(ERR_BIT_RANGE); return std::nullopt;
  default: break;
  }
  EnsureSystemVariable("ZQ4"); // the pin number, while c@pin works
  st.Requests.Request(routine.numberFlag);
  return pin;
}

// Loads the pin where the routine takes it and calls the routine.
void CallWithPin(const PulsePin& pin, const PulseRoutine& routine) {
  const ResolvedOperand& o = pin.operand;
  if (pin.portBit) {
    // A port's address of two bytes goes to GEN:GENL, one of a byte to FSR.
    if (Core().ramAddressBytes > 1)
      LoadPinToGen(o.text, static_cast<int>(o.size));
    else
      LoadPinAddressToFsr(o.text, static_cast<int>(o.size));
    EmitCall(routine.portBitEntry);
    return;
  }
  switch (o.type) {
  case TC_BYTE: MoveByteToW(o.text); break;
  case TC_WORD: MoveWordToW(o.text); break;
  case TC_DWORD: MoveDwordToW(o.text); break;
  case TC_CONST: LoadConstantToW(o.text); break;
  case TC_FLOAT_CONST: LoadFloatConstantToW(o.text); break;
  case TC_FLOAT: MoveFloatToW(o.text); break;
  default: break;
  }
  EmitCall(routine.numberEntry);
}

// The result into the destination. The statement form's array element is
// written by the element store, which reads the element from the word
// buffer; the value form's array kinds want the value in W (a BYTE array) or
// in the named WORD.
void StoreResult(const ResultShape& s, bool statement, std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  const std::string reg = s.reg;
  switch (kind) {
  case TC_BYTE: s.inW ? MoveWToByte(name) : MoveByteToByte(reg, name); break;
  case TC_WORD:
    if (s.inW)
      s.wide ? StoreWordResult(reg, name) : MoveWToWord(name);
    else
      s.wide ? MoveWordToWord(reg, name) : MoveByteToWord(reg, name);
    break;
  case TC_DWORD:
    if (s.inW)
      s.wide ? StoreWordResultToDword(reg, name) : MoveWToDword(name);
    else
      s.wide ? MoveWordToDword(reg, name) : MoveByteToDword(reg, name);
    break;
  case TC_FLOAT:
    if (s.wide)
      MoveWordToFloat(reg, name);
    else
      s.inW ? MoveWToFloat(name) : MoveByteToFloat(reg, name);
    break;
  case TC_BIT: s.inW ? MoveWToBit(name, bit) : MoveByteToBit(reg, name, bit); break;
  case TC_BYTE_ARRAY:
    if (statement)
      StoreByteArrayElement(TC_BYTE, reg, 0);
    else if (!s.inW)
      MoveByteToW(reg);
    break;
  case TC_WORD_ARRAY:
    if (statement)
      StoreWordArrayElement(s.wide ? TC_WORD : TC_BYTE, reg, 0);
    else
      StoreResult(s, false, TC_WORD, name, bit);
    break;
  default: // W
    if (!s.inW) MoveByteToW(reg);
    break;
  }
}

// The statement form's destination: a variable, a bit or an array element.
bool StoreIntoStatementDestination(const ResultShape& shape) {
  if (!ExpectComma()) return false;
  const auto r = ReadResultVariable();
  if (!r) return false;
  StoreResult(shape, true, r->type, r->text, static_cast<std::uint8_t>(r->size));
  return true;
}

// The caller (an expression) may have resolved its destination already.
struct KeptType {
  std::uint8_t type = State().Resolved.type;
  ~KeptType() { State().Resolved.type = type; }
};

// The level PULSIN and RCIN wait on: HIGH, LOW or a constant's low byte.
std::optional<std::uint32_t> ReadState() {
  PeekToken();
  const std::string word = State().Statement.wordBuffer;
  if (word == "HIGH" || word == "LOW") {
    ReadToken();
    return word == "HIGH" ? 1u : 0u;
  }
  if (CountExpressionOperands() > 1) {
    ReportError(ERR_TEXT, "Expressions cannot be used for STATE value");
    return std::nullopt;
  }
  if (!ReadResolvedOperand()) return std::nullopt;
  if (State().Resolved.type == TC_NOT_FOUND) return std::nullopt;
  if (State().Resolved.type != TC_CONST) {
    ReportError(ERR_TEXT, "Must be a CONSTANT declaration for the STATE");
    return std::nullopt;
  }
  return ParseConstantValue(State().Resolved.text) & 255;
}

void CompileEdgeTimer(const PulseRoutine& routine, int form, std::uint8_t kind, const std::string& name,
                      std::uint8_t bit) {
  KeptType kept;
  EmitSourceLineLabel();
  DeclarePinRegisters();
  EnsureSystemVariables({"ZQ0", "ZQ0H", "ZQ1"});
  const auto pin = ReadPulsePin(routine);
  if (!pin || !ExpectComma()) return;
  const auto level = ReadState();
  if (!level) return;
  LoadConstantToByte(std::to_string(*level), "ZQ0");
  CallWithPin(*pin, routine);
  constexpr ResultShape kCount{"ZQ0", true, false};
  if (form != kStatementForm) {
    StoreResult(kCount, false, kind, name, bit);
    return;
  }
  if (StoreIntoStatementDestination(kCount)) CheckEndOfStatement();
}

bool CommaAndLoad(std::uint8_t kind, const char* reg) { return ExpectComma() && LoadNextOperand(kind, reg, 0); }

// Makes a port bit an output.
void MakeOutput(const ResolvedOperand& o) {
  const int bit = static_cast<int>(o.size);
  if (Core().Can(Capability::TrisInstruction))
    WriteTrisBit("0", o.text, bit);
  else
    LoadConstantToBit("0", PortToTris(o.text), bit);
}

// The value of the operand at the cursor when it is an integer constant or
// an expression of constants alone; the cursor stays where it was.
std::optional<std::uint32_t> PeekConstantValue() {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  const std::uint32_t cursor = sb.cursor;
  std::optional<std::uint32_t> value;
  if (CountExpressionOperands() > 1) {
    if (st.Expr.Scan.integerFold) value = EvaluateConstantExpression();
  } else {
    PeekToken();
    const std::string word = sb.wordBuffer;
    const ResolvedOperand kept = st.Resolved;
    st.Resolved.type = TC_NOT_FOUND;
    if (!word.empty()) ResolveOperand(false, word);
    if (st.Resolved.type == TC_CONST) value = ParseConstantValue(st.Resolved.text);
    st.Resolved = kept;
  }
  sb.cursor = cursor;
  return value;
}

// HPWM's frequency into ZQ1:ZQ1H. A constant outside what the routine can
// make at the declared crystal is refused; a variable below the lowest is
// raised to it when the program runs.
bool LoadHpwmFrequency() {
  if (!ExpectComma()) return false;
  const std::uint32_t lowest = HpwmLowestFrequency(State().Declare.XTAL);
  const std::optional<std::uint32_t> constant = PeekConstantValue();
  if (constant && (*constant < lowest || *constant > 65535)) {
    ReportError(ERR_TEXT, "HPWM frequency " + std::to_string(*constant) + " is out of range: " +
                              std::to_string(lowest) + " to 65535 Hz with XTAL " +
                              std::to_string(State().Declare.XTAL));
    return false;
  }
  return LoadNextOperand(TC_WORD, "ZQ1", 0);
}

// HPWM drives the pin CCPn_PIN names (the default PORTB.2 and PORTC.1 on
// every device); where the description knows the device's own CCP output and
// the pin differs, the module's output stays an input and no PWM leaves the
// chip. A reminder names the device's pin, once for each module and pin, at
// the first HPWM that drives it. A channel in a variable may be either module.
void RemindOfDevicePwmPin(const ResolvedOperand& channel) {
  CompilerState& st = State();
  const PinSetting* declared = st.Declare.ccpPinsInProgram;
  for (int module = 1; module <= 2; ++module) {
    if (channel.type == TC_CONST && ParseConstantValue(channel.text) != static_cast<std::uint32_t>(module)) continue;
    const auto own = st.Device.ccpPins.find(module);
    const PinSetting& pin = declared[module - 1];
    const std::string used = pin.port + "." + std::to_string(pin.bit);
    if (own == st.Device.ccpPins.end() || own->second == used) continue;
    if (!ReminderWouldBeListed()) continue;
    if (!st.Dispatch.PwmPinsReminded.insert(std::to_string(module) + " " + used).second) continue;
    const std::string setting = "CCP" + std::to_string(module) + "_PIN";
    ReportReminder(ERR_TEXT, "HPWM " + std::to_string(module) + " makes " + used + " (" + setting +
                                 ") its output, but the CCP" + std::to_string(module) + " output of the " +
                                 st.DeviceName + " is " + own->second + ": DECLARE " + setting + " " + own->second);
  }
}

} // namespace

void CompilePulsin(int form, std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  CompileEdgeTimer(kPulsin, form, kind, name, bit);
}

void CompileRcin(int form, std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  CompileEdgeTimer(kRcin, form, kind, name, bit);
}

void CompilePot(int form, std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  KeptType kept;
  EmitSourceLineLabel();
  DeclarePinRegisters();
  EnsureSystemVariables({"ZQ0", "ZQ0H", "ZQ2"});
  const auto pin = ReadPulsePin(kPot);
  if (!pin || !CommaAndLoad(TC_BYTE, "ZQ2")) return;
  CallWithPin(*pin, kPot);
  // A return by Retlw (the 12-bit core) leaves W cleared.
  const ResultShape reading{"ZQ0H", false, Core().Can(Capability::Return)};
  if (form != kStatementForm) {
    StoreResult(reading, false, kind, name, bit);
    return;
  }
  if (StoreIntoStatementDestination(reading)) CheckEndOfStatement();
}

void CompileCounter(int form, std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  KeptType kept;
  EmitSourceLineLabel();
  if (IsCore12()) {
    EnsureSystemVariable("ZQ4");
  } else {
    EnsureSystemVariables({"ZQ4H", "ZQ6H"});
    if (Core().ramAddressBytes > 1) EnsureSystemVariables({"GEN", "GENL"});
  }
  EnsureSystemVariables({"GENH", "ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ2", "ZQ2H", "ZQ3", "ZQ3H"});
  const auto pin = ReadPulsePin(kCounter);
  if (!pin || !CommaAndLoad(TC_WORD, "ZQ1")) return;
  CallWithPin(*pin, kCounter);
  const ResultShape count{"ZQ1", true, Core().Can(Capability::Return)};
  if (form != kStatementForm) {
    StoreResult(count, false, kind, name, bit);
    return;
  }
  if (StoreIntoStatementDestination(count)) CheckEndOfStatement();
}

void CompilePulsout() {
  CompilerState& st = State();
  EmitSourceLineLabel();
  DeclarePinRegisters();
  EnsureSystemVariables({"ZQ0", "ZQ0H"});
  const auto pin = ReadPulsePin(kPulsout);
  if (!pin || !CommaAndLoad(TC_WORD, "ZQ0")) return;
  if (SkipBlanksPeekChar() == ',') {
    ExpectComma();
    if (!pin->portBit) {
      ReportError(ERR_TEXT, "Optional HIGH/LOW only allowed when PORT.BIT used for PIN assignment");
      return;
    }
    ReadToken();
    const std::string word = st.Statement.wordBuffer;
    if (word.empty()) {
      ReportError(ERR_TEXT, "Initial state condition missing");
      return;
    }
    if (word != "HIGH" && word != "LOW") {
      ReportError(ERR_TEXT, "Invalid 'initial state' condition. HIGH or LOW only");
      return;
    }
    // The pulse goes to the opposite level: a HIGH pulse starts from low.
    MakeOutput(pin->operand);
    LoadConstantToBit(word == "HIGH" ? "0" : "1", pin->operand.text, static_cast<int>(pin->operand.size));
  }
  CallWithPin(*pin, kPulsout);
  CheckEndOfStatement();
}

void CompilePwm() {
  EmitSourceLineLabel();
  DeclarePinRegisters();
  EnsureSystemVariables({"ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ2"});
  const auto pin = ReadPulsePin(kPwm);
  if (!pin || !CommaAndLoad(TC_BYTE, "ZQ1") || !CommaAndLoad(TC_WORD, "ZQ0")) return;
  CallWithPin(*pin, kPwm);
  CheckEndOfStatement();
}

void CompileHpwm() {
  CompilerState& st = State();
  if (st.Device.MSSP_TYPE == 0) {
    ReportErrorCode(ERR_NO_MSSP);
    return;
  }
  EmitSourceLineLabel();
  // No 12-bit library has the routine.
  if (IsCore12()) {
    ReportStatementNotAvailable(st.Statement.statementKeyword);
    return;
  }
  RequestRoutine("h@pwm");
  EnsureSystemVariables({"GEN", "ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ2", "ZQ2H", "ZQ3", "ZQ3H", "ZQ4H"});
  constexpr ByCore<bool> kWorksInZq6H{false, true, false};  // the 14-bit h@pwm
  if (kWorksInZq6H.On(Core())) EnsureSystemVariable("ZQ6H");
  if (RefuseMacroOperand()) return;
  if (CountExpressionOperands() > 1) {
    ReportErrorCode(ERR_EXPRESSION_HERE);
    return;
  }
  // The channel goes into W last; it is read again then.
  const std::uint32_t channel = st.Statement.cursor;
  if (!ReadResolvedOperand() || st.Resolved.type == TC_NOT_FOUND) return;
  RemindOfDevicePwmPin(st.Resolved);
  if (!CommaAndLoad(TC_BYTE, "GEN") || !LoadHpwmFrequency()) return;
  const std::uint32_t end = st.Statement.cursor;
  st.Statement.cursor = channel;
  if (!LoadNextOperand(TC_W, "", 0)) return;
  st.Statement.cursor = end;
  EmitCall("H@pwm");
  CheckEndOfStatement();
}

void CompileServo() {
  CompilerState& st = State();
  EmitSourceLineLabel();
  EnsureSystemVariables({"ZQ0", "ZQ0H"});
  RequestRoutine("dl@us");
  if (RefuseMacroOperand()) return;
  if (!ReadResolvedOperand()) return;
  const ResolvedOperand pin = st.Resolved;
  if (pin.type == TC_NOT_FOUND) return;
  if (pin.type != TC_BIT || !IsPortRegister(pin.text)) {
    ReportError(ERR_TEXT, "Must be a PORT.BIT declaration for the SERVO pin");
    return;
  }
  if (!ExpectComma()) return;
  const int bit = static_cast<int>(pin.size);
  MakeOutput(pin);
  LoadConstantToBit("1", pin.text, bit);
  if (RefuseMacroOperand()) return;
  if (SkipBlanksPeekChar() == '"') {
    ReportErrorCode(ERR_QUOTED_NOT_HERE);
    return;
  }
  if (CountExpressionOperands() <= 1) {
    const std::uint32_t start = st.Statement.cursor;
    if (!ReadResolvedOperand()) return;
    if (st.Resolved.type == TC_LABEL) {
      ReportErrorCode(ERR_SYNTAX);
      return;
    }
    st.Statement.cursor = start;
  }
  if (!CompileMicrosecondLibraryDelay()) return;
  LoadConstantToBit("0", pin.text, bit);
  CheckEndOfStatement();
}
