#include "operators/Integer_addition.h"

#include "emit/Mnemonics.h"
#include "operators/IntegerConstants.h"

void Add_BCB(const std::string& x, const std::string& k, const std::string& d) {
  const std::uint32_t low = ConstantValue(k) & 255u;
  if (InPlace(x, d)) {
    if (low == 1) {
      EmitIncf(d, 1);
    } else {
      EmitMovlw(LowByteText(low));
      EmitAddwf(x, 1);
    }
    return;
  }
  if (low == 1) {
    EmitIncf(x, 0);
  } else {
    EmitMovlw(LowByteText(low));
    EmitAddwf(x, 0);
  }
  EmitMovwf(d);
}
