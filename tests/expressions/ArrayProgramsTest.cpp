// Array elements through the compiler, run in gpsim on a device of each core:
// loads and stores with constant, variable, BIT, WORD and expression indexes,
// elements as operands and as destinations, element to element copies, arrays
// in every RAM bank and across the gaps between banks (the library's address
// mapping on the 14-bit core), and LOADBIT.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

// One program, many results; every core runs it.
const char* const kElements =
    "DIM BUF[6] AS BYTE{BUF}\n"
    "DIM WA[4] AS WORD{WA}\n"
    "DIM I AS BYTE\nDIM X AS BYTE\nDIM J AS WORD\nDIM BT AS BIT\nDIM B0 AS BIT\nDIM BQ AS BIT\n"
    "DIM R1 AS BYTE\nDIM R2 AS BYTE\nDIM R3 AS BYTE\nDIM R4 AS BYTE\n"
    "DIM V1 AS WORD\nDIM V2 AS WORD\n"
    "I = 2\nX = 5\nJ = 3\nBT = 1\nB0 = 0\n"
    "BUF[0] = 10\n"
    "BUF[1] = 20\n"
    "BUF[I] = 30\n"
    "BUF[I + 1] = BUF[I] + X\n"     // BUF[3] = 35
    "BUF[BT] = BUF[1] + 1\n"        // BUF[1] = 21
    "BUF[I + 2] = -X\n"             // BUF[4] = 251: the W index saved first
    "BUF[5] = BUF[I + 2]\n"         // 251
    "BUF[B0] = BUF[B0] + 1\n"       // BUF[0] = 11
    "R1 = BUF[I + 1]\n"             // 35
    "R2 = BUF[BT] + BUF[0]\n"       // 21 + 11
    "R3 = BUF[J]\n"                 // a WORD index: BUF[3] = 35
    "WA[0] = 1000\n"
    "WA[I] = WA[0] + 24\n"          // WA[2] = 1024
    "WA[BT] = 300\n"                // WA[1]
    "WA[3] = BUF[3]\n"              // 35
    "V1 = WA[I]\n"                  // 1024
    "V2 = WA[I + 1] + 1\n"          // 36
    "R4 = WA[1]\n"                  // the low byte of 300
    "BQ = WA[3]\n"                  // bit 0 of 35
    "WA[I - 2] = WA[I] - WA[BT]\n"; // WA[0] = 724

class ArrayPrograms : public ::testing::TestWithParam<const char*> {};

std::string Header(const std::string& device) {
  if (device == "16F877A") return "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n";
  return "DEVICE " + device + "\n";
}

TEST_P(ArrayPrograms, ElementsInRam) {
  const std::string device = GetParam();
  rig::TempDir dir;
  std::string source = Header(device) + kElements + "FINISH:\nEND\n";
  // The 12-bit core's banks hold 16 bytes each: its arrays go where they fit.
  const bool core12 = device == "16F505";
  source.replace(source.find("{BUF}"), 5, core12 ? " AT 112" : "");
  source.replace(source.find("{WA}"), 4, core12 ? " AT 120" : "");
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", device, source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 50000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  const int bytes[] = {11, 21, 30, 35, 251, 251};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(run.Byte("BUF#" + std::to_string(k)), bytes[k]) << k;
  const int words[] = {724, 300, 1024, 35};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(run.Word("WA#" + std::to_string(k)), words[k]) << k;
  EXPECT_EQ(run.Byte("R1"), 35);
  EXPECT_EQ(run.Byte("R2"), 32);
  EXPECT_EQ(run.Byte("R3"), 35);
  EXPECT_EQ(run.Byte("R4"), 44);
  EXPECT_EQ(run.Word("V1"), 1024);
  EXPECT_EQ(run.Word("V2"), 36);
}

INSTANTIATE_TEST_SUITE_P(Devices, ArrayPrograms, ::testing::Values("16F877A", "18F452", "16F505"),
                         [](const auto& info) { return std::string(info.param); });

// A lone inline command as the index (READ here) gives its value: the next
// data item picks the element, to read from and to store into.
class ArrayInlineIndexPrograms : public ::testing::TestWithParam<const char*> {};

TEST_P(ArrayInlineIndexPrograms, TheCommandsValuePicksTheElement) {
  const std::string device = GetParam();
  rig::TempDir dir;
  const std::string source = Header(device) +
                             "DIM ARR[5] AS BYTE\nDIM WB[3] AS WORD\nDIM Y AS BYTE\nDIM V AS WORD\n"
                             "DATA 3, 1, 2\n"
                             "ARR[0] = 10 : ARR[1] = 11 : ARR[2] = 12 : ARR[3] = 13 : ARR[4] = 14\n"
                             "WB[0] = 1000 : WB[1] = 1001 : WB[2] = 1002\n"
                             "Y = ARR[READ]\n"     // ARR[3]
                             "ARR[READ] = 77\n"    // ARR[1]
                             "V = WB[READ] + 1\n"  // WB[2] + 1
                             "FINISH:\nEND\n";
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", device, source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 50000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("_Y"), 13);
  EXPECT_EQ(run.Byte("ARR#1"), 77);
  EXPECT_EQ(run.Byte("ARR#3"), 13);
  EXPECT_EQ(run.Word("_V"), 1003);
}

INSTANTIATE_TEST_SUITE_P(Devices, ArrayInlineIndexPrograms, ::testing::Values("16F877A", "18F452"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace

namespace {

// 14-bit arrays in banks 1 to 3 and across the gaps between them: BIG runs
// from bank 0 into bank 1, WS from bank 1 across address 256 into bank 2, SP3
// from bank 2 into bank 3 (each larger than any bank, so that no bank holds
// it whole); B2 and W3 lie in bank 3 (IRP set around the pointer). The
// elements spanning banks go through the library's mapping.
const char* const kBanked =
    "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n"
    "DIM BIG[100] AS BYTE\n"
    "DIM WS[49] AS WORD\n"
    "DIM SP3[97] AS BYTE\n"
    "DIM B2[8] AS BYTE AT 464\n"
    "DIM W3[4] AS WORD AT 480\n"
    "DIM HB AS BYTE AT 490\n"
    "DIM I AS BYTE\nDIM J AS BYTE\nDIM K AS BYTE\n"
    "DIM R1 AS BYTE\nDIM R2 AS BYTE\nDIM R3 AS BYTE\nDIM R4 AS BYTE\n"
    "DIM V1 AS WORD\nDIM V2 AS WORD\nDIM V3 AS WORD\n"
    "I = 90\nBIG[I] = 77\n"
    "I = 99\nBIG[I] = 78\n"
    "R1 = BIG[I]\n"
    "BIG[60] = 5\n"
    "R2 = BIG[I - 39]\n"
    "J = 30\nWS[J] = 1234\n"
    "WS[J + 1] = 4321\n"
    "WS[48] = 7\n"
    "K = 48\nV3 = WS[K]\n"
    "V1 = WS[J + 1] + WS[J]\n"
    "I = 80\nSP3[I] = 99\nSP3[2] = 98\n"
    "R3 = SP3[I] + SP3[I - 78]\n"
    "K = 3\nB2[K] = 11\nW3[K] = 5000\n"
    "R4 = B2[K]\nV2 = W3[K]\n"
    "HB = 0\nI = 5\nLOADBIT HB, I, 1\n"
    "FINISH:\nEND\n";

TEST(ArrayBanks, ElementsAcrossBanks16F877A) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", "16F877A", kBanked);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const rig::SymbolTable& s = c.assembly.symbols;
  // The placements the program is meant to exercise.
  ASSERT_LT(s.Value("BIG#0"), 128);
  ASSERT_GE(s.Value("BIG#99"), 160);
  ASSERT_LT(s.Value("WS#0"), 256);
  ASSERT_GE(s.Value("WS#48"), 272);
  ASSERT_LT(s.Value("WS#30"), 256); // WS[J] and WS[J + 1] on both sides of the gap
  ASSERT_GE(s.Value("WS#31H"), 272);
  ASSERT_GE(s.Value("SP3#0"), 256);
  ASSERT_GE(s.Value("SP3#80"), 400);
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 50000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("BIG#90"), 77);
  EXPECT_EQ(run.Byte("BIG#99"), 78);
  EXPECT_EQ(run.Byte("R1"), 78);
  EXPECT_EQ(run.Byte("R2"), 5);
  EXPECT_EQ(run.Word("WS#30"), 1234);
  EXPECT_EQ(run.Word("WS#31"), 4321);
  EXPECT_EQ(run.Word("V3"), 7);
  EXPECT_EQ(run.Word("V1"), 5555);
  EXPECT_EQ(run.Byte("SP3#80"), 99);
  EXPECT_EQ(run.Byte("R3"), 197);
  EXPECT_EQ(run.Byte("B2#3"), 11);
  EXPECT_EQ(run.Word("W3#3"), 5000);
  EXPECT_EQ(run.Byte("R4"), 11);
  EXPECT_EQ(run.Word("V2"), 5000);
  EXPECT_EQ(run.Byte("HB"), 32);
}

// LOADBIT with constant, variable, BIT and expression indexes and every kind
// of new value, on every core.
const char* const kLoadbit =
    "DIM LW AS WORD\nDIM LB AS BYTE\nDIM LI AS BYTE\nDIM LT AS BIT\nDIM LA[2] AS BYTE\n"
    "LW = 0\nLB = 0\nLA[1] = 2\n"
    "LOADBIT LW, 12, 1\n"          // bit 4 of LWH
    "LI = 9\n"
    "LOADBIT LW, LI, 1\n"          // bit 9
    "LT = 1\n"
    "LOADBIT LB, LT, 1\n"          // bit 1
    "LOADBIT LB, LI - 6, LT\n"     // bit 3
    "LOADBIT LB, LA[1], 5\n"       // bit 2 (5 is non-zero)
    "LOADBIT LB, LT, 0\n"          // bit 1 cleared
    "LOADBIT LW, LI, LB\n"         // bit 0 of LB (12) is 0: bit 9 cleared
    "LOADBIT LW, 0, LI\n";         // bit 0 of 9

class LoadbitPrograms : public ::testing::TestWithParam<const char*> {};

TEST_P(LoadbitPrograms, BitsInRam) {
  const std::string device = GetParam();
  rig::TempDir dir;
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", device, Header(device) + kLoadbit + "FINISH:\nEND\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 50000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Word("LW"), 4097);
  EXPECT_EQ(run.Byte("LB"), 12);
}

INSTANTIATE_TEST_SUITE_P(Devices, LoadbitPrograms, ::testing::Values("16F877A", "18F452", "16F505"),
                         [](const auto& info) { return std::string(info.param); });

// A constant index past the array's end, and a FLOAT index, are refused.
TEST(ArrayMessages, ConstantIndexBeyondTheEnd) {
  rig::TempDir dir;
  const std::string source = "DEVICE 16F877A\nDIM A[4] AS BYTE\nDIM W[2] AS WORD\nDIM X AS BYTE\nDIM F AS FLOAT\n"
                             "A[4] = 1\nX = W[2]\nA[F] = 1\n";
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
  EXPECT_EQ(c.statusLine, "ERROR") << c.ResultText();
  const std::string file = dir.File("PROG.BAS");
  const std::vector<std::string> expected = {
      "Error at Line [6]\tIn file [" + file + "]\t*** Array index 4 is beyond the end of array 'A' (4 elements)! ***",
      "Error at Line [7]\tIn file [" + file + "]\t*** Array index 2 is beyond the end of array 'W' (2 elements)! ***",
      "Error at Line [8]\tIn file [" + file + "]\t*** FLOAT is an unsupported variable type/value at this position! ***",
  };
  EXPECT_EQ(c.messages, expected);
}

} // namespace

namespace {

// The 14-bit library's routines called directly: find@address maps the
// gap-free addresses 140, 300 and 320 of an array based in bank 0 into banks
// 1 and 2 (FSR and IRP), and a@bit finds bit 300 of an area at byte 37 with
// the mask 16. BIG and the LOADBIT bring both routines into the library.
TEST(ArrayBanks, LibraryRoutines16F877A) {
  rig::TempDir dir;
  const std::string map = " movlw 32\n movwf ZQ3H\n bsf STATUS,0\n movlw {LOW}\n call find@address\n"
                          " movf FSR,W\n movwf {F}\n clrf {I}\n btfsc STATUS,7\n incf {I},F\n bcf STATUS,7\n";
  std::string source = "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n"
                       "DIM F1 AS BYTE\nDIM I1 AS BYTE\nDIM F2 AS BYTE\nDIM I2 AS BYTE\nDIM F3 AS BYTE\n"
                       "DIM I3 AS BYTE\nDIM AF AS BYTE\nDIM AM AS BYTE\nDIM LI AS BYTE\nDIM LW AS WORD\n"
                       "DIM BIG[150] AS BYTE\n"
                       "LI = 1\nBIG[LI] = 1\nLOADBIT LW, LI, 1\n"
                       "ASM\n";
  const char* cases[][3] = {{"140", "F1", "I1"}, {"44", "F2", "I2"}, {"64", "F3", "I3"}};
  for (auto& row : cases) {
    std::string lines = map;
    for (auto [key, value] : {std::pair{"{LOW}", row[0]}, {"{F}", row[1]}, {"{I}", row[2]}})
      for (std::size_t at; (at = lines.find(key)) != std::string::npos;) lines.replace(at, std::string(key).size(), value);
    // 140 lies below 256: no carry.
    if (std::string(row[0]) == "140") lines.replace(lines.find(" bsf STATUS,0"), 13, " bcf STATUS,0");
    source += lines;
  }
  source += " movlw 0\n movwf FSR\n bsf STATUS,0\n movlw 44\n call a@bit\n movf FSR,W\n movwf AF\n movf ZQ4,W\n"
            " movwf AM\nENDASM\nFINISH:\nEND\n";
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", "16F877A", source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 50000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("F1"), 172);  // 140 + the 32 bytes of bank 0's gap
  EXPECT_EQ(run.Byte("I1"), 0);
  EXPECT_EQ(run.Byte("F2"), 108);  // 300 + 64 = 364: bank 2
  EXPECT_EQ(run.Byte("I2"), 1);
  EXPECT_EQ(run.Byte("F3"), 160);  // 320 + 96 = 416: bank 3
  EXPECT_EQ(run.Byte("I3"), 1);
  EXPECT_EQ(run.Byte("AF"), 37);
  EXPECT_EQ(run.Byte("AM"), 16);
}

} // namespace
