// The 16-bit core's register-load macros of REG_LD16.INC, run in gpsim.
#include <gtest/gtest.h>

#include "state/CompilerState.h"
#include "tests/support/Emit.h"
#include "tests/rig/Rig.h"

namespace {

// Runs the macros one after another on variables placed in banks 0 to 4, then checks the final
// memory and the bank register. Later steps read what earlier ones stored, such as XBA, set from a
// bit and then widened into XWB, so the order of the body matters.
TEST(RegisterLoads16, MacrosMoveValuesBetweenBanksAndEndInBankZero) {
  support::UseDevice("18F452");
  support::DefineBytes("XWA", 0x2C5, 2);
  support::DefineBytes("XDA", 0x130, 4);
  support::Define("XFL", 0x20);
  support::Define("XBA", 0x4F0);
  support::DefineBytes("XWB", 0x21, 2);
  support::DefineBytes("XDB", 0x3A0, 4);
  support::DefineBytes("XWC", 0x24, 2);
  support::DefineBytes("XWR", 0x26, 2);
  support::DefineBytes("QMZ_AARG", 0x28, 4);
  std::vector<std::string> body = {
      "RETURN_TYPE = 3", "RETURN_VAR = XWR",
      "\tnum_word 4660,XWA",            // 0x1234
      "\tword_dword XWA,XDA",            // 0x00001234
      "\tnum_bit 1,XFL,3",
      "\tbit_byte XFL,3,XBA",            // 1
      "\tbyte_word XBA,XWB",             // 0x0001
      "\tnum_dword 2309737967,XDB",     // 0x89ABCDEF
      "\tdword_word XDB,XWC",            // 0xCDEF
      "\tmovlw 7",
      "\tmovlb 3",
      "\treturn_byte XBA",              // XWR = 1, W = 1
      "\tmovlb 0",
      "\tfloat_dword XDB,XDB",           // assembles (INT@3232 stand-in below)
      "\tbyte_float XBA,XDB",
      "\tnum_dword 2309737967,XDB",
  };
  // These routines only return, so the float macros are checked for assembling and not for their
  // results. They may leave anything in XDB, which is why the body ends by loading 0x89ABCDEF into
  // it again.
  std::vector<std::string> extra = {"FLO@0832U\treturn", "FLO@1632U\treturn", "FLO@3232S\treturn",
                                    "INT@3232\treturn"};
  rig::TempDir dir;
  rig::Assembly program = rig::AssembleText(dir, "T.ASM", support::Program(body, extra));
  ASSERT_TRUE(program.Clean()) << program.ErrorText();
  rig::SimResult run = rig::RunToLabel(program, "stop_here", 10000);
  ASSERT_TRUE(run.reachedLabel) << run.output.substr(0, 2000);
  EXPECT_EQ(run.Word("XWA"), 0x1234);
  EXPECT_EQ(run.Dword("XDA"), 0x1234u);
  // Bit 3 alone gives 0x08.
  EXPECT_EQ(run.Byte("XFL"), 0x08);
  EXPECT_EQ(run.Byte("XBA"), 1);
  EXPECT_EQ(run.Word("XWB"), 1);
  EXPECT_EQ(run.Dword("XDB"), 0x89ABCDEFu);
  EXPECT_EQ(run.Word("XWC"), 0xCDEF);
  EXPECT_EQ(run.Word("XWR"), 1);
  // The last macro writes to XDB in bank 3, so a zero here shows that it put the bank back.
  EXPECT_EQ(run.At(0xFE0), 0) << "BSR";
}

} // namespace
