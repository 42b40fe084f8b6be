// The PIC instruction table.
#include "emit/Instructions.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "state/CompilerState.h"
#include "emit/Mnemonics.h"
#include "emit/Services.h"

namespace {

using F = OperandForm;

// The two instructions the rows write that have no emitter of their own.
void Infsnz(const std::string& name, int toFile) {
  SelectRamBank(name);
  EmitRaw("Infsnz", name + (toFile ? ",F" : ",W"));
}
void Negf(const std::string& name) {
  SelectRamBank(name);
  EmitRaw("Negf", name);
}

using C = CoreSet;

Instruction FileDest(std::string_view name, C cores, void (*emit)(const std::string&, int), std::string_view name16 = {}) {
  return {name, F::FileDest, cores, name16, emit};
}
Instruction File(std::string_view name, C cores, void (*emit)(const std::string&) = nullptr) {
  return {name, F::File, cores, {}, nullptr, emit};
}
Instruction Bit(std::string_view name, C cores, void (*emit)(const std::string&, int),
                void (*noBank)(const std::string&, int) = nullptr) {
  return {name, F::Bit, cores, {}, nullptr, nullptr, emit, noBank};
}
Instruction Literal(std::string_view name, C cores, void (*emit)(const std::string&) = nullptr) {
  return {name, F::Literal, cores, {}, nullptr, emit};
}
Instruction None(std::string_view name, C cores, void (*emit)() = nullptr, bool pseudo = false) {
  return {name, F::None, cores, {}, nullptr, nullptr, nullptr, nullptr, emit, pseudo};
}

const Instruction kInstructions[] = {
    // byte-oriented, with a destination
    FileDest("Addwf", C::All, EmitAddwf),
    FileDest("Andwf", C::All, EmitAndwf),
    FileDest("Comf", C::All, EmitComf),
    FileDest("Decf", C::All, EmitDecf),
    FileDest("Decfsz", C::All, EmitDecfsz),
    FileDest("Incf", C::All, EmitIncf),
    FileDest("Incfsz", C::All, EmitIncfsz),
    FileDest("Iorwf", C::All, EmitIorwf),
    FileDest("Movf", C::All, EmitMovf),
    FileDest("Rlf", C::All, EmitRlf, "Rlcf"),
    FileDest("Rrf", C::All, EmitRrf, "Rrcf"),
    FileDest("Subwf", C::All, EmitSubwf),
    FileDest("Swapf", C::All, EmitSwapf),
    FileDest("Xorwf", C::All, EmitXorwf),
    FileDest("Addwfc", C::Only16, EmitAddwfc),
    FileDest("Dcfsnz", C::Only16, nullptr),
    FileDest("Infsnz", C::Only16, Infsnz),
    FileDest("Rlncf", C::Only16, nullptr),
    FileDest("Rrncf", C::Only16, nullptr),
    FileDest("Subfwb", C::Only16, EmitSubfwb),
    FileDest("Subwfb", C::Only16, EmitSubwfb),
    // byte-oriented, without a destination
    File("Clrf", C::All, EmitClrf),
    File("Movwf", C::All, EmitMovwf),
    File("Cpfseq", C::Only16, EmitCpfseq),
    File("Cpfsgt", C::Only16, EmitCpfsgt),
    File("Cpfslt", C::Only16, EmitCpfslt),
    File("Mulwf", C::Only16, EmitMulwf),
    File("Negf", C::Only16, Negf),
    File("Setf", C::Only16, EmitSetf),  // Movlw 255; Movwf on the other cores
    File("Tstfsz", C::Only16, EmitTstfsz),
    // bit-oriented
    Bit("Bcf", C::All, EmitBcf, EmitBcfNoBank),
    Bit("Bsf", C::All, EmitBsf, EmitBsfNoBank),
    Bit("Btfsc", C::All, EmitBtfsc, EmitBtfscNoBank),
    Bit("Btfss", C::All, EmitBtfss, EmitBtfssNoBank),
    Bit("Btg", C::Only16, EmitBtg),
    // literals, labels and ports
    Literal("Andlw", C::All, EmitAndlw),
    Literal("Iorlw", C::All, EmitIorlw),
    Literal("Movlw", C::All, EmitMovlw),
    Literal("Retlw", C::All, EmitRetlw),
    Literal("Xorlw", C::All, EmitXorlw),
    Literal("Addlw", C::Not12, EmitAddlw),
    Literal("Sublw", C::Not12, EmitSublw),
    Literal("Mullw", C::Only16, EmitMullw),
    Literal("Movlb", C::Only16, EmitMovlb),
    Literal("Call", C::All),
    Literal("Goto", C::All, EmitGoto),
    Literal("Tris", C::Not16, EmitTris),
    Literal("Bc", C::Only16, EmitBc),
    Literal("Bn", C::Only16),
    Literal("Bnc", C::Only16, EmitBnc),
    Literal("Bnn", C::Only16),
    Literal("Bnov", C::Only16),
    Literal("Bnz", C::Only16, EmitBnz),
    Literal("Bov", C::Only16),
    Literal("Bra", C::Only16, EmitBra),
    Literal("Bz", C::Only16, EmitBz),
    Literal("Rcall", C::Only16),
    Literal("Lfsr", C::Only16),
    Literal("Movff", C::Only16),
    Literal("Tblrd", C::Only16),
    Literal("Tblwt", C::Only16),
    // no operand
    None("Clrw", C::All, EmitClrw),
    None("Clrwdt", C::All, EmitClrwdt),  // written only while WATCHDOG is on
    None("Nop", C::All, EmitNop),
    None("Option", C::Not16, EmitOption),
    None("Retfie", C::Not12, EmitRetfie),
    None("Return", C::All),
    None("Sleep", C::All),
    None("Daw", C::Only16),
    None("Pop", C::Only16),
    None("Push", C::Only16, EmitPush),
    None("Reset", C::Only16),
    // STATUS flag pseudo-instructions (bit instructions on the 12-bit core)
    None("Clrc", C::All, EmitClrc, true),
    None("Setc", C::All, EmitSetc, true),
    None("Clrdc", C::All, EmitClrdc, true),
    None("Setdc", C::All, EmitSetdc, true),
    None("Clrz", C::All, EmitClrz, true),
    None("Setz", C::All, EmitSetz, true),
    None("Skpc", C::All, EmitSkpc, true),
    None("Skpnc", C::All, EmitSkpnc, true),
    None("Skpdc", C::All, EmitSkpdc, true),
    None("Skpndc", C::All, EmitSkpndc, true),
    None("Skpz", C::All, EmitSkpz, true),
    None("Skpnz", C::All, EmitSkpnz, true),
};

char LowerLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerLetter(a[i]) != LowerLetter(b[i])) return false;
  return true;
}

} // namespace

const Instruction* FindInstruction(std::string_view name) {
  // The rows by their lower-case names (the first row of a name wins), looked
  // up with the name folded into a buffer of its own.
  constexpr std::size_t kLongest = 16;
  static const std::unordered_map<std::string, const Instruction*> index = [] {
    std::unordered_map<std::string, const Instruction*> rows;
    for (const Instruction& instruction : kInstructions) {
      std::string key(instruction.name);
      for (char& c : key) c = LowerLetter(c);
      rows.emplace(std::move(key), &instruction);
    }
    return rows;
  }();
  if (name.size() > kLongest) {
    for (const Instruction& instruction : kInstructions)
      if (SameWord(instruction.name, name)) return &instruction;
    return nullptr;
  }
  std::string key(name);
  for (char& c : key) c = LowerLetter(c);
  const auto found = index.find(key);
  return found == index.end() ? nullptr : found->second;
}

std::string_view InstructionName(const Instruction& instruction) {
  return IsCore16() && !instruction.name16.empty() ? instruction.name16 : instruction.name;
}

bool EmitInstruction(const Instruction& instruction, const std::string& operand, int toFileOrBit) {
  switch (instruction.form) {
    case F::FileDest:
      if (!instruction.fileDest) return false;
      instruction.fileDest(operand, toFileOrBit);
      return true;
    case F::File:
    case F::Literal:
      if (!instruction.file) return false;
      instruction.file(operand);
      return true;
    case F::Bit:
      if (!instruction.bit) return false;
      instruction.bit(operand, toFileOrBit);
      return true;
    case F::None:
      if (!instruction.none) return false;
      instruction.none();
      return true;
  }
  return false;
}

void EmitInstructionNoBank(const Instruction& instruction, const std::string& operand, int toFileOrBit) {
  const std::string name(instruction.name);
  switch (instruction.form) {
    case F::FileDest: EmitRaw(name, operand + (toFileOrBit ? ",F" : ",W")); return;
    case F::Bit:
      if (instruction.bitNoBank) {
        instruction.bitNoBank(operand, toFileOrBit);
        return;
      }
      EmitRaw(name, operand + "," + std::to_string(toFileOrBit));
      return;
    default: EmitRaw(name, operand); return;
  }
}

std::size_t InstructionCount() { return std::size(kInstructions); }
const Instruction& InstructionAt(std::size_t index) { return kInstructions[index]; }
