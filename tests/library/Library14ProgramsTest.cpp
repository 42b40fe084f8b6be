// The 14-bit library as the compiler writes it for whole programs: inline
// assembler on five devices, the configuration word of CONFIG and the
// oscillator calibration of SET_OSCCAL, assembled by gpasm and run in gpsim.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "state/CompilerState.h"
#include "library/LibraryContext.h"
#include "tests/support/LibrarySim.h"
#include "tests/rig/Rig.h"

namespace {

// The word at a program-memory (or configuration) address of an Intel hex
// file, -1 when no record holds it.
long HexWord(const std::string& hexPath, std::uint32_t wordAddress) {
  std::ifstream hex(hexPath);
  std::string line;
  std::uint32_t upper = 0;
  const std::uint32_t byteAddress = wordAddress * 2;
  while (std::getline(hex, line)) {
    if (line.size() < 11 || line[0] != ':') continue;
    auto byteAt = [&line](std::size_t i) { return std::stoul(line.substr(1 + 2 * i, 2), nullptr, 16); };
    const unsigned count = byteAt(0), type = byteAt(3);
    const std::uint32_t address = upper + (byteAt(1) << 8 | byteAt(2));
    if (type == 4) upper = (byteAt(4) << 8 | byteAt(5)) << 16;
    if (type != 0 || byteAddress < address || byteAddress + 1 >= address + count) continue;
    const std::size_t at = 4 + (byteAddress - address);
    return static_cast<long>(byteAt(at) | byteAt(at + 1) << 8);
  }
  return -1;
}

} // namespace

// A program of inline assembler alone (mnemonics as statements, an @ line and
// an ASM block) compiles with the library the compiler writes, and runs.
TEST(Library14Compiled, InlineAssemblerProgramRunsOnEveryDevice) {
  // The vector: a goto alone, or the bootloader's four words on self-writing devices.
  for (auto [device, vectorWords] : {std::pair{"16F84", 1}, {"16F628A", 1}, {"16F877A", 4}, {"16F88", 4},
                                     {"12F675", 1}}) {
    SCOPED_TRACE(device);
    rig::TempDir dir;
    rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                           std::string("DEVICE ") + device +
                                               "\nDIM FIRST AS BYTE\n"
                                               "DIM SECOND AS BYTE\n"
                                               "MOVLW 42\n"
                                               "MOVWF FIRST\n"
                                               "@ incf FIRST,w\n"
                                               "ASM\n"
                                               "  movwf SECOND\n"
                                               "  incf SECOND,f\n"
                                               "ENDASM\n"
                                               "stop_here:\n"
                                               "@ goto stop_here\n");
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    const std::string library = ReadFile(dir.File("PROG.QMZ"));
    EXPECT_NE(library.find(" LIST  P = " + std::string(device) + ","), std::string::npos) << library;
    // Nothing requested: the reset vector alone before Start@.
    EXPECT_EQ(c.assembly.symbols.Value("Start@"), vectorWords);
    rig::SimResult run = rig::RunToLabel(c.assembly, "stop_here");
    ASSERT_TRUE(run.reachedLabel) << run.output;
    EXPECT_EQ(run.Byte("FIRST"), 42);
    EXPECT_EQ(run.Byte("SECOND"), 44);
  }
}

// CONFIG's line reaches the library: the configuration word in the hex file
// is the fuses ANDed.
TEST(Library14Compiled, ConfigGivesTheConfigurationWord) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                         "DEVICE 16F877A\n"
                                         "CONFIG XT_OSC, WDT_OFF, LVP_OFF\n"
                                         "@ nop\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const std::string library = ReadFile(dir.File("PROG.QMZ"));
  EXPECT_NE(library.find("\n #define CONFIG_REQ 1\n"), std::string::npos) << library;
  EXPECT_NE(library.find("\n\t__CONFIG XT_OSC&WDT_OFF&LVP_OFF \n"), std::string::npos) << library;
  EXPECT_EQ(HexWord(c.assembly.hexPath, 0x2007), 0x3FFD & 0x3FFB & 0x3F7F);

  // Without CONFIG: no line, no request symbol.
  rig::TempDir plain;
  rig::Compilation p = rig::CompileBasic(plain, "PROG.BAS", "DEVICE 16F877A\n@ nop\n");
  ASSERT_TRUE(p.Succeeded()) << p.ResultText();
  const std::string bare = ReadFile(plain.File("PROG.QMZ"));
  EXPECT_EQ(bare.find("CONFIG"), std::string::npos) << bare;
}

// SET_OSCCAL on a 1024-word device: the start-up code fetches the
// calibration value from the last word (here the program's own retlw) into
// OSCCAL before the program runs.
TEST(Library14Compiled, SetOsccalLoadsTheCalibrationValue) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                         "DEVICE 12F675\n"
                                         "CONFIG INTRC_OSC_NOCLKOUT, WDT_OFF\n"
                                         "SET_OSCCAL\n"
                                         "stop_here:\n"
                                         "@ goto stop_here\n"
                                         "ASM\n"
                                         "here@ = $\n"
                                         "  org 1023\n"
                                         "  retlw 92\n"
                                         "  org here@\n"
                                         "ENDASM\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const std::string library = ReadFile(dir.File("PROG.QMZ"));
  EXPECT_NE(library.find("\nStart@\n\tcall 1023\n\tbsf 3,5\n\tmovwf OSCCAL\n\tbcf 3,5\n"), std::string::npos)
      << library;
  rig::SimResult run = rig::RunToLabel(c.assembly, "stop_here");
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.At(0x90), 92);  // OSCCAL
  EXPECT_EQ(run.At(3) & 0x60, 0);  // back in bank 0
}

// What the directives and the RAM allocation leave reaches the writer's record.
TEST(Library14Compiled, ContextCarriesTheDirectivesAndTheSystemVariableCount) {
  ResetCompilerState();
  CompilerState& s = State();
  s.Directives.ConfigGiven = true;
  s.Directives.ConfigLine = "\t__CONFIG 16383 ";
  s.Directives.NeedOsccalAt2048 = true;
  s.SystemVariableCount = 7;
  const LibraryContext ctx = LibraryContextFromState();
  EXPECT_TRUE(ctx.configGiven);
  EXPECT_EQ(ctx.configLine, "\t__CONFIG 16383 ");
  EXPECT_FALSE(ctx.setOsccal1K);
  EXPECT_TRUE(ctx.setOsccal2K);
  EXPECT_EQ(ctx.systemVariableCount, 7);
  ResetCompilerState();
}
