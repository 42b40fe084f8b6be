/*
 * Answers from fixed tables which work registers a core has and which of them an instruction or
 * operand uses without naming them. The two look-ups for implied registers go through their rows
 * in order and return the list of the first row that fits both the word and the core, or an empty
 * list. The lists are views of constant arrays, so a caller may keep them as long as the program
 * runs.
 */
#include "emit/WorkRegisters.h"

#include <string>

namespace {

struct Registers {
  std::string_view word;  // a work register, an instruction (lower case) or an operand register
  // A set of cores: the row counts when it shares a bit with the core asked for.
  CoreSet cores;
  std::span<const std::string_view> registers;
};

constexpr std::string_view kProduct[] = {"PRODL", "PRODH"};
constexpr std::string_view kTable[] = {"TBLPTRL", "TBLPTRH", "TBLPTRU", "TABLAT"};
constexpr std::string_view kFsr0[] = {"FSR0L", "FSR0H"};
constexpr std::string_view kFsr1[] = {"FSR1L", "FSR1H"};
constexpr std::string_view kFsr2[] = {"FSR2L", "FSR2H"};
constexpr std::string_view kFsr[] = {"FSR"};
constexpr std::string_view kLatch14[] = {"PCLATH"};
constexpr std::string_view kLatch16[] = {"PCLATH", "PCLATU"};

constexpr std::string_view kWork16[] = {"PRODL", "PRODH", "TBLPTRL", "TBLPTRH", "TBLPTRU", "TABLAT",
                                        "FSR0L", "FSR0H", "FSR1L",   "FSR1H",   "FSR2L",   "FSR2H",
                                        "PCLATH", "PCLATU", "EEADR", "EEADRH", "EEDATA", "EECON1"};
constexpr std::string_view kWork14[] = {"FSR", "PCLATH", "EEADR", "EEADRH", "EEDATA", "EEDATH", "EECON1"};
constexpr std::string_view kWork12[] = {"FSR"};

// Instructions by mnemonic (Lfsr by its pointer number too).
constexpr Registers kInstructions[] = {
    {"mulwf", k16, kProduct}, {"mullw", k16, kProduct}, {"tblrd", k16, kTable}, {"tblwt", k16, kTable},
    {"lfsr 0", k16, kFsr0},   {"lfsr 1", k16, kFsr1},   {"lfsr 2", k16, kFsr2},
};

// Operand registers that stand for another.
constexpr Registers kOperands[] = {
    {"INDF0", k16, kFsr0},   {"POSTINC0", k16, kFsr0}, {"POSTDEC0", k16, kFsr0}, {"PREINC0", k16, kFsr0},
    {"PLUSW0", k16, kFsr0},  {"INDF1", k16, kFsr1},    {"POSTINC1", k16, kFsr1}, {"POSTDEC1", k16, kFsr1},
    {"PREINC1", k16, kFsr1}, {"PLUSW1", k16, kFsr1},   {"INDF2", k16, kFsr2},    {"POSTINC2", k16, kFsr2},
    {"POSTDEC2", k16, kFsr2}, {"PREINC2", k16, kFsr2}, {"PLUSW2", k16, kFsr2},   {"INDF", kNot16, kFsr},
    {"PCL", k14, kLatch14},  {"PCL", k16, kLatch16},
};

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

std::span<const std::string_view> WorkRegisters(CoreSet core) {
  // The 16-bit test comes first, and a core in neither of the two sets gets the 12-bit list.
  if (core & k16) return kWork16;
  if (core & k14) return kWork14;
  return kWork12;
}

bool IsWorkRegister(std::string_view upperName, CoreSet core) {
  for (const std::string_view name : WorkRegisters(core))
    if (name == upperName) return true;
  return false;
}

std::span<const std::string_view> ImpliedByInstruction(std::string_view mnemonic, std::string_view firstOperand,
                                                      CoreSet core) {
  // Cut at the first mode sign and put in lower case, so that Tblrd*+ and TBLRD*- both find the
  // row tblrd.
  std::string word = Lower(mnemonic.substr(0, mnemonic.find_first_of("*+-")));
  if (word == "lfsr") {
    const std::size_t start = firstOperand.find_first_not_of(" \t");
    const std::size_t end = firstOperand.find_last_not_of(" \t");
    // The pointer number becomes part of the word: the operand 1, with or without blanks around
    // it, gives "lfsr 1" and so FSR1L and FSR1H. A blank operand leaves no number, and no row
    // matches.
    word += " " + (start == std::string_view::npos ? std::string() : std::string(firstOperand.substr(start, end - start + 1)));
  }
  for (const Registers& row : kInstructions)
    if ((row.cores & core) && row.word == word) return row.registers;
  return {};
}

std::span<const std::string_view> ImpliedByRegister(std::string_view upperName, CoreSet core) {
  // The core decides between the two rows of PCL: the 14-bit one gives PCLATH alone, the 16-bit
  // one PCLATU as well.
  for (const Registers& row : kOperands)
    if ((row.cores & core) && row.word == upperName) return row.registers;
  return {};
}
