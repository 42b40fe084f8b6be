// LOOKUP, LOOKDOWN, LOOKUPL and LOOKDOWNL as operands of the conditions of
// IF, ELSEIF, WHILE and UNTIL, through the compiler and gpsim on a device of
// each core: each table function true and false, the loops ended by one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

struct Outcome {
  const char* name;
  int value;
};

// B = 1 and W = 15 throughout; a table function that finds nothing is 0.
// Three programs: the long tables of the 12-bit core must each lie in the
// first half of a code page.
const char* const kDeclarations =
    "DIM B AS BYTE\nDIM W AS WORD\nDIM I AS BYTE\nDIM J AS BYTE\nDIM T1 AS BYTE\nDIM T2 AS BYTE\nDIM T3 AS BYTE\n"
    "DIM T4 AS BYTE\nDIM E1 AS BYTE\nB = 1 : W = 15 : I = 0 : J = 0 : T1 = 0 : T2 = 0 : T3 = 0 : T4 = 0 : E1 = 0\n";

const char* const kShortTables =
    "IF LOOKUP B, [1, 2, 3] = 2 THEN T1 = 1\n"
    "IF LOOKUP B, [1, 2, 3] = 3 THEN T2 = 1\n"
    "IF LOOKDOWN B, [5, 1, 7] = 1 THEN T3 = 1\n"
    "IF LOOKDOWN B, [5, 7] <> 0 THEN T4 = 1\n"
    "IF B = 5 THEN\n"
    "  E1 = 9\n"
    "ELSEIF LOOKUP B, [4, 5, 6] = 5 THEN\n"
    "  E1 = 1\n"
    "ENDIF\n"
    "WHILE LOOKUP I, [1, 1, 1, 0] = 1\n"
    "  I = I + 1\n"
    "WEND\n"
    "REPEAT\n"
    "  J = J + 1\n"
    "UNTIL LOOKDOWN J, [9, 9, 4] = 2\n";

const char* const kLongTables =
    "IF LOOKUPL B, [1000, 2000, 3000] = 2000 THEN\n"
    "  T1 = 1\n"
    "ENDIF\n"
    "IF LOOKUPL B, [1000, 2000] > 2500 THEN T2 = 1 ELSE T2 = 2\n"
    "IF LOOKDOWNL W, < [10, 20, 30] = 1 THEN T3 = 1\n"
    "IF LOOKDOWNL W, > [20, 30] > 0 THEN T4 = 1\n";

const char* const kLongTableLoops =
    "IF B = 5 THEN\n"
    "  E1 = 9\n"
    "ELSEIF LOOKDOWNL B, [4, 1, 6] = 1 THEN\n"
    "  E1 = 1\n"
    "ENDIF\n"
    "WHILE LOOKUPL I, [700, 700, 0] = 700\n"
    "  I = I + 1\n"
    "WEND\n"
    "REPEAT\n"
    "  J = J + 1\n"
    "UNTIL LOOKUPL J, [0, 0, 0, 300] = 300\n";

struct Program {
  const char* statements;
  std::vector<Outcome> outcomes;
};

const Program kPrograms[] = {
    {kShortTables, {{"T1", 1}, {"T2", 0}, {"T3", 1}, {"T4", 0}, {"E1", 1}, {"I", 3}, {"J", 4}}},
    {kLongTables, {{"T1", 1}, {"T2", 2}, {"T3", 1}, {"T4", 0}}},
    {kLongTableLoops, {{"E1", 1}, {"I", 2}, {"J", 3}}},
};

class TableFunctionConditions : public ::testing::TestWithParam<const char*> {};

TEST_P(TableFunctionConditions, TrueAndFalseInEveryBlock) {
  const std::string device = GetParam();
  for (const Program& p : kPrograms) {
    rig::TempDir dir;
    rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", device,
                                                 "DEVICE " + device + "\n" + kDeclarations + p.statements +
                                                     "FINISH:\nSTOP\n");
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 200000);
    for (const Outcome& o : p.outcomes) {
      const std::string name = std::string(o.name).size() == 1 ? "_" + std::string(o.name) : o.name;
      EXPECT_EQ(run.Byte(name), o.value) << device << " " << o.name << "\n" << p.statements;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, TableFunctionConditions, ::testing::Values("16F877A", "18F452", "16F505"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
