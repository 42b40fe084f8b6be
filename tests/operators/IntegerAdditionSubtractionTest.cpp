/*
 * Checks the exact assembler text that Add_BCB and Sub_BCB write for a BYTE variable and a
 * constant. Each test calls Fresh first, because the calls share one compiler state and append to
 * one text, so an expected string holds the lines of several calls in order.
 */
#include <gtest/gtest.h>

#include "state/CompilerState.h"
#include "core/Symbols.h"
#include "operators/Integer_addition.h"
#include "operators/Integer_subtraction.h"
#include "tests/support/Emit.h"
#include "tests/support/State.h"

using support::AssembledAsmText;

namespace {

// Pass 4 on a 14-bit device with BYTE variables CNT (0x20), OUT (0x21) and
// FAR (0xA0, bank 1).
void Fresh() {
  ResetCompilerState();
  CompilerState& st = State();
  st.CompilePass = 4;
  st.Device.CORE = 14;
  st.Device.RAM_BANKS = 2;
  st.Device.ACTUAL_BANKS = 1;
  st.Device.BANK0_START = 0x20;
  st.Device.BANK0_END = 0x7F;
  st.Device.BANK1_START = 0xA0;
  st.Device.BANK1_END = 0xEF;
  st.Resolved.type = 0;
  st.Resolved.size = 0;
  // NextRamAddress is set before each row, so FAR lands in bank 1 instead of following OUT.
  for (auto [name, address] : {std::pair{"CNT", 0x20}, {"OUT", 0x21}, {"FAR", 0xA0}}) {
    st.Variables.NextRamAddress = static_cast<std::uint32_t>(address);
    AddFixedRow(name, 2);
  }
}

} // namespace

TEST(DeclAddSubBcb, InPlaceConstantOneIsOneInstruction) {
  Fresh();
  Add_BCB("CNT", "1", "CNT");
  Sub_BCB("CNT", "257", "CNT"); // only the low byte counts
  EXPECT_EQ(AssembledAsmText(), "\tIncf CNT,F\n\tDecf CNT,F\n");
}

TEST(DeclAddSubBcb, OtherConstantsAndDestinations) {
  Fresh();
  // Adding 0 in place still writes two instructions, while subtracting 0 in place writes none.
  Add_BCB("CNT", "0", "CNT");
  Add_BCB("CNT", "1", "OUT");
  Sub_BCB("CNT", "0", "CNT");
  Sub_BCB("CNT", "-1", "OUT");
  EXPECT_EQ(AssembledAsmText(), "\tMovlw 0\n\tAddwf CNT,F\n"
                    "\tIncf CNT,W\n\tMovwf OUT\n"
                    "\tMovlw 255\n\tSubwf CNT,W\n\tMovwf OUT\n");
}

TEST(DeclAddSubBcb, BankSelectedBeforeTheRegister) {
  Fresh();
  // Address 0xA0 is in bank 1, which a 14-bit device reaches by setting STATUS bit 5.
  Add_BCB("FAR", "1", "FAR");
  const std::string text = AssembledAsmText();
  EXPECT_NE(text.find("Bsf STATUS,5"), std::string::npos) << text;
  EXPECT_NE(text.find("\tIncf FAR,F"), std::string::npos) << text;
}
