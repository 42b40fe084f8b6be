// LOOKUP, LOOKDOWN, LOOKUPL and LOOKDOWNL as operands inside larger
// expressions and wherever a statement reads a value, through the compiler
// and gpsim on a device of each core. An index past the end, or a value found
// nowhere, gives 0 as the operand's value (the whole value of an assignment,
// to a variable or an array element, leaves its destination instead).
#include <gtest/gtest.h>

#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

struct OperandCase {
  const char* setup;     // statements before the expression ("" for none)
  const char* statement; // '@' stands for the destination, which starts at 99
  unsigned expected;
  bool word = false;    // a WORD destination
  bool element = false; // '@' is an array of two, checked at its element 1
};

const OperandCase kCases[] = {
    {"I = 2", "@ = LOOKUP I, [10, 20, 30] + 1", 31},
    {"I = 5", "@ = LOOKUP I, [10, 20, 30] + 1", 1},
    {"I = 1", "@ = 100 - LOOKUP I, [10, 20, 30]", 80},
    {"I = 1", "@ = LOOKUP I, [\"AB\", 3] * 2", 132},
    {"I = 0", "@ = (LOOKUP I, [3, 4]) * (LOOKUP I + 1, [3, 4]) + 1", 13},
    {"I = 7", "@ = LOOKDOWN I, [5, 7, 5] + 10", 11},
    {"I = 9", "@ = LOOKDOWN I, [5, 7, 5] + 10", 10},
    {"I = 6", "@ = 3 * LOOKDOWN I + 1, [5, 7, 5]", 3},
    {"I = 1", "@ = 2 * LOOKUPL I, [1000, W1, 7]", 2468, true},
    {"I = 3", "@ = 2 * LOOKUPL I, [1000, W1, 7] + 5", 5, true},
    {"I = 0", "@ = LOOKUPL I, [1000, W1] - 1", 999, true},
    {"", "@ = LOOKDOWNL W1, [210, 1234] + 1", 2},
    {"", "@ = LOOKDOWNL 300, < [100, 200, 300, 400] * 3", 9},
    {"", "@ = LOOKDOWNL 301, [100, 200] + 4", 4},
    // A table function as an array's index inside a longer expression.
    {"I = 1 : BA[0] = 5 : BA[2] = 9", "@ = BA[LOOKUP I, [2, 0, 1]] + 2", 7},
    {"I = 0 : BA[0] = 5 : BA[2] = 9", "@ = 3 * BA[LOOKUP I, [2, 0, 1]] - 1", 26},
    {"I = 7 : BA[0] = 5 : BA[2] = 9", "@ = BA[LOOKDOWN I, [9, 2]] + BA[LOOKUP I, [1, 2]]", 10},
    {"I = 1 : BA[0] = 5 : BA[2] = 9", "IF BA[LOOKUP I, [2, 0, 1]] + 1 = 6 THEN @ = 1", 1},
    // A table function as another table's index gives 0 where it finds nothing.
    {"I = 1", "@ = LOOKUP LOOKUP I, [0, 1, 2], [7, 8, 9]", 8},
    {"I = 5", "@ = LOOKUP LOOKUP I, [0, 1, 2], [7, 8, 9]", 7},
    {"I = 6", "@ = LOOKUPL LOOKDOWN I, [5, 6], [1000, W1]", 1234, true},
    {"I = 4", "@ = LOOKUPL LOOKDOWN I, [5, 6], [1000, W1]", 1000, true},
    {"I = 2", "@ = LOOKUP LOOKDOWN I, [1, 2] + 1, [5, 6, 7]", 7},
    {"I = 2", "LOOKDOWN LOOKUP I, [1, 2, 3] * 2, [2, 4, 6], @", 2},
    {"I = 2", "BA[1] = LOOKUP I, [10, 20, 30] + 1", 31},
};

// Statements that read a value: an array element assigned a table's whole
// value keeps its own where the table finds nothing, as a variable does; a
// signed table, SELECT's operand and FOR's start and end take the table as
// an expression's operand. Each case comes after others that leave their
// temporaries with values other than 0.
const OperandCase kReadCases[] = {
    {"I = 5", "@[1] = LOOKUP I, [10, 20, 30]", 99, false, true},
    {"I = 2", "@[1] = LOOKUP I, [10, 20, 30]", 30, false, true},
    {"I = 4 : J = 0", "@[J + 1] = LOOKUP I, [10, 20, 30]", 99, false, true},
    {"I = 7 : J = 1", "@[J] = LOOKDOWN I, [1, 2]", 99, false, true},
    {"", "@[1] = LOOKDOWN 9, [1, 2]", 99, false, true},
    {"I = 4 : J = 0", "@[J + 1] = LOOKUPL I, [1000, 2000]", 99, true, true},
    {"I = 1 : J = 1", "@[J] = LOOKUPL I, [1000, 2000]", 2000, true, true},
    {"", "@[1] = LOOKDOWNL 7, [1, 2]", 99, true, true},
    // With a sign the table is the operand of the negation or complement.
    {"I = 5", "@[1] = -LOOKUP I, [1, 2]", 0, false, true},
    {"I = 1", "@[1] = -LOOKUP I, [1, 2]", 254, false, true},
    {"I = 5", "@ = -LOOKUP I, [1, 2]", 0},
    {"I = 5", "@ = ~LOOKDOWN I, [1, 2]", 255},
    {"I = 9", "@ = -LOOKUPL I, [1000]", 0, true},
    // SELECT: the operand alone or in a longer expression; run twice, the
    // second time finding nothing.
    {"", "FOR I = 0 TO 1\nSELECT LOOKUP I, [7]\nCASE 0 : @ = @ + 10\nCASE 7 : @ = 1\nENDSELECT\nNEXT", 11},
    {"", "FOR I = 0 TO 1\nSELECT LOOKUP I, [4] + 1\nCASE 1 : @ = @ + 10\nCASE 5 : @ = 1\nENDSELECT\nNEXT", 11},
    {"", "FOR I = 1 TO 2\nSELECT LOOKDOWN I, [0, 1] * 2 + 1\nCASE 1 : @ = @ + 10\nCASE 3 : @ = 1\nENDSELECT\nNEXT",
     11},
    {"", "FOR I = 0 TO 1\nSELECT 2 * LOOKUPL I, [300]\nCASE 0 : @ = @ + 10\nCASE 600 : @ = 1\nENDSELECT\nNEXT", 11,
     true},
    {"", "FOR I = 6 TO 7\nSELECT LOOKDOWNL I, [5, 6]\nCASE 0 : @ = @ + 10\nCASE 1 : @ = 1\nENDSELECT\nNEXT", 11},
    // FOR: the start and the end, alone and in longer expressions, in a loop
    // whose second pass finds nothing.
    {"", "@ = 0\nFOR I = 0 TO 1\nFOR J = LOOKUP I, [2] TO 3 : @ = @ + 1 : NEXT\nNEXT", 6},
    {"", "@ = 0\nFOR I = 0 TO 1\nFOR J = 1 TO LOOKUP I, [3] : @ = @ + 1 : NEXT\nNEXT", 3},
    {"", "@ = 0\nFOR I = 0 TO 1\nFOR J = LOOKUP I, [2] + 1 TO LOOKDOWN I, [9, 0] + 4 : @ = @ + 1 : NEXT\nNEXT", 7},
    {"", "@ = 0\nFOR I = 0 TO 1\nFOR W1 = 1 TO LOOKUPL I, [2] : @ = @ + 1 : NEXT\nNEXT", 2},
    {"", "@ = 0\nFOR I = 1 TO 2\nFOR J = 2 TO LOOKDOWNL I, [0, 1] + 2 : @ = @ + 1 : NEXT\nNEXT", 3},
};

// The argument of a float function on the 16-bit core, in a loop whose
// second pass finds nothing.
const OperandCase kFloatArgumentCases[] = {
    {"", "FOR I = 0 TO 1 : @ = SQR LOOKUP I, [16] : NEXT", 0},
    {"", "FOR I = 1 TO 0 STEP -1 : @ = SQR LOOKUP I, [16] : NEXT", 4},
    {"", "FOR I = 6 TO 7 : @ = POW 2, LOOKDOWN I, [1, 6] : NEXT", 1},
};

class LookupOperandPrograms : public ::testing::TestWithParam<const char*> {};

void RunCases(const std::string& device, std::span<const OperandCase> cases) {
  std::string declarations = "DIM I AS BYTE\nDIM J AS BYTE\nDIM W1 AS WORD\nDIM BA[3] AS BYTE\n";
  std::string program = "W1 = 1234\n";
  std::vector<std::pair<std::string, const OperandCase*>> expected;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const OperandCase& c = cases[k];
    std::string statement = c.statement, name = "BA#1";
    if (statement.find('@') != std::string::npos) {
      const std::string variable = "R" + std::to_string(k);
      declarations += "DIM " + variable + (c.element ? "[2]" : "") + (c.word ? " AS WORD\n" : " AS BYTE\n");
      program += variable + (c.element ? "[1]" : "") + " = 99\n";
      for (std::size_t at; (at = statement.find('@')) != std::string::npos;) statement.replace(at, 1, variable);
      name = c.element ? variable + "#1" : variable;
    }
    if (*c.setup) program += std::string(c.setup) + "\n";
    program += statement + "\n";
    expected.emplace_back(name, &c);
  }
  std::string header = "DEVICE " + device + "\n";
  if (device == "16F877A") header += "CONFIG XT_OSC, WDT_OFF, LVP_OFF\n";
  const std::string source = header + declarations + program + "FINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", device, source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText() << source;
  rig::SimResult run = rig::RunToLabel(compiled.assembly, "FINISH", 200000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  for (const auto& [name, c] : expected)
    EXPECT_EQ(c->word ? run.Word(name) : run.Byte(name), c->expected) << c->statement << " with " << c->setup;
}

// The 12-bit device's RAM and table space take a part of the cases at a time.
void RunInParts(const std::string& device, std::span<const OperandCase> cases, std::size_t parts12) {
  const std::size_t parts = device == "12F509" ? parts12 : 1;
  for (std::size_t part = 0; part < parts; ++part) {
    const std::size_t first = cases.size() * part / parts, last = cases.size() * (part + 1) / parts;
    RunCases(device, cases.subspan(first, last - first));
  }
}

TEST_P(LookupOperandPrograms, GiveTheirValueToTheExpression) { RunInParts(GetParam(), kCases, 5); }

TEST_P(LookupOperandPrograms, GiveTheirValueToTheStatementsThatReadIt) { RunInParts(GetParam(), kReadCases, 6); }

TEST(LookupOperandPrograms16, GiveTheirValueToAFloatFunction) { RunCases("18F452", kFloatArgumentCases); }

INSTANTIATE_TEST_SUITE_P(Devices, LookupOperandPrograms, ::testing::Values("16F877A", "18F452", "12F509"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
