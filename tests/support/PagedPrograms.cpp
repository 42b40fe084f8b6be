/*
 * Builds the text of a BASIC program from a seed: the DEVICE line and the DIMs first, then the
 * blocks, END, and the subroutines that the blocks call. One generator feeds the lambdas pick,
 * byte and small, so adding or moving a draw changes what is drawn after it for the same seed.
 */
#include "tests/support/PagedPrograms.h"

#include <random>

namespace support {

std::string PagedProgram(const std::string& device, int blocks, unsigned seed) {
  std::mt19937 random(seed);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const bool twelve = device.rfind("12F5", 0) == 0 || device.rfind("16F5", 0) == 0;
  const int bytes = twelve ? 6 : 12;
  // At least two; 100 blocks give 12, Sub0 to Sub11. The GOSUBs pick from the same range, so each
  // finds its label after END.
  const int subroutines = blocks / 10 + 2;
  const auto byte = [&] { return "B" + std::to_string(pick(bytes)); };
  // From 1 to 200, so the division in the subroutines never has a literal zero as its divisor.
  const auto small = [&] { return std::to_string(pick(200) + 1); };
  std::string s = "DEVICE " + device + "\n";
  for (int i = 0; i < bytes; ++i) s += "DIM B" + std::to_string(i) + " AS BYTE\n";
  s += "DIM W0 AS WORD\nDIM ARR[8] AS BYTE\nDIM I AS BYTE\n";
  const std::string led = device.rfind("12F", 0) == 0 ? "GPIO.0" : "PORTB.0";
  for (int n = 0; n < blocks; ++n) {
    if (n % 9 == 0) s += "Part" + std::to_string(n / 9) + ":\n";
    switch (pick(10)) {
      case 0: s += byte() + " = " + byte() + " + " + small() + "\n"; break;
      case 1:
        s += "IF " + byte() + " > " + byte() + " THEN\n  HIGH " + led + "\n  " + byte() + " = " + byte() + " - 1\nELSE\n  LOW " + led + "\nENDIF\n";
        break;
      case 2:
        s += "SELECT " + byte() + "\n  CASE 1\n    " + byte() + " = 2\n  CASE 2 TO 5\n    " + byte() + " = " + byte() +
             " + 1\n  CASE ELSE\n    " + byte() + " = 0\nENDSELECT\n";
        break;
      case 3: s += "FOR I = 0 TO 7\n  ARR[I] = " + byte() + "\nNEXT\n"; break;
      case 4: s += "GOSUB Sub" + std::to_string(pick(subroutines)) + "\n"; break;
      case 5: s += "WHILE " + byte() + " < 10\n  INC " + byte() + "\nWEND\n"; break;
      case 6: s += "W0 = W0 * " + small() + " + " + byte() + "\n"; break;
      case 7: s += byte() + " = " + byte() + " * " + byte() + "\n"; break;
      // Only labels already written are picked: block 20 chooses among Part0 to Part2, so the jump
      // goes back.
      case 8: s += "IF " + byte() + " = 255 THEN GOTO Part" + std::to_string(pick(n / 9 + 1)) + "\n"; break;
      default: s += "REPEAT\n  DEC " + byte() + "\nUNTIL " + byte() + " = 0\n"; break;
    }
  }
  s += "END\n";
  for (int k = 0; k < subroutines; ++k)
    s += "Sub" + std::to_string(k) + ":\n  " + byte() + " = " + byte() + " / " + small() + "\n  IF " + byte() +
         " > 100 THEN W0 = W0 + 1\n  RETURN\n";
  return s;
}

}  // namespace support
