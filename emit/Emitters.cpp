// One emitter per PIC instruction and line form.
#include "state/CompilerState.h"
#include "core/LiteralGuard.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Services.h"

namespace {

// "\tMnemonic" or "\tMnemonic operand", the operand given in two pieces (its
// name and what follows it); no text is built where the line is discarded,
// nor in pass 3 (which reads a line only for the width of a literal) where the
// instruction takes no literal of a fixed width.
void Instruction(const char* mnemonic, std::string_view operand = {}, std::string_view suffix = {}) {
  // EmitLine is still called, with an empty line, so it gets one call per instruction whether or
  // not the text is built.
  if (EmittedLinesDiscarded() || (State().CompilePass == 3 && !MayJudgeInstruction(mnemonic))) {
    EmitLine({});
    return;
  }
  const std::string_view name = mnemonic;
  std::string line;
  // The 2 covers the tab and the space before the operand.
  line.reserve(2 + name.size() + operand.size() + suffix.size());
  line += '\t';
  line += name;
  // With no operand the line ends at the mnemonic. Incf on Count with the suffix ",F" becomes a
  // tab and "Incf Count,F".
  if (!operand.empty() || !suffix.empty()) {
    line += ' ';
    line += operand;
    line += suffix;
  }
  EmitLine(line);
}

// The comma is part of the text because the suffix is joined straight to the register name. Any
// nonzero value selects the register.
const char* Destination(int toFile) { return toFile ? ",F" : ",W"; }

// A file-register instruction with a destination, after bank selection.
void FileOp(const char* mnemonic, const std::string& name, int toFile) {
  // The bank comes first because the instruction's own address field reaches only within the
  // selected bank.
  SelectRamBank(name);
  Instruction(mnemonic, name, Destination(toFile));
}

// A file-register instruction without a destination, after bank selection.
void RegisterOp(const char* mnemonic, const std::string& name) {
  SelectRamBank(name);
  Instruction(mnemonic, name);
}

// A bit instruction. Byte registers hold bits 0 to 7 only: the assembler would
// silently use the low three bits of a larger number, so it is an error here.
void BitOp(const char* mnemonic, const std::string& name, int bit, bool selectBank) {
  // A bad bit number leaves before the bank selection, so neither a bank change nor an instruction
  // is emitted.
  if (bit < 0 || bit > 7) {
    ReportError(ERR_BIT_RANGE, "");
    return;
  }
  // Callers that pass false must name a register that is reachable from whatever bank is selected.
  if (selectBank) SelectRamBank(name);
  // One character is enough for the number because the range check has passed: bit 3 gives ",3".
  const char suffix[] = {',', static_cast<char>('0' + bit), '\0'};
  Instruction(mnemonic, name, suffix);
}

// A STATUS flag operation: the pseudo-instruction on the 14- and 16-bit cores,
// the bit instruction it stands for on the 12-bit core.
void FlagOp(const char* pseudo, const char* bitMnemonic, int bit) {
  // STATUS is mapped into every bank, so the bit form needs no bank selection.
  if (IsCore12())
    BitOp(bitMnemonic, "STATUS", bit, false);
  else
    Instruction(pseudo);
}

} // namespace

void EmitAndwf(const std::string& name, int toFile) { FileOp("Andwf", name, toFile); }
void EmitComf(const std::string& name, int toFile) { FileOp("Comf", name, toFile); }
void EmitSwapf(const std::string& name, int toFile) { FileOp("Swapf", name, toFile); }
// Computes register minus W: with 10 in the register and 3 in W the result is 7, and carry is set
// because there was no borrow.
void EmitSubwf(const std::string& name, int toFile) { FileOp("Subwf", name, toFile); }
void EmitIncf(const std::string& name, int toFile) { FileOp("Incf", name, toFile); }
// Skips the next instruction when the result is zero. What follows must be a single instruction:
// an emitter that first selects a bank would put the selection in the skipped place and leave its
// real instruction always executed.
void EmitIncfsz(const std::string& name, int toFile) { FileOp("Incfsz", name, toFile); }
void EmitIncfszToF(const std::string& name) { EmitIncfsz(name, 1); }
void EmitDecf(const std::string& name, int toFile) { FileOp("Decf", name, toFile); }
void EmitDecfToF(const std::string& name) { EmitDecf(name, 1); }
void EmitDecfsz(const std::string& name, int toFile) { FileOp("Decfsz", name, toFile); }
void EmitDecfszToF(const std::string& name) { EmitDecfsz(name, 1); }
void EmitMovf(const std::string& name, int toFile) { FileOp("Movf", name, toFile); }
// Writes the register back to itself, which leaves its value alone but sets the zero flag from it.
void EmitMovfToF(const std::string& name) { EmitMovf(name, 1); }
void EmitMovfToW(const std::string& name) { EmitMovf(name, 0); }
void EmitXorwf(const std::string& name, int toFile) { toFile ? EmitXorwfToF(name) : EmitXorwfToW(name); }
void EmitXorwfToF(const std::string& name) { FileOp("Xorwf", name, 1); }
void EmitXorwfToW(const std::string& name) { FileOp("Xorwf", name, 0); }
void EmitIorwf(const std::string& name, int toFile) { toFile ? EmitIorwfToF(name) : EmitIorwfToW(name); }
void EmitIorwfToF(const std::string& name) { FileOp("Iorwf", name, 1); }
void EmitIorwfToW(const std::string& name) { FileOp("Iorwf", name, 0); }
void EmitAddwf(const std::string& name, int toFile) { toFile ? EmitAddwfToF(name) : EmitAddwfToW(name); }
void EmitAddwfToF(const std::string& name) { FileOp("Addwf", name, 1); }
void EmitAddwfToW(const std::string& name) { FileOp("Addwf", name, 0); }
// The core supplies the mnemonic's spelling. The temporary string lives until FileOp returns, so
// the pointer stays valid. The rotate goes through carry, so carry must hold the bit to shift in.
void EmitRrf(const std::string& name, int toFile) { FileOp(std::string(Core().Spelling("Rrf")).c_str(), name, toFile); }
void EmitRlf(const std::string& name, int toFile) { FileOp(std::string(Core().Spelling("Rlf")).c_str(), name, toFile); }
void EmitAddwfc(const std::string& name, int toFile) { FileOp("Addwfc", name, toFile); }
void EmitAddwfcToF(const std::string& name) { EmitAddwfc(name, 1); }
void EmitAddwfcToW(const std::string& name) { EmitAddwfc(name, 0); }
// Register minus W minus borrow, where a clear carry means a borrow; Subfwb below takes the
// operands the other way round, W minus register.
void EmitSubwfb(const std::string& name, int toFile) { FileOp("Subwfb", name, toFile); }
void EmitSubwfbToW(const std::string& name) { EmitSubwfb(name, 0); }
void EmitSubfwb(const std::string& name, int toFile) { FileOp("Subfwb", name, toFile); }
// Skips when the incremented value is not zero. The result goes to W, so the register keeps its
// old value.
void EmitInfsnzToW(const std::string& name) { FileOp("Infsnz", name, 0); }

void EmitClrf(const std::string& name) { RegisterOp("Clrf", name); }
void EmitMovwf(const std::string& name) { RegisterOp("Movwf", name); }
void EmitMulwf(const std::string& name) { RegisterOp("Mulwf", name); }
void EmitTstfsz(const std::string& name) { RegisterOp("Tstfsz", name); }
// The three compares set the register against W, skip on equal, greater or less (unsigned), and
// change neither.
void EmitCpfseq(const std::string& name) { RegisterOp("Cpfseq", name); }
void EmitCpfsgt(const std::string& name) { RegisterOp("Cpfsgt", name); }
void EmitCpfslt(const std::string& name) { RegisterOp("Cpfslt", name); }

void EmitBtfss(const std::string& name, int bit) { BitOp("Btfss", name, bit, true); }
void EmitBtfsc(const std::string& name, int bit) { BitOp("Btfsc", name, bit, true); }
void EmitBsf(const std::string& name, int bit) { BitOp("Bsf", name, bit, true); }
void EmitBcf(const std::string& name, int bit) { BitOp("Bcf", name, bit, true); }
void EmitBtg(const std::string& name, int bit) { BitOp("Btg", name, bit, true); }
// Without a bank selection these emit exactly one instruction, so they fit in the place after a
// skip; the caller answers for the bank.
void EmitBtfssNoBank(const std::string& name, int bit) { BitOp("Btfss", name, bit, false); }
void EmitBtfscNoBank(const std::string& name, int bit) { BitOp("Btfsc", name, bit, false); }
void EmitBsfNoBank(const std::string& name, int bit) { BitOp("Bsf", name, bit, false); }
void EmitBcfNoBank(const std::string& name, int bit) { BitOp("Bcf", name, bit, false); }
void EmitSetIndirectHigh() { EmitBsfNoBank(std::string(Core().indirectHighRegister), Core().indirectHighBit); }
void EmitClearIndirectHigh() { EmitBcfNoBank(std::string(Core().indirectHighRegister), Core().indirectHighBit); }

void EmitMovlw(const std::string& literal) { Instruction("Movlw", literal); }
void EmitAndlw(const std::string& literal) { Instruction("Andlw", literal); }
void EmitIorlw(const std::string& literal) { Instruction("Iorlw", literal); }
void EmitXorlw(const std::string& literal) { Instruction("Xorlw", literal); }
void EmitAddlw(const std::string& literal) { Instruction("Addlw", literal); }
// Computes the literal minus W, not W minus the literal: W = 3 with literal 10 gives 7.
void EmitSublw(const std::string& literal) { Instruction("Sublw", literal); }
void EmitRetlw(const std::string& literal) { Instruction("Retlw", literal); }
void EmitGoto(const std::string& label) { Instruction("Goto", label); }
void EmitTris(const std::string& port) { Instruction("Tris", port); }
void EmitMullw(const std::string& literal) { Instruction("Mullw", literal); }
void EmitMovlb(const std::string& literal) { Instruction("Movlb", literal); }
// The branches are relative and reach less far than a Goto, the conditional ones least of all
// (about 128 words either way).
void EmitBra(const std::string& label) { Instruction("Bra", label); }
void EmitBz(const std::string& label) { Instruction("Bz", label); }
void EmitBnz(const std::string& label) { Instruction("Bnz", label); }
void EmitBc(const std::string& label) { Instruction("Bc", label); }
void EmitBnc(const std::string& label) { Instruction("Bnc", label); }
// The suffix is joined without a space, so "*+" gives "Tblrd*+"; Instruction would put a space
// between them.
void EmitTblrd(const std::string& suffix) { EmitLine("\tTblrd" + suffix); }

void EmitNop() { Instruction("Nop"); }
void EmitClrw() { Instruction("Clrw"); }
void EmitPush() { Instruction("Push"); }
void EmitRetfie() { Instruction("Retfie"); }

// The operands go out as given and no bank is selected, so a caller naming a banked register must
// select its bank first.
void EmitRaw(const std::string& mnemonic, const std::string& operands) { Instruction(mnemonic.c_str(), operands); }
void EmitRawLine(std::string_view line) { EmitLine(line); }
void EmitLabel(std::string_view label) { EmitLine(label); }
void EmitOption() { Instruction("Option"); }
void EmitClrwdt() {
  // With the watchdog off nothing is emitted, so this must not be relied on to fill the place
  // after a skip.
  if (State().Declare.WATCHDOG) Instruction("Clrwdt");
}

void EmitClrc() { FlagOp("Clrc", "Bcf", 0); }
void EmitSetc() { FlagOp("Setc", "Bsf", 0); }
void EmitClrdc() { FlagOp("Clrdc", "Bcf", 1); }
void EmitSetdc() { FlagOp("Setdc", "Bsf", 1); }
void EmitClrz() { FlagOp("Clrz", "Bcf", 2); }
void EmitSetz() { FlagOp("Setz", "Bsf", 2); }
// Skip if carry is set, hence Btfss; the "n" forms skip on a clear flag and use Btfsc. After a
// subtraction, a set carry means no borrow.
void EmitSkpc() { FlagOp("Skpc", "Btfss", 0); }
void EmitSkpnc() { FlagOp("Skpnc", "Btfsc", 0); }
void EmitSkpdc() { FlagOp("Skpdc", "Btfss", 1); }
void EmitSkpndc() { FlagOp("Skpndc", "Btfsc", 1); }
void EmitSkpz() { FlagOp("Skpz", "Btfss", 2); }
void EmitSkpnz() { FlagOp("Skpnz", "Btfsc", 2); }

void EmitSetf(const std::string& name) {
  SelectRamBank(name);
  if (Core().Can(Capability::Setf)) {
    Instruction("Setf", name);
  } else {
    // This path overwrites W with 255, while Setf leaves W alone, so callers cannot count on W
    // surviving across cores.
    EmitMovlw("255");
    EmitMovwf(name);
  }
}

void EmitMovlwMovwf(const std::string& literal, const std::string& name) {
  // Selecting the bank here puts any selection code ahead of the Movlw, so the load and the store
  // stay together. W holds the literal afterwards.
  SelectRamBank(name);
  EmitMovlw(literal);
  EmitMovwf(name);
}

void EmitIncfJumpIfZero(const std::string& name, const std::string& label, int toFile) {
  // The jump tests the zero flag this sets, so nothing may come between them. A register at 255
  // wraps to 0 and jumps; 254 becomes 255 and falls through.
  EmitIncf(name, toFile);
  if (Core().Can(Capability::Branches))
    EmitBz(label);
  else
    EmitBitTestJump(1, "STATUS", 2, label);
}

void EmitDecfJumpIfNotZero(const std::string& name, const std::string& label, int toFile) {
  // A register at 1 reaches 0 and falls through, while 0 wraps to 255 and jumps. A loop counter
  // that starts at 0 therefore runs 256 times when the result goes back to the register.
  EmitDecf(name, toFile);
  if (Core().Can(Capability::Branches))
    EmitBnz(label);
  else
    EmitBitTestJump(0, "STATUS", 2, label);
}

void EmitLfsr(const std::string& number, const std::string& value) {
  // Any other pointer number emits nothing and reports nothing.
  if (number != "0" && number != "1" && number != "2") return;
  // LoadConstantToWord calls back here only when the device has Lfsr, and this calls it only when
  // it has not, so the two cannot recurse endlessly. On the 16-bit core without Lfsr, 512 for
  // pointer 0 becomes Movlw 2, Movwf FSR0H, Clrf FSR0L.
  if (State().Device.lfsrCapable)
    Instruction("Lfsr", number + "," + value);
  else
    LoadConstantToWord(value, "FSR" + number + "L");
}

void EmitMovff(const std::string& source, const std::string& destination) {
  // The value is already in W, so a one-word store replaces the two-word Movff.
  if (source == "WREG") {
    EmitMovwf(destination);
  } else if (destination == "PCL" || destination == "TOSL" || destination == "TOSH" ||
             destination == "TOSU") {
    // Movff cannot write the program counter or the top of the stack, so the value goes through W,
    // whose old content is lost.
    EmitMovfToW(source);
    EmitMovwf(destination);
  } else if (EmittedLinesDiscarded()) {
    // The line is dropped anyway, so joining the source and its comma is avoided.
    Instruction("Movff");
  } else {
    // Movff carries full addresses for both registers, so no bank is selected. W is untouched on
    // this path.
    Instruction("Movff", source + ",", destination);
  }
}
