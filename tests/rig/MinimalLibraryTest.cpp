// Every core's writer replaces a library placed beside the source (the rig's
// minimal one here): the placed file is never assembled.
#include <gtest/gtest.h>

#include "platform/Files.h"
#include "tests/rig/Rig.h"

namespace {

// One row for each 12-bit device. The copies differ with the ports: 16C55 lists TRISC besides
// TRISA and TRISB, while 12F509 has TRISB alone before OPTION_REG.
struct Case {
  const char* device;
  std::vector<const char*> copies;  // the TRIS and OPTION copies the start-up code sets
};

class TwelveBitLibrary : public ::testing::TestWithParam<Case> {};

// The order matters: the minimal library is placed first, the compiler then runs on the same
// folder, and the text read back from the placed path shows whose library is there.
TEST_P(TwelveBitLibrary, ReplacesAPlacedOneAndTheProgramRuns) {
  const Case c = GetParam();
  // Guards the row itself: an unknown device gives 0 here and stops the test before anything is
  // compiled.
  ASSERT_EQ(rig::DeviceCore(c.device), 12);
  rig::TempDir dir;
  const std::string placed = rig::PlaceMinimalLibrary(dir, "PROG.BAS", c.device);
  // The program stores 42 by raw assembler lines and calls no library routine, then loops at
  // stop_here so that the simulator has a label to stop at.
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS",
                                                std::string("DEVICE ") + c.device +
                                                    "\nDIM STORE AS BYTE\n@ movlw 42\n@ movwf STORE\n"
                                                    "stop_here:\n@ goto stop_here\n");
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  // A file that cannot be read becomes empty text; that passes the first check but fails the
  // second, which needs a macro to be present.
  const std::string written = platform::ReadWholeFile(placed).value_or("");
  EXPECT_EQ(written.find("placed by the test rig"), std::string::npos) << written;
  EXPECT_NE(written.find("tris_wreg_byte macro byteout"), std::string::npos) << written;

  rig::SimResult run = rig::RunToLabel(compiled.assembly, "stop_here", 1000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("STORE"), 42);
  // 255 is what the start-up code leaves in each copy; the program itself touches only STORE.
  for (const char* copy : c.copies) EXPECT_EQ(run.Byte(copy), 255) << copy;
  // The copies lie below the program's variables.
  EXPECT_LT(compiled.assembly.symbols.Value("OPTION_REG"), compiled.assembly.symbols.Value("STORE"));
  // TRISB is the first copy, so it must sit at the first address of bank 0; at() throws when the
  // device file lacks that fact, which fails the test.
  EXPECT_EQ(compiled.assembly.symbols.Value("TRISB"), rig::DeviceFacts(c.device).at("BANK0_START"));
}

INSTANTIATE_TEST_SUITE_P(
    Devices, TwelveBitLibrary,
    ::testing::Values(Case{"12F509", {"TRISB", "OPTION_REG"}}, Case{"12F508", {"TRISB", "OPTION_REG"}},
                      Case{"16F54", {"TRISA", "TRISB", "OPTION_REG"}},
                      Case{"16C55", {"TRISA", "TRISB", "TRISC", "OPTION_REG"}},
                      Case{"16F505", {"TRISB", "TRISC", "OPTION_REG"}}),
    [](const auto& info) { return std::string(info.param.device); });

// A 14- or 16-bit program gets the library the compiler writes, over a
// placed one, and runs on it.
struct Written {
  const char* device;
  const char* include; // the register-load include its library names
};

class MinimalLibraryReplaced : public ::testing::TestWithParam<Written> {};

// Takes the same steps as the 12-bit test, but tells the library by its register-load include
// instead of by start-up copies.
TEST_P(MinimalLibraryReplaced, TheWriterReplacesIt) {
  const Written c = GetParam();
  rig::TempDir dir;
  const std::string placed = rig::PlaceMinimalLibrary(dir, "PROG.BAS", c.device);
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS",
                                                std::string("DEVICE ") + c.device +
                                                    "\nDIM STORE AS BYTE\n@ movlw 42\n@ movwf STORE\n"
                                                    "stop_here:\n@ goto stop_here\n");
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  const std::string written = platform::ReadWholeFile(placed).value_or("");
  EXPECT_EQ(written.find("placed by the test rig"), std::string::npos) << written;
  // For a 16-bit device the minimal library names REG_LD16.INC too, so this check proves
  // replacement only together with the one above.
  EXPECT_NE(written.find(c.include), std::string::npos) << written;
  rig::SimResult run = rig::RunToLabel(compiled.assembly, "stop_here", 1000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("STORE"), 42);
}

// The device name becomes the end of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Devices, MinimalLibraryReplaced,
                         ::testing::Values(Written{"16F628A", "REG_LD14.INC"}, Written{"18F452", "REG_LD16.INC"},
                                           Written{"18F4550", "REG_LD16.INC"}),
                         [](const auto& info) { return std::string(info.param.device); });

} // namespace
