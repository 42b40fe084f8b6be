// Names the assembler already knows (its directives, the bit names of the
// device's header) are refused at the program's line instead of failing in
// the assembler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

TEST(AssemblerNames, ClashesAreReportedAtTheirLine) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"FILL:", "'FILL' is a PROTECTED keyword used by the compiler or assembler, and cannot be used at this position"},
      {"BANKSEL: NOP", "'BANKSEL' is a PROTECTED keyword used by the compiler or assembler, and cannot be used at this position"},
      {"DIM FILL AS BYTE", "'FILL' is a PROTECTED keyword used by the compiler or assembler, and cannot be used at this position"},
      {"DIM RB1 AS BYTE", "The name 'RB1' is already a bit name of the 16F877A"},
      {"DIM GIE AS WORD", "The name 'GIE' is already a bit name of the 16F877A"},
      {"DIM TMR0IF[2] AS BYTE", "The name 'TMR0IF' is already a bit name of the 16F877A"},
      {"SYMBOL RP0 = 5", "The name 'RP0' is already a bit name of the 16F877A"},
      {"RB1:", "The name 'RB1' is already a bit name of the 16F877A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    rig::TempDir dir;
    const rig::Compilation result = rig::CompileBasic(dir, "PROG.BAS", std::string("DEVICE 16F877A\n") + c.line + "\n");
    EXPECT_EQ(result.statusLine, "ERROR") << result.ResultText();
    EXPECT_EQ(result.messages, std::vector<std::string>{"Error at Line [2]\tIn file [" + dir.File("PROG.BAS") +
                                                        "]\t*** " + std::string(c.message) + "! ***"});
  }
}

// The same names are free on a device whose header does not define them.
TEST(AssemblerNames, OtherDevicesNamesAreFree) {
  rig::TempDir dir;
  const rig::Compilation c =
      rig::CompileBasic(dir, "PROG.BAS", "DEVICE 12F675\nDIM RB1 AS BYTE\nMOVLW 3\nMOVWF RB1\nRB2:\n");
  EXPECT_TRUE(c.Succeeded()) << c.ResultText();
}

}  // namespace
