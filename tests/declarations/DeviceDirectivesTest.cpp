// Statements of the driver's own issue through the whole compiler: labels in
// their forms, DEVICE, CONFIG, ORG, SET_OSCCAL and inline assembler.
#include <gtest/gtest.h>
#include "tests/support/Paths.h"

#include <algorithm>
#include <string>
#include <vector>

#include "state/CompilerState.h"
#include "core/DeviceFile.h"
#include "core/Scanner.h"
#include "declarations/DeviceDirectives.h"
#include "platform/Files.h"
#include "tests/rig/Rig.h"
#include "tests/support/ProgramText.h"

namespace {

// The program's own lines of the .ASM: from after "\tLIST" to before the
// main file's end label, source-line remarks left out.
std::vector<std::string> ProgramLines(const rig::TempDir& dir) {
  std::vector<std::string> lines, program;
  platform::LoadTextLines(dir.File("PROG.ASM"), lines);
  auto it = std::find(lines.begin(), lines.end(), "\tLIST");
  for (++it; it < lines.end() && it->rfind("F1_EOF", 0) != 0; ++it)
    // Neither the program file's markers nor the source-line remarks.
    if (it->rfind("F1_", 0) != 0 && !IsSourceLineRemark(*it)) program.push_back(*it);
  return program;
}

std::vector<std::string> Lines(std::initializer_list<const char*> lines) { return {lines.begin(), lines.end()}; }

TEST(DriverStatements, LabelFormsAndTheirBankResets) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                         "DEVICE 16F877A\n"
                                         "ASM-\n bsf STATUS,5\nENDASM-\n"  // the code is left in bank 0
                                         "Plus:+\nTwo::\nMinus:-\nOne: @ nop\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  EXPECT_EQ(ProgramLines(dir), Lines({";[Start of Inline Code. No Bank Reset.]", "bsf STATUS,5",
                                      ";[End of Inline Code. No Bank Reset.]", "PLUS", "\tBcf STATUS,5",
                                      "\tBcf STATUS,6", "ram_bank = 0", "TWO", "MINUS", "ONE", "  nop"}));
}

TEST(DriverStatements, LabelBankResetsSettingMakesOneColonExplicit) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", "DECLARE LABEL_BANK_RESETS ON\nOne:\nTwo::\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  // No assembler of the user's: no "ram_bank" record lines.
  EXPECT_EQ(ProgramLines(dir), Lines({"ONE", "\tBcf STATUS,5", "\tBcf STATUS,6", "TWO"}));
}

// The "ram_bank = n" records serve only the bank macros of assembler the user
// writes. A program with an inline block, an "@" line or a macro definition
// keeps them; one without has none; the machine code is the same either way.
TEST(DriverStatements, BankRecordsOnlyWithTheUsersAssembler) {
  const std::string body = "DEVICE 16F877A\nDIM A[100] AS BYTE\nDIM X AS BYTE\nDIM Y AS BYTE\n"
                           "A[90] = 5 : X = A[90] + 1\nY = X\nSTOP\n";
  struct Case {
    const char* name;
    const char* extra;  // put before the program's statements
    bool records;
  };
  const Case cases[] = {
      {"plain", "", false},
      {"inline block", "ASM\nENDASM\n", true},
      {"at line", "@ nop\n", true},
      {"macro definition", "NOTHING MACRO\nENDM\n", true},
  };
  std::string plainHex;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    rig::TempDir dir;
    std::string program = body;
    program.insert(program.find("A[90] = 5"), k.extra);
    rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", program);
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    const std::string asmText = platform::ReadWholeFile(dir.File("PROG.ASM")).value_or("");
    // Banks 1 and 0 are selected in the program's own code.
    EXPECT_NE(asmText.find("\tBsf STATUS,5"), std::string::npos);
    EXPECT_EQ(asmText.find("ram_bank = 1") != std::string::npos, k.records) << asmText;
    const std::string hex = platform::ReadWholeFile(dir.File("PROG.hex")).value_or("");
    ASSERT_FALSE(hex.empty());
    if (plainHex.empty()) {
      plainHex = hex;
    } else if (std::string(k.name) == "macro definition") {
      EXPECT_EQ(hex, plainHex);
    }
  }
}

TEST(DriverStatements, InlineAssemblerBlockAndLines) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                         "@   movlw 1 ; indented after the @\n"
                                         "ASM\n"
                                         "\t\tmovwf 0x20   \n"
                                         "\n"
                                         "; a comment line\n"
                                         "ENDASM\n"
                                         "ORG 128 + 2\n"
                                         "Here: @ goto Here\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  EXPECT_EQ(ProgramLines(dir),
            Lines({"    movlw 1 ; indented after the @", ";[Start of Inline Code.]", "movwf 0x20", "; a comment line",
                   ";[End of Inline Code.]", "\tOrg 130", "HERE", "  goto Here"}));
}

// An INCLUDE inside a block brings its file's lines into the block; neither
// the INCLUDE line nor the loader's file markers reach the assembler (the
// markers' remarks name the file as the INCLUDE wrote it).
TEST(DriverStatements, IncludeInsideAnAssemblerBlock) {
  rig::TempDir dir;
  dir.Write("PARTS.INC", "  movlw 0x29\n");
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                         "ASM\n  include \"parts.inc\"\n  movwf 0x30\nENDASM\nHere: @ goto Here\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  EXPECT_EQ(ProgramLines(dir), Lines({";[Start of Inline Code.]", "F2_SOF equ $ ; parts.inc", "movlw 0x29",
                                      "F2_EOF equ $ ; parts.inc", "movwf 0x30", ";[End of Inline Code.]", "HERE",
                                      "  goto Here"}));
  rig::SimResult run = rig::RunToLabel(c.assembly, "HERE");
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.At(0x30), 0x29);
}

// A label may stand before ASM and ASM- like before any statement.
TEST(DriverStatements, LabelBeforeAnAssemblerBlock) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", "One: ASM\n nop\nENDASM\nTwo:- ASM-\n nop\nENDASM-\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  EXPECT_EQ(ProgramLines(dir), Lines({"ONE", ";[Start of Inline Code.]", "nop", ";[End of Inline Code.]", "TWO",
                                      ";[Start of Inline Code. No Bank Reset.]", "nop",
                                      ";[End of Inline Code. No Bank Reset.]"}));
}

TEST(DriverStatements, AsmWithoutEndasm) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", "@ nop\nASM\n nop\n");
  EXPECT_EQ(c.statusLine, "ERROR");
  ASSERT_EQ(c.messages.size(), 1u);
  EXPECT_EQ(c.messages[0], "Error at Line [2]\tIn file [" + dir.File("PROG.BAS") + "]\t*** ASM without ENDASM! ***");
}

TEST(DriverStatements, ConfigLineReachesTheLibrary) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", "CONFIG = XT_OSC, WDT_OFF, 0x3FF7\n@ nop\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  std::vector<std::string> library;
  ASSERT_TRUE(platform::LoadTextLines(dir.File("PROG.QMZ"), library));
  EXPECT_NE(std::find(library.begin(), library.end(), "\t__CONFIG XT_OSC&WDT_OFF&16375 "), library.end());
  EXPECT_NE(std::find(library.begin(), library.end(), " #define CONFIG_REQ 1"), library.end());
}

struct ConfigError {
  const char* name;
  const char* source;
  const char* message;
};

class DriverConfigErrorTest : public ::testing::TestWithParam<ConfigError> {};

TEST_P(DriverConfigErrorTest, IsReported) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", GetParam().source);
  EXPECT_EQ(c.statusLine, "ERROR");
  ASSERT_FALSE(c.messages.empty());
  EXPECT_NE(c.messages[0].find(GetParam().message), std::string::npos) << c.ResultText();
}

INSTANTIATE_TEST_SUITE_P(
    Driver, DriverConfigErrorTest,
    ::testing::Values(
        ConfigError{"Twice", "CONFIG XT_OSC\nCONFIG HS_OSC\n",
                    "*** CONFIG directive already used in program. Only one iteration allowed! ***"},
        ConfigError{"UnknownFuse", "CONFIG XT_OSC, NO_SUCH_FUSE\n", "*** Invalid Fuse setting [ NO_SUCH_FUSE ]! ***"},
        ConfigError{"SixteenBitCore", "DEVICE 18F452\nCONFIG XT_OSC\n",
                    "*** CONFIG command not supported with 16-bit core devices! ***"},
        ConfigError{"NoOscillator", "SET_OSCCAL\n", "*** No on-board oscillator on this device! ***"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DriverStatements, Device16X76SelectsThe16F76) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", "DEVICE 16X76\n@ nop\n");
  EXPECT_EQ(c.statusLine.rfind("16F76,", 0), 0u) << c.ResultText();
}

// A device written as the data sheets write it, with PIC in front (in any
// case, with or without '='), is the device without it: the program compiles
// to the same .ASM, .hex and result as the one that names it so, on every core.
TEST(DriverStatements, DeviceWrittenWithPicIsTheDevice) {
  const char* const cases[][3] = {
      {"DEVICE PIC16F877A", "DEVICE 16F877A", "HIGH PORTB.0\nDIM X AS BYTE\nX = X + 1\nSTOP\n"},
      {"DEVICE pic16f877a", "DEVICE 16F877A", "HIGH PORTB.0\nSTOP\n"},
      {"DEVICE = Pic18F452", "DEVICE = 18F452", "HIGH PORTB.0\nDIM X AS BYTE\nX = X + 1\nSTOP\n"},
      {"DEVICE PIC12F509", "DEVICE 12F509", "HIGH GPIO.0\nDIM X AS BYTE\nX = X + 1\nSTOP\n"},
  };
  for (const auto& c : cases) {
    rig::TempDir written, plain;
    const rig::Compilation withPic = rig::CompileBasic(written, "PROG.BAS", std::string(c[0]) + "\n" + c[2]);
    const rig::Compilation without = rig::CompileBasic(plain, "PROG.BAS", std::string(c[1]) + "\n" + c[2]);
    ASSERT_TRUE(withPic.Succeeded()) << c[0] << "\n" << withPic.ResultText();
    EXPECT_EQ(withPic.statusLine, without.statusLine);
    for (const char* file : {"PROG.ASM", "PROG.hex"}) {
      const auto mine = platform::ReadWholeFile(written.File(file));
      ASSERT_TRUE(mine.has_value()) << c[0] << ": " << file;
      EXPECT_EQ(mine, platform::ReadWholeFile(plain.File(file))) << c[0] << ": " << file;
    }
  }
}

// SET_OSCCAL's request flags, by core and program memory size.
class SetOsccalTest : public ::testing::Test {
 protected:
  void Compile(const char* device, const std::string& statement) {
    ResetCompilerState();
    auto& s = State();
    s.CompilerFolder = TAVRIN_BINARY_DIR;
    s.CompilePass = 3;
    s.DeviceName = device;
    ASSERT_EQ(LoadDeviceFile(), 1);
    DeclareDeviceRegisters();
    LoadStatementText(statement);
    s.Statement.cursor = 10;  // after SET_OSCCAL
    CompileSetOsccal();
  }
};

TEST_F(SetOsccalTest, TwelveBitValueAndSize) {
  Compile("12F509", "SET_OSCCAL 0x34");
  const auto& d = State().Directives;
  EXPECT_TRUE(d.NeedOsccal);
  EXPECT_TRUE(d.NeedOsccalAt1024);
  EXPECT_FALSE(d.NeedOsccalAt512);
  EXPECT_EQ(d.OsccalValue, 52u);
  Compile("12F509", "SET_OSCCAL");
  EXPECT_TRUE(State().Directives.NeedOsccal);
  EXPECT_FALSE(State().Directives.NeedOsccalAt1024);
}

TEST_F(SetOsccalTest, FourteenBitSizeOnly) {
  Compile("12F675", "SET_OSCCAL");
  EXPECT_TRUE(State().Directives.NeedOsccal);
  EXPECT_TRUE(State().Directives.NeedOsccalAt1024);
  EXPECT_FALSE(State().Directives.NeedOsccalAt2048);
}


// A statement that begins with no word and no comment is reported, not left
// out; comments, labels alone and a byte-order mark pass.
TEST(DriverStatements, StatementsBeginningWithNoWordAreErrors) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                         "\xEF\xBB\xBF" "DEVICE 16F877A\n(X) = 1\nL1: {\n' a comment\n; another\n"
                                         "L2: ' after a label\nL3:\n@ nop ; inline\n");
  EXPECT_EQ(c.statusLine, "ERROR");
  EXPECT_EQ(c.messages, std::vector<std::string>({"Error at Line [2]\tIn file [" + dir.File("PROG.BAS") + "]\t*** General Syntax Error! ***",
                               "Error at Line [3]\tIn file [" + dir.File("PROG.BAS") + "]\t*** General Syntax Error! ***"}))
      << c.ResultText();

  c = rig::CompileBasic(dir, "PROG.BAS", "\xEF\xBB\xBF" "DEVICE 16F877A\n' a comment\nL1: ; c\n@ nop\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  EXPECT_EQ(c.statusLine.rfind("16F877A,", 0), 0u);
}


// A FILE_REF line of the program's own without a file number is reported; it
// puts no broken label into the assembler source.
TEST(DriverStatements, FileMarkerWithoutANumberIsASyntaxError) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", "@ nop\nFILE_REF\nFILE_REF S\n");
  EXPECT_EQ(c.statusLine, "ERROR");
  EXPECT_EQ(c.messages,
            std::vector<std::string>({"Error at Line [2]\tIn file [" + dir.File("PROG.BAS") + "]\t*** FILE_REF Syntax Error! ***",
                                      "Error at Line [3]\tIn file [" + dir.File("PROG.BAS") + "]\t*** FILE_REF Syntax Error! ***"}))
      << c.ResultText();
}

}  // namespace

namespace {

// The labels END and STOP loop back to: each a new one of the shared label
// counter, which is incremented before it is used.
TEST(DriverStatements, EndAndStopPlaceUniqueLabelsOfTheIncrementedCounter) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", "DEVICE 16F628A\nSTOP\nEND\nEND\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  EXPECT_EQ(ProgramLines(dir), Lines({"Pb@lb2", "\tGoto Pb@lb2",                //
                                      "Pb@lb3", "\tSleep", "\tGoto Pb@lb3",    //
                                      "Pb@lb4", "\tSleep", "\tGoto Pb@lb4"}));
}

}  // namespace
