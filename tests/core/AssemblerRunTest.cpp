// The code size read back from gpasm's listing: words on the 12- and 14-bit
// cores, bytes less the EEPROM data on the 16-bit core.
#include <gtest/gtest.h>

#include <string>

#include "core/AssemblerRun.h"
#include "state/CompilerState.h"
#include "tests/rig/Rig.h"

namespace {

struct CodeSizeCase {
  const char* name;
  const char* device;
  int core;                 // CORE: 12, 14 or 18 (the 16-bit core)
  const char* eepromData;   // the "de" line, empty for none
  std::uint32_t edataCount; // EEPROM bytes the program declared
  std::uint32_t expected;
};

class DriverCodeSizeTest : public ::testing::TestWithParam<CodeSizeCase> {};

TEST_P(DriverCodeSizeTest, MatchesTheAssembledProgram) {
  const CodeSizeCase& c = GetParam();
  rig::TempDir dir;
  std::string source = std::string("\tLIST P=") + c.device + "\n\tnop\n\tnop\n";
  if (*c.eepromData) source += std::string("\torg ") + (c.core == CORE_16 ? "0xF00000" : "0x2100") + "\n" + c.eepromData;
  source += "\tEND\n";
  rig::Assembly assembly = rig::AssembleText(dir, "PROG.ASM", source);
  ASSERT_TRUE(assembly.Clean()) << assembly.ErrorText();

  ResetCompilerState();
  auto& s = State();
  s.AsmPath = dir.File("PROG.ASM");
  s.Device.CORE = static_cast<std::uint8_t>(c.core);
  s.EdataCount = c.edataCount;
  s.CodeWordsUsed = 12345;
  ReadCodeSize();
  EXPECT_EQ(s.CodeWordsUsed, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Driver, DriverCodeSizeTest,
    ::testing::Values(
        // 14-bit: gpasm leaves EEPROM data out of the words it counts.
        CodeSizeCase{"FourteenBitWords", "16F84", 14, "\tde 1,2,3,4,5\n", 5, 2},
        // 16-bit: two instructions are four bytes; each EEPROM byte was counted once.
        CodeSizeCase{"SixteenBitBytes", "18F452", 18, "", 0, 4},
        CodeSizeCase{"SixteenBitEepromData", "18F452", 18, "\tde 1,2,3,4,5,6,7,8,9,10\n", 10, 4},
        // A count that would take more than the listing holds stops at nothing.
        CodeSizeCase{"SixteenBitNeverBelowNothing", "18F452", 18, "\tde 1,2\n", 40, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// No listing: nothing is known to be used.
TEST(DriverCodeSize, MissingListingIsNoCode) {
  rig::TempDir dir;
  ResetCompilerState();
  State().AsmPath = dir.File("NONE.ASM");
  State().CodeWordsUsed = 7;
  ReadCodeSize();
  EXPECT_EQ(State().CodeWordsUsed, 0u);
}

}  // namespace
