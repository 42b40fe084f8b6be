// 12-bit programs whose expression temporaries take the bytes of the
// multiply and divide scratch in statements that never reach those
// routines, run in gpsim: every value stays what the program computes, and a
// temporary a FOR or SELECT keeps over the statements it encloses keeps a
// byte of its own.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

#include "tests/rig/Rig.h"

namespace {

const char kScratch[][5] = {"ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ2", "ZQ2H", "ZQ3", "ZQ3H"};

// The SELECT operand (B + I) keeps a row of its own (QMZ#HLD0) over
// statements that multiply and divide; the statements between them, and the
// subroutine, hold their partial values in temporaries without a call. In
// the loop a product waits in a temporary while the second is made, over
// scratch bytes the multiply uses but the statement does not name.
const char kProgram[] =
    "DEVICE 12F509\nCONFIG WDT_OFF\n"
    "DIM A AS WORD\nDIM B AS BYTE\nDIM C AS WORD\nDIM D AS BYTE\nDIM ARR[3] AS BYTE\n"
    "DIM I AS BYTE\nDIM J AS BYTE\nDIM K AS BYTE\n"
    "A = 1234 : B = 56 : I = 1 : J = 2 : D = 0\n"
    "ARR[I] = B + J\n"
    "C = A * B\n"
    "ARR[J] = ARR[I] + A - I\n"
    "FOR K = 0 TO 3\n"
    "  C = C + A * K\n"
    "  C = A * K + C * I\n"
    "  D = D + (A - B) + ARR[J]\n"
    "NEXT\n"
    "GOSUB ADDUP\n"
    "SELECT B + I\n"
    "  CASE 57\n"
    "    D = D + ARR[J] - B\n"
    "    C = C / B\n"
    "  CASE ELSE\n"
    "    D = 1\n"
    "ENDSELECT\n"
    "FINISH:\nSTOP\n"
    "ADDUP:\n"
    "  ARR[0] = ARR[I] + K + J\n"
    "  D = D + (A - B) + ARR[0]\n"
    "RETURN\n";

} // namespace

TEST(SystemRowSharingPrograms, TemporariesShareScratchWhereNoStatementUsesBoth) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(dir, "SH.BAS", kProgram);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const auto& symbols = c.assembly.symbols;
  std::map<long long, std::string> scratch;
  for (const char* name : kScratch)
    if (const auto address = symbols.Find(name)) scratch.emplace(*address, name);
  std::set<std::string> sharing;
  for (int n = 0; n < 6; ++n)
    for (const std::string suffix : {"", "H"}) {
      const std::string name = "QMZ#VAR" + std::to_string(n) + suffix;
      const auto address = symbols.Find(name);
      if (address && scratch.count(*address)) sharing.insert(name);
    }
  EXPECT_GE(sharing.size(), 1u);
  for (const char* held : {"QMZ#HLD0", "QMZ#HLD0H"}) {
    const auto address = symbols.Find(held);
    ASSERT_TRUE(address.has_value()) << held;
    EXPECT_EQ(scratch.count(*address), 0u) << held;
  }

  const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH");
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("_K"), 4);
  EXPECT_EQ(run.Word("_C"), 328u);  // (1234 * 56 + 2 * 1234 * 6) mod 65536 / 56
  EXPECT_EQ(run.Byte("_D"), 65);
  EXPECT_EQ(run.Byte("ARR#0"), 64);
  EXPECT_EQ(run.Byte("ARR#1"), 58);
  EXPECT_EQ(run.Byte("ARR#2"), 11);
}
