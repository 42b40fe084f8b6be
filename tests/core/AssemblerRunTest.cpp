// The code size read back from the assembler's outputs: the listing's words on
// the 12- and 14-bit cores, the program-memory bytes of the hex file on the
// 16-bit core (without configuration and EEPROM bytes).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/AssemblerRun.h"
#include "state/CompilerState.h"
#include "tests/rig/Rig.h"

namespace {

struct CodeSizeCase {
  const char* name;
  const char* device;
  int core;                 // CORE: 12, 14 or 18 (the 16-bit core)
  const char* config;       // configuration lines, empty for none
  const char* eepromData;   // the "de" line, empty for none
  std::uint32_t edataCount; // EEPROM bytes the program declared
  std::uint32_t expected;
};

class DriverCodeSizeTest : public ::testing::TestWithParam<CodeSizeCase> {};

TEST_P(DriverCodeSizeTest, MatchesTheAssembledProgram) {
  const CodeSizeCase& c = GetParam();
  rig::TempDir dir;
  std::string source = std::string("\tLIST P=") + c.device + "\n" + c.config + "\tnop\n\tnop\n";
  if (*c.eepromData) source += std::string("\torg ") + (c.core == CORE_16 ? "0xF00000" : "0x2100") + "\n" + c.eepromData;
  source += "\tEND\n";
  rig::Assembly assembly = rig::AssembleText(dir, "PROG.ASM", source);
  ASSERT_TRUE(assembly.Clean()) << assembly.ErrorText();

  ResetCompilerState();
  auto& s = State();
  s.AsmPath = dir.File("PROG.ASM");
  s.Device.CORE = static_cast<std::uint8_t>(c.core);
  s.Device.codeSpace = c.core == CORE_16 ? 32768 : 1024;
  s.EdataCount = c.edataCount;
  s.CodeWordsUsed = 12345;
  ReadCodeSize();
  EXPECT_EQ(s.CodeWordsUsed, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Driver, DriverCodeSizeTest,
    ::testing::Values(
        // 14-bit: gpasm leaves EEPROM data out of the words it counts.
        CodeSizeCase{"FourteenBitWords", "16F84", 14, "", "\tde 1,2,3,4,5\n", 5, 2},
        CodeSizeCase{"FourteenBitConfig", "16F84", 14, "\t__config 0x3FF1\n", "", 0, 2},
        // 16-bit: two instructions are four bytes, whatever EEPROM and
        // configuration bytes the file holds.
        CodeSizeCase{"SixteenBitBytes", "18F452", 18, "", "", 0, 4},
        CodeSizeCase{"SixteenBitEepromData", "18F452", 18, "", "\tde 1,2,3,4,5,6,7,8,9,10\n", 10, 4},
        CodeSizeCase{"SixteenBitConfig", "18F452", 18,
                     "\t#include <p18f452.inc>\n\tCONFIG OSC = HS, WDT = OFF, LVP = OFF\n", "", 0, 4},
        // The count of EEPROM bytes declared plays no part.
        CodeSizeCase{"SixteenBitIgnoresTheEdataCount", "18F452", 18, "", "\tde 1,2\n", 40, 4}),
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

// The words or bytes figure of a compiled program's status line.
std::uint32_t StatusCodeFigure(const rig::Compilation& c) {
  std::istringstream fields(c.statusLine);
  std::string device, code;
  std::getline(fields, device, ',');
  std::getline(fields, code, ',');
  return static_cast<std::uint32_t>(std::stoul(code));
}

// A whole compile: on the 16-bit core the status line gives the program bytes
// of the map (its block of program memory), without the configuration bytes
// the device file writes; on the 14-bit core it keeps the listing's words.
TEST(DriverCodeSize, StatusLineGivesTheProgramMemoryOfTheMap) {
  for (const char* device : {"18F452", "16F628A"}) {
    SCOPED_TRACE(device);
    rig::TempDir dir;
    const rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", device,
                                                         "DEVICE " + std::string(device) + "\nMOVLW 1\nMOVWF PORTB\nEND\n");
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    const std::uint32_t figure = StatusCodeFigure(c);
    if (std::string(device) == "18F452")
      EXPECT_EQ(figure, rig::MapProgramBytes(c.assembly.lstPath));
    else
      EXPECT_EQ(figure, rig::ListingWordsUsed(c.assembly.lstPath));
    EXPECT_GT(figure, 4u);
  }
}

}  // namespace
