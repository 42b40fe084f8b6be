// The command line as a user types it: help and version, the quiet option,
// -z, and every argument the compiler does not take refused by name, with
// nothing compiled.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/Files.h"
#include "tests/rig/Rig.h"


namespace {

struct Outcome {
  int exitStatus = -1;
  std::string out, err;  // standard output and standard error, apart
};

// Where the compiler's standard output goes.
enum class Output { File, Full, Closed };

// Runs the built compiler in dir with the arguments, its two output streams
// to files of their own (standard output to /dev/full or closed, if asked).
Outcome RunTavrin(const rig::TempDir& dir, const std::vector<std::string>& arguments, Output output = Output::File) {
  std::vector<std::string> words{"timeout", rig::kCompilerTimeLimitSeconds, rig::CompilerPath()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  const rig::ChildStream out = output == Output::File   ? rig::WriteTo(dir.File("out.txt"))
                               : output == Output::Full ? rig::WriteTo("/dev/full")
                                                        : rig::Closed();
  Outcome outcome;
  const pid_t pid =
      rig::StartProcess(words, {rig::ReadFrom("/dev/null"), out, rig::WriteTo(dir.File("err.txt")), dir.Path()});
  if (pid > 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.exitStatus = rig::ExitStatusOf(status);
  }
  outcome.out = platform::ReadWholeFile(dir.File("out.txt")).value_or("");
  outcome.err = platform::ReadWholeFile(dir.File("err.txt")).value_or("");
  return outcome;
}

const char* const kProgram = "DEVICE 16F628A\n@ nop\nSTOP\n";

struct LineCase {
  const char* name;
  std::vector<std::string> arguments;  // "<dir>" stands for the test's folder
  int exitStatus;
  std::string out;    // standard output begins with this ("" : is empty)
  std::string err;    // standard error holds this ("" : is empty)
  bool compiled;      // PROG.QMR and PROG.ASM were written
};

class CommandLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLine, DoesWhatItSays) {
  const LineCase& c = GetParam();
  rig::TempDir dir;
  dir.Write("PROG.BAS", kProgram);
  dir.Write("OTHER.BAS", kProgram);
  dir.Write("-DASH.BAS", kProgram);
  std::vector<std::string> arguments;
  for (std::string argument : c.arguments) {
    if (const std::size_t at = argument.find("<dir>"); at != std::string::npos) argument.replace(at, 5, dir.Path());
    arguments.push_back(argument);
  }
  std::string out = c.out;
  if (const std::size_t at = out.find("<dir>"); at != std::string::npos) out.replace(at, 5, dir.Path());
  const Outcome run = RunTavrin(dir, arguments);
  const std::string shown = "out:\n" + run.out + "err:\n" + run.err;
  EXPECT_EQ(run.exitStatus, c.exitStatus) << shown;
  if (out.empty()) EXPECT_EQ(run.out, "") << shown;
  else EXPECT_EQ(run.out.rfind(out, 0), 0u) << shown;
  if (c.err.empty()) EXPECT_EQ(run.err, "") << shown;
  else EXPECT_NE(run.err.find(c.err), std::string::npos) << shown;
  const bool wrote = platform::FileExists(dir.File("PROG.QMR")) || platform::FileExists(dir.File("PROG.ASM")) ||
                     platform::FileExists(dir.File("OTHER.QMR"));
  EXPECT_EQ(wrote, c.compiled) << shown;
}

const std::string kUsage = "Usage: tavrin [OPTION]... PROGRAM.BAS\n";
const std::string kHint = "Usage: tavrin [OPTION]... PROGRAM.BAS\nTry 'tavrin --help' for more information.\n";
const std::string kVersion = "tavrin 2.1.4 (TAVRIN+ Compiler Ver 2.1.4)\n";
const std::string kSummary = "\tPROGRAM COMPILED OK. ";

INSTANTIATE_TEST_SUITE_P(
    Driver, CommandLine,
    ::testing::Values(
        LineCase{"Help", {"--help"}, 0, kUsage, "", false},
        LineCase{"ShortHelp", {"-h"}, 0, kUsage, "", false},
        LineCase{"HelpBesideAProgram", {"PROG.BAS", "--help"}, 0, kUsage, "", false},
        LineCase{"Version", {"--version"}, 0, kVersion, "", false},
        LineCase{"ShortVersion", {"-V"}, 0, kVersion, "", false},
        LineCase{"OutputOption", {"PROG.BAS", "-o", "out.hex"}, 2, "",
                 "tavrin: unknown option '-o': the outputs are written beside the program, named like it\n" + kHint,
                 false},
        LineCase{"UnknownLetter", {"-x", "PROG.BAS"}, 2, "", "tavrin: unknown option '-x'\n" + kHint, false},
        LineCase{"UnknownLetterAmongOthers", {"-qx", "PROG.BAS"}, 2, "", "unknown option '-x' in '-qx'", false},
        LineCase{"UnknownLongOption", {"--frobnicate", "PROG.BAS"}, 2, "", "unknown option '--frobnicate'", false},
        LineCase{"OldIgnoredOption", {"-p", "PROG.BAS"}, 2, "", "unknown option '-p'", false},
        LineCase{"LoneDash", {"-", "PROG.BAS"}, 2, "", "unknown option '-'", false},
        LineCase{"SecondProgram", {"PROG.BAS", "OTHER.BAS"}, 2, "",
                 "tavrin: one program at a time: 'PROG.BAS' and 'OTHER.BAS' were both given\n", false},
        LineCase{"Quiet", {"-q", "PROG.BAS"}, 0, kSummary, "", true},
        LineCase{"LongQuiet", {"--quiet", "PROG.BAS"}, 0, kSummary, "", true},
        LineCase{"LettersTogether", {"-qz", "PROG.BAS"}, 0, kSummary, "", true},
        LineCase{"EndOfOptions", {"-q", "--", "-DASH.BAS"}, 0, kSummary, "", false},
        LineCase{"NoProgram", {}, 2, "", "tavrin: No BASIC File Loaded\n" + kHint, false},
        LineCase{"OptionsWithoutAProgram", {"-q", "-z"}, 2, "", "tavrin: No BASIC File Loaded\n" + kHint, false},
        LineCase{"EmptyProgramName", {""}, 2, "", "tavrin: No BASIC File Loaded\n" + kHint, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --devices lists the devices of the INC folder by name, one a line.
TEST(CommandLineDevices, ListsTheDevicesByName) {
  rig::TempDir dir;
  const Outcome run = RunTavrin(dir, {"--devices"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (const char* name : {"\n16F628A\n", "\n16F877A\n", "\n18F452\n", "\n12F509\n", "\nRF509AF\n"})
    EXPECT_NE(("\n" + run.out).find(name), std::string::npos) << name;
  EXPECT_EQ(run.out.find("P16"), std::string::npos);
  EXPECT_EQ(run.out.find(".INF"), std::string::npos);
  EXPECT_EQ(("\n" + run.out).find("\n16F1827\n"), std::string::npos);
}

// The summary line names the program as the command line gave it, so that
// the output of several compiles at once (make -j) can be told apart; with -z
// by its full path.
TEST(CommandLineSummary, NamesTheProgram) {
  rig::TempDir dir;
  dir.Write("PROG.BAS", kProgram);
  const Outcome plain = RunTavrin(dir, {"PROG.BAS"});
  EXPECT_NE(plain.out.find(" Words used from a possible 2048 (PROG.BAS)\n"), std::string::npos) << plain.out;
  const Outcome full = RunTavrin(dir, {"-z", "PROG.BAS"});
  EXPECT_NE(full.out.find(" Words used from a possible 2048 (" + dir.File("PROG.BAS") + ")\n"), std::string::npos)
      << full.out;
}

// Messages that cannot be written to standard output (a full device, a
// closed descriptor) fail the run with a word on standard error, as the
// other tools do; the compiled program's files stay as they are.
TEST(CommandLineOutput, AFailedWriteOfTheMessagesFailsTheRun) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  for (const Output output : {Output::Full, Output::Closed}) {
    rig::TempDir dir;
    dir.Write("PROG.BAS", kProgram);
    const Outcome run = RunTavrin(dir, {"-q", "PROG.BAS"}, output);
    const char* what = output == Output::Full ? "/dev/full" : "closed";
    EXPECT_EQ(run.exitStatus, 1) << what << "\n" << run.err;
    const std::string reason = output == Output::Full ? "No space left on device" : "Bad file descriptor";
    EXPECT_EQ(run.err, "tavrin: cannot write the messages to standard output: " + reason + "\n") << what;
    std::vector<std::string> result;
    ASSERT_TRUE(platform::LoadTextLines(dir.File("PROG.QMR"), result)) << what;
    ASSERT_FALSE(result.empty()) << what;
    EXPECT_EQ(result[0].rfind("16F628A,", 0), 0u) << what << ": " << result[0];
    EXPECT_TRUE(platform::FileExists(dir.File("PROG.hex"))) << what;
  }
  rig::TempDir dir;
  dir.Write("PROG.BAS", kProgram);
  EXPECT_EQ(RunTavrin(dir, {"-q", "PROG.BAS"}).exitStatus, 0);
}

// A program named through a linked folder and ".." is the file the system
// opens for that path: its INCLUDE files come from beside it, and its outputs
// and result go there, never over another program's beside the link.
TEST(CommandLinePaths, ALinkedFolderAndDotDotNameTheFileOpened) {
  rig::TempDir dir;
  std::filesystem::create_directories(dir.File("real/sub"));
  ASSERT_EQ(symlink("real/sub", dir.File("x").c_str()), 0);
  dir.Write("real/P.BAS", "DEVICE 16F84\nDIM A AS BYTE\nINCLUDE \"Y.INC\"\nSTOP\n");
  dir.Write("real/Y.INC", "A = 7\n");
  dir.Write("P.BAS", "DEVICE 16F877A\nDIM B AS BYTE\nINCLUDE \"Y.INC\"\nSTOP\n");
  dir.Write("Y.INC", "B = 9\n");
  const Outcome run = RunTavrin(dir, {"-q", "x/../P.BAS"});
  EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("(x/../P.BAS)"), std::string::npos) << run.out;
  std::vector<std::string> result;
  ASSERT_TRUE(platform::LoadTextLines(dir.File("real/P.QMR"), result));
  ASSERT_FALSE(result.empty());
  EXPECT_EQ(result[0].rfind("16F84,", 0), 0u) << result[0];
  const std::string asmText = platform::ReadWholeFile(dir.File("real/P.ASM")).value_or("");
  EXPECT_NE(asmText.find("Movlw 7\r\n"), std::string::npos) << asmText;
  EXPECT_TRUE(platform::FileExists(dir.File("real/P.hex")));
  for (const char* name : {"P.QMR", "P.ASM", "P.QMZ", "P.hex", "P.lst", "P.err", "P.cod"})
    EXPECT_FALSE(platform::FileExists(dir.File(name))) << name;
}

}  // namespace
