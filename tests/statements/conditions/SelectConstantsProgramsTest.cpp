// SELECT CASE beside IF: a constant in each of its forms (plain, "-" and "~",
// whole and real) as the SELECT operand or as a CASE value, against BIT,
// BYTE, WORD, DWORD and FLOAT operands and against another constant, in each
// relation and in TO ranges. Every SELECT is paired with the IF of the same
// relation (a range with the IF of its two ends); one program per device
// records which of them held, and each must be what the host's arithmetic
// says: BYTE, WORD and BIT order unsigned, a DWORD signed, a FLOAT as a
// float; a constant written with "-" or "~" is sized by the operand beside it
// (BYTE and BIT 8 bits, WORD 16), and is the negative number beside a DWORD,
// a FLOAT or another constant.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

struct Operand {
  const char* name;
  char letter;   // T B W D F
  double value;  // as the host reads it
  const char* assigned;
};

const Operand kOperands[] = {
    {"TB", 'T', 1, "1"},           {"B1", 'B', 5, "5"},           {"B2", 'B', 251, "251"},
    {"W1", 'W', 300, "300"},       {"W2", 'W', 65531, "65531"},   {"D1", 'D', -5, "-5"},
    {"D2", 'D', 70000, "70000"},   {"F1", 'F', -2.5, "-2.5"},     {"F2", 'F', 3, "3.0"},
    {"F3", 'F', -5, "-5.0"},
};

struct Constant {
  const char* text;  // as written
  char sign;         // ' ', '-' or '~'
  double magnitude;
  bool real;
};

const Constant kConstants[] = {
    {"0", ' ', 0, false},       {"1", ' ', 1, false},       {"3", ' ', 3, false},       {"5", ' ', 5, false},
    {"300", ' ', 300, false},   {"70000", ' ', 70000, false}, {"-1", '-', 1, false},  {"-3", '-', 3, false},
    {"-5", '-', 5, false},      {"-300", '-', 300, false},  {"~4", '~', 4, false},      {"~0", '~', 0, false},
    {"~2", '~', 2, false},      {"2.5", ' ', 2.5, true},    {"-2.5", '-', 2.5, true},   {"3.0", ' ', 3, true},
    {"-5.0", '-', 5, true},
};

bool Unsigned(char letter) { return letter == 'T' || letter == 'B' || letter == 'W'; }

// The constant's value beside an operand of the letter ('C': another constant).
double Beside(const Constant& k, char other) {
  if (k.real) return k.sign == '-' ? -k.magnitude : k.magnitude;
  const auto m = static_cast<std::uint32_t>(k.magnitude);
  const std::uint32_t mask = other == 'W' ? 0xFFFFu : 0xFFu;
  if (k.sign == '-') return Unsigned(other) ? static_cast<double>((0u - m) & mask) : -k.magnitude;
  if (k.sign == '~') return Unsigned(other) ? static_cast<double>(~m & mask) : -k.magnitude - 1;
  return k.magnitude;
}

bool Holds(const std::string& relation, double a, double b) {
  if (relation == "=") return a == b;
  if (relation == "<>") return a != b;
  if (relation == "<") return a < b;
  if (relation == "<=") return a <= b;
  if (relation == ">") return a > b;
  return a >= b;
}

// One SELECT with its single CASE, the condition of the IF that means the
// same, and whether it holds.
struct Case {
  std::string select, caseLine, condition;
  bool holds;
};

// A side of a relation: an operand or a constant.
struct Side {
  std::string text;
  char letter;  // the operand's, or 'C'
  const Constant* constant = nullptr;
  double value = 0;
};

Side Of(const Operand& o) { return {o.name, o.letter, nullptr, o.value}; }
Side Of(const Constant& k) { return {k.text, 'C', &k, 0}; }

double ValueBeside(const Side& s, const Side& other) {
  return s.constant != nullptr ? Beside(*s.constant, other.letter) : s.value;
}

// Whether the pair compiles as a comparison the host model covers: a real
// constant beside a whole-number operand only with a whole value, and a
// negative constant beside an unsigned operand only in = and <> (an
// ordering is refused: the messages test below).
bool Covered(const Side& a, const Side& b, const std::string& relation) {
  for (const Side* s : {&a, &b}) {
    const Side& other = s == &a ? b : a;
    if (s->constant == nullptr) continue;
    const Constant& k = *s->constant;
    const bool wholeOther = other.letter != 'F' && other.letter != 'C';
    if (k.real && wholeOther && (k.sign == '-' || k.magnitude != std::floor(k.magnitude))) return false;
    if (k.sign == '-' && Unsigned(other.letter) && relation != "=" && relation != "<>") return false;
  }
  return true;
}

void AddRelation(std::vector<Case>& cases, const Side& left, const std::string& relation, const Side& right) {
  if (!Covered(left, right, relation)) return;
  cases.push_back({left.text, relation + " " + right.text, left.text + " " + relation + " " + right.text,
                   Holds(relation, ValueBeside(left, right), ValueBeside(right, left))});
}

void AddRange(std::vector<Case>& cases, const Side& x, const Side& low, const Side& high) {
  if (!Covered(x, low, ">=") || !Covered(x, high, "<=")) return;
  cases.push_back({x.text, low.text + " TO " + high.text,
                   x.text + " >= " + low.text + " AND " + x.text + " <= " + high.text,
                   Holds(">=", ValueBeside(x, low), ValueBeside(low, x)) &&
                       Holds("<=", ValueBeside(x, high), ValueBeside(high, x))});
}

const char* const kRelations[] = {"=", "<>", "<", "<=", ">", ">="};

// Each operand with each constant: the relation and the side the constant
// stands on turn with the pair, a range every seventh pair; then constants
// against constants.
std::vector<Case> Cases(bool wholeOnly) {
  std::vector<Case> cases;
  const std::size_t operands = std::size(kOperands), constants = std::size(kConstants);
  for (std::size_t o = 0; o < operands; ++o) {
    const Operand& v = kOperands[o];
    if (wholeOnly && (v.letter != 'B' && v.letter != 'W')) continue;
    for (std::size_t k = 0; k < constants; ++k) {
      const Constant& c = kConstants[k];
      if (wholeOnly && c.real) continue;
      const std::size_t turn = o * 5 + k;
      const bool constantFirst = (o + k) % 2 == 1;
      if (turn % 7 == 6) {
        const Constant& other = kConstants[(k + 3) % constants];
        if (constantFirst)
          AddRange(cases, Of(c), Of(v), Of(other));
        else
          AddRange(cases, Of(v), Of(c), Of(other));
        continue;
      }
      std::string relation = kRelations[turn % 7];
      // A negative constant beside an unsigned operand: in = and <> only.
      if (c.sign == '-' && Unsigned(v.letter)) relation = turn % 2 ? "=" : "<>";
      if (constantFirst)
        AddRelation(cases, Of(c), relation, Of(v));
      else
        AddRelation(cases, Of(v), relation, Of(c));
    }
  }
  // A signed constant as the SELECT operand beside a BYTE or WORD CASE value:
  // sized by it (251 and 65531 are -5 and ~4 in 8 and 16 bits).
  AddRelation(cases, Of(kConstants[8]), "=", Of(kOperands[2]));   // -5 = B2
  AddRelation(cases, Of(kConstants[10]), "=", Of(kOperands[2]));  // ~4 = B2
  AddRelation(cases, Of(kConstants[8]), "<>", Of(kOperands[4]));  // -5 <> W2
  AddRelation(cases, Of(kConstants[10]), ">=", Of(kOperands[4])); // ~4 >= W2
  if (wholeOnly) return cases;
  // A signed constant as the SELECT operand beside a FLOAT CASE value.
  AddRelation(cases, Of(kConstants[14]), "=", Of(kOperands[7]));  // -2.5 = F1
  AddRelation(cases, Of(kConstants[8]), "<", Of(kOperands[7]));   // -5 < F1
  AddRelation(cases, Of(kConstants[10]), "=", Of(kOperands[9]));  // ~4 = F3
  // Constants on both sides: each sign its own.
  const int pairs[][3] = {{2, 0, 7}, {7, 0, 7}, {12, 0, 7}, {14, 0, 14}, {8, 2, 14}, {13, 4, 12},
                          {3, 3, 7},  {2, 1, 10}, {7, 5, 9},  {6, 3, 11}, {14, 1, 16}};
  for (const auto& p : pairs) AddRelation(cases, Of(kConstants[p[0]]), kRelations[p[1]], Of(kConstants[p[2]]));
  AddRange(cases, Of(kConstants[3]), Of(kConstants[2]), Of(kConstants[4]));    // 5 in 3 TO 300
  AddRange(cases, Of(kConstants[8]), Of(kConstants[9]), Of(kConstants[7]));    // -5 in -300 TO -3
  AddRange(cases, Of(kConstants[14]), Of(kConstants[16]), Of(kConstants[12])); // -2.5 in -5.0 TO ~2
  return cases;
}

std::string Header(const std::string& device) {
  switch (rig::DeviceCore(device)) {
  case 14: return "DEVICE " + device + "\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n";
  case 12: return "DEVICE " + device + "\nCONFIG WDT_OFF\n";
  default: return "DEVICE " + device + "\n";
  }
}

std::string Flag(const char* kind, std::size_t n) { return std::string(kind) + std::to_string(n / 8); }

// The program: the operands' values, then per case its SELECT and its IF,
// each setting the case's bit of its own row of flags when it holds.
std::string Program(const std::string& device, const std::vector<Case>& cases, bool wholeOnly) {
  std::string text = Header(device);
  for (const Operand& o : kOperands) {
    if (wholeOnly && o.letter != 'B' && o.letter != 'W') continue;
    const char* type = o.letter == 'T' ? "BIT" : o.letter == 'B' ? "BYTE" : o.letter == 'W' ? "WORD"
                                                                 : o.letter == 'D' ? "DWORD" : "FLOAT";
    text += "DIM " + std::string(o.name) + " AS " + type + "\n";
  }
  for (std::size_t row = 0; row * 8 < cases.size(); ++row)
    text += "DIM SR" + std::to_string(row) + " AS BYTE\nDIM IR" + std::to_string(row) + " AS BYTE\n";
  for (const Operand& o : kOperands)
    if (!wholeOnly || o.letter == 'B' || o.letter == 'W') text += std::string(o.name) + " = " + o.assigned + "\n";
  for (std::size_t row = 0; row * 8 < cases.size(); ++row)
    text += "SR" + std::to_string(row) + " = 0 : IR" + std::to_string(row) + " = 0\n";
  for (std::size_t n = 0; n < cases.size(); ++n) {
    const Case& c = cases[n];
    const std::string bit = std::to_string(1 << (n % 8));
    const std::string s = Flag("SR", n), i = Flag("IR", n);
    text += "SELECT " + c.select + "\nCASE " + c.caseLine + "\n" + s + " = " + s + " | " + bit + "\nENDSELECT\n";
    text += "IF " + c.condition + " THEN " + i + " = " + i + " | " + bit + "\n";
  }
  return text + "FINISH:\nSTOP\n";
}

class SelectConstants : public ::testing::TestWithParam<const char*> {};

TEST_P(SelectConstants, SelectAgreesWithIfAndTheHost) {
  const std::string device = GetParam();
  const bool wholeOnly = rig::DeviceCore(device) == 12;
  const std::vector<Case> cases = Cases(wholeOnly);
  rig::TempDir dir;
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", device, Program(device, cases, wholeOnly));
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 3'000'000);
  ASSERT_TRUE(run.reachedLabel) << run.output.substr(0, 2000);
  int wrong = 0;
  for (std::size_t n = 0; n < cases.size(); ++n) {
    const Case& k = cases[n];
    const int bit = 1 << (n % 8);
    const bool bySelect = (run.Byte(Flag("SR", n)) & bit) != 0;
    const bool byIf = (run.Byte(Flag("IR", n)) & bit) != 0;
    EXPECT_EQ(bySelect, k.holds) << device << ": SELECT " << k.select << " / CASE " << k.caseLine;
    EXPECT_EQ(byIf, k.holds) << device << ": IF " << k.condition;
    wrong += (bySelect != k.holds) + (byIf != k.holds);
  }
  EXPECT_EQ(wrong, 0) << device << ": of " << cases.size() << " cases";
}

INSTANTIATE_TEST_SUITE_P(Devices, SelectConstants, ::testing::Values("16F877A", "18F452", "12F509"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
