#include "operators/Integer_subtraction.h"

#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "operators/IntegerConstants.h"

void Sub_BCB(const std::string& x, const std::string& k, const std::string& d) {
  const std::uint32_t low = ConstantValue(k) & 255u;
  if (InPlace(x, d)) {
    if (low == 1) {
      EmitDecf(d, 1);
    } else if (low != 0) {
      EmitMovlw(LowByteText(low));
      EmitSubwf(d, 1);
    }
    return;
  }
  if (low == 0) {
    MoveByteToByte(x, d);
    return;
  }
  if (low == 1) {
    EmitDecf(x, 0);
  } else {
    EmitMovlw(LowByteText(low));
    EmitSubwf(x, 0);
  }
  MoveWToByte(d);
}
