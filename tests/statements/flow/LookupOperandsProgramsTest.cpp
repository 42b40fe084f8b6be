// LOOKUP, LOOKDOWN, LOOKUPL and LOOKDOWNL as operands inside larger
// expressions, through the compiler and gpsim on a device of each core. An
// index past the end, or a value found nowhere, gives 0 as the operand's
// value (the whole value of an assignment leaves its destination instead).
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

struct OperandCase {
  const char* setup;     // statements before the expression ("" for none)
  const char* statement; // '@' stands for the destination
  unsigned expected;
  bool word = false; // a WORD destination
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

class LookupOperandPrograms : public ::testing::TestWithParam<const char*> {};

void RunCases(const std::string& device, std::size_t first, std::size_t last) {
  std::string declarations = "DIM I AS BYTE\nDIM W1 AS WORD\nDIM BA[3] AS BYTE\n";
  std::string program = "W1 = 1234\n";
  std::vector<std::pair<std::string, const OperandCase*>> expected;
  for (std::size_t k = first; k < last; ++k) {
    const OperandCase& c = kCases[k];
    std::string statement = c.statement, name = "BA#1";
    if (const std::size_t at = statement.find('@'); at != std::string::npos) {
      name = "R" + std::to_string(k);
      declarations += "DIM " + name + (c.word ? " AS WORD\n" : " AS BYTE\n");
      program += name + " = 99\n";
      statement.replace(at, 1, name);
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

TEST_P(LookupOperandPrograms, GiveTheirValueToTheExpression) {
  const std::string device = GetParam();
  const std::size_t count = std::size(kCases);
  // The 12-bit device's RAM and table space take a part of the cases at a time.
  const std::size_t parts = device == "12F509" ? 5 : 1;
  for (std::size_t part = 0; part < parts; ++part) RunCases(device, count * part / parts, count * (part + 1) / parts);
}

INSTANTIATE_TEST_SUITE_P(Devices, LookupOperandPrograms, ::testing::Values("16F877A", "18F452", "12F509"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
