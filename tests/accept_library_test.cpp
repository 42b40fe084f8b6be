// The rig's minimal run-time library for the cores whose library writer is
// not built: the compiler leaves a placed library alone, and programs of
// every core then assemble and run.
#include <gtest/gtest.h>

#include "platform/Files.h"
#include "tests/rig/Rig.h"

namespace {

struct Case {
  const char* device;
  int core;
  std::vector<const char*> copies;  // 12-bit: the TRIS and OPTION copies the start-up code sets
};

class MinimalLibrary : public ::testing::TestWithParam<Case> {};

TEST_P(MinimalLibrary, IsLeftAloneAndTheProgramRuns) {
  const Case c = GetParam();
  ASSERT_EQ(rig::DeviceCore(c.device), c.core);
  rig::TempDir dir;
  const std::string placed = rig::PlaceMinimalLibrary(dir, "PROG.BAS", c.device);
  const std::string before = platform::ReadWholeFile(placed).value_or("");
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS",
                                                std::string("DEVICE ") + c.device +
                                                    "\nDIM STORE AS BYTE\n@ movlw 42\n@ movwf STORE\n"
                                                    "stop_here:\n@ goto stop_here\n");
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  // No writer of this core ran: the file is the one placed, unchanged.
  EXPECT_EQ(platform::ReadWholeFile(placed).value_or(""), before);

  rig::SimResult run = rig::RunToLabel(compiled.assembly, "stop_here", 1000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("STORE"), 42);
  for (const char* copy : c.copies) EXPECT_EQ(run.Byte(copy), 255) << copy;
  if (c.core == 12) {
    // The copies lie below the program's variables.
    EXPECT_LT(compiled.assembly.symbols.Value("OPTION_REG"), compiled.assembly.symbols.Value("STORE"));
    EXPECT_EQ(compiled.assembly.symbols.Value("TRISB"), rig::DeviceFacts(c.device).at("BANK0_START"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, MinimalLibrary,
    ::testing::Values(Case{"12F509", 12, {"TRISB", "OPTION_REG"}},
                      Case{"12F508", 12, {"TRISB", "OPTION_REG"}},
                      Case{"16F54", 12, {"TRISA", "TRISB", "OPTION_REG"}},
                      Case{"16C55", 12, {"TRISA", "TRISB", "TRISC", "OPTION_REG"}},
                      Case{"18F452", 16, {}}, Case{"18F4550", 16, {}}),
    [](const auto& info) { return std::string(info.param.device); });

// A 14-bit program gets the library the compiler writes, over a placed one.
TEST(MinimalLibraryOnFourteenBits, TheWriterReplacesIt) {
  rig::TempDir dir;
  const std::string placed = rig::PlaceMinimalLibrary(dir, "PROG.BAS", "16F628A");
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", "DEVICE 16F628A\n@ nop\n");
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  const std::string written = platform::ReadWholeFile(placed).value_or("");
  EXPECT_EQ(written.find("placed by the test rig"), std::string::npos) << written;
  EXPECT_NE(written.find("REG_LD14.INC"), std::string::npos) << written;
}

} // namespace
