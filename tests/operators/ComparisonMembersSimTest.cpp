// Every integer comparison member run in gpsim: the branch members
// (BranchIfEqual_BW ...) must jump exactly when their relation holds, the
// truth-value members (CompareLess_WC ...) must leave exactly 1 or 0 in W.
// Operand values come from one boundary set; BYTE, WORD and BIT compare
// unsigned, a DWORD signed against the others widened with zeros, constants
// by their 32-bit pattern (two constants as reals). Operands lie in
// different RAM banks in some cases. The device itself compares each outcome
// with the host's and leaves the number of a failing case in FAIL and the
// count in FAILS; many cases share one program and one gpsim run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/Diagnostics.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "library/LibraryBlocks.h"
#include "operators/Comparisons.h"
#include "state/CompilerState.h"
#include "tests/rig/Rig.h"
#include "tests/support/Emit.h"
#include "tests/support/MemberSim.h"

namespace {

using support::members::Check;
using support::members::CheckComparison;
using support::members::ComparisonBitByte;
using support::members::EmittedWords;
using support::members::kComparisonBit;
using support::members::IsBankLine;
using support::members::IsSkip;

const std::uint32_t kBoundary[] = {0,     1,     2,     127,   128,   254,   255,       256,        257,        511,
                                   4660,  65279, 65280, 65534, 65535, 65536, 305419896, 0x7FFFFFFFu, 0x80000000u,
                                   0xFFFFFFFFu};
const char* const kSuffix[] = {"", "H", "HH", "HHH"};
const char* const kRelations[] = {"Equal", "NotEqual", "GreaterOrEqual", "LessOrEqual", "Greater", "Less"};

int Bytes(char letter) { return letter == 'W' ? 2 : letter == 'D' ? 4 : 1; }

std::vector<std::uint32_t> Values(char letter) {
  const std::uint32_t most = letter == 'T' ? 1 : letter == 'B' ? 255 : letter == 'W' ? 65535 : 0xFFFFFFFFu;
  std::vector<std::uint32_t> values;
  for (std::uint32_t v : kBoundary)
    if (v <= most) values.push_back(v);
  return values;
}

// The relation as the host decides it.
bool Holds(const std::string& relation, char lx, char ly, std::uint32_t a, std::uint32_t b) {
  int order = 0;
  if (lx == 'C' && ly == 'C') {
    const float fa = static_cast<float>(a), fb = static_cast<float>(b);
    order = fa < fb ? -1 : fa > fb ? 1 : 0;
  } else if (lx == 'D' || ly == 'D') {
    const std::int32_t sa = static_cast<std::int32_t>(a), sb = static_cast<std::int32_t>(b);
    order = sa < sb ? -1 : sa > sb ? 1 : 0;
  } else {
    order = a < b ? -1 : a > b ? 1 : 0;
  }
  return support::members::OrderSatisfies(relation, order);
}

struct Case {
  std::string member, relation;
  char lx = 'B', ly = 'B';
  std::uint32_t a = 0, b = 0;
  int xBank = 0, yBank = 0;
  bool value = false; // a Compare member
  std::string What() const {
    std::ostringstream s;
    s << member << " x=" << a << " y=" << b << " banks " << xBank << yBank;
    return s.str();
  }
};

struct Target {
  const char* device;
  bool value;     // the Compare members, else the BranchIf members
  bool fast;      // 16-bit core with every variable in the first bank
  int shard, shards;
  std::size_t budget; // instruction lines a program may hold
  std::size_t others; // pairs per member beyond the close ones
};

// RAM of the rig: the scratch bytes, then an X and a Y slot in every bank used.
struct Layout {
  std::vector<int> banks;
  std::string Slot(char role, int bank) const {
    return std::string("OP") + role + std::to_string(bank % static_cast<int>(banks.size()));
  }
};

Layout DefineRam(const Target& t) {
  Layout layout;
  int system = 0;
  const std::string device = t.device;
  if (IsCore12()) {
    layout.banks = {0x10, 0x30};
    system = 0x07;
  } else if (device == "16F84") {
    layout.banks = {0x30};
    system = 0x0C;
  } else if (IsCore14()) {
    layout.banks = {0x40, 0xC0, 0x140, 0x1C0};
    system = 0x20;
  } else {
    layout.banks = t.fast ? std::vector<int>{0x80, 0xA0} : std::vector<int>{0x80, 0x100, 0x200, 0x500};
    system = 0x08;
  }
  std::vector<const char*> names = {"ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ4", "FAIL", "FAILS", "WOUT"};
  if (!IsCore12()) names.insert(names.end(), {"GPR", "ZQ2", "ZQ2H", "ZQ2HH", "ZQ2HHH"});
  for (const char* name : names) support::Define(name, system++);
  const int slot = IsCore12() ? 2 : 4;
  for (std::size_t b = 0; b < layout.banks.size(); ++b) {
    support::DefineBytes(layout.Slot('X', static_cast<int>(b)), layout.banks[b], slot);
    support::DefineBytes(layout.Slot('Y', static_cast<int>(b)), layout.banks[b] + slot, slot);
  }
  State().FitsInFirstBank = t.fast;
  return layout;
}

struct Program {
  std::vector<std::string> skipFaults;
  std::vector<const Case*> cases;
};

// Emits one case; returns false (having emitted nothing) when its member
// needs a run-time routine the program does not hold.
bool EmitCase(const Layout& layout, const Case& c, int number, bool routines, Program& program) {
  std::vector<std::pair<std::string, std::uint8_t>> keep; // operand bytes that must not change
  auto operand = [&](char letter, char role, int bank, std::uint32_t value) {
    MemberOperand out;
    if (letter == 'C') {
      out.text = std::to_string(value);
      return out;
    }
    out.text = layout.Slot(role, bank);
    if (letter == 'T') {
      out.bit = kComparisonBit;
      LoadConstantToByte(std::to_string(ComparisonBitByte(value & 1)), out.text);
      keep.push_back({out.text, ComparisonBitByte(value & 1)});
      return out;
    }
    for (int i = 0; i < Bytes(letter); ++i) {
      const std::uint8_t byte = static_cast<std::uint8_t>(value >> (8 * i));
      LoadConstantToByte(std::to_string(byte), out.text + kSuffix[i]);
      keep.push_back({out.text + kSuffix[i], byte});
    }
    return out;
  };
  std::vector<std::string>& lines = State().AsmText;
  const std::size_t start = lines.size();
  const MemberOperand x = operand(c.lx, 'X', c.xBank, c.a);
  const MemberOperand y = operand(c.ly, 'Y', c.yBank, c.b);
  const bool expected = Holds(c.relation, c.lx, c.ly, c.a, c.b);
  const std::size_t first = lines.size();
  EmitLine("; " + c.What());
  const std::string hit = "yes@" + std::to_string(number);
  EXPECT_TRUE(RunComparisonMember(c.member, x, y, hit)) << c.member;
  for (std::size_t i = first; i < lines.size(); ++i)
    if (!routines && lines[i].find("all t@") != std::string::npos) {
      lines.resize(start);
      ResetRamBank();
      return false;
    }
  for (std::size_t i = first; i + 1 < lines.size(); ++i)
    if (IsSkip(lines[i]) && IsBankLine(lines[i + 1])) program.skipFaults.push_back(c.What() + ": " + lines[i] + lines[i + 1]);
  CheckComparison(c.value, expected, hit, number);
  // Every third case also proves the operands unchanged.
  if (number % 3 == 0)
    for (const auto& [name, byte] : keep) Check(name, byte, number);
  return true;
}

// The comparison routines as the core's library writes them, jumped over at
// the start (a 12-bit routine must lie in the first half of its page).
// Returns false when the core's library has none.
bool EmitRoutines() {
  const CoreSet core = Core().set;
  if (FindLibraryBlock("t@st", core) == nullptr) return false;
  // The 14-bit core compares for equality inline and has no t@e routines.
  std::vector<std::string> names;
  for (const char* name : {"t@eb", "t@ew", "t@e", "t@geb", "t@gew", "t@ge", "t@gtb", "t@gtw", "t@gt", "t@leb", "t@lew",
                           "t@le", "t@ltb", "t@ltw", "t@lt", "t@st", "i@nt"})
    if (FindLibraryBlock(name, core) != nullptr || std::string(name) == "i@nt") names.push_back(name);
  EmitLine("\tgoto start@cases");
  for (const std::string& line : support::members::LibraryLines(names)) EmitLine(line);
  EmitLine("start@cases");
  return true;
}

// The pairs of one member: every pair of values next to each other in the
// boundary set (equal ones included), and a spread of the others.
std::vector<std::pair<std::uint32_t, std::uint32_t>> Pairs(char lx, char ly, std::size_t others) {
  auto index = [](std::uint32_t v) {
    for (std::size_t i = 0; i < std::size(kBoundary); ++i)
      if (kBoundary[i] == v) return static_cast<int>(i);
    return 0;
  };
  std::vector<std::pair<std::uint32_t, std::uint32_t>> close, far;
  for (std::uint32_t a : Values(lx))
    for (std::uint32_t b : Values(ly)) (std::abs(index(a) - index(b)) <= 1 ? close : far).push_back({a, b});
  if (lx == 'T' || ly == 'T') close.insert(close.end(), far.begin(), far.end()), far.clear();
  const std::size_t step = far.size() > others && others > 0 ? far.size() / others + 1 : 1;
  for (std::size_t k = 0; others > 0 && k < far.size(); k += step) close.push_back(far[k]);
  return close;
}

std::vector<Case> Cases(const Target& t) {
  const std::string letters = IsCore12() ? "BCTW" : "BCTWD";
  std::vector<Case> cases;
  int index = 0, spread = 0;
  for (const char* relation : kRelations)
    for (char lx : letters)
      for (char ly : letters) {
        if (index++ % t.shards != t.shard) continue;
        const std::string member =
            std::string(t.value ? "Compare" : "BranchIf") + relation + "_" + lx + ly;
        for (const auto& [a, b] : Pairs(lx, ly, t.others)) {
          Case c{member, relation, lx, ly, a, b};
          c.value = t.value;
          ++spread;
          if (spread % 3 == 1) c.xBank = 1, c.yBank = 2;
          if (spread % 3 == 2) c.yBank = 3;
          cases.push_back(c);
        }
      }
  return cases;
}

class ComparisonMembers : public ::testing::TestWithParam<Target> {};

TEST_P(ComparisonMembers, MatchTheHostsRelation) {
  const Target& t = GetParam();
  support::UseDevice(t.device);
  const std::vector<Case> cases = Cases(t);
  std::size_t next = 0;
  int programs = 0, run = 0;
  while (next < cases.size()) {
    support::UseDevice(t.device);
    const Layout layout = DefineRam(t);
    const bool routines = EmitRoutines();
    EmitClrf("FAIL");
    EmitClrf("FAILS");
    Program program;
    while (next < cases.size() && program.cases.size() < 250 && EmittedWords() < t.budget) {
      if (EmitCase(layout, cases[next], static_cast<int>(program.cases.size()) + 1, routines, program))
        program.cases.push_back(&cases[next]);
      ++next;
    }
    if (program.cases.empty()) continue;
    ResetRamBank();
    if (!IsCore16()) EmitLine("\tpagesel stop_here");
    for (const std::string& fault : program.skipFaults) ADD_FAILURE() << "bank line after a skip: " << fault;
    rig::TempDir dir;
    rig::Assembly assembly = rig::AssembleText(dir, "T.ASM", support::Program(support::TakeLines()));
    ASSERT_TRUE(assembly.Clean()) << assembly.ErrorText();
    rig::SimResult sim = rig::RunToLabel(assembly, "stop_here", 2000000);
    ASSERT_TRUE(sim.reachedLabel) << sim.output.substr(0, 2000);
    const int failed = sim.Byte("FAIL");
    // FAIL holds the last failing case (never 0): FAILS alone wraps at 256.
    EXPECT_TRUE(sim.Byte("FAILS") == 0 && failed == 0) << t.device << ": " << int(sim.Byte("FAILS")) << " failing, the last "
                                     << (failed ? program.cases[failed - 1]->What() : std::string("?"));
    run += static_cast<int>(program.cases.size());
    ++programs;
  }
  EXPECT_GT(run, 0);
}

std::vector<Target> AllTargets() {
  std::vector<Target> targets;
  for (bool value : {false, true}) {
    for (int s = 0; s < 4; ++s) targets.push_back({"16F84", value, false, s, 4, 900, 0});
    for (int s = 0; s < 4; ++s) targets.push_back({"16F877A", value, false, s, 4, 5000, 12});
    for (int s = 0; s < 4; ++s) targets.push_back({"18F452", value, false, s, 4, 9000, 12});
    for (int s = 0; s < 4; ++s) targets.push_back({"18F452", value, true, s, 4, 9000, 0});
    for (int s = 0; s < 3; ++s) targets.push_back({"12F509", value, false, s, 3, 700, 6});
  }
  return targets;
}

INSTANTIATE_TEST_SUITE_P(Cores, ComparisonMembers, ::testing::ValuesIn(AllTargets()),
                         [](const ::testing::TestParamInfo<Target>& info) {
                           const Target& t = info.param;
                           return std::string(t.value ? "Value_" : "Branch_") + t.device + (t.fast ? "_fast_" : "_") +
                                  std::to_string(t.shard);
                         });

} // namespace
