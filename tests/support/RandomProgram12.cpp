/*
 * Writes a random program as BASIC text, built bottom up: Element and Operand make the terms,
 * Expression joins them, Assignment stores the result in a Destination, and Statement wraps these
 * in control flow. Make first draws the array's shape and the variable names, because the term
 * makers read them from the members, then adds the statements and, on request, two subroutines. It
 * appends to the name lists without clearing them, so one object makes one program.
 */
#include "tests/support/RandomProgram12.h"

namespace support {

std::string RandomProgram12::Make(const std::string& device, bool gosub) {
  // The declared variables take 7 to 15 bytes: at most two WORDs (4), five BYTEs (5) and three
  // WORD elements (6).
  arrayWord_ = Pick(3) == 0;
  arrayLength_ = arrayWord_ ? 2 + Pick(2) : 2 + Pick(4);
  const int words = 1 + Pick(2);
  const int bytes = 3 + Pick(3);
  for (int n = 0; n < words; ++n) words_.push_back("W" + std::to_string(n));
  for (int n = 0; n < bytes; ++n) bytes_.push_back("B" + std::to_string(n));
  std::string text = "DEVICE " + device + "\nDECLARE RSOUT_PIN " +
                     (device.rfind("12", 0) == 0 ? "GPIO.0" : "PORTB.0") + "\n";
  for (const std::string& w : words_) text += "DIM " + w + " AS WORD\n";
  for (const std::string& b : bytes_) text += "DIM " + b + " AS BYTE\n";
  text += "DIM ARR[" + std::to_string(arrayLength_) + "] AS " + (arrayWord_ ? "WORD\n" : "BYTE\n");
  const int statements = 6 + Pick(10);
  for (int n = 0; n < statements; ++n) text += Statement(gosub);
  text += "FINISH:\nSTOP\n";
  if (gosub)
    for (int n = 0; n < 2; ++n) {
      text += "SUB" + std::to_string(n) + ":\n";
      // The bodies are made without gosub, so a subroutine never calls another.
      for (int k = 0; k < 3; ++k) text += Statement(false);
      text += "RETURN\n";
    }
  return text;
}

int RandomProgram12::Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

const std::string& RandomProgram12::One(const std::vector<std::string>& names) {
  return names[Pick(static_cast<int>(names.size()))];
}

std::string RandomProgram12::Element() {
  return "ARR[" + (Pick(2) ? std::to_string(Pick(arrayLength_)) : One(bytes_)) + "]";
}

std::string RandomProgram12::Operand() {
  switch (Pick(7)) {
    case 0: case 1: return One(words_);
    case 2: case 3: return One(bytes_);
    case 4: return Element();
    case 5: return std::to_string(1 + Pick(255));
    // Literals run from 1 to 255 here and from 256 to 65535 below, so constants of one and of two
    // bytes occur and none is zero.
    default: return std::to_string(256 + Pick(65280));
  }
}

std::string RandomProgram12::Expression() {
  static const char* const kOperators[] = {" + ", " - ", " * ", " / ", " // ", " & ", " | ", " ^ "};
  std::string text = Operand();
  // Up to three more terms, so an expression has one to four operands.
  for (int n = Pick(4); n > 0; --n) text += kOperators[Pick(8)] + Operand();
  return text;
}

std::string RandomProgram12::Destination() {
  switch (Pick(5)) {
    case 0: case 1: return One(words_);
    case 2: case 3: return One(bytes_);
    default: return Element();
  }
}

std::string RandomProgram12::Assignment() { return Destination() + " = " + Expression() + "\n"; }

std::string RandomProgram12::Statement(bool gosub) {
  // Cases 0 to 3, half the draws, give the forms made only with gosub; the others break out to the
  // plain statements below.
  if (gosub) switch (Pick(8)) {
      case 0: return "GOSUB SUB" + std::to_string(Pick(2)) + "\n";
      case 3: {
        // A long jump table whose later entry calls a subroutine.
        const std::string t = "TB" + std::to_string(++tables_);
        // The tables_ counter keeps the labels unique: the first table uses TB1A, TB1B and TB1E.
        const std::string list = t + "A, " + t + "B, " + t + "E";
        return (Pick(2) ? "BRANCHL " + One(bytes_) + ", [" + list + "]\n" : "ON " + Expression() + " GOTOL " + list + "\n") +
               Assignment() + "GOTO " + t + "E\n" + t + "A:\n" + Assignment() + "GOTO " + t + "E\n" + t +
               "B:\nGOSUB SUB" + std::to_string(Pick(2)) + "\n" + t + "E:\n";
      }
      case 1:
        return "FOR " + One(bytes_) + " = 0 TO " + Expression() + "\n" +
               (Pick(2) ? Assignment() : "GOSUB SUB" + std::to_string(Pick(2)) + "\n") + "NEXT\n";
      case 2:
        // The two values come from 0 to 4 and from 5 to 9, so they never coincide.
        return "SELECT " + Expression() + "\nCASE " + std::to_string(Pick(5)) + "\n" + Assignment() + "CASE " +
               std::to_string(5 + Pick(5)) + "\n" + Assignment() + "CASE ELSE\n" + Assignment() + "ENDSELECT\n";
      default: break;
    }
  switch (Pick(7)) {
    case 0: case 1: case 2: return Assignment();
    case 3: return "RSOUT DEC " + Operand() + ", 13\n";
    case 4: case 5:
      return "IF " + Operand() + (Pick(2) ? " < " : " <> ") + Operand() + " THEN " + Assignment();
    default: return "FOR " + One(bytes_) + " = 0 TO " + std::to_string(1 + Pick(9)) + "\n" + Assignment() + "NEXT\n";
  }
}

}  // namespace support
