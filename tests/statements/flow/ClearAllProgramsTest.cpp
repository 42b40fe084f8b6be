// CLEAR without an operand, run in gpsim: the general-purpose RAM of every
// bank is filled with $A5 by inline assembler, and after CLEAR every byte of
// it reads 0 but the 12-bit library's copies of TRIS and OPTION.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

struct Range {
  unsigned first, last;
};

struct Target {
  const char* device;
  const char* header;
  const char* fill;          // inline assembler that writes $A5 into every range
  std::vector<Range> ranges; // the general-purpose RAM
};

// 14-bit core: FSR walks each bank from its first general-purpose byte to its
// end, IRP set for banks 2 and 3.
const char* const kFill14 =
    "ASM\n"
    "\tbcf STATUS,IRP\n"
    "\tmovlw 0x20\n\tcall fillrun\n"
    "\tmovlw 0xA0\n\tcall fillrun\n"
    "\tbsf STATUS,IRP\n"
    "\tmovlw 0x10\n\tcall fillrun\n"
    "\tmovlw 0x90\n\tcall fillrun\n"
    "\tbcf STATUS,IRP\n"
    "\tgoto fillend\n"
    "fillrun\n"
    "\tmovwf FSR\n"
    "fillnext\n"
    "\tmovlw 0xA5\n\tmovwf INDF\n\tincf FSR,F\n"
    "\tmovf FSR,W\n\tandlw 0x7F\n"
    "\tbtfss STATUS,Z\n\tgoto fillnext\n"
    "\treturn\n"
    "fillend\n"
    "ENDASM\n";

// 16-bit core: FSR0 from 0 to the top of RAM.
const char* const kFill16 =
    "ASM\n"
    "\tlfsr 0,0\n"
    "fillnext\n"
    "\tmovlw 0xA5\n\tmovwf POSTINC0\n"
    "\tmovlw 6\n\txorwf FSR0H,W\n"
    "\tbnz fillnext\n"
    "ENDASM\n";

// 12-bit core: the shared bytes 8-15 and the 16 banked bytes of each bank.
const char* const kFill12 =
    "ASM\n"
    "\tmovlw 8\n\tmovwf FSR\n"
    "fillnext\n"
    "\tmovlw 0xA5\n\tmovwf INDF\n\tincf FSR,F\n"
    "\tmovf FSR,W\n\tandlw 0x1F\n"
    "\tbtfss STATUS,Z\n\tgoto fillnext\n"
    "\tmovf FSR,W\n\txorlw 0x80\n"
    "\tbtfsc STATUS,Z\n\tgoto fillend\n"
    "\tmovlw 0x10\n\taddwf FSR,F\n"
    "\tgoto fillnext\n"
    "fillend\n"
    "\tclrf FSR\n"
    "ENDASM\n";

class ClearAllPrograms : public ::testing::TestWithParam<Target> {};

TEST_P(ClearAllPrograms, EveryGeneralPurposeByteIsCleared) {
  const Target& target = GetParam();
  const std::string source = std::string(target.header) + target.fill + "FILLED:\nCLEAR\nFINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", target.device, source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult before = rig::RunToLabel(c.assembly, "FILLED", 100000);
  ASSERT_TRUE(before.reachedLabel) << before.output;
  rig::SimResult after = rig::RunToLabel(c.assembly, "FINISH", 100000);
  ASSERT_TRUE(after.reachedLabel) << after.output;
  // The 12-bit library's copies of the port directions and OPTION, which the
  // core cannot read back, keep what they held.
  std::set<unsigned> kept;
  if (rig::DeviceCore(target.device) == 12)
    for (const char* name : {"TRISA", "TRISB", "TRISC", "OPTION_REG"}) kept.insert(c.assembly.symbols.Value(name));
  for (const Range& r : target.ranges) {
    for (unsigned address = r.first; address <= r.last; ++address) {
      ASSERT_EQ(before.At(address), 0xA5) << "the fill missed " << address;
      EXPECT_EQ(after.At(address), kept.count(address) ? 0xA5 : 0) << address;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, ClearAllPrograms,
    ::testing::Values(Target{"16F877A", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n", kFill14,
                             {{0x20, 0x6F}, {0x70, 0x7F}, {0xA0, 0xEF}, {0x110, 0x16F}, {0x190, 0x1EF}}},
                      Target{"18F452", "DEVICE 18F452\n", kFill16, {{0x000, 0x5FF}}},
                      Target{"16F505", "DEVICE 16F505\n", kFill12,
                             {{0x08, 0x1F}, {0x30, 0x3F}, {0x50, 0x5F}, {0x70, 0x7F}}}),
    [](const auto& info) { return std::string(info.param.device); });

} // namespace
