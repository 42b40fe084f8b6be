// DECLARE, SET_DEFAULTS and macros compiled end to end with the built
// compiler, assembled with gpasm and run in gpsim.
#include <gtest/gtest.h>
#include "tests/support/Paths.h"

#include <filesystem>
#include <fstream>

#include "platform/Files.h"
#include "tests/rig/Rig.h"

namespace {

// Ends each line, the last included, with a bare \n, so an expected text can span several lines
// and be anchored at a line start or end. An empty list gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  return all;
}

// Keeps the line ends as the file has them, so searches made on this text spell out \r\n. A file
// that cannot be read gives "": a search that expects a match then fails, but one that expects no
// match would pass.
std::string FileText(const std::string& path) {
  return platform::ReadWholeFile(path).value_or("");
}

// The message of the error recorded for a source line, or "".
std::string ErrorAt(const rig::Compilation& c, int line) {
  const std::string head = "Error at Line [" + std::to_string(line) + "]";
  // The first message of the line wins and later ones on the same line are not seen. The result
  // starts at the tab before the asterisks, which a matching message must hold, since substr
  // throws when find returns npos.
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
  EXPECT_EQ(ErrorAt(c, 3), "\t*** Crystal Frequency not supported: XTAL takes 3 (3.58 MHz), 4, 8, 10, 12, 14 "
                          "(14.32 MHz), 16, 20, 24, 25, 32, 33, 40 or 64! ***");
  // A port has bits 0 to 7, so PORTB.8 is one past the last.
  EXPECT_EQ(ErrorAt(c, 4), "\t*** Bit number out of range for this type of variable! ***");
  // PORTD is a valid port name, but the 16F628A has only PORTA and PORTB.
  EXPECT_EQ(ErrorAt(c, 5), "\t*** Invalid Port for this device! ***");
}

// Covers two outcomes that leave the compile successful: a setting given twice, and a name that is
// no setting at all.
TEST(DeclRig, RepeatWarningAndAssemblerDefine) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                               "DEVICE 16F628A\n"
                                               "DECLARE SERIAL_BAUD 2400\n"
                                               "DECLARE SERIAL_BAUD 19200\n"
                                               "DECLARE MY_LIMIT 5 + 2\n"
                                               "END\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  // The warning carries the line of the second SERIAL_BAUD, the one that is ignored, not that of
  // the first.
  EXPECT_NE(c.ResultText().find("Warning! Line [3]"), std::string::npos) << c.ResultText();
  EXPECT_NE(c.ResultText().find("Declare 'SERIAL_BAUD' Has already been used in the program. "
                                "This declaration will be ignored"),
            std::string::npos);
  const std::string asmText = FileText(platform::ChangeExtension(c.basPath, ".ASM"));
  // The expression reaches the assembler as written, 5 + 2 and not 7.
  EXPECT_NE(asmText.find("\t#Define MY_LIMIT 5 + 2\r\n"), std::string::npos) << asmText;
}

// A misspelt setting still compiles, as the define it has always been, and
// the result file names the setting it is near; the program's own define
// beside it gets no word.
TEST(DeclRig, MisspeltSettingIsADefineWithAReminder) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                               "DEVICE 16F877A\n"
                                               "DECLARE HSERIAL_BUAD 9600\n"
                                               "DECLARE MY_LIMIT 5 + 2\n"
                                               "HSEROUT [\"A\"]\n"
                                               "STOP\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  std::vector<std::string> reminders;
  // Only messages that begin with the word count, so a reminder quoted inside another message
  // would not be collected.
  for (const auto& m : c.messages)
    if (m.rfind("Reminder!", 0) == 0) reminders.push_back(m);
  // Exactly one entry proves that MY_LIMIT drew no reminder. It is an ASSERT because the next
  // checks index reminders[0], which must exist.
  ASSERT_EQ(reminders.size(), 1u) << c.ResultText();
  EXPECT_EQ(reminders[0].rfind("Reminder! Line [2]\t", 0), 0u) << reminders[0];
  EXPECT_EQ(reminders[0].substr(reminders[0].find("\t***")),
            "\t*** HSERIAL_BUAD is no setting: it is passed to the assembler as #Define (did you mean HSERIAL_BAUD?)! ***");
  const std::string asmText = FileText(platform::ChangeExtension(c.basPath, ".ASM"));
  // The reminder changes nothing in the output: the misspelt name is still defined, under the
  // spelling the program used.
  EXPECT_NE(asmText.find("\t#Define HSERIAL_BUAD 9600\r\n"), std::string::npos) << asmText;
  EXPECT_NE(asmText.find("\t#Define MY_LIMIT 5 + 2\r\n"), std::string::npos) << asmText;
}

// The 18F452 programs compile with the library the compiler writes.
TEST(DeclRig, StackAndReservedRamLowerTheAvailableRam) {
  // Compiles a program and reads the available RAM out of its usage message. Without such a
  // message it returns -1, which matches neither expected figure, so a changed wording fails the
  // test instead of passing unnoticed.
  auto possible = [](const std::string& source) {
    rig::TempDir dir;
    const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
    EXPECT_TRUE(c.Succeeded()) << c.ResultText();
    for (const auto& m : c.messages) {
      const auto at = m.find("from a possible ");
      // Both texts must be in the same message. "from a possible " is 16 characters long, so at +
      // 16 is the first digit, and stoi stops at the first character after the number.
      if (m.find("Variables used") != std::string::npos && at != std::string::npos)
        return std::stoi(m.substr(at + 16));
    }
    return -1;
  };
  const int plain = possible("DEVICE 18F452\nEND\n");
  const int reserved =
      possible("DEVICE 18F452\nDECLARE STACK_SIZE 20\nDECLARE RESERVE_RAM 10\nEND\n");
  // The reservations count down from the last RAM address (1535), the plain
  // figure is the device's byte count.
  EXPECT_EQ(plain, 1536);
  // That is 1505, one less than the plain 1536 minus the same 30 bytes, because the count starts
  // from the last address.
  EXPECT_EQ(reserved, 1535 - 20 - 10);
}

namespace {

// The lines of the compiled program's .ASM.
std::vector<std::string> AsmLinesOf(const rig::Compilation& c) {
  std::vector<std::string> lines;
  platform::LoadTextLines(platform::ChangeExtension(c.basPath, ".ASM"), lines);
  return lines;
}

// Built from separate lines, so searches in this text use \n where those in the raw .ASM text use
// \r\n.
std::string AsmTextOf(const rig::Compilation& c) { return Joined(AsmLinesOf(c)); }

} // namespace

// Checks the macro call at two levels: first the text written for the definition and the calls,
// then the values the assembled program leaves in RAM.
TEST(DeclRig, MacroStoresItsArgument) {
  // The body tells variables from constants by the type the call describes.
  rig::TempDir dir;
  // MAX_MACRO_PARAMS is 3 while STORE names two parameters, so the third place has to be filled by
  // the compiler in both the heading and the calls. The first two calls give B1 and W1 the values
  // that later calls read back as variables.
  const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                               "DEVICE 16F628A\n"
                                               "DIM B1 AS BYTE\n"
                                               "DIM W1 AS WORD\n"
                                               "DIM R1 AS BYTE\n"
                                               "DIM R2 AS BYTE\n"
                                               "DIM R3 AS BYTE\n"
                                               "DIM R4 AS BYTE\n"
                                               "DECLARE MAX_MACRO_PARAMS 3\n"
                                               "STORE MACRO VALUE, PLACE\n"
                                               "ASM\n"
                                               " if PRM_1 == BYTE || PRM_1 == WORD\n"
                                               "  movf VALUE,W\n"
                                               " else\n"
                                               "  movlw VALUE\n"
                                               " endif\n"
                                               " movwf PLACE\n"
                                               "ENDASM\n"
                                               "ENDM\n"
                                               "STORE 7, B1\n"
                                               "STORE 44, W1\n"
                                               "STORE 5, R1\n"
                                               "STORE B1, R2\n"
                                               "STORE W1, R3\n"
                                               "STORE \"Z\", R4\n"
                                               "END\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText() << AsmTextOf(c);
  const std::string text = AsmTextOf(c);
  // The unused third parameter appears in the heading as M@P3. The Local lines give the type names
  // their numbers, which is what lets the body compare PRM_1 with BYTE and WORD.
  EXPECT_NE(text.find("STORE\tMacro VALUE,PLACE,M@P3\n"
                      " Local PRM_EMPTY=0,BIT=1,BYTE=2,WORD=3,DWORD=4,FLOAT=5,LABEL=6,CHAR=7,"
                      "STRING=9\n"
                      " Local NUM8=8,NUM16=16,NUM32=32,SNUM8=10,SNUM16=15,SNUM32=31,FNUM=33,"
                      "BYTE_ARRAY_PTR=22,WORD_ARRAY_PTR=23\n"),
            std::string::npos)
      << text;
  // The call STORE 5, R1 traced: PRM_1=8 is NUM8 for the constant, PRM_2=2 is BYTE for R1, and
  // PRM_3=0 is PRM_EMPTY for the place not given. The last given parameter is described once more
  // by type and name, and the call itself passes 0 as its third argument.
  EXPECT_NE(text.find(" Variable PRM_1=8,PRM_2=2\n Variable PRM_3=0\n"
                      " Variable STORE_LST_PRM=1,LST_PRM_TYPE=2,LST_PRM_NAME=R1\n"
                      " Variable MAX_PARAMS=3,STORE_RETURN=0,PRM_COUNT=2\n"
                      "\tSTORE 5,R1,0\n"),
            std::string::npos)
      << text;
  // A one-character string becomes a character constant in single quotes, which movlw can load.
  EXPECT_NE(text.find("\tSTORE 'Z',R4,0\n"), std::string::npos) << text;
  const rig::SimResult run = rig::RunCycles(c.assembly, 400);
  ASSERT_TRUE(run.ran) << run.output;
  EXPECT_EQ(run.Byte("R1"), 5);
  // B1 is described as BYTE, so the body takes the movf branch and reads the 7 stored there. The
  // movlw branch would have loaded the address of B1 instead.
  EXPECT_EQ(run.Byte("R2"), 7);
  // The macro moves a single byte, so only the low byte of W1 was written by STORE 44, W1, and
  // only that byte is read back here.
  EXPECT_EQ(run.Byte("R3"), 44);
  EXPECT_EQ(run.Byte("R4"), 'Z');
}

TEST(DeclRig, MacroDefinitionErrors) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                         "DEVICE 16F628A\n"
                                         "STORE MACRO VALUE\n"
                                         "@ movlw VALUE\n"
                                         "END\n");
  // The error is placed on the line that opens the macro, not on the END where the missing ENDM
  // comes to light.
  EXPECT_EQ(ErrorAt(c, 2), "\t*** ] MACRO without ENDM! ***") << c.ResultText();
  c = rig::CompileBasic(dir, "PROG.BAS",
                        "DEVICE 16F628A\n"
                        "DECLARE MAX_MACRO_PARAMS 2\n"
                        "STORE MACRO A, B, C\n"
                        "ENDM\n"
                        "END\n");
  // Three names against a limit of 2: the heading itself is refused, although the program never
  // calls the macro.
  EXPECT_EQ(ErrorAt(c, 3), "\t*** Macro parameter limit of 2 exceeded! ***") << c.ResultText();
}

TEST(DeclRig, FsrContextSaveOffFreesItsByte) {
  // Returns the library file and the .ASM as one text, so FSRSAVE in either of them counts as the
  // byte being reserved.
  auto program = [](const std::string& declare) {
    rig::TempDir dir;
    const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                                 "DEVICE 16F628A\n" + declare +
                                                     "ON_INTERRUPT ISR\n"
                                                     "END\n"
                                                     "ISR:\n"
                                                     "CONTEXT RESTORE\n");
    EXPECT_TRUE(c.Succeeded()) << c.ResultText();
    return FileText(platform::ChangeExtension(c.basPath, ".QMZ")) + AsmTextOf(c);
  };
  // This check comes first because it gives the next one its meaning: the name is found when the
  // setting is left alone, so its absence with OFF is due to the DECLARE and not to an unread
  // file.
  EXPECT_NE(program("").find("FSRSAVE"), std::string::npos);
  EXPECT_EQ(program("DECLARE FSR_CONTEXT_SAVE OFF\n").find("FSRSAVE"), std::string::npos);
}

namespace {

// A copy of the compiler whose INC folder holds the built one's files and a
// DEFAULTS folder of its own with the given files.
std::string CompilerWithDefaults(const rig::TempDir& dir,
                                 const std::vector<std::pair<std::string, std::string>>& files) {
  namespace fs = std::filesystem;
  const fs::path bin = fs::path(dir.Path()) / "bin";
  const fs::path builtInc = fs::path(TAVRIN_BINARY_DIR) / "INC";
  // Creates bin, INC and DEFAULTS in one call. It has to come before the copy, as copy_file does
  // not create missing folders.
  fs::create_directories(bin / "INC" / "DEFAULTS");
  fs::copy_file(rig::CompilerPath(), bin / "tavrin");
  // DEFAULTS is skipped because a real folder of that name already stands here and create_symlink
  // throws when the target name exists. Keeping it real also means the files written below do not
  // land in the built INC folder.
  for (const auto& entry : fs::directory_iterator(builtInc))
    if (entry.path().filename() != "DEFAULTS")
      fs::create_symlink(entry.path(), bin / "INC" / entry.path().filename());
  // Each ofstream is a temporary that closes at the end of its statement, so the text is on disk
  // before the compiler is started.
  for (const auto& [name, text] : files) std::ofstream(bin / "INC" / "DEFAULTS" / name) << text;
  return (bin / "tavrin").string();
}

// The library file of a compiled program without the lines naming its folder.
std::string LibraryOf(const rig::Compilation& c) {
  // Two compiles run in different folders, so lines that hold the path would differ even for the
  // same program. Dropping them lets two libraries be compared as whole texts.
  std::vector<std::string> lines;
  platform::LoadTextLines(platform::ChangeExtension(c.basPath, ".QMZ"), lines);
  const std::string folder = platform::FolderOf(c.basPath);
  std::string text;
  for (const auto& line : lines)
    if (line.find(folder) == std::string::npos) text += line + "\n";
  return text;
}

} // namespace

TEST(DeclRig, DefaultsFileSetsTheCrystal) {
  rig::TempDir dir;
  // The file is Board.ini while the program says SET_DEFAULTS BOARD, so the name must be found in
  // spite of its letter case.
  const std::string compiler = CompilerWithDefaults(
      dir, {{"Board.ini", "[GENERAL]\nXTAL=20\n[SERIAL]\nRSOUT_PORT=PORTA\nRSOUT_PIN=2\n"}});
  // #ENABLE brings the delay routine into the library without a statement that uses it, so its
  // timing takes part in the comparison.
  const std::string body = "#ENABLE DELAYMS\nEND\n";
  rig::TempDir a, b, missing;
  const rig::Compilation fromFile =
      rig::CompileBasic(a, "PROG.BAS", "DEVICE 16F628A\nSET_DEFAULTS BOARD\n" + body, {}, compiler);
  const rig::Compilation declared =
      rig::CompileBasic(b, "PROG.BAS", "DEVICE 16F628A\nDECLARE XTAL 20\n" + body, {}, compiler);
  ASSERT_TRUE(fromFile.Succeeded()) << fromFile.ResultText();
  ASSERT_TRUE(declared.Succeeded()) << declared.ResultText();
  const std::string library = LibraryOf(fromFile);
  EXPECT_NE(library.find(" #define XTAL 20\n"), std::string::npos) << library;
  // Equal as whole texts, although the defaults file also sets the RSOUT pin: those two settings
  // leave no trace in the library of this program.
  EXPECT_EQ(library, LibraryOf(declared)); // the delay constants of 20 MHz

  // A defaults file that does not exist is no error: the compile succeeds and the crystal stays at
  // 4.
  const rig::Compilation noFile =
      rig::CompileBasic(missing, "PROG.BAS", "DEVICE 16F628A\nSET_DEFAULTS NOFILE\n" + body, {},
                        compiler);
  EXPECT_TRUE(noFile.Succeeded()) << noFile.ResultText();
  EXPECT_NE(LibraryOf(noFile).find(" #define XTAL 4\n"), std::string::npos);
  EXPECT_NE(LibraryOf(noFile), library);
}

TEST(DeclRig, IcdReservationCountsOnce) {
  // 16F877A: 368 bytes, four pages and four banks, the debugger from 112 on.
  // With ICD_REQ the context slots take 4 + 3 bytes and bank 0 ends at 111.
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                               "DEVICE 16F877A\n"
                                               "DECLARE ICD_REQ ON\n"
                                               "ON_INTERRUPT ISR\n"
                                               "END\n"
                                               "ISR:\n"
                                               "CONTEXT RESTORE\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  // 346 is 22 below the 368 bytes of the device: 7 go to the context slots, which leaves 15 for
  // the debugger's part of bank 0. A reservation taken off twice would give a lower figure.
  EXPECT_NE(c.ResultText().find("Variables used in the 16F877A from a possible 346"),
            std::string::npos)
      << c.ResultText();
}

TEST(DeclRig, ParenthesisedRegisterOperandAssembles) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                               "DEVICE 16F628A\n"
                                               "DIM X AS WORD\n"
                                               "MOVLW 3\n"
                                               "MOVWF X\n"
                                               "MOVWF (X+1)\n"
                                               "ADDWF (X+1), F\n"
                                               "END\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const rig::SimResult run = rig::RunCycles(c.assembly, 200);
  ASSERT_TRUE(run.ran) << run.output;
  // MOVWF leaves W at 3, so both bytes of X become 3 and ADDWF then makes the high one 3 + 3 = 6.
  // With the low byte first in memory that reads as 0x0603, and a lost +1 would change the low
  // byte instead.
  EXPECT_EQ(run.Word("_X"), 0x0603);
}

TEST(DeclRig, EnableAndDisableShapeTheLibrary) {
  // Places the directives straight after DEVICE, so each must bring its own line end. The program
  // has no other statement than END, and what differs between two results comes from the
  // directives alone.
  auto library = [](const std::string& directives) {
    rig::TempDir dir;
    const rig::Compilation c =
        rig::CompileBasic(dir, "PROG.BAS", "DEVICE 16F628A\n" + directives + "END\n");
    EXPECT_TRUE(c.Succeeded()) << c.ResultText();
    return LibraryOf(c);
  };
  const std::string plain = library("");
  const std::string enabled = library("#ENABLE DELAYMS\n");
  const std::string disabled = library("#ENABLE DELAYMS\n#DISABLE DELAYMS\n");
  // The baseline for the checks below: without a directive the routine is absent.
  EXPECT_EQ(plain.find("dl@ms"), std::string::npos);
  // The routine's variables are declared for it: no operand is address 0.
  EXPECT_NE(enabled.find("\ndl@ms clrf "), std::string::npos) << enabled;
  // The line end belongs to the searched text, so only an operand that is exactly 0 matches, not
  // one that merely starts with that digit.
  EXPECT_EQ(enabled.find("\ndl@ms clrf 0\n"), std::string::npos) << enabled;
  EXPECT_EQ(enabled.find("\ndly@w movwf 0\n"), std::string::npos) << enabled;
  EXPECT_EQ(disabled.find("dl@ms"), std::string::npos) << disabled;
  // #DISABLE after #ENABLE removes the routine but not the request symbol, which stays defined as
  // 1.
  EXPECT_NE(disabled.find("\nDELAYMS#REQ = 1\n"), std::string::npos) << disabled;
}
