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

#include "platform/Files.h"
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

namespace {

// Loops with a computed end and SELECTs on an expression, one after another
// and nested. Each keeps its value in a held row (QMZ#HLD0 ... in the order
// the program writes them): 0 to 3 and 6 run in turn and share a byte (a
// SELECT's operand is read by its CASE tests alone, so the loop inside a
// CASE may take it); 4, the outer loop's end, stays in use over the inner
// loop (5) and over the GOSUB whose subroutine runs a loop of its own (7),
// so those keep bytes apart from it. With a byte for every held row the
// variables overflow the RAM.
const char kHeldProgram[] =
    "DEVICE 12F509\nCONFIG WDT_OFF\n"
    "DIM A AS WORD\nDIM C AS WORD\nDIM T AS WORD\n"
    "DIM B AS BYTE\nDIM I AS BYTE\nDIM J AS BYTE\nDIM K AS BYTE\nDIM N AS BYTE\n"
    "A = 3 : B = 2 : C = 0 : T = 0 : N = 0\n"
    "FOR I = 0 TO A + B\n  C = C + A * I\nNEXT\n"
    "FOR I = 1 TO A * B\n  T = T + I\nNEXT\n"
    "SELECT C - 40\n"
    "  CASE 5\n"
    "    FOR J = 0 TO B + 1\n      T = T + J\n    NEXT\n"
    "  CASE ELSE\n    T = 0\n"
    "ENDSELECT\n"
    "FOR I = 0 TO B + 1\n"
    "  FOR J = 0 TO I + 1\n    N = N + 1\n  NEXT\n"
    "  GOSUB ADDUP\n"
    "NEXT\n"
    "SELECT T + B\n  CASE 29\n    C = C / B\n  CASE ELSE\n    C = 0\nENDSELECT\n"
    "FINISH:\nSTOP\n"
    "ADDUP:\n"
    "FOR K = 1 TO B + I\n  C = C + 1\nNEXT\n"
    "RETURN\n";

} // namespace

TEST(SystemRowSharingPrograms, HeldRowsOfLoopsThatNeverNestShareBytes) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(dir, "HLD.BAS", kHeldProgram);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const auto& symbols = c.assembly.symbols;
  auto address = [&](int n, const char* suffix) {
    const std::optional<long long> at = symbols.Find("QMZ#HLD" + std::to_string(n) + suffix);
    EXPECT_TRUE(at.has_value()) << n << suffix;
    return at.value_or(-1 - n);
  };
  for (const char* suffix : {"", "H"}) {
    for (int n : {1, 2, 3, 6}) EXPECT_EQ(address(n, suffix), address(0, suffix)) << n << suffix;
    EXPECT_NE(address(5, suffix), address(4, suffix)) << suffix;
    EXPECT_NE(address(7, suffix), address(4, suffix)) << suffix;
  }

  const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH");
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Word("_T"), 27u);  // 1 + ... + 6, then 0 + ... + 3
  EXPECT_EQ(run.Byte("_N"), 14);   // 2 + 3 + 4 + 5 passes of the inner loop
  EXPECT_EQ(run.Word("_C"), 29u);  // (3 x 15 + 2 + 3 + 4 + 5) / 2
  EXPECT_EQ(run.Byte("_I"), 4);
  EXPECT_EQ(run.Byte("_J"), 5);
  EXPECT_EQ(run.Byte("_K"), 6);
}

// The outer loop's end stays in use over the GOSUB though a two-cycle jump
// to the next word ("goto $ + 1", the inline delay of a one-page device)
// stands between the call and the loop's NEXT: the jump leads on to the
// NEXT, and the subroutine's loop keeps a byte of its own.
TEST(SystemRowSharingPrograms, HeldRowKeptOverARelativeJump) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(dir, "REL.BAS",
                                               "DEVICE 12F508\nCONFIG WDT_OFF\n"
                                               "DIM B AS BYTE\nDIM I AS BYTE\nDIM K AS BYTE\nDIM C AS WORD\n"
                                               "B = 2 : C = 0\n"
                                               "FOR I = 0 TO B + 1\n  GOSUB ADDUP\n  DELAYUS 3\nNEXT\n"
                                               "FINISH:\nSTOP\n"
                                               "ADDUP:\nFOR K = 1 TO B + I\n  C = C + 1\nNEXT\nRETURN\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  ASSERT_NE(platform::ReadWholeFile(dir.File("REL.ASM")).value_or("").find("Goto $ + 1"), std::string::npos);
  const auto& symbols = c.assembly.symbols;
  EXPECT_NE(symbols.Find("QMZ#HLD0"), symbols.Find("QMZ#HLD1"));
  const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH");
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Word("_C"), 14u);  // 2 + 3 + 4 + 5
  EXPECT_EQ(run.Byte("_K"), 6);
}

// The division's loop counter (ZQ3), which no statement names, takes the
// byte of the OPTION register's copy, which only the start-up code writes
// and nothing reads: the pin routines and the divisions run in turn, and
// every value stays right. With a byte for each the variables overflow the
// RAM by one.
TEST(SystemRowSharingPrograms, LibraryScratchThatNoRoutineHoldsSharesAByte) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(dir, "LIB.BAS",
                                               "DEVICE 12F509\nCONFIG WDT_OFF\n"
                                               "DIM A AS WORD\nDIM C AS WORD\nDIM R AS WORD\n"
                                               "DIM P AS BYTE\nDIM Q AS BYTE\nDIM BUF[24] AS BYTE\n"
                                               "A = 1000 : C = 7 : P = 1\n"
                                               "A = A / C\nHIGH P\nQ = DCD P\nR = A / Q\nLOW P\n"
                                               "P = 2\nHIGH P\nC = R / C\n"
                                               "BUF[0] = Q : BUF[23] = C\n"
                                               "FINISH:\nSTOP\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const auto& symbols = c.assembly.symbols;
  ASSERT_TRUE(symbols.Find("ZQ3").has_value());
  EXPECT_EQ(symbols.Find("ZQ3"), symbols.Find("OPTION_REG"));
  const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH");
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Word("_A"), 142u);
  EXPECT_EQ(run.Byte("_Q"), 2);
  EXPECT_EQ(run.Word("_R"), 71u);
  EXPECT_EQ(run.Word("_C"), 10u);
  EXPECT_EQ(run.Byte("BUF#0"), 2);
  EXPECT_EQ(run.Byte("BUF#23"), 10);
  EXPECT_FALSE(run.Pin("GPIO", 1));
  EXPECT_TRUE(run.Pin("GPIO", 2));
}
