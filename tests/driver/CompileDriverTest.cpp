// A whole program through the compiler, gpasm and gpsim: labels of every
// form, comments, nested INCLUDE files and inline assembler that stores a
// known value in RAM.
#include <gtest/gtest.h>
#include "tests/support/Paths.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Process.h"
#include "tests/rig/Rig.h"

namespace {

struct Target {
  const char* device;
  const char* deviceLine;  // empty: no DEVICE statement
};

class DriverAcceptanceTest : public ::testing::TestWithParam<Target> {};

TEST_P(DriverAcceptanceTest, CompilesAssemblesAndRuns) {
  const Target target = GetParam();
  rig::TempDir dir;
  dir.Write("PARTS.INC", "; first include\nOne::\n  include \"more.inc\"\n  @ movlw 0x29\n");
  dir.Write("MORE.INC", "Two:+ ' a label with an explicit bank reset\n  @ nop\n");
  const std::string source = std::string(target.deviceLine) +
                             "' the program\n"
                             "; comments of both kinds\n"
                             "Begin:\n"
                             "INCLUDE \"PARTS.INC\"\n"
                             "Three:- @ movwf 0x30\n"
                             "ASM\n"
                             "  nop\n"
                             "ENDASM\n"
                             "Finish: @ goto Finish\n";
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  EXPECT_EQ(c.exitStatus, 0);

  // Status line: device, the words gpasm counted (on the 16-bit core the
  // program bytes of its map, without the configuration bytes), the variables.
  const std::string words = rig::DeviceCore(target.device) == 16
                                ? std::to_string(rig::MapProgramBytes(c.assembly.lstPath))
                                : std::to_string(rig::ListingWordsUsed(c.assembly.lstPath));
  EXPECT_EQ(c.statusLine.rfind(std::string(target.device) + "," + words + ",", 0), 0u) << c.statusLine;

  std::vector<std::string> asmLines;
  ASSERT_TRUE(platform::LoadTextLines(dir.File("PROG.ASM"), asmLines));
  ASSERT_GT(asmLines.size(), 12u);
  EXPECT_EQ(asmLines[0], ";" + std::string(55, '*'));
  EXPECT_EQ(asmLines[2], ";*             TAVRIN+ Compiler. Version 2.1.4         *");
  EXPECT_EQ(asmLines[5], asmLines[0]);
  EXPECT_EQ(asmLines[6], "");
  EXPECT_EQ(asmLines[7], "\tNOLIST");
  EXPECT_EQ(asmLines[9], " #include \"PROG.QMZ\" ");
  EXPECT_EQ(asmLines[11], "\tLIST");
  // The last entry is "\tEND" with a line end of its own.
  EXPECT_EQ(asmLines[asmLines.size() - 2], "\tEND");
  EXPECT_EQ(asmLines.back(), "");

  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH");
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.At(0x30), 0x29);
}

// The outputs name no folder of this machine: the .ASM includes its library
// and string files by name, the library the INC folder's files by their place
// in it. Moved to another folder, with the INC folder elsewhere too, the .ASM
// assembles by hand as the README says (gpasm -i -r dec -I <INC> PROG.ASM)
// into the same .hex.
TEST(DriverOutputs, AssembleByHandInAnotherPlace) {
  const char* const programs[] = {
      "DEVICE 16F877A\nDIM F AS FLOAT\nF = F * 1.5\nHSEROUT [\"HELLO WORLD\", DEC F]\nSTOP\n",
      "DEVICE 18F452\nDIM F AS FLOAT\nF = F * 1.5\nHSEROUT [\"HELLO WORLD\", DEC F]\nSTOP\n"};
  for (const char* program : programs) {
    SCOPED_TRACE(program);
    rig::TempDir dir;
    const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", program);
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    std::vector<std::string> files = {"PROG.ASM", "PROG.QMZ"};
    if (platform::FileExists(dir.File("PROG.STR"))) files.push_back("PROG.STR");
    rig::TempDir elsewhere;
    std::filesystem::create_directories(elsewhere.File("work"));
    for (const std::string& name : files) {
      const std::string text = platform::ReadWholeFile(dir.File(name)).value_or("");
      for (const std::string& line : platform::SplitTextLines(text))
        if (line.find("#include") != std::string::npos) EXPECT_EQ(line.find('/'), std::string::npos) << line;
      elsewhere.Write("work/" + name, text);
    }
    std::filesystem::copy(std::string(TAVRIN_BINARY_DIR) + "/INC", elsewhere.File("inc"),
                          std::filesystem::copy_options::recursive);
    platform::ProcessRequest gpasm;
    gpasm.program = "gpasm";
    gpasm.arguments = {"-i", "-r", "dec", "-I", "../inc", "PROG.ASM"};
    gpasm.workingDirectory = elsewhere.File("work");
    gpasm.outputFile = elsewhere.File("console.txt");
    ASSERT_TRUE(platform::RunProcess(gpasm).ExitedWith(0))
        << platform::ReadWholeFile(elsewhere.File("console.txt")).value_or("");
    EXPECT_EQ(platform::ReadWholeFile(elsewhere.File("work/PROG.hex")), platform::ReadWholeFile(c.assembly.hexPath));
  }
}

INSTANTIATE_TEST_SUITE_P(Driver, DriverAcceptanceTest,
                         ::testing::Values(Target{"16F84", ""}, Target{"16F877A", "DEVICE 16F877A\n"},
                                           Target{"18F452", "DEVICE = 18F452\n"}),
                         [](const auto& info) { return std::string(info.param.device); });

}  // namespace
