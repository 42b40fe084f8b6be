// BREAK and SBREAK leave their loop, through the compiler and gpsim on the
// 18F452, whose short branches the layout chooses: from the far end of a body
// longer than a Bra reaches, and after a write to a variable of another RAM
// bank, back in bank 0, as the code after the loop has it (a byte of bank 0
// beyond the access bank is written there without a bank selection).
#include <gtest/gtest.h>

#include <string>

#include "tests/rig/Rig.h"

namespace {

TEST(BreakPrograms, BothLeaveALongLoopInBankZero) {
  std::string body;
  for (int i = 0; i < 1100; ++i) body += "  ZPAD = ZPAD + 1\n";
  const std::string source = "DEVICE 18F452\n"
                             "DIM ZFILL[130] AS BYTE\nDIM ZI AS BYTE\nDIM ZJ AS BYTE\nDIM ZK AS BYTE\n"
                             "DIM ZAFTER AS BYTE\nDIM ZAFTER2 AS BYTE\nDIM ZPAD AS BYTE\n"
                             "DIM ZFILL2[200] AS BYTE\nDIM ZFAR AS BYTE\n"
                             "ZI = 0 : ZJ = 0 : ZK = 0 : ZAFTER = 0 : ZAFTER2 = 0 : ZFAR = 0\n"
                             "WHILE ZI < 5\n  ZI = ZI + 1\n  IF ZI = 3 THEN SBREAK\n" +
                             body +
                             "WEND\n"
                             "REPEAT\n  ZJ = ZJ + 1\n  IF ZJ = 2 THEN ZFAR = 9 : SBREAK\nUNTIL ZJ = 10\n"
                             "ZAFTER = 7\n"
                             "FOR ZK = 1 TO 10\n  IF ZK = 4 THEN ZFAR = ZFAR + 1 : BREAK\nNEXT\n"
                             "ZAFTER2 = 8\n"
                             "FINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", "18F452", source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  // The bytes lie where the test needs them.
  const auto at = [&](const char* name) { return c.assembly.symbols.Value(name); };
  ASSERT_GE(at("ZAFTER"), 0x80);
  ASSERT_LT(at("ZAFTER2"), 0x100);
  ASSERT_GE(at("ZFAR"), 0x100);
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 1'000'000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("ZI"), 3);
  EXPECT_EQ(run.Byte("ZPAD"), (2 * 1100) % 256);
  EXPECT_EQ(run.Byte("ZJ"), 2);
  EXPECT_EQ(run.Byte("ZK"), 4);
  EXPECT_EQ(run.Byte("ZFAR"), 10);
  EXPECT_EQ(run.Byte("ZAFTER"), 7);
  EXPECT_EQ(run.Byte("ZAFTER2"), 8);
}

} // namespace
