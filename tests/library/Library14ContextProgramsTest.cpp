// Interrupts on devices without common RAM: the vector stores W in whatever
// bank the interrupted code had selected, so no variable of the program may
// lie at the save byte's offset in any bank.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/LibrarySim.h"
#include "tests/rig/Rig.h"

namespace {

// A program that fills RAM with BYTE variables V0 ... set to 0x42, then takes
// 100 interrupts in each of the four banks with W = 0x23 (the interrupt flag
// is set by the program itself; the loop count lives in FSR, which the
// context save keeps).
std::string FullRamProgram(const std::string& device, int count) {
  std::string s = "DEVICE " + device + "\nDIM CNT AS BYTE\n";
  for (int i = 0; i < count; ++i) s += "DIM V" + std::to_string(i) + " AS BYTE\n";
  // The variables are set through FSR, whatever their bank.
  s += "ON_INTERRUPT ISR\nCLRF CNT\nASM\n";
  for (int i = 0; i < count; ++i)
    s += "\tmovlw V" + std::to_string(i) + "\n\tmovwf FSR\n\tmovlw 0x42\n\tmovwf INDF\n";
  s += "\tbsf INTCON,5\n\tbsf INTCON,7\n";
  for (int bank = 0; bank < 4; ++bank) {
    const std::string lp = "lp" + std::to_string(bank);
    s += std::string(bank & 1 ? "\tbsf" : "\tbcf") + " STATUS,5\n";
    s += std::string(bank & 2 ? "\tbsf" : "\tbcf") + " STATUS,6\n";
    s += "\tmovlw 100\n\tmovwf FSR\n" + lp + "\tmovlw 0x23\n\tbsf INTCON,2\n\tnop\n"
         "\tdecfsz FSR,f\n\tgoto " + lp + "\n";
  }
  s += "\tbcf STATUS,5\n\tbcf STATUS,6\nalldone\tgoto alldone\nENDASM\n"
       "ISR:\nBCF INTCON,2\nINCF CNT,F\nCONTEXT RESTORE\n";
  return s;
}

} // namespace

TEST(InterruptContext, NoVariableSharesTheSaveByteOffsetOnDevicesWithoutCommonRam) {
  for (const char* device : {"16F73", "16F74"}) {
    SCOPED_TRACE(device);
    rig::TempDir dir;
    // As many variables as the device takes.
    int count = 192;
    rig::Compilation c;
    for (; count > 170; --count) {
      c = rig::CompileBasic(dir, "PROG.BAS", FullRamProgram(device, count));
      if (c.Succeeded()) break;
    }
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    // gpsim's model of these devices cannot be asked for W, which the rig's
    // runs read: the RAM is read by address instead.
    std::vector<std::string> script = {"break c 200000", "break e alldone", "run", "echo @@@r", "pc"};
    std::vector<std::string> names = {"CNT"};
    for (int i = 0; i < count; ++i) names.push_back("V" + std::to_string(i));
    for (const std::string& name : names) {
      script.push_back("echo @@@r");
      script.push_back("ramData[" + std::to_string(c.assembly.symbols.Value(name)) + "]");
    }
    const std::string out = RunGpsim(c.assembly, script);
    const std::vector<std::uint64_t> values = MarkedValues(out, "r");
    ASSERT_EQ(values.size(), names.size() + 1) << out;
    EXPECT_EQ(values[0], static_cast<std::uint64_t>(c.assembly.symbols.Value("alldone")));
    EXPECT_EQ(values[1], 400u % 256u);
    for (std::size_t i = 2; i < values.size(); ++i) EXPECT_EQ(values[i], 0x42u) << names[i - 1];
  }
}
