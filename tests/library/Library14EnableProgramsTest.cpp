// A routine #ENABLE requests without the statement that calls it: its system
// variables are declared all the same, so a call of it works.
#include <gtest/gtest.h>

#include <string>

#include "tests/rig/Rig.h"

namespace {

// DELAYMS called from assembler for ms milliseconds; two variables set
// before it must come through.
rig::SimResult DelayRun(const rig::TempDir& dir, int ms) {
  const std::string source = "DEVICE 16F628A\n"
                             "DIM V1 AS BYTE\n"
                             "DIM V2 AS BYTE\n"
                             "#ENABLE DELAYMS\n"
                             "MOVLW 0x42\n"
                             "MOVWF V1\n"
                             "MOVWF V2\n"
                             "ASM\n"
                             "\tmovlw V1\n"  // what an address 0 (INDF) would reach
                             "\tmovwf FSR\n"
                             "\tmovlw " + std::to_string(ms) + "\n"
                             "\tcall dl@ms\n"
                             "done\tgoto done\n"
                             "ENDASM\n";
  const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
  EXPECT_TRUE(c.Succeeded()) << c.ResultText();
  if (!c.Succeeded()) return {};
  return rig::RunToLabel(c.assembly, "done", 100'000);
}

}  // namespace

TEST(LibraryEnable, DelayMsWithoutItsStatementReturnsAfterItsTime) {
  rig::TempDir five, ten;
  const rig::SimResult a = DelayRun(five, 5), b = DelayRun(ten, 10);
  ASSERT_TRUE(a.reachedLabel) << a.output;
  ASSERT_TRUE(b.reachedLabel) << b.output;
  for (const rig::SimResult* run : {&a, &b}) {
    EXPECT_EQ(run->Byte("V1"), 0x42);
    EXPECT_EQ(run->Byte("V2"), 0x42);
  }
  // Five more milliseconds at 4 MHz: 5000 instruction cycles, within 1%.
  const auto extra = static_cast<std::int64_t>(b.cycles) - static_cast<std::int64_t>(a.cycles);
  EXPECT_NEAR(extra, 5000, 50);
}
