// The 16-bit library's text copiers, brought in by #ENABLE CSTR_STR and
// ESTR_STR and called from the program's own assembler: a 0-ended text in
// code memory (CDATA) and one in the data EEPROM (EDATA) copied into BYTE
// arrays through FSR0, in gpsim. The 0 is not copied: the element after the
// text keeps its value, and so does every other variable.
#include <gtest/gtest.h>

#include <string>

#include "tests/rig/Rig.h"

namespace {

TEST(LibraryTextCopy16, CopiesCodeAndEepromTextsIntoArrays) {
  rig::TempDir dir;
  const std::string source =
      "DEVICE 18F452\n"
      "#ENABLE CSTR_STR, ESTR_STR\n"
      "DIM PRE AS BYTE\nDIM BUF[7] AS BYTE\nDIM BUF2[5] AS BYTE\nDIM POST AS BYTE\n"
      "EDATA \"EE1\", 0\n"
      "E2 EDATA \"two\", 0\n"
      "PRE = $A5 : POST = $5A : BUF[6] = $77 : BUF2[3] = $77 : BUF2[4] = $78\n"
      "ASM\n"
      "  lfsr 0, BUF\n"
      "  movlw high TXT\n"
      "  movwf GEN4H\n"
      "  movlw low TXT\n"
      "  call c@strstr\n"
      "  lfsr 0, BUF2\n"
      "  movlw E2\n"
      "  call e@strstr\n"
      "ENDASM\n"
      "FINISH:\n"
      "STOP\n"
      "TXT: CDATA \"Stored\", 0\n";
  const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH");
  ASSERT_TRUE(run.reachedLabel) << run.output;
  const unsigned buf = static_cast<unsigned>(run.symbols.Value("BUF"));
  const unsigned buf2 = static_cast<unsigned>(run.symbols.Value("BUF2"));
  std::string text, text2;
  for (unsigned i = 0; i < 6; ++i) text += static_cast<char>(run.At(buf + i));
  for (unsigned i = 0; i < 3; ++i) text2 += static_cast<char>(run.At(buf2 + i));
  EXPECT_EQ(text, "Stored");
  EXPECT_EQ(run.At(buf + 6), 0x77) << "the text's 0 is not copied";
  EXPECT_EQ(text2, "two");
  EXPECT_EQ(run.At(buf2 + 3), 0x77);
  EXPECT_EQ(run.At(buf2 + 4), 0x78);
  EXPECT_EQ(run.Byte("PRE"), 0xA5);
  EXPECT_EQ(run.Byte("POST"), 0x5A);
}

}  // namespace
