// An assembler error on a line of the .ASM is reported with the BASIC file
// and line it comes from, beside gpasm's own text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AsmSources.h"
#include "state/CompilerState.h"
#include "platform/Files.h"
#include "tests/rig/Rig.h"

namespace {

SourcePosition At(std::uint32_t file, std::uint32_t line) { return {file, line}; }

// A shaped entry takes the position of the entry it stands in place of:
// several written for one mark, one whose text equals a line further on,
// and a line the shaping drops (a test fused into its branch) that is
// written elsewhere too all keep their own lines; an entry of line breaks
// gives several lines of the file.
TEST(AsmSources, ShapedEntriesKeepTheLinesTheyStandFor) {
  ResetCompilerState();
  CompilerState& s = State();
  // The unshaped text: entries 0 to 8, lines 3 to 7 of file 1.
  s.AsmSourceMarks = {{1, At(1, 3)}, {2, At(1, 4)}, {4, At(1, 5)}, {6, At(1, 6)}, {7, At(1, 7)}, {8, At(0, 0)}};
  s.AsmText = {"\tNOLIST", "\tMovlw 1", "\tpagesel sub", "\tCall sub", "\tMovwf _A", "\tBtfss STATUS,2\n",
               "\tBz top", "\tBtfss STATUS,2", "\tCall sub", "\tEND"};
  KeepAsmLineSources(9, {1, 2, 3, 3, 4, 5, 7, 8, 9, 0});
  EXPECT_EQ(s.AsmLineSources,
            (std::vector<SourcePosition>{At(0, 0), At(1, 3), At(1, 4), At(1, 4), At(1, 4), At(1, 5), At(1, 5),
                                         At(1, 6), At(1, 7), At(0, 0), At(0, 0)}));
}

// Marks give every entry from theirs to the next; an entry that holds line
// breaks stands for several lines of the file.
TEST(AsmSources, EntriesBecomeTheFilesLines) {
  const std::vector<AsmSourceMark> marks = {{2, At(1, 0)}, {4, At(2, 7)}, {5, At(0, 0)}};
  const std::vector<SourcePosition> entries = EntryPositions(6, marks);
  EXPECT_EQ(entries, (std::vector<SourcePosition>{At(0, 0), At(0, 0), At(1, 0), At(1, 0), At(2, 7), At(0, 0)}));
  const TextList text = {"banner\nline two\n", "\tNOLIST", "\r\n #include \"P.QMZ\" \r\n", "\tNop", "\tNop", "\tEND"};
  const std::vector<SourcePosition> lines = FileLinePositions(text, entries);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[3], At(0, 0));  // the NOLIST line
  EXPECT_EQ(lines[4], At(1, 0));  // the include entry's three lines
  EXPECT_EQ(lines[6], At(1, 0));
  EXPECT_EQ(lines[7], At(1, 0));
  EXPECT_EQ(lines[8], At(2, 7));
}

struct ErrorCase {
  const char* name;
  const char* device;
  const char* program;  // "<include>" lines in INC.BAS
  const char* include;
  const char* file;     // PROG.BAS or INC.BAS: where the error is
  int line;
};

class AsmSourcesError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(AsmSourcesError, NamesTheBasicLine) {
  const ErrorCase& c = GetParam();
  rig::TempDir dir;
  dir.Write("INC.BAS", c.include);
  const rig::Compilation compiled =
      rig::CompileBasic(dir, "PROG.BAS", "DEVICE " + std::string(c.device) + "\n" + c.program);
  ASSERT_EQ(compiled.statusLine, "ASSEMBLER ERRORS") << compiled.ResultText();
  ASSERT_GE(compiled.messages.size(), 2u) << compiled.ResultText();
  const std::string& error = compiled.messages[0];
  EXPECT_EQ(error.rfind("Error[", 0), 0u) << error;
  EXPECT_NE(error.find(dir.File("PROG.ASM") + " "), std::string::npos) << error;
  // The program named as the command line gave it, an INCLUDE file as the
  // INCLUDE wrote it.
  const std::string file = std::string(c.file) == "PROG.BAS" ? dir.File(c.file) : c.file;
  const std::string where = "\tat Line [" + std::to_string(c.line) + "]\tIn file [" + file + "]";
  ASSERT_GE(error.size(), where.size());
  EXPECT_EQ(error.substr(error.size() - where.size()), where) << error;
}

// An IF the layout writes as one branch, its flag's test fused into it,
// then a long IF block whose test it keeps (a line of the same text): an
// error of the assembler's further on is on a line below both.
std::string AfterShapedBlocks(const std::string& tail) {
  std::string text = "DIM B AS BYTE\nDIM W1 AS WORD\nIF W1 = 300 THEN B = 1\nIF W1 = 301 THEN\n";
  for (int i = 1; i <= 70; ++i) text += "B = B + " + std::to_string(i) + "\n";
  return text + "ENDIF\n" + tail;
}

const std::string kBadOperandLate = AfterShapedBlocks("B = 2\n@ movwf nothere_reg\nSTOP\n");
const std::string kFarBranchLate = [] {
  std::string tail = "@ bz far_label\n";
  for (int i = 1; i <= 100; ++i) tail += "W1 = W1 + " + std::to_string(i) + "\n";
  return AfterShapedBlocks(tail + "far_label:\nSTOP\n");
}();

// Lines count from the DEVICE line, the first of each program.
INSTANTIATE_TEST_SUITE_P(
    Driver, AsmSourcesError,
    ::testing::Values(
        ErrorCase{"InlineLine", "16F628A", "DIM X AS BYTE\nX = 1\n@ movwf nothere_reg\nSTOP\n", "", "PROG.BAS", 4},
        ErrorCase{"AsmBlock", "18F452", "DIM X AS BYTE\nASM\n  nop\n  movwf nothere_reg\nENDASM\nSTOP\n", "",
                  "PROG.BAS", 5},
        ErrorCase{"IncludeFileOnAPagedDevice", "16F877A",
                  "DIM X AS BYTE\nGOSUB Sub1\nGOSUB Sub1\nINCLUDE \"INC.BAS\"\nSTOP\nSub1: X = X + 1\nRETURN\n",
                  "X = 2\nGOSUB Sub1\n@ bogus_mnemonic\nGOSUB Sub1\n", "INC.BAS", 3},
        ErrorCase{"WithoutRemarks", "12F509", "DECLARE REMARKS OFF\nDIM X AS BYTE\nX = 1\n\n@ goto nowhere\n", "",
                  "PROG.BAS", 6},
        ErrorCase{"AfterShapedBlocks", "18F452", kBadOperandLate.c_str(), "", "PROG.BAS", 78},
        ErrorCase{"BranchOutOfReachAfterShapedBlocks", "18F452", kFarBranchLate.c_str(), "", "PROG.BAS", 77}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
