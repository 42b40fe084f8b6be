// GOTO, GOSUB, CALL, INC, DEC, SWAP, SET and CLEAR through the compiler, run
// in gpsim on a device of each core; each statement leaves its result in a
// variable of its own.
#include <gtest/gtest.h>

#include <string>

#include "tests/rig/Rig.h"

namespace {

struct Target {
  const char* device;
  const char* header;
  int gosubDepth;  // nested GOSUBs the device's return stack holds
};

// Subroutines S1 ... Sdepth, each calling the next: ENTERED counts the calls,
// BACK adds each level's number after its call returned to it.
std::string NestedSubroutines(int depth) {
  std::string text;
  for (int k = 1; k <= depth; ++k) {
    text += "S" + std::to_string(k) + ":\nINC ENTERED\n";
    if (k < depth) text += "GOSUB S" + std::to_string(k + 1) + "\n";
    text += "BACK = BACK + " + std::to_string(k) + "\nRETURN\n";
  }
  return text;
}

const char* const kCommon =
    "DIM A AS BYTE\nDIM B AS BYTE\nDIM C AS BYTE\nDIM R AS BYTE\n"
    "DIM W1 AS WORD\nDIM W2 AS WORD\nDIM W3 AS WORD\n"
    "DIM T1 AS BIT\nDIM T2 AS BIT\nDIM T3 AS BIT\n"
    "DIM ENTERED AS BYTE\nDIM BACK AS BYTE\nDIM AFTER AS BYTE\nDIM CALLED AS BYTE\n"
    "DIM SB1 AS BYTE\nDIM SB2 AS BYTE\nDIM SW1 AS WORD\nDIM SW2 AS WORD\n"
    "R = 1\n"
    "GOTO OVER\n"
    "R = 2\n"
    "OVER:\n"
    "GOSUB S1\n"
    "AFTER = BACK\n"
    "A = 255 : INC A\n"           // wraps to 0
    "B = 0 : DEC B\n"             // wraps to 255
    "W1 = 65535 : INC W1\n"
    "W2 = 0 : DEC W2\n"
    "W3 = 255 : INCREMENT W3\n"   // the carry into the high byte
    "T1 = 1 : INC T1\n"
    "T2 = 0 : DEC T2\n"
    "SB1 = $12 : SWAP SB1, SB1\n"  // one byte: its nibbles
    "C = 7 : SB2 = 9 : SWAP C, SB2\n"
    "SW1 = 1000 : SWAP SW1, SW1\n" // one WORD: unchanged
    "SW2 = 300 : W3 = 4660 : SWAP SW2, W3\n"
    "A = 5 : T3 = 1 : SWAP A, T3\n" // A = 1, T3 = bit 0 of 5
    "SET C\n"
    "CLEAR SB2\n"
    "CALL PLAIN\n";

const char* const kSubroutineTail =
    "FINISH:\nSTOP\n"
    "PLAIN:\nINC CALLED\nRETURN\n";

// The parts that need DWORD variables, which the 12-bit core does not have.
const char* const kDwordPart =
    "DIM D1 AS DWORD\nDIM D2 AS DWORD\nDIM D3 AS DWORD\nDIM D4 AS DWORD\nDIM D5 AS DWORD\n"
    "DIM XB AS BYTE\nDIM XW AS WORD\n"
    "D1 = -1 : INC D1\n"
    "D2 = 0 : DEC D2\n"
    "D3 = $12345678 : SWAP D3, D3\n"
    "XB = 7 : D4 = $11223344 : SWAP D4, XB\n"   // XB = $44, D4 = 7
    "XW = $ABCD : D5 = $11223344 : SWAP XW, D5\n" // XW = $3344, D5 = $ABCD
    "SET D1\n";

class FlowStatementsPrograms : public ::testing::TestWithParam<Target> {};

TEST_P(FlowStatementsPrograms, ResultsInRam) {
  const Target target = GetParam();
  const bool dwords = std::string(target.device) != "16F505";
  const std::string source = std::string(target.header) + kCommon + (dwords ? kDwordPart : "") + kSubroutineTail +
                             NestedSubroutines(target.gosubDepth);
  rig::TempDir dir;
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", target.device, source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 100000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  const int depth = target.gosubDepth;
  EXPECT_EQ(run.Byte("_R"), 1);
  EXPECT_EQ(run.Byte("ENTERED"), depth);
  EXPECT_EQ(run.Byte("AFTER"), depth * (depth + 1) / 2);
  EXPECT_EQ(run.Byte("_A"), 1);
  EXPECT_EQ(run.Byte("_B"), 255);
  EXPECT_EQ(run.Word("W1"), 0);
  EXPECT_EQ(run.Word("W2"), 65535);
  EXPECT_EQ(run.Word("W3"), 300);
  EXPECT_EQ(run.Byte("SB1"), 0x21);
  EXPECT_EQ(run.Byte("_C"), 255);
  EXPECT_EQ(run.Byte("SB2"), 0);
  EXPECT_EQ(run.Word("SW1"), 1000);
  EXPECT_EQ(run.Word("SW2"), 4660);
  EXPECT_EQ(run.Byte("_B#VR1") & 7, 6) << "T1 = 0, T2 = 1, T3 = 1";
  EXPECT_EQ(run.Byte("CALLED"), 1);
  if (dwords) {
    EXPECT_EQ(run.Dword("D1"), 2147483647u);
    EXPECT_EQ(run.Dword("D2"), 4294967295u);
    EXPECT_EQ(run.Dword("D3"), 0x21436587u);
    EXPECT_EQ(run.Byte("XB"), 0x44);
    EXPECT_EQ(run.Dword("D4"), 7u);
    EXPECT_EQ(run.Word("XW"), 0x3344);
    EXPECT_EQ(run.Dword("D5"), 0xABCDu);
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, FlowStatementsPrograms,
                         ::testing::Values(Target{"16F877A", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n", 8},
                                           Target{"18F452", "DEVICE 18F452\n", 8},
                                           Target{"16F505", "DEVICE 16F505\n", 4}),
                         [](const auto& info) { return std::string(info.param.device); });

} // namespace

namespace {

// SWAP of the pairs not met above, with two bits in different RAM banks.
struct SwapTarget {
  const char* device;
  const char* header;
  const char* otherBank; // an address of general-purpose RAM outside bank 0
  const char* bankZero;  // one of bank 0 that only bank 0 reaches (12-bit: above the shared bytes)
};

class SwapPairsPrograms : public ::testing::TestWithParam<SwapTarget> {};

TEST_P(SwapPairsPrograms, ExchangeWhicheverWayRound) {
  const SwapTarget target = GetParam();
  const std::string source = std::string(target.header) +
                             "DIM FLAGS AS BYTE\nDIM FAR AS BYTE AT " + target.otherBank + "\n"
                             "DIM NEAR AS BYTE AT " + target.bankZero + "\nSYMBOL NB = NEAR.1\n"
                             "SYMBOL B0 = FLAGS.0\nSYMBOL B5 = FLAGS.5\nSYMBOL FB = FAR.3\n"
                             "DIM X AS BYTE\nDIM Y AS BYTE\nDIM V1 AS WORD\nDIM V2 AS WORD\nDIM V3 AS WORD\n"
                             "DIM Z AS BYTE\nDIM P AS BYTE\n"
                             "FLAGS = 1 : FAR = 0\n"
                             "SWAP B0, B5\n"          // FLAGS = %00100000
                             "SWAP B5, FB\n"          // FLAGS = 0, FAR = %00001000
                             "X = 77 : V1 = $1234 : SWAP V1, X\n"  // V1 = 77, X = $34
                             "V2 = $0102 : SWAP FB, V2\n"          // FB = 0, V2 = 1
                             "V3 = 9 : Y = 1 : SWAP V3, Y\n"       // V3 = 1, Y = 9
                             "NEAR = 2 : SWAP NB, FB\n"            // NEAR = 0, FAR = %00001000
                             "Z = 5 : P = 6 : SWAP Z, " + std::string("{P}") + "\n"
                             "FINISH:\nSTOP\n";
  rig::TempDir dir;
  std::string text = source;
  // The register of P by its address, from a first compile's listing.
  rig::Compilation first = rig::CompileWithLibrary(dir, "PROG.BAS", target.device,
                                                   text.substr(0, text.find("{P}")) + "P\nFINISH:\nSTOP\n");
  ASSERT_TRUE(first.Succeeded()) << first.ResultText();
  const std::string address = std::to_string(first.assembly.symbols.Value("_P"));
  text.replace(text.find("{P}"), 3, address);
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", target.device, text);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 20000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("FLAGS"), 0);
  EXPECT_EQ(run.Byte("FAR"), 8); // FB took bit 0 of V2, which is 0, then NB
  EXPECT_EQ(run.Byte("NEAR"), 0);
  EXPECT_EQ(run.Word("V1"), 77);
  EXPECT_EQ(run.Byte("_X"), 0x34);
  EXPECT_EQ(run.Word("V2"), 1);
  EXPECT_EQ(run.Word("V3"), 1);
  EXPECT_EQ(run.Byte("_Y"), 9);
  EXPECT_EQ(run.Byte("_Z"), 6);
  EXPECT_EQ(run.Byte("_P"), 5);
}

INSTANTIATE_TEST_SUITE_P(Devices, SwapPairsPrograms,
                         ::testing::Values(SwapTarget{"16F877A", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n", "0xA0", "0x6E"},
                                           SwapTarget{"18F452", "DEVICE 18F452\n", "0x100", "0x90"},
                                           SwapTarget{"16F505", "DEVICE 16F505\n", "0x30", "0x1F"}),
                         [](const auto& info) { return std::string(info.param.device); });

} // namespace
