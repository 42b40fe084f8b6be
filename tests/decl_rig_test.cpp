// DECLARE, SET_DEFAULTS and macros compiled end to end with the built
// compiler, assembled with gpasm and run in gpsim.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Files.h"
#include "tests/rig/Rig.h"

namespace {

// Each line gets a bare newline, the last one included, so a search can span several lines and end
// on a line break.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  return all;
}

std::string FileText(const std::string& path) {
  // A file that cannot be read counts as empty text, so a search in it fails as an ordinary check.
  return platform::ReadWholeFile(path).value_or("");
}

// The message of the error recorded for a source line, or "".
std::string ErrorAt(const rig::Compilation& c, int line) {
  const std::string head = "Error at Line [" + std::to_string(line) + "]";
  for (const auto& m : c.messages)
    if (m.rfind(head, 0) == 0) return m.substr(m.find("\t***"));
  return "";
}

} // namespace

TEST(DeclRig, RefusedSettingsGiveTheirExactErrors) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                               "DEVICE 16F628A\n"
                                               "DECLARE LCD_LINES 3\n"
                                               "DECLARE XTAL 7\n"
                                               "DECLARE RSOUT_PIN PORTB.8\n"
                                               "DECLARE LCD_DTPORT PORTD\n"
                                               "END\n");
  EXPECT_EQ(c.statusLine, "ERROR") << c.ResultText();
  EXPECT_EQ(ErrorAt(c, 2), "\t*** Invalid number of Lines. 1, 2 or 4 only! ***");
  EXPECT_EQ(ErrorAt(c, 3), "\t*** Crystal Frequency not supported! ***");
  EXPECT_EQ(ErrorAt(c, 4), "\t*** Bit number out of range for this type of variable! ***");
  EXPECT_EQ(ErrorAt(c, 5), "\t*** Invalid Port for this device! ***");
}

TEST(DeclRig, RepeatWarningAndAssemblerDefine) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                               "DEVICE 16F628A\n"
                                               "DECLARE SERIAL_BAUD 2400\n"
                                               "DECLARE SERIAL_BAUD 19200\n"
                                               "DECLARE MY_LIMIT 5 + 2\n"
                                               "END\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  EXPECT_NE(c.ResultText().find("Warning! Line [3]"), std::string::npos) << c.ResultText();
  EXPECT_NE(c.ResultText().find("Declare 'SERIAL_BAUD' Has already been used in the program. "
                                "This declaration will be ignored"),
            std::string::npos);
  // The assembler file is found beside the source by changing the extension.
  const std::string asmText = FileText(platform::ChangeExtension(c.basPath, ".ASM"));
  // The file is read as it stands, so its carriage return is part of the text searched for. The
  // expression is handed on as "5 + 2" and not worked out to 7.
  EXPECT_NE(asmText.find("\t#Define MY_LIMIT 5 + 2\r\n"), std::string::npos) << asmText;
}

// Waits for the 16-bit library writer: without it no 18F452 program assembles.
TEST(DeclRig, DISABLED_StackAndReservedRamLowerTheAvailableRam) {
  // Compiles a program and returns the RAM total from its summary message. The directory belongs
  // to the call, so two programs can share a file name without meeting.
  auto possible = [](const std::string& source) {
    rig::TempDir dir;
    const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
    EXPECT_TRUE(c.Succeeded()) << c.ResultText();
    for (const auto& m : c.messages) {
      const auto at = m.find("from a possible ");
      // The phrase searched for is 16 characters long, so the number starts right after it.
      // Reading stops at the first character that is not a digit.
      if (m.find("Variables used") != std::string::npos && at != std::string::npos)
        return std::stoi(m.substr(at + 16));
    }
    // No RAM total is negative, so -1 makes the comparisons fail clearly when the message is not
    // there.
    return -1;
  };
  const int plain = possible("DEVICE 18F452\nEND\n");
  const int reserved =
      possible("DEVICE 18F452\nDECLARE STACK_SIZE 20\nDECLARE RESERVE_RAM 10\nEND\n");
  // The reservations count down from the last RAM address (1535), the plain
  // figure is the device's byte count.
  EXPECT_EQ(plain, 1536);
  // The stack takes 20 bytes and the reserve 10, which leaves 1505.
  EXPECT_EQ(reserved, 1535 - 20 - 10);
}

namespace {

// The lines of the compiled program's .ASM.
std::vector<std::string> AsmLinesOf(const rig::Compilation& c) {
  // Reading by lines drops the carriage returns, so text joined from here can be searched with
  // plain newlines, unlike text from FileText.
  std::vector<std::string> lines;
  platform::LoadTextLines(platform::ChangeExtension(c.basPath, ".ASM"), lines);
  return lines;
}

std::string AsmTextOf(const rig::Compilation& c) { return Joined(AsmLinesOf(c)); }

} // namespace

// Follows a macro from its definition through its calls to the bytes it stores. The limit of 3
// shapes both ends: the definition has two named parameters and is filled up with M@P3, and each
// call passes a 0 for the missing third argument.
TEST(DeclRig, MacroStoresItsArgument) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                               "DEVICE 16F628A\n"
                                               "DECLARE MAX_MACRO_PARAMS 3\n"
                                               "STORE MACRO VALUE, PLACE\n"
                                               "@ movlw VALUE\n"
                                               "@ movwf PLACE\n"
                                               "ENDM\n"
                                               "STORE 5, 0x30\n"
                                               "STORE \"A\", 0x31\n"
                                               "STORE -1, 0x32\n"
                                               "END\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText() << AsmTextOf(c);
  const std::string text = AsmTextOf(c);
  EXPECT_NE(text.find("STORE\tMacro VALUE,PLACE,M@P3\n"
                      " Local PRM_EMPTY=0,BIT=1,BYTE=2,WORD=3,DWORD=4,FLOAT=5,LABEL=6,CHAR=7,"
                      "STRING=9\n"
                      " Local NUM8=8,NUM16=16,NUM32=32,SNUM8=10,SNUM16=15,SNUM32=31,FNUM=33,"
                      "BYTE_ARRAY_PTR=22,WORD_ARRAY_PTR=23\n"),
            std::string::npos)
      << text;
  // Before the call, variables describe its arguments: both are type 8, which the macro's own list
  // calls NUM8, the unused third is 0, and the count is 2. The address 0x30 is written in decimal
  // as 48.
  EXPECT_NE(text.find(" Variable PRM_1=8,PRM_2=8\n Variable PRM_3=0\n Variable STORE_LST_PRM=0\n"
                      " Variable MAX_PARAMS=3,STORE_RETURN=0,PRM_COUNT=2\n"
                      "\tSTORE 5,48,0\n"),
            std::string::npos)
      << text;
  // A one-character string is passed on as a character constant, which the assembler can load as a
  // byte.
  EXPECT_NE(text.find("\tSTORE 'A',49,0\n"), std::string::npos) << text;
  // Running the code shows that the assembler also accepts these lines. The budget of 300 cycles
  // has to cover start-up and all three calls before RAM is read.
  const rig::SimResult run = rig::RunCycles(c.assembly, 300);
  ASSERT_TRUE(run.ran) << run.output;
  EXPECT_EQ(run.At(0x30), 5);
  EXPECT_EQ(run.At(0x31), 'A');
  // Loading -1 into an 8-bit register keeps the low byte, 255.
  EXPECT_EQ(run.At(0x32), 255);
}

TEST(DeclRig, MacroDefinitionErrors) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                         "DEVICE 16F628A\n"
                                         "STORE MACRO VALUE\n"
                                         "@ movlw VALUE\n"
                                         "END\n");
  EXPECT_EQ(ErrorAt(c, 2), "\t*** ] MACRO without ENDM! ***") << c.ResultText();
  // The second program goes into the same directory under the same name and replaces the first.
  // Three parameters against a limit of 2 are one too many.
  c = rig::CompileBasic(dir, "PROG.BAS",
                        "DEVICE 16F628A\n"
                        "DECLARE MAX_MACRO_PARAMS 2\n"
                        "STORE MACRO A, B, C\n"
                        "ENDM\n"
                        "END\n");
  EXPECT_EQ(ErrorAt(c, 3), "\t*** Macro parameter limit of 2 exceeded! ***") << c.ResultText();
}

TEST(DeclRig, FsrContextSaveOffFreesItsByte) {
  // The programs differ in the inserted line alone. The interrupt handler is needed so that there
  // is a context to save.
  auto program = [](const std::string& declare) {
    rig::TempDir dir;
    const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                                 "DEVICE 16F628A\n" + declare +
                                                     "ON_INTERRUPT ISR\n"
                                                     "END\n"
                                                     "ISR:\n"
                                                     "CONTEXT RESTORE\n");
    EXPECT_TRUE(c.Succeeded()) << c.ResultText();
    // Both output files are searched as one text, so the name must be missing from each of them.
    // The text is built before the directory goes away at the end of the call.
    return FileText(platform::ChangeExtension(c.basPath, ".QMZ")) + AsmTextOf(c);
  };
  // Finding the byte by default gives the next check its meaning: without this, a changed name
  // would also look like a freed byte.
  EXPECT_NE(program("").find("FSRSAVE"), std::string::npos);
  EXPECT_EQ(program("DECLARE FSR_CONTEXT_SAVE OFF\n").find("FSRSAVE"), std::string::npos);
}
