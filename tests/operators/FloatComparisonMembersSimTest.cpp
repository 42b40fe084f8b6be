// Every comparison member with a FLOAT operand run in gpsim on 16F877A and
// 18F452 with the core's float library: a branch member must jump exactly
// when its relation holds, a truth-value member must leave exactly 1 or 0 in
// W. The host decides each relation on the values after the conversion the
// code makes (an integer rounded to the nearest float, a DWORD signed, a
// constant rounded to single precision); every zero is equal, whatever its
// sign and mantissa bytes. Operands lie in different RAM banks in some cases;
// the device compares each outcome with the host's and leaves the number of a
// failing case in FAIL and the count in FAILS.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/Diagnostics.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "operators/Comparisons.h"
#include "state/CompilerState.h"
#include "tests/rig/Rig.h"
#include "tests/support/Emit.h"
#include "tests/support/FloatModel.h"
#include "tests/support/MemberSim.h"

namespace {

using fpmodel::Bytes;
using support::members::Check;
using support::members::CheckComparison;
using support::members::ComparisonBitByte;
using support::members::EmittedWords;
using support::members::kComparisonBit;
using support::members::IsBankLine;
using support::members::IsSkip;

const char* const kSuffix[] = {"", "H", "HH", "HHH"};
const char* const kRelations[] = {"Equal", "NotEqual", "GreaterOrEqual", "LessOrEqual", "Greater", "Less"};
const char* const kPairs[] = {"FF", "BF", "FB", "CF", "FC", "TF", "FT", "WF", "FW", "DF", "FD"};

Bytes F(double v) { return fpmodel::FromDouble(v); }

// FLOAT operands: both zeros and a zero with stray mantissa bytes, equal
// exponents with different mantissas, both signs, a last-place step, the
// ends of the range and the integers the conversions reach.
std::vector<Bytes> Floats() {
  return {Bytes{},
          Bytes{0, 0x80, 0, 0},
          Bytes{0, 0x95, 0x11, 0x22},
          F(1),
          F(-1),
          F(2.5),
          F(3),
          F(-2.5),
          F(-3),
          F(0.5),
          F(1.00000011920928955),
          F(0.99999994039535522),
          F(-1.99999988079071045),
          F(-2),
          F(4),
          F(127),
          F(128),
          F(255),
          F(255.5),
          F(256),
          F(65535),
          F(65536),
          F(-65536),
          F(16777216),
          F(2147483648.0),
          F(-2147483648.0),
          F(4294967040.0),
          F(1e-30),
          Bytes{1, 0, 0, 0},
          Bytes{255, 0x7F, 0xFF, 0xFF},
          Bytes{255, 0xFF, 0xFF, 0xFF}};
}

// Constants as the dispatcher hands them to a FLOAT member (a minus sign
// written in front): zeros, powers of two, both signs, a negative constant
// whose pattern plus one carries through every byte, an integer text.
const char* const kConstants[] = {"0",   "0.0", "-0.0", "0.5",  "1",   "2.5", "3",   "4.0",
                                  "-4.0", "-2.5", "-1.99999988079071044921875", "-0.5", "65535",
                                  "256", "1E-30", "-2", "255.5", "1.5E38"};

std::vector<std::uint32_t> Integers(char letter) {
  switch (letter) {
  case 'T':
    return {0, 1};
  case 'B':
    return {0, 1, 127, 128, 255};
  case 'W':
    return {0, 1, 255, 256, 65535};
  default:
    return {0, 1, 255, 65535, 16777217, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0xFFFF0000u};
  }
}

// One operand: its class, its value as the code sees it, what RAM holds.
struct Operand {
  char letter = 'F';
  Bytes value{};         // the float the relation is decided on
  Bytes ram{};           // a FLOAT's bytes in RAM
  std::uint32_t integer = 0;
  std::string text;      // a constant's text
  std::string Show() const {
    std::ostringstream s;
    if (letter == 'C') return text;
    if (letter != 'F') return std::string(1, letter) + std::to_string(integer);
    s << "F(" << int(ram[0]) << "," << int(ram[1]) << "," << int(ram[2]) << "," << int(ram[3]) << ")";
    return s.str();
  }
};

Operand OfFloat(const Bytes& b) { return {'F', b, b, 0, ""}; }
Operand OfInteger(char letter, std::uint32_t v) {
  const std::int64_t value = letter == 'D' ? static_cast<std::int64_t>(static_cast<std::int32_t>(v)) : v;
  return {letter, fpmodel::FromInt(value), {}, v, ""};
}
Operand OfConstant(const char* text) { return {'C', F(std::strtod(text, nullptr)), {}, 0, text}; }

std::vector<Operand> OperandsOf(char letter) {
  std::vector<Operand> all;
  if (letter == 'F')
    for (const Bytes& b : Floats()) all.push_back(OfFloat(b));
  else if (letter == 'C')
    for (const char* text : kConstants) all.push_back(OfConstant(text));
  else
    for (std::uint32_t v : Integers(letter)) all.push_back(OfInteger(letter, v));
  return all;
}

bool Holds(const std::string& relation, const Operand& a, const Operand& b) {
  const int order = fpmodel::Compare(a.value, b.value);
  return support::members::OrderSatisfies(relation, order);
}

struct Case {
  std::string member, relation;
  Operand x, y;
  int xBank = 0, yBank = 0;
  bool value = false;
  std::string What() const {
    return member + " x=" + x.Show() + " y=" + y.Show() + " banks " + std::to_string(xBank) + std::to_string(yBank);
  }
};

// Every pair of a member's operand lists, taken with a stride whose start
// turns with the relation, so that the relations together cover them; the
// pairs of zeros and of equal values are always taken.
std::vector<Case> Cases(bool value, int shard, int shards, std::size_t perMember) {
  std::vector<Case> cases;
  int index = 0, spread = 0;
  for (const char* relation : kRelations) {
    for (const char* pair : kPairs) {
      if (index++ % shards != shard) continue;
      const std::string member = std::string(value ? "Compare" : "BranchIf") + relation + "_" + pair;
      std::vector<std::pair<Operand, Operand>> all, taken;
      for (const Operand& a : OperandsOf(pair[0]))
        for (const Operand& b : OperandsOf(pair[1])) all.push_back({a, b});
      const std::size_t step = all.size() > perMember ? all.size() / perMember : 1;
      for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& [a, b] = all[i];
        const bool edge = fpmodel::Compare(a.value, b.value) == 0 && (a.letter == 'F' || b.letter == 'F') &&
                          (fpmodel::IsZero(a.value) || a.ram == b.ram || i % 3 == 0);
        if (edge || (i + static_cast<std::size_t>(index)) % step == 0) taken.push_back(all[i]);
      }
      for (const auto& [a, b] : taken) {
        Case c{member, relation, a, b};
        c.value = value;
        ++spread;
        if (spread % 3 == 1) c.xBank = 1, c.yBank = 2;
        if (spread % 3 == 2) c.yBank = 3;
        cases.push_back(c);
      }
    }
  }
  return cases;
}

struct Layout {
  std::vector<int> banks;
  std::string Slot(char role, int bank) const {
    return std::string("OP") + role + std::to_string(bank % static_cast<int>(banks.size()));
  }
};

Layout DefineRam() {
  Layout layout;
  int system = 0;
  if (IsCore14()) {
    layout.banks = {0x40, 0xC0, 0x140, 0x1C0};
    system = 0x20;
  } else {
    layout.banks = {0x80, 0x100, 0x200, 0x500};
    system = 0x08;
  }
  for (const char* name : {"ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ4", "FAIL", "FAILS", "WOUT", "GPR", "_AEXP", "_BEXP",
                           "_SIGN", "_FP_FLAGS", "_FP_TEMP", "_FP_TEMPB0", "_FP_TEMPB1", "_AARGB4", "_AARGB5", "ZQZ",
                           "ZQZH", "ZQZHH"})
    support::Define(name, system++);
  for (const char* name : {"QMZ_AARG", "QMZ_BARG", "ZQ2"}) {
    support::DefineBytes(name, system, 4);
    system += 4;
  }
  for (std::size_t b = 0; b < layout.banks.size(); ++b) {
    support::DefineBytes(layout.Slot('X', static_cast<int>(b)), layout.banks[b], 4);
    support::DefineBytes(layout.Slot('Y', static_cast<int>(b)), layout.banks[b] + 4, 4);
  }
  return layout;
}

struct Program {
  std::vector<std::string> faults;
  std::vector<const Case*> cases;
};

void EmitCase(const Layout& layout, const Case& c, int number, Program& program) {
  std::vector<std::pair<std::string, std::uint8_t>> keep; // operand bytes that must not change
  auto operand = [&](const Operand& o, char role, int bank) {
    MemberOperand out;
    if (o.letter == 'C') {
      out.text = o.text;
      return out;
    }
    out.text = layout.Slot(role, bank);
    std::vector<std::uint8_t> bytes;
    if (o.letter == 'T') {
      out.bit = kComparisonBit;
      bytes = {ComparisonBitByte(o.integer & 1)};
    } else if (o.letter == 'F') {
      bytes.assign(o.ram.begin(), o.ram.end());
    } else {
      const int n = o.letter == 'B' ? 1 : o.letter == 'W' ? 2 : 4;
      for (int i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(o.integer >> (8 * i)));
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      LoadConstantToByte(std::to_string(bytes[i]), out.text + kSuffix[i]);
      keep.push_back({out.text + kSuffix[i], bytes[i]});
    }
    return out;
  };
  std::vector<std::string>& lines = State().AsmText;
  const MemberOperand x = operand(c.x, 'X', c.xBank);
  const MemberOperand y = operand(c.y, 'Y', c.yBank);
  const bool expected = Holds(c.relation, c.x, c.y);
  const std::size_t first = lines.size();
  EmitLine("; " + c.What());
  const std::string hit = "yes@" + std::to_string(number);
  EXPECT_TRUE(RunComparisonMember(c.member, x, y, hit)) << c.member;
  for (std::size_t i = first; i + 1 < lines.size(); ++i)
    if (IsSkip(lines[i]) && IsBankLine(lines[i + 1])) program.faults.push_back(c.What() + ": " + lines[i] + lines[i + 1]);
  CheckComparison(c.value, expected, hit, number);
  if (number % 3 == 0)
    for (const auto& [name, byte] : keep) Check(name, byte, number);
}

// The float library with every part the members call, ahead of the cases.
void EmitFloatLibrary() {
  EmitLine("\tgoto start@cases");
  for (const char* request : {"FLO@0832U_REQ", "FLO@1632U_REQ", "FLO@3232S_REQ", "TAEQB@32_REQ", "TAGEB@32_REQ",
                              "TAGTB@32_REQ", "TALTB@32_REQ"})
    EmitLine(std::string(request) + " = 1");
  EmitLine(IsCore14() ? "\t#include \"FL14SC.INC\"" : "\t#include \"FLM_SRC.INC\"");
  EmitLine("start@cases");
}

struct Target {
  const char* device;
  bool value;
  int shard, shards;
};

class FloatComparisonMembers : public ::testing::TestWithParam<Target> {};

TEST_P(FloatComparisonMembers, MatchTheHostsRelation) {
  const Target& t = GetParam();
  support::UseDevice(t.device);
  const std::vector<Case> cases = Cases(t.value, t.shard, t.shards, 40);
  const std::size_t budget = IsCore14() ? 6000 : 12000;
  std::size_t next = 0;
  int run = 0;
  while (next < cases.size()) {
    support::UseDevice(t.device);
    const Layout layout = DefineRam();
    EmitFloatLibrary();
    EmitClrf("FAIL");
    EmitClrf("FAILS");
    Program program;
    while (next < cases.size() && program.cases.size() < 250 && EmittedWords() < budget) {
      EmitCase(layout, cases[next], static_cast<int>(program.cases.size()) + 1, program);
      program.cases.push_back(&cases[next]);
      ++next;
    }
    ResetRamBank();
    if (!IsCore16()) EmitLine("\tpagesel stop_here");
    for (const std::string& fault : program.faults) ADD_FAILURE() << "bank line after a skip: " << fault;
    rig::TempDir dir;
    rig::Assembly assembly = rig::AssembleText(dir, "T.ASM", support::Program(support::TakeLines()));
    ASSERT_TRUE(assembly.Clean()) << assembly.ErrorText();
    rig::SimResult sim = rig::RunToLabel(assembly, "stop_here", 4000000);
    ASSERT_TRUE(sim.reachedLabel) << sim.output.substr(0, 2000);
    const int failed = sim.Byte("FAIL");
    // FAIL holds the last failing case (never 0): FAILS alone wraps at 256.
    EXPECT_TRUE(sim.Byte("FAILS") == 0 && failed == 0) << t.device << ": " << int(sim.Byte("FAILS")) << " failing, the last "
                                     << (failed ? program.cases[static_cast<std::size_t>(failed) - 1]->What()
                                                : std::string("?"));
    run += static_cast<int>(program.cases.size());
  }
  EXPECT_GT(run, 0);
}

std::vector<Target> AllTargets() {
  std::vector<Target> targets;
  for (const char* device : {"16F877A", "18F452"})
    for (bool value : {false, true})
      for (int s = 0; s < 3; ++s) targets.push_back({device, value, s, 3});
  return targets;
}

INSTANTIATE_TEST_SUITE_P(Cores, FloatComparisonMembers, ::testing::ValuesIn(AllTargets()),
                         [](const ::testing::TestParamInfo<Target>& info) {
                           const Target& t = info.param;
                           return std::string(t.value ? "Value_" : "Branch_") + t.device + "_" + std::to_string(t.shard);
                         });

} // namespace
