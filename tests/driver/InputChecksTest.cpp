// Input that would be silently dropped, wrapped or expanded for ever is an
// error: sources that are not text, numbers beyond 32 bits, 8-bit literals out
// of range, AT addresses beyond the device's RAM, a second DEVICE, macros that
// call themselves, a source folder the #include lines cannot name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Process.h"
#include "tests/rig/Rig.h"

namespace {

std::string AllLines(const rig::Compilation& c) {
  std::string text = c.statusLine;
  for (const std::string& line : c.messages) text += "\n" + line;
  return text;
}

// Each program fails to compile with the error at the line given.
struct Refused {
  const char* what;
  std::string source;
  const char* message;  // the error's text
  int line;             // where it is reported
};

TEST(DriverInputChecks, RefusedPrograms) {
  const std::string utf16Bom = std::string("\xFF\xFE", 2) + std::string("D\0E\0V\0I\0C\0E\0 \0""1\0""6\0F\0""8\0""4\0\n\0", 26);
  const std::string utf16 = std::string("D\0E\0V\0I\0C\0E\0 \0""1\0""6\0F\0""8\0""4\0\n\0", 26);
  const Refused cases[] = {
      {"UTF-16 with a byte-order mark", utf16Bom, "The file is UTF-16 text", 1},
      {"UTF-16 without a byte-order mark", utf16, "holds a NUL character", 1},
      {"a NUL byte", std::string("DEVICE 16F84\n@ nop\n@ n\0op\n", 26), "holds a NUL character", 3},
      {"a number beyond 32 bits", "DEVICE 16F84\nMOVLW 99999999999999999999\n",
       "Number 99999999999999999999 is beyond 32 bits: value out of range", 2},
      {"an AT address beyond 32 bits", "DEVICE 16F84\nDIM A AS BYTE AT 99999999999999999999\n",
       "value out of range", 2},
      {"an 8-bit literal out of range", "DEVICE 16F84\nMOVLW 256\n",
       "Value 256 out of range for an 8-bit literal (-128 to 255)", 2},
      {"an AT address beyond the RAM", "DEVICE 16F84\nDIM B AS WORD AT 2147483647\nDIM X AS B\n",
       "Address 2147483647 is outside the RAM of the 16F84 (0 to 255)", 2},
      {"an AT address just beyond the banks", "DEVICE 16F877A\nDIM B AS BYTE AT 512\n",
       "Address 512 is outside the RAM of the 16F877A (0 to 511)", 2},
      {"a second DEVICE", "DEVICE 16F84\n@ nop\nDEVICE 16F877A\n",
       "DEVICE directive already used in program. Only one iteration allowed", 3},
      {"a macro that calls itself", "DEVICE 16F84\nM1 MACRO\n  M1\nENDM\nM1\n",
       "Recursive call of macro 'M1'", 3},
      {"two macros that call each other", "DEVICE 16F84\nM1 MACRO\n  M2\nENDM\nM2 MACRO\n  M1\nENDM\nM1\n",
       "Recursive call of macro 'M2'", 3},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.what);
    rig::TempDir dir;
    rig::Compilation run = rig::CompileBasic(dir, "PROG.BAS", c.source);
    ASSERT_TRUE(run.ran) << "the compiler did not end by itself";
    EXPECT_EQ(run.statusLine, "ERROR") << AllLines(run);
    EXPECT_EQ(run.exitStatus, 1);
    const std::string at = "Error at Line [" + std::to_string(c.line) + "]";
    bool found = false;
    for (const std::string& line : run.messages)
      found = found || (line.rfind(at, 0) == 0 && line.find(c.message) != std::string::npos);
    EXPECT_TRUE(found) << "wanted '" << c.message << "' " << at << "\n" << AllLines(run);
  }
}

// What the checks leave alone still compiles: the edges of the ranges, a
// macro calling another, the first of the UTF-8 byte-order mark.
TEST(DriverInputChecks, AcceptedEdges) {
  rig::TempDir dir;
  const std::string source =
      "\xEF\xBB\xBF"
      "DEVICE 16F877A\n"
      "DIM TOP AS BYTE AT 511\n"
      "INNER MACRO\n  @ nop\nENDM\n"
      "OUTER MACRO\n  INNER\n  INNER\nENDM\n"
      "OUTER\n"
      "MOVLW 255\nMOVLW -128\nMOVLW 4294967295 & 255\n"
      "Done: @ goto Done\n";
  rig::Compilation run = rig::CompileBasic(dir, "PROG.BAS", source);
  EXPECT_TRUE(run.Succeeded()) << AllLines(run);
}

// A source whose folder name holds a line break is refused before anything is
// written: the generated #include lines could not name its files.
TEST(DriverInputChecks, FolderNameWithALineBreakIsRefused) {
  rig::TempDir dir;
  const std::string folder = dir.File("two\nlines");
  std::filesystem::create_directory(folder);
  platform::WriteWholeFile(folder + "/PROG.BAS", "DEVICE 16F84\n@ nop\n");
  platform::ProcessRequest request;
  request.program = rig::CompilerPath();
  request.arguments = {folder + "/PROG.BAS"};
  request.outputFile = dir.File("console.txt");
  request.timeLimitSeconds = 60;
  const platform::ProcessResult ended = platform::RunProcess(request);
  const std::string console = platform::ReadWholeFile(dir.File("console.txt")).value_or("");
  EXPECT_TRUE(ended.ExitedWith(1)) << console;
  EXPECT_NE(console.find("holds a line break"), std::string::npos) << console;
  EXPECT_FALSE(platform::FileExists(folder + "/PROG.ASM"));
}

}  // namespace
