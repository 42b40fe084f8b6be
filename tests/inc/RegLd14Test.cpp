// The register-load macros of REG_LD14.INC move values between banks and end
// in bank 0.
#include <gtest/gtest.h>

#include "library/Library_14.h"
#include "tests/support/LibrarySim.h"

// Builds a short program of the macros with the generated library, runs it in gpsim to the label
// done and compares twelve RAM bytes, read through the debugger script, with one expected list.
TEST(RegisterLoadMacros14, MovesAcrossBanksAndEndsInBankZero) {
  rig::TempDir folder;
  LibraryContext ctx = MakeContext14(Device14("16F877A"), folder.Path());
  WriteLibrary14Bit(ctx);
  const std::string program =
      "A1 = 0xA0\nA2 = 0x120\nA3 = 0x1A0\nB0 = 0x60\n"
      "\tnum_word 0x1234,A1\n"       // bank 1
      "\tnum_byte 0x77,A2\n"
      "\tbyte_byte A2,A3\n"          // bank 2 to bank 3
      "\tnum_bit 1,A2 + 1,3\n"
      "\tbit_bit A2 + 1,3,A3 + 1,6\n"
      "\tword_dword A1,B0\n"         // bank 1 to bank 0, high word cleared
      " Variable RETURN_TYPE=3,RETURN_VAR=A2 + 4\n"
      "\treturn_byte A2\n"
      "\tmovwf 0x70\n"
      "\tswapf STATUS,w\n"
      "\tmovwf 0x71\n"
      "done\tgoto done";
  rig::Assembly built = AssembleWithLibrary(folder.Path(), program);
  ASSERT_TRUE(built.Clean()) << built.ErrorText();
  std::vector<std::string> script = {"break c 10000", "break e done", "run"};
  // The order of these addresses is the order of want below, so the two lists change together.
  for (int a : {0xA0, 0xA1, 0x120, 0x1A0, 0x1A1, 0x60, 0x61, 0x62, 0x63, 0x124, 0x125, 0x70}) {
    script.push_back("echo @@@r");
    script.push_back("ramData[" + std::to_string(a) + "]");
  }
  const auto v = MarkedValues(RunGpsim(built, script), "r");
  // 0x40 is bit 6 of 0x1A1, copied from bit 3 of 0x121. The last 0x77 is W after return_byte,
  // stored at 0x70, which is reachable from every bank.
  const std::vector<std::uint64_t> want = {0x34, 0x12, 0x77, 0x77, 0x40, 0x34, 0x12, 0, 0, 0x77, 0, 0x77};
  EXPECT_EQ(v, want);
}
