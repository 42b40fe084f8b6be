// ADIN's lines and messages word for word, and the rd@ad block of each
// library by the device's converter layout and the ADIN settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/support/ProgramText.h"

namespace {

const char* const kDeclarations = "DIM A AS BYTE\nDIM B1 AS BYTE\nDIM W1 AS WORD\nMYMAC MACRO\nENDM\n";

// A 14-bit device of one code page with a 10-bit converter (layout A).
TEST(AdinText, StatementLinesByResolution) {
  struct Case {
    const char* settings;
    const char* statement;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"DECLARE ADIN_RES 8\n", "ADIN 0, B1", {"\tClrw", "\tCall rd@ad", "\tMovwf B1"}},
      {"DECLARE ADIN_RES 10\n", "ADIN 2, W1",
       {"\tMovlw 2", "\tCall rd@ad", "\tMovwf W1", "\tMovf ZQ7H,W", "\tMovwf W1H"}},
      // ADIN_RES left at 0 takes the converter's 10 bits.
      {"", "ADIN A, W1", {"\tMovf _A,W", "\tCall rd@ad", "\tMovwf W1", "\tMovf ZQ7H,W", "\tMovwf W1H"}},
      {"", "W1 = ADIN 3", {"\tMovlw 3", "\tCall rd@ad", "\tMovwf W1", "\tMovf ZQ7H,W", "\tMovwf W1H"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    rig::TempDir dir;
    const std::string source =
        std::string("DEVICE 16F684\n") + c.settings + kDeclarations + c.statement + "\nSTOP\n";
    rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    std::vector<std::string> got = StatementCode(FileLines(dir.File("PROG.ASM")), c.statement);
    // Bank selections stand where the registers need them.
    std::erase_if(got, [](const std::string& l) { return l.rfind("\tB", 0) == 0 || l.rfind("ram_bank", 0) == 0; });
    EXPECT_EQ(got, c.lines);
  }
}

TEST(AdinText, EachMessageOnItsLine) {
  struct Case {
    const char* device;
    const char* statement;
    const char* message;
  };
  const Case cases[] = {
      {"16F628A", "ADIN 0, A", "No ADC on this PICmicro device"},
      {"12F509", "A = ADIN 0", "No ADC on this PICmicro device"},
      {"16F877A", "ADIN MYMAC, A", "Cannot use macro call MYMAC at this position"},
      {"16F877A", "ADIN , A", "Variable or Value is Missing"},
      {"16F877A", "ADIN \"X\", A", "A Quoted character string is not supported at this position"},
      {"16F877A", "ADIN 0 A", "Comma missing, or command terminated incorrectly"},
      {"16F877A", "ADIN 0,", "Variable or Value is Missing"},
      // The result needs a variable to go to.
      {"16F877A", "ADIN 0, 5", "5 is an unsupported variable type/value at this position"},
  };
  for (const Case& c : cases) {
    std::string result;
    EXPECT_TRUE(ReportsOnItsLine("DEVICE " + std::string(c.device) + "\n" + kDeclarations, c.statement, "STOP\n",
                                 c.message, result))
        << c.statement << "\n" << result;
  }
}

// rd@ad is one routine, written with the program's last ADIN_RES: a DECLARE
// below an ADIN that moves the width across 8 bits, where the routine reads
// the result registers by it, is refused at the DECLARE; one that changes
// nothing the routine reads is taken (a repeat is ignored with its warning).
TEST(AdinText, ResolutionAcrossEightBitsAfterAnAdinIsRefused) {
  struct Case {
    const char* device;
    const char* before; // after the declarations
    const char* declare;
    const char* message; // empty: compiles
  };
  const Case cases[] = {
      {"16F877A", "W1 = ADIN 0\n", "DECLARE ADIN_RES 8",
       "ADIN_RES 8 after an ADIN read with 10 bits: one converter routine serves the whole program, so ADIN_RES is "
       "declared once, before the first ADIN"},
      {"18F452", "ADIN 0, W1\n", "DECLARE ADIN_RES 8",
       "ADIN_RES 8 after an ADIN read with 10 bits: one converter routine serves the whole program, so ADIN_RES is "
       "declared once, before the first ADIN"},
      {"16F877A", "DECLARE ADC_RESOLUTION 8\nA = ADIN 0\n", "DECLARE ADIN_RES 10",
       "ADIN_RES 10 after an ADIN read with 8 bits: one converter routine serves the whole program, so ADIN_RES is "
       "declared once, before the first ADIN"},
      // The same value as the ADIN's, the same side of 8 bits, or 0 again.
      {"16F877A", "W1 = ADIN 0\n", "DECLARE ADIN_RES 10", ""},
      {"16F877A", "W1 = ADIN 0\n", "DECLARE ADIN_RES 12", ""},
      {"16F877A", "W1 = ADIN 0\n", "DECLARE ADIN_RES 0", ""},
      {"16F877A", "DECLARE ADIN_RES 8\nADIN 0, B1\n", "DECLARE ADIN_RES 8", ""},
      // Declared, then declared again, before any ADIN.
      {"16F877A", "DECLARE ADIN_RES 8\n", "DECLARE ADIN_RES 10", ""},
      // One result register, read at any width.
      {"16F72", "A = ADIN 0\n", "DECLARE ADIN_RES 10", ""},
      {"12F510", "A = ADIN 0\n", "DECLARE ADIN_RES 10", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + ": " + c.before + c.declare);
    const std::string before = "DEVICE " + std::string(c.device) + "\n" + kDeclarations + c.before;
    const std::string after = "ADIN 0, W1\nSTOP\n";
    std::string result;
    if (*c.message != 0) {
      EXPECT_TRUE(ReportsOnItsLine(before, c.declare, after, c.message, result)) << result;
      continue;
    }
    rig::TempDir dir;
    const rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", before + c.declare + "\n" + after);
    EXPECT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  }
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The library's routine: the layout's clock value, the acquisition wait by
// ADIN_STIME, the result fetch by width, the disabled form's equates.
TEST(AdinText, LibraryBlockBySettingsAndLayout) {
  struct Case {
    const char* device;
    const char* program; // after the declarations
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      // FRC: layout B (ADCON0 holds the clock), A (ADCON1) and C (ANSEL).
      {"16F877A", "DECLARE ADIN_TAD FRC\nADIN 0, A\n",
       {"ADIN_STIME = 50", "ADIN_TAD = 3", "ADIN_RES = 10", "rd@ad", "\tandlw 56", "\tiorlw 193", "\tmovwf 31",
        "\tmovlw 50", "\tcall dl@us", "\tbsf 31,GO_DONE", "\tbtfsc 31,GO_DONE", "\tgoto $ - 1", "\tmovfw 30",
        "\tmovfw 158", "\tgoto i@nt"},
       {}},
      {"16F684", "DECLARE ADIN_TAD FRC\nADIN 0, A\n", {"\tandlw 227", "\tiorlw 48", "\tmovwf 159"}, {"\tiorlw 193"}},
      {"12F675", "DECLARE ADIN_TAD FRC\nADIN 0, A\n", {"\tandlw 143", "\tiorlw 48", "\tandlw 243"}, {}},
      {"16F877A", "DECLARE ADIN_STIME 0\nADIN 0, A\n", {"ADIN_STIME = 0"}, {"\tcall dl@us", "\tcall dlus@w"}},
      {"16F877A", "DECLARE ADIN_STIME 255\nADIN 0, A\n", {"\tmovlw 255", "\tcall dl@us"}, {"\tcall dlus@w"}},
      {"16F877A", "DECLARE ADIN_STIME 256\nADIN 0, A\n", {"\tmovlw 1", "\tmovlw 0", "\tcall dlus@w"}, {}},
      {"16F877A", "DECLARE WATCHDOG ON\nADIN 0, A\n", {"\tclrwdt", "\tgoto $ - 2"}, {"\tgoto $ - 1"}},
      // Requested through #ENABLE alone: ADIN_RES stays 0, the 8-bit fetch.
      {"16F877A", "#ENABLE ADIN\n", {"ADIN_RES = 0", "\tmovfw 30"}, {"\tmovfw 158"}},
      {"16F877A", "#DISABLE ADIN\n#ENABLE ADIN\n",
       {"ADIN_STIME = 50", "ADIN_TAD = 3", "ADIN_RES = 0", "ADIN#REQ = 1"},
       {"rd@ad"}},
      // The 16-bit core: without ADCON2 two clock bits in ADCON0, with it the
      // whole code in ADCON2.
      {"18F452", "DECLARE ADIN_TAD 6\nDECLARE ADIN_STIME 300\nADIN 0, A\n",
       {"ADIN_STIME=300", "ADIN_TAD=6", "ADIN_RES=10", "\tiorlw 129", "\tmovlw 1", "\tmovlw 44", "\tcall dlus@w",
        "\tbsf\t4034,GO_DONE", "\tbra $ - 2"},
       {}},
      {"18F4520", "DECLARE ADIN_TAD 6\nADIN 0, A\n", {"\tiorlw 6", "\tandlw 248", "\tmovwf 4032"}, {"\tiorlw 129"}},
      {"18F452", "DECLARE ADIN_RES 8\nADIN 0, A\n", {"\tmovfw 4036"}, {}},
      // The 12-bit core: an 8-bit converter, the result in ZQ7.
      {"12F510", "ADIN 1, A\n", {"rd@ad andlw 3", "\tandlw 193", "\tiorlw 49", "\tmovwf 8", "\tmovfw 9"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + ": " + c.program);
    rig::TempDir dir;
    rig::Compilation compiled =
        rig::CompileBasic(dir, "PROG.BAS", "DEVICE " + std::string(c.device) + "\n" + kDeclarations + c.program);
    const std::vector<std::string> lines = FileLines(dir.File("PROG.QMZ"));
    for (const std::string& l : c.present) EXPECT_TRUE(Has(lines, l)) << l;
    for (const std::string& l : c.absent) EXPECT_FALSE(Has(lines, l)) << l;
  }
}

} // namespace
