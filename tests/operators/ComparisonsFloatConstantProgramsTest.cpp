// A float constant beside a BYTE, WORD, BIT or DWORD, run in gpsim against
// the host's arithmetic: the integer compares with the constant's value,
// fraction and all (B < 2.5 holds for 2, D >= -2.5 for -2, B = 2.5 never),
// in every relation, on either side, written as a number, named (SYMBOL,
// DIM AS) or folded from a constant expression, beyond the operand's range
// (a BYTE beside 300.5) and below it (-0.5 in = and <>, where a negative
// whole constant is its two's complement in the operand's width, as -1 is);
// CASE values and ranges alike; and a FOR loop's float end, which the loop
// variable passes counting up or down. Each type's relations run in one
// subroutine, called once per value of the operand, their outcomes a bit
// each; one program per device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/support/TestNames.h"

namespace {

enum class Type { Byte, Word, Bit, Dword };

struct Constant {
  const char* text;  // as the program writes it
  double value;
  bool bothSides;    // also written on the left of the operand
};

struct TypeTable {
  Type type;
  const char* variable;
  const char* letter;  // names the type's subroutine and results
  std::vector<std::int64_t> values;
  std::vector<Constant> constants;
  // CASE blocks: a CASE line over the variable (the body is added) and
  // whether it holds for a value.
  std::vector<std::pair<const char*, std::function<bool(double)>>> cases;
};

bool Unsigned(Type t) { return t != Type::Dword; }

// The width a negative constant takes its two's complement in beside an
// unsigned operand (a BIT's is a byte's).
int Width(Type t) { return t == Type::Word ? 16 : 8; }

const char* const kRelations[] = {"=", "<>", "<", "<=", ">", ">="};

bool Holds(double l, int relation, double r) {
  switch (relation) {
  case 0: return l == r;
  case 1: return l != r;
  case 2: return l < r;
  case 3: return l <= r;
  case 4: return l > r;
  default: return l >= r;
  }
}

// x relation c (or c relation x): by value, except a negative constant beside
// an unsigned operand, which only = and <> take: a whole one stands for its
// two's complement, one with a fraction equals nothing.
bool Expected(Type t, std::int64_t x, int relation, double c, bool constantLeft) {
  if (Unsigned(t) && c < 0 && c == std::floor(c)) c += std::ldexp(1.0, Width(t));
  const double v = static_cast<double>(x);
  return constantLeft ? Holds(c, relation, v) : Holds(v, relation, c);
}

struct Case {
  std::string text;  // BASIC lines with '@' for the result bit to set
  std::function<bool(std::int64_t)> holds;
};

std::vector<Case> CasesOf(const TypeTable& table) {
  std::vector<Case> cases;
  const std::string x = table.variable;
  for (const Constant& c : table.constants) {
    for (int rel = 0; rel < 6; ++rel) {
      // A negative constant ordering an unsigned value is refused.
      if (Unsigned(table.type) && c.value < 0 && rel >= 2) continue;
      for (const bool left : {false, true}) {
        if (left && !c.bothSides) continue;
        const std::string relation = std::string(" ") + kRelations[rel] + " ";
        const std::string condition = left ? c.text + relation + x : x + relation + c.text;
        const Type type = table.type;
        const double value = c.value;
        cases.push_back({"IF " + condition + " THEN @ = 1\n", [=](std::int64_t v) {
                           return Expected(type, v, rel, value, left);
                         }});
      }
    }
  }
  for (const auto& [line, holds] : table.cases) {
    const std::function<bool(double)> test = holds;
    cases.push_back({"SELECT " + x + "\n" + line + "\n@ = 1\nENDSELECT\n",
                     [test](std::int64_t v) { return test(static_cast<double>(v)); }});
  }
  return cases;
}

std::vector<TypeTable> Tables(bool wide) {
  std::vector<TypeTable> tables;
  if (!wide) {
    // The 12-bit core's code and RAM hold a smaller table.
    tables.push_back({Type::Byte, "B0", "B", {0, 2, 3},
                      {{"2.5", 2.5, true}, {"0.5", 0.5, false}, {"300.5", 300.5, false}, {"-0.5", -0.5, false},
                       {"FH", 2.5, false}},
                      {{"CASE 1.5 TO 3.5", [](double v) { return v >= 1.5 && v <= 3.5; }}}});
    tables.push_back({Type::Word, "W0", "W", {2, 65535},
                      {{"2.5", 2.5, false}, {"65535.5", 65535.5, false}, {"-2.5", -2.5, false}}, {}});
    tables.push_back({Type::Bit, "T0", "T", {0, 1}, {{"0.5", 0.5, false}}, {}});
    return tables;
  }
  tables.push_back({Type::Byte, "B0", "B", {0, 2, 3, 255},
                    {{"2.5", 2.5, true}, {"2.0", 2.0, false}, {"0.5", 0.5, true}, {"254.5", 254.5, false},
                     {"300.5", 300.5, true}, {"1E3", 1000, false}, {"FH", 2.5, true}, {"5 / 2.0", 2.5, false},
                     {"-0.5", -0.5, true}, {"-1.0", -1.0, false}, {"NFH", -2.5, false}},
                    {{"CASE 1.5 TO 3.5", [](double v) { return v >= 1.5 && v <= 3.5; }},
                     {"CASE < 2.5", [](double v) { return v < 2.5; }},
                     {"CASE 2.5", [](double) { return false; }},
                     {"CASE -0.5, 3, 254.5 TO 300.5", [](double v) { return v == 3 || v >= 254.5; }}}});
  tables.push_back({Type::Word, "W0", "W", {0, 2, 255, 256, 65535},
                    {{"2.5", 2.5, true}, {"255.5", 255.5, false}, {"256.5", 256.5, true}, {"65534.5", 65534.5, false},
                     {"65535.5", 65535.5, true}, {"70000.5", 70000.5, false}, {"FQ", 300.5, false},
                     {"-2.5", -2.5, false}, {"-1.0", -1.0, false}},
                    {{"CASE 255.5 TO 65535.5", [](double v) { return v >= 255.5; }},
                     {"CASE > 2.5", [](double v) { return v > 2.5; }},
                     {"CASE <= 255.5", [](double v) { return v <= 255.5; }}}});
  tables.push_back({Type::Bit, "T0", "T", {0, 1},
                    {{"0.5", 0.5, true}, {"1.5", 1.5, false}, {"1.0", 1.0, false}, {"-0.5", -0.5, false}},
                    {{"CASE >= 0.5", [](double v) { return v >= 0.5; }}}});
  tables.push_back({Type::Dword, "D0", "D", {-2147483647 - 1, -3, -2, 2, 3, 2147483647},
                    {{"2.5", 2.5, true}, {"-2.5", -2.5, true}, {"2.0", 2.0, false}, {"-0.5", -0.5, true},
                     {"0.5", 0.5, false}, {"2147483646.5", 2147483646.5, true}, {"-2147483647.5", -2147483647.5, true},
                     {"1E3", 1000, false}, {"FH", 2.5, false}, {"NFH", -2.5, false}, {"0 - 5 / 2.0", -2.5, false}},
                    {{"CASE -2.5 TO 2.5", [](double v) { return v >= -2.5 && v <= 2.5; }},
                     {"CASE < -2.5", [](double v) { return v < -2.5; }},
                     {"CASE 2.5, -3", [](double v) { return v == -3; }}}});
  return tables;
}

// FOR loops with a float end: the loop variable, start, end, step, and the
// trips a loop of that real end makes.
struct Loop {
  const char* variable;
  int start;
  const char* end;
  double endValue;
  int step;
  bool wide;  // a DWORD loop, for the 14- and 16-bit cores only
};

const Loop kLoops[] = {
    {"B0", 0, "2.5", 2.5, 1, false},     {"B0", 5, "2.5", 2.5, -1, false}, {"B0", 0, "FH", 2.5, 1, false},
    {"W0", 10, "7.5", 7.5, -1, false},   {"W0", 0, "1.5", 1.5, 1, true},   {"D0", -5, "-2.5", -2.5, 1, true},
    {"D0", 0, "-2.5", -2.5, -1, true},   {"D0", 0, "NFH", -2.5, -1, true}, {"D0", 0, "2.5", 2.5, 1, true},
    {"D0", 0, "-FH", -2.5, -1, true},    {"B0", 0, "-NFH", 2.5, 1, true},  {"B0", 5, "5 / 2.0", 2.5, -1, false},
    {"B0", 0, "5 / 2.0", 2.5, 1, true},  {"D0", 0, "0 - 5 / 2.0", -2.5, -1, true},
};

int Trips(const Loop& loop) {
  int trips = 0;
  for (int i = loop.start; loop.step > 0 ? i <= loop.endValue : i >= loop.endValue; i += loop.step) ++trips;
  return trips;
}

std::string ResultName(const TypeTable& t, std::size_t value, std::size_t byte) {
  return std::string("R") + t.letter + std::to_string(value) + "_" + std::to_string(byte);
}

class ComparisonsFloatConstantPrograms : public ::testing::TestWithParam<const char*> {};

TEST_P(ComparisonsFloatConstantPrograms, IntegersCompareWithTheConstantsValue) {
  const std::string device = GetParam();
  const bool wide = device != "12F509";
  const std::vector<TypeTable> tables = Tables(wide);
  std::vector<std::vector<Case>> cases;
  std::size_t work = 0;  // result bytes a subroutine fills
  for (const TypeTable& t : tables) {
    cases.push_back(CasesOf(t));
    work = std::max(work, (cases.back().size() + 7) / 8);
  }

  std::string declarations = "DEVICE " + device + "\n";
  if (device == "16F877A") declarations += "CONFIG XT_OSC, WDT_OFF, LVP_OFF\n";
  declarations += "DIM B0 AS BYTE\nDIM W0 AS WORD\nDIM T0 AS BIT\n";
  if (wide) declarations += "DIM D0 AS DWORD\n";
  declarations += "SYMBOL FH = 2.5\nSYMBOL NFH = -2.5\nDIM FQ AS 300.5\n";
  for (std::size_t j = 0; j < work; ++j) declarations += "DIM RS" + std::to_string(j) + " AS BYTE\n";
  std::string main, subroutines;
  for (std::size_t ti = 0; ti < tables.size(); ++ti) {
    const TypeTable& t = tables[ti];
    const std::size_t bytes = (cases[ti].size() + 7) / 8;
    for (std::size_t vi = 0; vi < t.values.size(); ++vi) {
      main += std::string(t.variable) + " = " + std::to_string(t.values[vi]) + "\nGOSUB TEST" + t.letter + "\n";
      for (std::size_t j = 0; j < bytes; ++j) {
        declarations += "DIM " + ResultName(t, vi, j) + " AS BYTE\n";
        main += ResultName(t, vi, j) + " = RS" + std::to_string(j) + "\n";
      }
    }
    subroutines += std::string("TEST") + t.letter + ":\n";
    for (std::size_t j = 0; j < bytes; ++j) subroutines += "RS" + std::to_string(j) + " = 0\n";
    for (std::size_t k = 0; k < cases[ti].size(); ++k) {
      std::string text = cases[ti][k].text;
      text.replace(text.find('@'), 1, "RS" + std::to_string(k / 8) + "." + std::to_string(k % 8));
      subroutines += text;
    }
    subroutines += "RETURN\n";
  }
  std::vector<const Loop*> loops;
  for (const Loop& loop : kLoops)
    if (wide || !loop.wide) loops.push_back(&loop);
  for (std::size_t i = 0; i < loops.size(); ++i) {
    const Loop& l = *loops[i];
    const std::string n = "N" + std::to_string(i);
    declarations += "DIM " + n + " AS BYTE\n";
    main += n + " = 0\nFOR " + l.variable + " = " + std::to_string(l.start) + " TO " + l.end +
            (l.step < 0 ? " STEP -1" : "") + "\n" + n + " = " + n + " + 1\nNEXT\n";
  }
  const std::string source = declarations + main + "FINISH:\nSTOP\n" + subroutines;

  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", device, source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText() << source;
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 2'000'000;
  rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  for (std::size_t ti = 0; ti < tables.size(); ++ti) {
    const TypeTable& t = tables[ti];
    for (std::size_t vi = 0; vi < t.values.size(); ++vi) {
      for (std::size_t k = 0; k < cases[ti].size(); ++k) {
        const bool found = (run.Byte(ResultName(t, vi, k / 8)) >> (k % 8)) & 1;
        EXPECT_EQ(found, cases[ti][k].holds(t.values[vi]))
            << t.variable << " = " << t.values[vi] << ": " << cases[ti][k].text;
      }
    }
  }
  for (std::size_t i = 0; i < loops.size(); ++i) {
    const Loop& l = *loops[i];
    EXPECT_EQ(run.Byte("N" + std::to_string(i)), Trips(l))
        << "FOR " << l.variable << " = " << l.start << " TO " << l.end << (l.step < 0 ? " STEP -1" : "");
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, ComparisonsFloatConstantPrograms, ::testing::Values("16F877A", "18F452", "12F509"),
                         support::ParamName{});

}  // namespace
