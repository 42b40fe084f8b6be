// A constant where a statement writes or reads a variable names the file
// register at that address (POKE $1A5, 4; CLEAR 300): POKE, PEEK, SWAP, SET
// and CLEAR reach it in whichever RAM bank it lies, after a statement that
// left another bank selected, on a device of each core; and an address
// beyond the device's data memory, which the assembler would cut to another
// register, is an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/support/ProgramText.h"

namespace {

struct Target {
  const char* device;
  const char* program;  // leaves the bytes below at their values
  std::vector<std::pair<std::uint32_t, int>> bytes;
  std::uint32_t bankSize;  // the same register of the next bank lies this far on
  std::uint32_t banks;
};

void PrintTo(const Target& t, std::ostream* os) { *os << t.device; }

// Each statement follows one that leaves another bank selected (A's or C's).
const Target kTargets[] = {
    {"16F877A",
     "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n"
     "DIM A AS BYTE AT $140\nDIM C AS BYTE AT $C0\nDIM P AS BYTE\nDIM Q AS BYTE\n"
     "A = 1 : POKE $D0, 2\n"          // bank 1, from bank 2
     "A = 1 : POKE $1D1, 4\n"         // bank 3
     "C = 1 : POKE $52, 6\n"          // bank 0, from bank 1
     "A = 1 : SET $D3\n"
     "A = 1 : POKE $1D4, 9 : A = 1 : CLEAR $1D4 : A = 1 : POKE $1D5, 7\n"
     "P = 5 : A = 1 : SWAP P, $D6\n"  // P = 0, $D6 = 5
     "A = 1 : Q = PEEK $1D1\n"
     "FINISH:\nSTOP\n",
     {{0xD0, 2}, {0x1D1, 4}, {0x52, 6}, {0xD3, 255}, {0x1D4, 0}, {0x1D5, 7}, {0xD6, 5}},
     0x80,
     4},
    {"18F452",
     "DEVICE 18F452\n"
     "DIM A AS BYTE AT $150\nDIM C AS BYTE AT $250\nDIM P AS BYTE\nDIM Q AS BYTE\n"
     "A = 1 : POKE $2D0, 2\n"          // bank 2, from bank 1
     "A = 1 : POKE $3D1, 4\n"
     "A = 1 : POKE $D2, 6\n"           // bank 0 outside the access bank
     "C = 1 : SET $4D3\n"
     "A = 1 : POKE $5D4, 9 : A = 1 : CLEAR $5D4 : A = 1 : POKE $5D5, 7\n"
     "P = 5 : A = 1 : SWAP P, $2D6\n"
     "A = 1 : Q = PEEK $3D1\n"
     "FINISH:\nSTOP\n",
     {{0x2D0, 2}, {0x3D1, 4}, {0xD2, 6}, {0x4D3, 255}, {0x5D4, 0}, {0x5D5, 7}, {0x2D6, 5}},
     0x100,
     6},
    {"16F505",
     "DEVICE 16F505\nCONFIG WDT_OFF\n"
     "DIM A AS BYTE AT $70\nDIM C AS BYTE AT $50\nDIM P AS BYTE\nDIM Q AS BYTE\n"
     "A = 1 : POKE $3A, 2\n"           // bank 1, from bank 3
     "A = 1 : POKE $5B, 4\n"           // bank 2
     "C = 1 : POKE $7C, 6\n"           // bank 3, from bank 2
     "A = 1 : SET $3D\n"
     "A = 1 : POKE $5E, 9 : A = 1 : CLEAR $5E : A = 1 : POKE $7F, 7\n"
     "P = 5 : A = 1 : SWAP P, $3F\n"
     "A = 1 : Q = PEEK $5B\n"
     "FINISH:\nSTOP\n",
     {{0x3A, 2}, {0x5B, 4}, {0x7C, 6}, {0x3D, 255}, {0x5E, 0}, {0x7F, 7}, {0x3F, 5}},
     0x20,
     4},
};

class ConstantAddressPrograms : public ::testing::TestWithParam<Target> {};

TEST_P(ConstantAddressPrograms, EachReachesItsOwnBank) {
  const Target& t = GetParam();
  rig::TempDir dir;
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", t.device, t.program);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 20000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("_P"), 0);
  EXPECT_EQ(run.Byte("_Q"), 4) << "PEEK of the register POKE wrote";
  for (const auto& [address, value] : t.bytes) {
    EXPECT_EQ(run.At(address), value) << "at " << address;
    // The same register of every other bank is left as it was (0), unless
    // it is written itself.
    const std::uint32_t offset = address % t.bankSize;
    for (std::uint32_t bank = 0; bank < t.banks; ++bank) {
      const std::uint32_t mirror = bank * t.bankSize + offset;
      const bool written = std::any_of(t.bytes.begin(), t.bytes.end(), [&](const auto& b) { return b.first == mirror; });
      if (mirror != address && !written) EXPECT_EQ(run.At(mirror), 0) << "at " << mirror << ", beside " << address;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, ConstantAddressPrograms, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.device); });

struct RefusalCase {
  const char* device;
  const char* statement;
  const char* message;
};

const RefusalCase kRefusals[] = {
    {"16F877A", "POKE 512, 1", "Address 512 is outside the RAM of the 16F877A (0 to 511)"},
    {"16F877A", "POKE -1, 1", "Address -1 is outside the RAM of the 16F877A (0 to 511)"},
    {"16F877A", "B = PEEK $200", "Address 512 is outside the RAM of the 16F877A (0 to 511)"},
    {"16F877A", "SWAP B, 600", "Address 600 is outside the RAM of the 16F877A (0 to 511)"},
    {"18F452", "CLEAR 4096", "Address 4096 is outside the RAM of the 18F452 (0 to 4095)"},
    {"12F509", "SET 64", "Address 64 is outside the RAM of the 12F509 (0 to 63)"},
};

TEST(ConstantAddressMessages, BeyondTheDevicesDataMemory) {
  for (const RefusalCase& r : kRefusals) {
    std::string result;
    EXPECT_TRUE(ReportsOnItsLine(std::string("DEVICE ") + r.device + "\nDIM B AS BYTE\n", r.statement, "STOP\n",
                                 r.message, result))
        << r.device << " " << r.statement << "\n" << result;
  }
}

} // namespace
