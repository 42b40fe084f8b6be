// The summary of a successful compile and the end checks on the code size:
// the words gpasm counted against the device's code space, the warnings
// summary and the bootloader warning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Process.h"
#include "tests/rig/Rig.h"

namespace {

// A program of n words of inline assembler after the header lines.
std::string Words(const std::string& header, int n) {
  std::string text = header;
  for (int i = 0; i < n; ++i) text += "@ nop\n";
  return text;
}

// The code used that the status line reports ("16F84,12,3," gives 12).
int CodeUsed(const rig::Compilation& c) {
  const std::size_t first = c.statusLine.find(',');
  return first == std::string::npos ? -1 : std::stoi(c.statusLine.substr(first + 1));
}

// The words the compiler adds to n inline words on this device.
int Overhead(const rig::TempDir& dir, const std::string& header) {
  const rig::Compilation c = rig::CompileBasic(dir, "BASE.BAS", Words(header, 10));
  EXPECT_TRUE(c.Succeeded()) << c.ResultText();
  return CodeUsed(c) - 10;
}

// A program may use at most the code space less two words.
TEST(DriverSummary, CodeSpaceLessTwoFitsLessOneDoesNot) {
  rig::TempDir dir;
  const std::string header = "DEVICE 16F84\n";
  const int overhead = Overhead(dir, header);

  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", Words(header, 1022 - overhead));
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  EXPECT_EQ(c.statusLine, "16F84,1022,0,");
  EXPECT_EQ(c.messages, (std::vector<std::string>{"\tPROGRAM COMPILED OK. 1022 Words used from a possible 1024 (" +
                                                      dir.File("PROG.BAS") + ")",
                                                  "\t0 Variables used in the 16F84 from a possible 68"}));
  EXPECT_EQ(c.exitStatus, 0);

  c = rig::CompileBasic(dir, "PROG.BAS", Words(header, 1023 - overhead));
  EXPECT_EQ(c.statusLine, "ERROR");
  EXPECT_EQ(c.messages, (std::vector<std::string>{"The program code does not fit in the PICmicro (1023 Words used, "
                                                  "1022 available). Reduce the program size, or switch to a larger "
                                                  "device."}));
  EXPECT_EQ(c.exitStatus, 1);
}

// A program larger than its device is reported with the words it takes and
// the words there are, on every core. On the 12- and 14-bit cores the code
// runs on into the words after the program memory (the 12F509's calibration
// word at 0x3FF, the 16F877A's configuration word at 0x2007), which gpasm
// reports as overwritten: the size, not gpasm's error, is the cause given.
// A program past the 14-bit core's 8K words runs on over the ID, configuration
// and EEPROM addresses and counts whole, on a small device too.
TEST(DriverSummary, AProgramTooLargeForItsDeviceSaysHowLarge) {
  struct Case {
    const char* header;
    int codeSpace;  // words, bytes on the 16-bit core
    int beyond;     // the program's words (bytes) past the code space
  };
  const Case cases[] = {{"DEVICE 16F84\n", 1024, 60},     {"DEVICE 12F509\n", 1024, 60},
                        {"DEVICE 16F877A\n", 8192, 100},  {"DEVICE 16F877A\n", 8192, 3},
                        {"DEVICE 16F877A\n", 8192, 400},  {"DEVICE 16F84\n", 1024, 7600},
                        {"DEVICE 18F452\n", 32768, 80}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.header) + std::to_string(k.beyond));
    rig::TempDir dir;
    // The 16-bit core counts bytes, two a nop.
    const bool bytes = std::string(k.header).find("18F") != std::string::npos;
    const int unit = bytes ? 2 : 1;
    const int base = CodeUsed(rig::CompileBasic(dir, "BASE.BAS", Words(k.header, 10)));
    const int nops = 10 + (k.codeSpace + k.beyond - base) / unit;
    const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", Words(k.header, nops));
    EXPECT_EQ(c.statusLine, "ERROR") << c.ResultText();
    EXPECT_EQ(c.messages, (std::vector<std::string>{
                              "The program code does not fit in the PICmicro (" +
                              std::to_string(base + (nops - 10) * unit) + (bytes ? " Bytes" : " Words") + " used, " +
                              std::to_string(k.codeSpace - 2) +
                              " available). Reduce the program size, or switch to a larger device."}));
    EXPECT_FALSE(platform::FileExists(dir.File("PROG.hex")));
  }
}

// Code that ORG places past the end of the program memory, or that runs over
// it, is refused as code that does not fit (the assembler only warns of it).
TEST(DriverSummary, CodePastTheEndOfProgramMemoryDoesNotFit) {
  struct Case {
    const char* header;
    int org;
    std::string codeSpace;
  };
  const Case cases[] = {{"DEVICE 16F84\n", 1015, "1024 Words"},   {"DEVICE 16F84\n", 1100, "1024 Words"},
                        {"DEVICE 16F505\n", 1030, "1024 Words"},  {"DEVICE 12F509\n", 2000, "1024 Words"},
                        {"DEVICE 16F628A\n", 2040, "2048 Words"}, {"DEVICE 18F452\n", 32760, "32768 Bytes"}};
  for (const Case& k : cases) {
    rig::TempDir dir;
    std::string source = std::string(k.header) + "DIM A AS BYTE\nORG " + std::to_string(k.org) + "\n";
    for (int i = 1; i <= 10; ++i) source += "A = " + std::to_string(i) + "\n";
    const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source + "STOP\n");
    EXPECT_EQ(c.statusLine, "ERROR") << k.header << k.org << "\n" << c.ResultText();
    EXPECT_EQ(c.messages, (std::vector<std::string>{"The program code does not fit in the PICmicro (code is placed "
                                                    "past the end of its " + k.codeSpace + " of program memory). Reduce "
                                                    "the program size, or switch to a larger device."}))
        << k.header << k.org;
  }
  // Just below the end it fits, and so do ID words, which lie past the
  // program memory on every core.
  for (const char* program : {"DEVICE 16F84\nDIM A AS BYTE\nORG 1000\nA = 1\nSTOP\n",
                              "DEVICE 12F509\n@ __IDLOCS 0x1234\n@ nop\nSTOP\n",
                              "DEVICE 16F877A\n@ __IDLOCS 0x1234\n@ nop\nSTOP\n"}) {
    rig::TempDir dir;
    const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", program);
    EXPECT_TRUE(c.Succeeded()) << program << c.ResultText();
  }
}

TEST(DriverSummary, WarningsChangeTheSummary) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", "DIM X\n@ nop\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  ASSERT_EQ(c.messages.size(), 4u) << c.ResultText();
  EXPECT_EQ(c.messages[1].rfind("\tPROGRAM COMPILED WITH WARNINGS. ", 0), 0u);
  EXPECT_EQ(c.messages[2], "\t1 Variables used in the 16F84 from a possible 68");
  EXPECT_EQ(c.messages[3], "\tTHERE ARE WARNINGS!");
  EXPECT_EQ(c.exitStatus, 0);
}

// With a bootloader on a flash device the top 256 words are its own.
TEST(DriverSummary, BootloaderWarningAboveTheCodeSpaceLess256) {
  rig::TempDir dir;
  const std::string header = "DEVICE 16F877A\nDECLARE BOOTLOADER ON\n";
  const int overhead = Overhead(dir, header);
  const std::string warning = "\tWarning! Code will overwrite bootloader routine at top of program area.";

  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", Words(header, 8192 - 256 - overhead));
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  EXPECT_EQ(CodeUsed(c), 8192 - 256);
  EXPECT_EQ(c.ResultText().find(warning), std::string::npos) << c.ResultText();

  c = rig::CompileBasic(dir, "PROG.BAS", Words(header, 8192 - 255 - overhead));
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  EXPECT_EQ(c.messages, (std::vector<std::string>{"\tPROGRAM COMPILED OK. 7937 Words used from a possible 8192 (" +
                                                      dir.File("PROG.BAS") + ")",
                                                  "\t1 Variables used in the 16F877A from a possible 368", warning,
                                                  "\tTHERE ARE WARNINGS!"}));
}


// Without an assembler to run: a message on standard error and the
// assembler-error result, never success.
TEST(DriverSummary, MissingAssemblerIsAnAssemblerError) {
  rig::TempDir dir;
  dir.Write("PROG.BAS", "@ nop\n");
  platform::ProcessRequest request;
  request.program = "env";
  request.arguments = {"PATH=" + dir.Path(), rig::CompilerPath(), dir.File("PROG.BAS")};
  request.outputFile = dir.File("console.txt");
  const platform::ProcessResult run = platform::RunProcess(request);
  EXPECT_EQ(run.exitCode, 1);
  const std::string console = platform::ReadWholeFile(dir.File("console.txt")).value_or("");
  EXPECT_NE(console.find("Unable to Find gpasm"), std::string::npos) << console;
  std::vector<std::string> result;
  ASSERT_TRUE(platform::LoadTextLines(dir.File("PROG.QMR"), result));
  EXPECT_EQ(result, (std::vector<std::string>{"ASSEMBLER ERRORS", "ASSEMBLER ERRORS. HEX file not Created"}));
}

}  // namespace
