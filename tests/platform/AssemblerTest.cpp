// The assembler layer: how gpasm is started and what it leaves for the result
// file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "platform/Assembler.h"
#include "platform/Files.h"
#include "tests/rig/Rig.h"

namespace {

// Checks the layer that starts gpasm, from the arguments and output paths it builds to the files
// and messages left after a good, a failed or an impossible run. The assembling tests write small
// 16F84 sources into temporary folders and examine the record the rig returns; two of them also
// run the program in the simulator to prove how gpasm read the source. This header fills the first
// two lines of each source, so the line numbers in expected error messages count from it and
// change if it grows.
const char* const kHeader = "\tLIST P=16F84\n\t#include \"p16f84.inc\"\n";

// The whole list is compared, so order counts too: the INC folder is searched before the source's
// own folder, and the source comes last. The later tests show the effect of several switches:
// errors only (-w 2), decimal numbers (-r dec) and names without regard to case (-i).
TEST(Assembler, ArgumentsMatchTheOriginalSwitchesAndNeverQuiet) {
  std::vector<std::string> arguments = platform::AssemblerArguments("/s/PROG.ASM", "/c/INC");
  std::vector<std::string> expected = {"-k", "-w",     "2",  "-i", "-e", "OFF",        "-r",
                                       "dec", "-I", "/c/INC", "-I", "/s", "/s/PROG.ASM"};
  EXPECT_EQ(arguments, expected);
  EXPECT_EQ(std::count(arguments.begin(), arguments.end(), "-q"), 0);
  // The new extension replaces the old one and is put in lower case, while the base name keeps its
  // case.
  EXPECT_EQ(platform::AssemblerOutputPath("/s/PROG.ASM", ".ERR"), "/s/PROG.err");
  // The dot in the folder name a.b does not count as an extension, so .lst is appended to the file
  // name.
  EXPECT_EQ(platform::AssemblerOutputPath("/s/a.b/prog", ".LST"), "/s/a.b/prog.lst");
}

TEST(Assembler, ErrorLinesOfTheErrorFileBeginWithEr) {
  rig::TempDir dir;
  dir.Write("BAD.INC", "\tmovlw undefined_in_include\n");
  std::string source = std::string(kHeader) +
                       "\torg 0\n"
                       "\tmovlw 300\n"             // a warning: not in the file at level 2
                       "\tgoto nowhere\n"           // error 113
                       "\t#include \"" + dir.File("BAD.INC") + "\"\n"
                       "\tbogus_opcode 1\n"         // an unknown word in column 2
                       "\tEND\n";
  rig::Assembly assembly = rig::AssembleText(dir, "PROG.ASM", source);
  ASSERT_TRUE(assembly.ran) << assembly.message;
  EXPECT_EQ(assembly.exitStatus, 1);
  EXPECT_FALSE(assembly.Clean());
  // The three errors are the unknown label, the undefined symbol in the include file and the
  // unknown opcode; 300 is too large for movlw but raises only a warning. The count is asserted
  // because the checks below index into the list.
  ASSERT_EQ(assembly.errorFile.size(), 3u) << assembly.ErrorText();
  EXPECT_EQ(platform::CountAssemblerErrorLines(assembly.errorFile), 3);
  EXPECT_EQ(assembly.errorLines, assembly.errorFile);
  EXPECT_EQ(assembly.errorFile[0], "Error[113]   " + assembly.asmPath + " 5 : Symbol not previously defined: \"nowhere\"");
  // An error inside an include file carries that file's name and its own line number, here 1, not
  // the line of the #include.
  EXPECT_NE(assembly.errorFile[1].find("BAD.INC 1 : Symbol not previously defined: \"undefined_in_include\""),
            std::string::npos);
  // Errors suppress the hex file, but the listing is still written.
  EXPECT_FALSE(platform::FileExists(assembly.hexPath));
  EXPECT_TRUE(platform::FileExists(assembly.lstPath));
}

// A clean run still creates the error file, so an empty one means no errors, which differs from a
// missing one.
TEST(Assembler, WarningsAloneLeaveAnEmptyErrorFileAndDecimalNumbers) {
  rig::TempDir dir;
  std::string source = std::string(kHeader) + "\tCBLOCK 0x0C\n\tv\n\tENDC\n\torg 0\n"
                       "\tmovlw 300\n\tmovlw 99\n\tmovwf v\nstop_here\n\tgoto stop_here\n\tEND\n";
  rig::Assembly assembly = rig::AssembleText(dir, "prog.asm", source);
  ASSERT_TRUE(assembly.Clean()) << assembly.ErrorText();
  EXPECT_TRUE(platform::FileExists(assembly.errPath));
  EXPECT_TRUE(assembly.errorFile.empty());
  EXPECT_TRUE(platform::FileExists(assembly.hexPath));
  // Read as hexadecimal, 99 would have left 153 in v. The 300 loaded before it is overwritten and
  // serves only to raise the warning.
  EXPECT_EQ(rig::RunToLabel(assembly, "stop_here").Byte("v"), 99); // plain 99 is decimal
}

// The include file exists only in the second folder, so assembly succeeds only if that folder is
// searched. The constant, macro, variable and label are each defined in one case and used in
// another.
TEST(Assembler, SymbolsMatchWithoutRegardToCaseAndIncludesComeFromTheIncFolder) {
  rig::TempDir dir;
  rig::TempDir inc;
  inc.Write("MYDEFS.INC", "Limit EQU 42\nloadit macro reg_\n\tmovlw LIMIT\n\tmovwf reg_\n\tendm\n");
  std::string source = std::string(kHeader) + "\t#include \"MYDEFS.INC\"\n\tCBLOCK 0x0C\n\tValue\n\tENDC\n"
                       "\torg 0\n\tLOADIT VALUE\nStop_Here\n\tgoto STOP_HERE\n\tEND\n";
  rig::Assembly assembly = rig::AssembleText(dir, "PROG.ASM", source, inc.Path());
  ASSERT_TRUE(assembly.Clean()) << assembly.ErrorText();
  EXPECT_EQ(rig::RunToLabel(assembly, "stop_here").Byte("value"), 42);
}

TEST(Assembler, LongPathsWithBlanksAndRelativePathsAreUsedAsTheyAre) {
  rig::TempDir dir;
  std::string folder = dir.File("a folder with blanks/and a second level that is rather long indeed");
  std::filesystem::create_directories(folder);
  std::string asmPath = folder + "/My Program With A Long Name.asm";
  // Guards the premise of the test: the path must really be long, whatever the temporary folder is
  // called.
  ASSERT_GT(asmPath.size(), 62u);
  std::string source = std::string(kHeader) + "\torg 0\n\tgoto nowhere\n\tEND\n";
  ASSERT_TRUE(platform::SaveTextLines(asmPath, platform::SplitTextLines(source)));
  rig::Assembly assembly = rig::AssembleFile(asmPath);
  ASSERT_EQ(assembly.errorLines.size(), 1u) << assembly.ErrorText();
  EXPECT_NE(assembly.errorLines[0].find(asmPath + " 4 :"), std::string::npos);

  // A relative path is taken from the caller's folder, not the INC folder.
  std::string cwd = platform::CurrentFolder();
  // The working folder belongs to the whole process, so it is put back straight after the
  // assembly, before the results are checked; otherwise later tests would run from a folder that
  // is about to be removed.
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  dir.Write("rel.asm", std::string(kHeader) + "\torg 0\n\tnop\n\tEND\n");
  rig::Assembly relative = rig::AssembleFile("rel.asm");
  ASSERT_EQ(chdir(cwd.c_str()), 0);
  EXPECT_TRUE(relative.Clean()) << relative.ErrorText();
  // The record holds the absolute path, so it stays usable after the working folder has changed
  // back.
  EXPECT_EQ(relative.asmPath, platform::AbsolutePath(dir.File("rel.asm")));
}

// Three outcomes are told apart: a program that is not found, one that is found but cannot be
// started, and a normal run. The old error file is planted so that a run that never starts has
// something to clear away.
TEST(Assembler, AMissingAssemblerGivesAClearMessageAndNoOutputs) {
  rig::TempDir dir;
  std::string asmPath = dir.Write("PROG.ASM", std::string(kHeader) + "\tEND\n");
  dir.Write("PROG.err", "Error[113]   stale line from an earlier run\n");

  rig::Assembly missing = rig::AssembleFile(asmPath, rig::IncFolder(), "tavrin-no-such-gpasm");
  EXPECT_FALSE(missing.ran);
  EXPECT_EQ(missing.message,
            "Unable to Find tavrin-no-such-gpasm\n"
            "Make sure the assembler is installed (Debian package gputils) and on the PATH");
  EXPECT_FALSE(platform::FileExists(missing.errPath)); // no stale errors to misread

  std::string notAProgram = dir.Write("gpasm", "not a program\n");
  rig::Assembly unstartable = rig::AssembleFile(asmPath, rig::IncFolder(), notAProgram);
  EXPECT_FALSE(unstartable.ran);
  // Searching backwards from position 0 matches only at the start, so this is a prefix test; the
  // system's reason in the brackets is left open.
  EXPECT_EQ(unstartable.message.rfind("Unable to Run " + notAProgram + " (", 0), 0u) << unstartable.message;

  // With no program named, the default assembler is used on the same source, and a finished run
  // carries no message.
  platform::AssemblerRun run = platform::RunAssemblerProgram(asmPath, rig::IncFolder());
  EXPECT_EQ(run.outcome, platform::AssemblerOutcome::Finished);
  EXPECT_TRUE(run.message.empty());
}

} // namespace
