// The source loader: the flat SourceList with its file markers, INCLUDE
// expansion and its limits.
#include <gtest/gtest.h>

#include <filesystem>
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
  EXPECT_EQ(State().LoaderMessage, GetParam().message);
  EXPECT_EQ(State().SourceList.back().rfind("[1][0]FILE_REF E 1,", 0), 0u);
  EXPECT_EQ(State().LineCount, State().SourceList.size());
}

INSTANTIATE_TEST_SUITE_P(
    Driver, LoaderFailureTest,
    ::testing::Values(LoaderFailure{"NoQuote", "INCLUDE X.BAS", "\tQuotes missing in INCLUDE directive!"},
                      LoaderFailure{"Missing", "INCLUDE \"nope.bas\"", "\tInclude file NOPE.BAS Cannot be found!"},
                      LoaderFailure{"Self", "INCLUDE \"SELF.BAS\"", "\tInclude file SELF.BAS includes itself!"},
                      LoaderFailure{"Cycle", "INCLUDE \"LOOP1.BAS\"", "\tInclude file LOOP1.BAS includes itself!"},
                      LoaderFailure{"LongName",
                                    "INCLUDE \"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA.BAS\"",
                                    "\tInclude file name AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA... is longer than 199 characters!"}),
    [](const auto& info) { return std::string(info.param.name); });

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
