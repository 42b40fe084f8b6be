// A generator may take another path in the last pass than in the pass that
// laid out RAM (an array that fits one bank only until the system variables
// are placed before it) and declare a system variable there for the first
// time. Such programs compile, and their code runs with every name at an
// address of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/rig/SerialStimulus.h"

namespace {

std::string Bytes(const rig::SimResult& run, const rig::Compilation& c, const std::string& name, int count) {
  const auto base = static_cast<std::uint32_t>(c.assembly.symbols.Value(name));
  std::string out;
  for (int i = 0; i < count; ++i) out += static_cast<char>(run.At(base + static_cast<std::uint32_t>(i)));
  return out;
}

// A float's text into an array behind many variables, with HPWM after it.
TEST(LastPassDeclarations, FloatTextIntoALateArray) {
  const std::string source =
      "DEVICE 16F877A\n"
      "DIM FA AS FLOAT, FB AS FLOAT, FC AS FLOAT, FD AS FLOAT, FE AS FLOAT, WV AS WORD, DV AS DWORD, IX AS BYTE\n"
      "DIM WR1 AS WORD, DR1 AS DWORD, WR2 AS WORD, BR1 AS BYTE, WR3 AS WORD, BR2 AS BYTE, BR3 AS BYTE, "
      "WR4 AS WORD, WR5 AS WORD\n"
      "DIM BR4 AS BYTE, BR5 AS BYTE, WR6 AS WORD, BR6 AS BYTE, BR7 AS BYTE, WR7 AS WORD, WR8 AS WORD, "
      "BR8 AS BYTE, BR9 AS BYTE\n"
      "DIM WR9 AS WORD, WR10 AS WORD, BR10 AS BYTE\n"
      "DIM SBUF[12] AS BYTE\nDIM SBUF2[12] AS BYTE\nDIM SBUF3[12] AS BYTE\n"
      "BR10 = $5A\nFA = 12.5\n"
      "STR SBUF3 = STR$ (DEC1 FA)\n"
      "HPWM 1, 128, 5000\n"
      "FINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 2'000'000);
  EXPECT_EQ(Bytes(run, c, "SBUF3", 5), std::string("12.5\0", 5));
  EXPECT_EQ(run.Byte("BR10"), 0x5A);
}

// STR of an array that crosses a bank boundary once RAM is laid out for good,
// sent through each USART statement.
TEST(LastPassDeclarations, StrOfAnArrayThatCrossesABank) {
  const std::string source =
      "DEVICE 16F877A\nDECLARE XTAL 20\nDECLARE HSERIAL_BAUD 9600\n"
      "DIM FL[80] AS BYTE\nDIM BUF[8] AS BYTE\nDIM AFTER AS BYTE\n"
      "AFTER = $A5\nBUF[0] = \"W\" : BUF[1] = \"X\" : BUF[2] = \"Y\" : BUF[3] = \"Z\"\n"
      "HSEROUT [STR BUF\\4]\nHRSOUT STR BUF\\3, \"|\"\n"
      "DELAYMS 5\nFINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 2'000'000;
  const std::string log = dir.File("tx.log");
  request.setup = {"log on " + log, "log w txreg"};
  rig::SimResult run = rig::Simulate(c.assembly, request);
  std::string sent;
  for (const rig::RegisterWrite& w : rig::RegisterWrites(log, "txreg")) sent += static_cast<char>(w.value);
  EXPECT_EQ(sent, "WXYZWXY|");
  EXPECT_EQ(run.Byte("AFTER"), 0xA5);
}

}  // namespace
