// The source loader: the flat SourceList with its file markers, INCLUDE
// expansion and its limits.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <thread>
#include <unistd.h>
#include <string>
#include <vector>

#include "state/CompilerState.h"
#include "core/SourceLoader.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "tests/rig/Rig.h"
#include "tests/rig/TempDir.h"

namespace {

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCompilerState();
    State().CompilerFolder = dir.Path() + "/compiler";
  }
  int Load(const std::string& main) {
    State().SourcePath = dir.Write("PROG.BAS", main);
    return LoadSource();
  }
  // The list with the folder of the test taken out of the paths.
  std::vector<std::string> List() const {
    std::vector<std::string> lines;
    for (std::string line : State().SourceList) {
      const std::size_t at = line.find(dir.Path() + "/");
      if (at != std::string::npos) line.erase(at, dir.Path().size() + 1);
      lines.push_back(line);
    }
    return lines;
  }
  rig::TempDir dir;
};

TEST_F(LoaderTest, IncludesAreNumberedInTheOrderMet) {
  dir.Write("A.BAS", "a0\nINCLUDE \"C.BAS\"\n");
  dir.Write("B.BAS", "");
  dir.Write("C.BAS", "c0  \t\n");
  ASSERT_EQ(Load("\tinclude \"A.BAS\" ' first\nINCLUDE \"B.BAS\"\nlast"), 1) << State().LoaderMessage;
  const std::vector<std::string> expected = {
      "[1][0]FILE_REF S 1,PROG.BAS", "[1][0]\tinclude \"A.BAS\" ' first",
      "[2][0]FILE_REF S 2,A.BAS",    "[2][0]a0",
      "[2][1]INCLUDE \"C.BAS\"",     "[3][0]FILE_REF S 3,C.BAS",
      "[3][0]c0",                    "[3][1]",
      "[3][2]FILE_REF E 3,C.BAS",    "[2][2]",
      "[2][3]FILE_REF E 2,A.BAS",    "[1][1]INCLUDE \"B.BAS\"",
      "[4][0]FILE_REF S 4,B.BAS",    "[4][0]",
      "[4][1]FILE_REF E 4,B.BAS",    "[1][2]last",
      "[1][3]",                      "[1][0]FILE_REF E 1,PROG.BAS"};
  EXPECT_EQ(List(), expected);
  EXPECT_EQ(State().LineCount, expected.size());
}

TEST_F(LoaderTest, IncludeIsFoundInTheSourceFolderFirstAndWithoutRegardToCase) {
  std::filesystem::create_directories(dir.File("compiler/INC"));
  dir.Write("compiler/INC/lib.bas", "from inc");
  dir.Write("Lib.Bas", "beside");
  ASSERT_EQ(Load("INCLUDE \"lib.bas\""), 1) << State().LoaderMessage;
  EXPECT_EQ(List()[3], "[2][0]beside");
  std::filesystem::remove(dir.File("Lib.Bas"));
  ResetCompilerState();
  State().CompilerFolder = dir.Path() + "/compiler";
  ASSERT_EQ(Load("INCLUDE \"lib.bas\""), 1) << State().LoaderMessage;
  EXPECT_EQ(List()[3], "[2][0]from inc");
}

TEST_F(LoaderTest, OnlyAFirstWordIncludeIsExpanded) {
  ASSERT_EQ(Load("INCLUDED \"X.BAS\"\nL1: INCLUDE \"X.BAS\""), 1);
  EXPECT_EQ(State().SourceList.size(), 5u);
}

struct LoaderFailure {
  const char* name;
  const char* main;
  const char* message;
};

class LoaderFailureTest : public LoaderTest, public ::testing::WithParamInterface<LoaderFailure> {};

TEST_P(LoaderFailureTest, StopsWithItsMessage) {
  dir.Write("SELF.BAS", "INCLUDE \"SELF.BAS\"");
  dir.Write("LOOP1.BAS", "INCLUDE \"LOOP2.BAS\"");
  dir.Write("LOOP2.BAS", "INCLUDE \"LOOP1.BAS\"");
  EXPECT_EQ(Load(GetParam().main), 0);
  std::string message = GetParam().message;
  for (std::size_t at = message.find("<dir>"); at != std::string::npos; at = message.find("<dir>"))
    message.replace(at, 5, dir.Path());
  EXPECT_EQ(State().LoaderMessage, message);
  EXPECT_EQ(State().SourceList.back().rfind("[1][0]FILE_REF E 1,", 0), 0u);
  EXPECT_EQ(State().LineCount, State().SourceList.size());
}

INSTANTIATE_TEST_SUITE_P(
    Driver, LoaderFailureTest,
    ::testing::Values(LoaderFailure{"NoQuote", "INCLUDE X.BAS", "\tQuotes missing in INCLUDE directive!"},
                      // Not the name up to the line's end.
                      LoaderFailure{"NoClosingQuote", "INCLUDE \"SELF.BAS", "\tEnd Quote missing in INCLUDE directive!"},
                      // The name as written, and the folders looked in.
                      LoaderFailure{"Missing", "INCLUDE \"nope.bas\"",
                                    "\tInclude file nope.bas Cannot be found! Folders searched: <dir>, "
                                    "<dir>/compiler, <dir>/compiler/INC"},
                      LoaderFailure{"MissingByAbsolutePath", "INCLUDE \"/nowhere/nope.bas\"",
                                    "\tInclude file /nowhere/nope.bas Cannot be found!"},
                      // A file of /proc reports no size and reads on for
                      // gigabytes: it is read no further than the limit.
                      LoaderFailure{"EndlessFile", "INCLUDE \"/proc/self/pagemap\"",
                                    "\tFile /proc/self/pagemap makes the program too large: a program and its "
                                    "INCLUDE files may hold no more than 4 MB!"},
                      LoaderFailure{"Self", "INCLUDE \"SELF.BAS\"", "\tInclude file SELF.BAS includes itself!"},
                      LoaderFailure{"Cycle", "INCLUDE \"LOOP1.BAS\"", "\tInclude file LOOP1.BAS includes itself!"},
                      LoaderFailure{"LongName",
                                    "INCLUDE \"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA.BAS\"",
                                    "\tInclude file name AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA... is longer than 199 characters!"}),
    [](const auto& info) { return std::string(info.param.name); });

// INCLUDE names with "." and ".." parts, from the source's folder.
TEST_F(LoaderTest, IncludePathsWithDotParts) {
  std::filesystem::create_directories(dir.File("common"));
  std::filesystem::create_directories(dir.File("src/sub"));
  dir.Write("common/X.INC", "from common");
  dir.Write("src/Y.INC", "beside");
  State().SourcePath = dir.Write("src/PROG.BAS", "INCLUDE \"../common/X.INC\"\nINCLUDE \"./Y.INC\"\n"
                                                  "INCLUDE \"sub/../../COMMON/./x.inc\"\n");
  ASSERT_EQ(LoadSource(), 1) << State().LoaderMessage;
  const std::vector<std::string> list = List();
  ASSERT_GE(list.size(), 12u);
  EXPECT_EQ(list[3], "[2][0]from common");
  EXPECT_EQ(list[8], "[3][0]beside");
  EXPECT_EQ(list[13], "[4][0]from common");
}

// A ".." after a linked folder leads up from the folder the link names, as
// it does for the system: in an INCLUDE name, and in the program's own path,
// whose INCLUDE files then come from beside the file that was read.
TEST_F(LoaderTest, DotDotAfterALinkedFolderFollowsTheLink) {
  std::filesystem::create_directories(dir.File("real/sub"));
  ASSERT_EQ(symlink("real/sub", dir.File("lnk").c_str()), 0);
  dir.Write("real/Y.INC", "from real");
  dir.Write("Y.INC", "beside the link");
  dir.Write("real/P.BAS", "INCLUDE \"Y.INC\"\n");
  ASSERT_EQ(Load("INCLUDE \"lnk/../Y.INC\"\n"), 1) << State().LoaderMessage;
  EXPECT_EQ(List()[2], "[2][0]FILE_REF S 2,lnk/../Y.INC");  // named as written, read from real/
  EXPECT_EQ(List()[3], "[2][0]from real");

  ResetCompilerState();
  State().CompilerFolder = dir.Path() + "/compiler";
  State().SourcePath = dir.File("lnk/../P.BAS");
  ASSERT_EQ(LoadSource(), 1) << State().LoaderMessage;
  EXPECT_EQ(List()[3], "[2][0]from real");
}

// The text of file n in the list: its lines after their prefixes, markers
// left out, each followed by a line feed.
std::string TextOfFile(std::uint32_t n) {
  std::string text;
  const std::string prefix = "[" + std::to_string(n) + "][";
  for (const std::string& line : State().SourceList) {
    if (line.rfind(prefix, 0) != 0) continue;
    const std::string content = line.substr(line.find(']', prefix.size()) + 1);
    if (content.rfind("FILE_REF ", 0) != 0) text += content + "\n";
  }
  return text;
}

// A program or INCLUDE file an editor rewrites in place (emptied, then
// written in two steps) while the loader reads it is read whole, one version
// or the other, or refused saying so (it kept changing, or the editor held it
// open for writing): never empty or half-written.
TEST_F(LoaderTest, AFileRewrittenInPlaceWhileReadIsReadWhole) {
  std::string first = "' the first version\n", second = "' the second version\n";
  for (int i = 0; i < 300; ++i) first += "A = " + std::to_string(i) + "\n";
  for (int i = 0; i < 500; ++i) second += "B = B + " + std::to_string(i) + "\n";
  for (const bool include : {false, true}) {
    SCOPED_TRACE(include ? "INCLUDE file" : "program");
    const std::string path = dir.Write(include ? "PART.INC" : "PROG.BAS", first);
    std::atomic<bool> stop{false};
    std::thread editor([&] {
      std::mt19937 random(7);
      std::uniform_int_distribution<int> pause(0, 2000);
      for (int save = 0; !stop; ++save) {
        const std::string& text = save % 2 ? first : second;
        const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
        if (fd < 0) break;
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        const std::size_t half = text.size() / 2;
        bool wrote = write(fd, text.data(), half) == static_cast<ssize_t>(half);
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        wrote = wrote && write(fd, text.data() + half, text.size() - half) == static_cast<ssize_t>(text.size() - half);
        close(fd);
        if (!wrote) break;
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random) * 3));
      }
    });
    int whole = 0;
    std::string wrong;
    for (int load = 0; load < 40 && wrong.empty(); ++load) {
      ResetCompilerState();
      State().CompilerFolder = dir.Path() + "/compiler";
      State().SourcePath = include ? dir.Write("PROG.BAS", "INCLUDE \"PART.INC\"\n") : path;
      if (LoadSource() != 1) {
        // An INCLUDE file is named as its line wrote it.
        const std::string shown = include ? std::string("PART.INC") : path;
        if (State().LoaderMessage != "\tFile " + shown + " kept changing while it was read: compile again once it is saved!" &&
            State().LoaderMessage != "\tFile " + shown + " is being written by another program (it holds the file "
                                     "open for writing): compile again once it is saved!")
          wrong = State().LoaderMessage;
        continue;
      }
      const std::string text = TextOfFile(include ? 2 : 1);
      if (text == first + "\n" || text == second + "\n") ++whole;
      else wrong = "load " + std::to_string(load) + " read " + std::to_string(text.size()) + " bytes: " + text.substr(0, 60);
    }
    stop = true;
    editor.join();
    EXPECT_EQ(wrong, "");
    EXPECT_GT(whole, 0);
  }
}

// The limit holds for the program and its INCLUDE files together, however
// the bytes are shared out among them.
TEST_F(LoaderTest, TheSizeLimitCountsEveryFile) {
  const std::string line(1023, 'x');
  std::string half;
  for (std::uintmax_t i = 0; i < kMaxSourceBytes / 2 / 1024; ++i) half += "'" + line.substr(1) + "\n";
  dir.Write("A.INC", half);
  dir.Write("B.INC", half);
  EXPECT_EQ(Load("INCLUDE \"A.INC\"\nINCLUDE \"B.INC\"\n"), 0);
  // The file named as the INCLUDE wrote it.
  EXPECT_EQ(State().LoaderMessage, "\tFile B.INC makes the program too large: a program and its INCLUDE files may "
                                   "hold no more than 4 MB!");
  ResetCompilerState();
  State().CompilerFolder = dir.Path() + "/compiler";
  EXPECT_EQ(Load("INCLUDE \"A.INC\"\n"), 1) << State().LoaderMessage;
}

TEST_F(LoaderTest, TooManyIncludeFilesIsAnError) {
  std::string main;
  for (int i = 0; i < 49; ++i) {
    std::string name = "F";
    name.append(std::to_string(i)).append(".BAS");
    dir.Write(name, "x");
    main += "INCLUDE \"" + name + "\"\n";
  }
  EXPECT_EQ(Load(main), 0);
  EXPECT_EQ(State().LoaderMessage, "\tToo many INCLUDE files. No more than 48 allowed!");
}

TEST_F(LoaderTest, AFileIncludedTwiceSideBySideIsNotASelfInclusion) {
  dir.Write("X.BAS", "x");
  EXPECT_EQ(Load("INCLUDE \"X.BAS\"\nINCLUDE \"X.BAS\""), 1) << State().LoaderMessage;
}


// The usual command line names the source without a folder: its INCLUDE files
// are found beside it in the current folder.
TEST_F(LoaderTest, IncludeBesideASourceNamedWithoutAFolder) {
  dir.Write("PART.INC", "@ nop\n");
  dir.Write("PROG.BAS", "INCLUDE \"part.inc\"\n");
  platform::ProcessRequest request;
  request.program = rig::CompilerPath();
  request.arguments = {"PROG.BAS"};
  request.workingDirectory = dir.Path();
  request.outputFile = dir.File("console.txt");
  const platform::ProcessResult run = platform::RunProcess(request);
  std::vector<std::string> result;
  ASSERT_TRUE(platform::LoadTextLines(dir.File("PROG.QMR"), result));
  EXPECT_EQ(run.exitCode, 0) << platform::ReadWholeFile(dir.File("console.txt")).value_or("");
  ASSERT_FALSE(result.empty());
  EXPECT_EQ(result[0], "16F84,2,0,");
}


// A program in a folder whose path is longer than the longest line compiles
// without a word about long lines (the file markers carry the whole path),
// and a message names its file by that whole path.
TEST_F(LoaderTest, ALongFolderPathGivesNoLongLineWarning) {
  std::string folder;
  for (char c = 'a'; c < 'g'; ++c) folder += std::string(45, c) + "/";
  std::filesystem::create_directories(dir.File(folder));
  dir.Write(folder + "PART.INC", "@ nop\n");
  dir.Write(folder + "PROG.BAS", "INCLUDE \"PART.INC\"\n@ nop\n");
  dir.Write(folder + "BAD.INC", "@ nop\nX = \n");
  dir.Write(folder + "BAD.BAS", "INCLUDE \"BAD.INC\"\n");
  ASSERT_GT(dir.File(folder).size(), 270u);
  for (const char* name : {"PROG", "BAD"}) {
    platform::ProcessRequest request;
    request.program = rig::CompilerPath();
    // -z: the INCLUDE file is named by its whole path, as long as the folder's.
    request.arguments = {"-q", "-z", dir.File(folder + name + ".BAS")};
    request.outputFile = dir.File("console.txt");
    platform::RunProcess(request);
    std::vector<std::string> result;
    ASSERT_TRUE(platform::LoadTextLines(dir.File(folder + name + ".QMR"), result)) << name;
    const std::string console = platform::ReadWholeFile(dir.File("console.txt")).value_or("");
    EXPECT_EQ(console.find("longer than 250"), std::string::npos) << console;
    if (std::string(name) == "PROG") {
      EXPECT_EQ(result.at(0), "16F84,3,0,") << console;
    } else {
      ASSERT_EQ(result.size(), 2u) << console;
      EXPECT_EQ(result[1].rfind("Error at Line [2]\tIn file [" + dir.File(folder + "BAD.INC") + "]\t", 0), 0u)
          << console;
    }
  }
}

// A byte-order mark before the first line of a file is no part of its text.
TEST_F(LoaderTest, ByteOrderMarksAreDropped) {
  dir.Write("A.INC", "\xEF\xBB\xBF" "a0\n");
  ASSERT_EQ(Load("\xEF\xBB\xBF" "INCLUDE \"A.INC\"\n"), 1) << State().LoaderMessage;
  const std::vector<std::string> list = List();
  ASSERT_GE(list.size(), 4u);
  EXPECT_EQ(list[1], "[1][0]INCLUDE \"A.INC\"");
  EXPECT_EQ(list[3], "[2][0]a0");
}

}  // namespace
