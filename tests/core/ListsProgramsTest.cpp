// A list of a statement that ends in a comma lacks its last item: every
// statement that reads a list without brackets reports that item missing,
// with the message it gives for a missing item anywhere else in its list.
// One program a device holds every statement; each line reports its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

struct ListLine {
  const char* line;
  const char* message;  // empty: the line compiles
};

struct ListProgram {
  const char* device;
  std::vector<ListLine> lines;
};

const ListProgram kPrograms[] = {
    {"16F877A",
     {{"DIM X AS BYTE", ""},
      {"ON X GOTO L1, L2,", "LABEL Missing"},
      {"ON X GOTOL L1,", "LABEL Missing"},
      {"SELECT X", ""},
      {"CASE 1, 2,", "Variable or Value is Missing"},
      {"X = 1", ""},
      {"ENDSELECT", ""},
      {"DIM A AS BYTE, B AS BYTE,", "Missing Variable name"},
      {"CONFIG HS_OSC, WDT_OFF,", "Invalid Fuse setting [  ]"},
      {"EDATA 1, 2,", "Variable or Value is Missing"},
      {"T1: CDATA 1, 2,", "Variable or Value is Missing"},
      {"T2: DATA 1, 2, ' the remark is no item", "Variable or Value is Missing"},
      {"ON X GOTO L1, _", ""},
      {"  L2", ""},
      {"L1:", ""},
      {"L2: STOP", ""}}},
    {"18F452",
     {{"DIM X AS BYTE", ""},
      {"DIM S[4] AS BYTE", ""},
      {"STR S = 1, 2,", "Variable or Value is Missing"},
      {"ON X GOSUB L1,", "LABEL Missing"},
      {"ON X GOTO L1, L2,", "LABEL Missing"},
      {"T3: LDATA 1, 2,", "Variable or Value is Missing"},
      {"T4: CDATA 1,", "Variable or Value is Missing"},
      {"SELECT X", ""},
      {"CASE 1 TO 3,", "Variable or Value is Missing"},
      {"X = 1", ""},
      {"ENDSELECT", ""},
      {"L1:", ""},
      {"L2: STOP", ""}}},
};

TEST(ListsPrograms, AListEndingInACommaReportsItsMissingItem) {
  for (const ListProgram& p : kPrograms) {
    SCOPED_TRACE(p.device);
    rig::TempDir dir;
    std::string source = std::string("DEVICE ") + p.device + "\n";
    std::vector<std::string> wanted;
    for (std::size_t i = 0; i < p.lines.size(); ++i) {
      source += std::string(p.lines[i].line) + "\n";
      if (*p.lines[i].message)
        wanted.push_back("Error at Line [" + std::to_string(i + 2) + "]\tIn file [" + dir.File("PROG.BAS") + "]\t*** " +
                         p.lines[i].message + "! ***");
    }
    const rig::Compilation result = rig::CompileBasic(dir, "PROG.BAS", source);
    EXPECT_EQ(result.statusLine, "ERROR") << result.ResultText();
    EXPECT_EQ(result.messages, wanted);
  }
}

// Without the trailing commas the same statements compile.
TEST(ListsPrograms, TheSameListsWithoutTheCommaCompile) {
  for (const ListProgram& p : kPrograms) {
    SCOPED_TRACE(p.device);
    rig::TempDir dir;
    std::string source = std::string("DEVICE ") + p.device + "\n";
    for (const ListLine& l : p.lines) {
      std::string line = l.line;
      if (*l.message) line.erase(line.rfind(','), 1);
      source += line + "\n";
    }
    const rig::Compilation result = rig::CompileBasic(dir, "PROG.BAS", source);
    EXPECT_TRUE(result.Succeeded()) << source << result.ResultText();
  }
}

}  // namespace
