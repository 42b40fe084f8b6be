// Whole programs whose variables the allocator cannot place where they
// belong: an array that would run past the device's general-purpose RAM is
// the RAM-full error, and system variables that would leave the first bank
// (around bytes the program placed there itself) are refused too, never put
// on special registers or where the library cannot reach them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>
#include <string>

#include "tests/rig/Rig.h"

namespace {

bool HasMessage(const rig::Compilation& c, const std::string& text) {
  return std::any_of(c.messages.begin(), c.messages.end(),
                     [&](const std::string& m) { return m.find(text) != std::string::npos; });
}

const char kRamFull[] = "Not enough user RAM for all the variables used: ";

// Five arrays around one placed in bank 3 of a 16F877A: the fifth found room
// only past the last bank (over the shared-RAM mirror and beyond 0x1FF).
std::string ArraysAroundPlacedOne(int last) {
  return "DEVICE 16F877A\n"
         "DIM ATBUF[12] AS BYTE AT $190\n"
         "DIM A1[80] AS BYTE\nDIM A2[80] AS BYTE\nDIM A3[80] AS BYTE\nDIM A4[80] AS BYTE\n"
         "DIM A5[" + std::to_string(last) + "] AS BYTE\n"
         "A5[" + std::to_string(last - 1) + "] = 1\nA1[0] = 2\nATBUF[0] = 3\n"
         "arr_end:\nGOTO arr_end\n";
}

// A 12F509 program with GOSUB, a computed FOR end and a SELECT on an
// expression over `pad` + 6 bytes of its own: counted with every system row
// its statements declare, it outgrows the RAM from 10 bytes of PAD on, yet
// its code leaves enough of those rows unused to fit up to 12.
std::string TwelveBitSubroutines(int pad) {
  const std::string n = std::to_string(pad), last = std::to_string(pad - 1);
  return "DEVICE 12F509\nCONFIG WDT_OFF\n"
         "DIM W0 AS WORD\nDIM B0 AS BYTE\nDIM B1 AS BYTE\nDIM B2 AS BYTE\nDIM B3 AS BYTE\n"
         "DIM ARR[2] AS BYTE\nDIM PAD[" + n + "] AS BYTE\n"
         "W0 = 1000 : B0 = 7 : B1 = 3 : B2 = 0 : B3 = 2 : ARR[0] = 9 : ARR[1] = 4\n"
         "FOR B2 = 0 TO 5\nW0 = W0 + ARR[0] * B2\nNEXT\n"
         "B0 = W0 // 100 * B1\nW0 = W0 / ARR[1]\nGOSUB SUB0\n"
         "FOR B1 = 0 TO B3 * 2\nGOSUB SUB1\nNEXT\n"
         "PAD[" + last + "] = B2 + ARR[1]\n"
         "FINISH:\nSTOP\n"
         "SUB0:\nB2 = B1 + ARR[1] / B3\nRETURN\n"
         "SUB1:\nSELECT B1 + B3\nCASE 3\nW0 = W0 + 100\nCASE ELSE\nW0 = W0 * 3\nENDSELECT\nRETURN\n";
}

} // namespace

TEST(RamAllocationPrograms, ArrayPastTheLastBankIsRamFull) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(dir, "ARR.BAS", ArraysAroundPlacedOne(30));
  EXPECT_EQ(c.statusLine, "ERROR") << c.ResultText();
  EXPECT_TRUE(HasMessage(c, kRamFull)) << c.ResultText();
}

TEST(RamAllocationPrograms, ArraysThatFitStayInsideGeneralPurposeRam) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(dir, "ARR.BAS", ArraysAroundPlacedOne(4));
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  // Every element lies in one of the banks (0x20-0x7F, 0xA0-0xEF,
  // 0x110-0x16F, 0x190-0x1EF) and off the placed array.
  const auto& symbols = c.assembly.symbols;
  for (const auto& [name, value] : symbols.All()) {
    if (name.rfind("A", 0) != 0 || name.find('#') == std::string::npos) continue;
    const bool inBank = (value >= 0x20 && value <= 0x7F) || (value >= 0xA0 && value <= 0xEF) ||
                        (value >= 0x110 && value <= 0x16F) || (value >= 0x190 && value <= 0x1EF);
    EXPECT_TRUE(inBank) << name << " at " << value;
    if (name.rfind("ATBUF", 0) != 0) {
      EXPECT_FALSE(value >= 0x190 && value < 0x19C) << name << " at " << value;
    }
  }
  const rig::SimResult run = rig::RunToLabel(c.assembly, "arr_end");
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("A5#3"), 1);
  EXPECT_EQ(run.Byte("A1#0"), 2);
  EXPECT_EQ(run.Byte("ATBUF#0"), 3);
}

// A 16F877A program that places most of bank 0 itself: the system variables
// of STR$ no longer fit there, and went on past bank 0's end (STR#PTR in
// bank 1, where the library's unbanked writes never reach it).
TEST(RamAllocationPrograms, SystemVariablesThatLeaveTheFirstBankAreRefused) {
  for (int placed : {84, 90}) {
    rig::TempDir dir;
    const rig::Compilation c = rig::CompileBasic(dir, "SP.BAS",
                                                 "DEVICE 16F877A\n"
                                                 "DIM BIG[" + std::to_string(placed) + "] AS BYTE AT $20\n"
                                                 "DIM TXT[10] AS BYTE\nDIM B AS BYTE\n"
                                                 "STR TXT = STR$ (DEC B)\nSTOP\n");
    EXPECT_EQ(c.statusLine, "ERROR") << c.ResultText();
    EXPECT_TRUE(HasMessage(c, "'Too many SYSTEM variables. 96 available.")) << c.ResultText();
  }
}

// With room left in bank 0 the same program places every system variable
// there, around the placed bytes, and STR$ writes its text.
TEST(RamAllocationPrograms, SystemVariablesGoAroundPlacedBytesInTheFirstBank) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(dir, "SP.BAS",
                                               "DEVICE 16F877A\n"
                                               "DIM BIG[60] AS BYTE AT $28\n"
                                               "DIM TXT[10] AS BYTE\nDIM B AS BYTE\n"
                                               "B = 200\nBIG[0] = $11\nBIG[59] = $22\n"
                                               "STR TXT = STR$ (DEC B)\nstr_end:\nGOTO str_end\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  for (const char* name : {"BPF", "BPFH", "STR#PTR", "STR#PTRH", "GEN4", "ZQ2"}) {
    const auto address = c.assembly.symbols.Find(name);
    if (!address) continue;
    EXPECT_TRUE(*address >= 0x20 && *address <= 0x7F && !(*address >= 0x28 && *address < 0x28 + 60))
        << name << " at " << *address;
  }
  const rig::SimResult run = rig::RunToLabel(c.assembly, "str_end");
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("TXT#0"), '2');
  EXPECT_EQ(run.Byte("TXT#1"), '0');
  EXPECT_EQ(run.Byte("TXT#2"), '0');
  EXPECT_EQ(run.Byte("TXT#3"), 0);
  EXPECT_EQ(run.Byte("BIG#0"), 0x11);
  EXPECT_EQ(run.Byte("BIG#59"), 0x22);
}

// A 12F509 program whose statements declare system variables their code
// never reads (the array code's GEN4, ZQ6 and GEN3H beside the WORD
// temporaries, multiply and divide scratch and the RANDOM seed): counted,
// they were one byte more than the first bank holds. Left without RAM they
// make room, and the program computes what it must.
TEST(RamAllocationPrograms, TwelveBitSystemVariablesNoCodeReadsTakeNoRam) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(
      dir, "SV.BAS",
      "DEVICE 12F509\nCONFIG WDT_OFF\n"
      "DIM A AS WORD\nDIM B AS WORD\nDIM C AS WORD\nDIM D AS WORD\nDIM R AS WORD\n"
      "DIM ARR[3] AS BYTE\nDIM I AS BYTE\n"
      "A = 300 : B = 7 : C = 1000 : D = 3 : I = 1 : ARR[2] = 5\n"
      "C = ((A * B + C * D) * (A - B * D)) / ((C / D + A * B) - (B * D + A // 7))\n"
      "ARR[I] = A * B\nD = ARR[I + 1] + B\nI = DIG A, 2\nA = A << I\nR = RANDOM\n"
      "FINISH:\nSTOP\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  for (const char* unused : {"GEN4", "GEN4H", "ZQ6", "ZQ6H", "GEN3H"})
    EXPECT_FALSE(c.assembly.symbols.Find(unused).has_value()) << unused;
  const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH");
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Word("_C"), 19u);  // 46644 / 2406: the product is kept to 16 bits
  EXPECT_EQ(run.Byte("ARR#1"), 2100 & 255);
  EXPECT_EQ(run.Word("_D"), 12u);
  EXPECT_EQ(run.Byte("_I"), 3);
  EXPECT_EQ(run.Word("_A"), 2400u);
  EXPECT_EQ(run.Word("_B"), 7u);
  EXPECT_EQ(run.Byte("ARR#2"), 5);
}

// The RAM-full verdict waits for the system rows the code leaves unused:
// refused when every declared row was counted, the program now fits, no
// byte of its own on a system byte, and computes what it must.
TEST(RamAllocationPrograms, TwelveBitProgramFitsOnceUnusedSystemRowsAreLeftOut) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(dir, "FIT.BAS", TwelveBitSubroutines(12));
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  // The 12F509's RAM: 0x07-0x1F in bank 0 (system rows only there), 0x30-0x3F.
  std::set<std::int64_t> user;
  std::vector<std::string> names = {"W0", "W0H", "B0", "B1", "B2", "B3", "ARR#0", "ARR#1"};
  for (int i = 0; i < 12; ++i) names.push_back("PAD#" + std::to_string(i));
  for (const std::string& name : names) {
    const auto value = c.assembly.symbols.Find(name);
    ASSERT_TRUE(value.has_value()) << name;
    EXPECT_TRUE((*value >= 0x07 && *value <= 0x1F) || (*value >= 0x30 && *value <= 0x3F)) << name << " at " << *value;
    EXPECT_TRUE(user.insert(*value).second) << name << " shares " << *value;
  }
  for (const char* system : {"ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ2", "ZQ2H", "S@ST", "S@STP"}) {
    const auto value = c.assembly.symbols.Find(system);
    if (value) EXPECT_FALSE(user.count(*value)) << system << " on a user byte at " << *value;
  }
  const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH");
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Word("W0"), 25623u);  // 1135 / 4 = 283, then *3, +100, *3, *3, *3
  EXPECT_EQ(run.Byte("B0"), 105);     // 1135 // 100 * 3
  EXPECT_EQ(run.Byte("B2"), 5);
  EXPECT_EQ(run.Byte("B3"), 2);
  EXPECT_EQ(run.Byte("ARR#0"), 9);
  EXPECT_EQ(run.Byte("ARR#1"), 4);
  EXPECT_EQ(run.Byte("PAD#11"), 9);
}

// One byte more than fits even without the unused rows: refused as before,
// with the figures that count every declared row.
TEST(RamAllocationPrograms, TwelveBitProgramTooBigWithoutUnusedRowsIsStillRamFull) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(dir, "BIG.BAS", TwelveBitSubroutines(13));
  EXPECT_EQ(c.statusLine, "ERROR") << c.ResultText();
  EXPECT_EQ(c.messages, (std::vector<std::string>{std::string(kRamFull) +
                                                   "45 bytes needed, 41 available in the 12F509. Reduce the "
                                                   "amount, or switch to a larger device."}))
      << c.ResultText();
  EXPECT_FALSE(std::filesystem::exists(dir.File("BIG.hex")));
}
