// Loading a label's address into a variable.
#include "emit/Mnemonics.h"
#include "emit/Moves.h"

// Only the low eight bits of the address are kept: a label at 0x1234 gives 0x34.
void LoadLabelAddressByte(const std::string& label, const std::string& dest) {
  EmitMovlw("low " + label);
  MoveWToByte(dest);
}

// A label at 0x1234 leaves 0x12 in dest + "H" and 0x34 in dest.
void LoadLabelAddressWord(const std::string& label, const std::string& dest) {
  EmitMovlw("high " + label);
  EmitMovwf(dest + "H");
  EmitMovlw("low " + label);
  EmitMovwf(dest);
}

// The label supplies just 16 bits, so the upper two bytes are cleared.
void LoadLabelAddressDword(const std::string& label, const std::string& dest) {
  EmitClrf(dest + "HHH");
  EmitClrf(dest + "HH");
  LoadLabelAddressWord(label, dest);
}

void LoadLabelAddressBit(const std::string& label, const std::string& dest, std::uint8_t bit) {
  EmitMovlw("low " + label);
  MoveWToBit(dest, bit);
}
