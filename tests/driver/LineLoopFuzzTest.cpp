// Random programs made of the pieces the line loop and the dispatcher look at:
// every one ends in a result file, never in a crash or a hang.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/rig/Rig.h"

namespace {

TEST(DriverFuzz, EveryProgramEndsInAResult) {
  static const char* const kPieces[] = {
      "L1:",   "L2::",  "L3:+",  "L4:-", ":",      "::",     "@ nop", "@",      "ASM",   "ASM-",   "ENDASM",
      "ENDIF", "CASE",  "ENDM",  "NEXT", "WEND",   "'",      ";",     "DEVICE", "12F509", "16F877A", "ORG",
      "1",     "+",     "CONFIG", "XT_OSC", ",",   "INCLUDE", "\"",   "EDATA",  "MACRO", "SET_OSCCAL", "=",
      "9L:",   "\"A\":", "#IF",  "FILE_REF", "S", "E",      "ELSE",  "REPEAT", "UNTIL", "X",      "\t"};
  std::mt19937 random(20261214);
  for (int program = 0; program < 40; ++program) {
    std::string source;
    const int lines = 1 + static_cast<int>(random() % 12);
    for (int line = 0; line < lines; ++line) {
      const int words = static_cast<int>(random() % 6);
      for (int word = 0; word < words; ++word)
        source += std::string(kPieces[random() % std::size(kPieces)]) + (random() % 3 ? " " : "");
      source += "\n";
    }
    rig::TempDir dir;
    rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(c.ran) << source;
    EXPECT_FALSE(c.statusLine.empty()) << source;
    EXPECT_EQ(c.exitStatus == 0, c.Succeeded()) << source << "\n" << c.ResultText();
  }
}

}  // namespace
