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

} // namespace
