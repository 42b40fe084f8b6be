// Every MUL, DIV, MOD, MULHIGH, MULMID, DIG and REV member run in gpsim on the
// three cores, with the run-time routines of each core's library beside them:
// boundary operand values, in place and not, operands and destination spread
// over the RAM banks, each result checked by the device against the host's
// arithmetic (exact modulo the destination's width).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "operators/Member_table.h"
#include "state/CompilerState.h"
#include "tests/support/Emit.h"
#include "tests/support/MemberSim.h"

namespace {

using support::members::Case;

// The constants the multiply, divide and modulus members treat apart, and their neighbours.
const std::vector<std::uint32_t> kMultiplicativeConstants = {
    0,     1,     2,     3,     4,     5,     6,     7,     8,     9,     16,    32,    64,         128,
    255,   256,   257,   300,   512,   1024,  1300,  2048,  4096,  8192,  16384, 32768, 65535,      65536,
    65537, 65538, 70000, 0x80000000u, 0xFFFFFFFFu};

// The lowest n bits of v in reverse order.
std::uint32_t Reverse(std::uint32_t v, std::uint32_t n) {
  std::uint32_t r = 0;
  for (std::uint32_t i = 0; i < n; ++i) r = (r << 1) | ((v >> i) & 1);
  return r;
}

// True when the member (or the one it hands its operands to) reverses 32 bits.
bool ReversesDword(std::string member) {
  for (;;) {
    const std::string_view text = FindMemberRow(member)->text;
    if (!text.starts_with("delegate ")) return text.find("Rev.long") != std::string_view::npos;
    member = std::string(text.substr(9));
  }
}

// Decimal digit n of v, digit 0 the units.
std::uint32_t Digit(std::uint32_t v, std::uint32_t n) {
  for (; n > 0 && v != 0; --n) v /= 10;
  return v % 10;
}

std::uint32_t Compute(const Case& c) {
  const std::size_t at = c.member.size() - 3;
  const bool constants = c.member[at] == 'C' && c.member[at + 1] == 'C';
  const std::string family = c.member.substr(0, c.member.find('_'));
  // A divisor of 0 gives what the routines give for it: all ones and the dividend.
  return family == "Mul" ? c.x * c.y
         : family == "Div" ? (c.y ? c.x / c.y : 0xFFFFFFFFu)
         : family == "Mod" ? (c.y ? c.x % c.y : c.x)
         // Operands of at most 16 bits, but for two constants, folded whole.
         : family == "MulHigh" ? (constants ? c.x * c.y : (c.x & 65535) * (c.y & 65535)) >> 16
         : family == "MulMid"  ? (constants ? c.x * c.y : (c.x & 65535) * (c.y & 65535)) >> 8
         // The digit number is a byte; a wider value goes through dig@32 whole.
         : family == "Dig" ? Digit(c.x, c.y & 255)
                           : Reverse(ReversesDword(c.member) ? c.x : c.x & 65535, c.y & 255);
}

// The registers of m@py, d@vd, l@div and al@mul.
void Registers(int system) {
  if (State().Device.CORE != CORE_12) {
    support::DefineBytes("ZQ2", system, 4);
    support::Define("ZQ4H", system + 4);
    system += 5;
  } else {
    system = 0x18; // the routines' registers in bank 0, where they run
    for (const char* name : {"ZQ2", "ZQ2H"}) support::Define(name, system++);
  }
  support::DefineBytes("ZQ0", system, State().Device.CORE == CORE_12 ? 2 : 4);
  system += 4;
  for (const char* name : {"ZQ1", "ZQ1H", "ZQ6H"}) support::Define(name, system++);
  if (State().Device.CORE != CORE_12) {
    support::DefineBytes("ZQZ", system, 4);
    support::Define("GEN3H", system + 4);
  }
}

std::vector<std::string> Routines() {
  std::vector<std::string> blocks = {"m@py", "d@vd", "d@vd8", "dig", "r@bs"};
  if (!IsCore16()) blocks.push_back("m@py8");
  if (!IsCore12()) blocks.insert(blocks.end(), {"al@mul", "dig@32", "r@bs32"});
  blocks.push_back("i@nt");
  std::vector<std::string> lines = support::members::LibraryLines(blocks);
  if (!IsCore12()) lines.push_back("\t#include \"DIV32_SRC.INC\"");
  return lines;
}

// The counts the reverse routines take.
bool Skip(const Case& c) { return c.member.starts_with("Rev_") && (c.y & 255) > 16; }

// The digit numbers and counts the routines take: digit numbers beyond 9
// give 0 after up to 256 slow divisions.
void Values(const std::string& member, std::vector<std::uint32_t>&, std::vector<std::uint32_t>& ys) {
  const char q = member[member.size() - 2];
  if (member.starts_with("Dig_") && q != 'T') ys = {0, 1, 2, 4, 9, 256 + 3};
  if (member.starts_with("Rev_") && q != 'T') ys = {0, 1, 3, 8, 15, 16};
}

// Members the family treats apart: those that write nothing, and a constant
// beside a variable, where each constant is taken once.
bool Special(const std::string& member, std::vector<Case>& cases, int& spread) {
  // MULHIGH and MULMID have no DWORD results of their own; error members write nothing.
  if (!FindMemberRow(member) || std::string_view(FindMemberRow(member)->text).starts_with("error")) return true;
  const std::size_t at = member.size() - 3;
  const char p = member[at], q = member[at + 1], r = member[at + 2];
  const std::string family = member.substr(0, member.find('_'));
  const bool dwords = !IsCore12();
  // The 12-bit core has no DWORDs for a constant digit value above 65535.
  if (!dwords && family == "Dig" && p == 'C' && q == 'C') return true;
  if ((p == 'C') == (q == 'C')) return false;
  std::vector<std::uint32_t> xs = support::members::Values(p), ys = support::members::Values(q);
  Values(member, xs, ys);
  // Each constant once, beside the other operand's values in turn.
  const bool first = p == 'C';
  const std::vector<std::uint32_t> others = first ? ys : xs;
  for (std::size_t i = 0; i < kMultiplicativeConstants.size(); ++i) {
    const std::uint32_t k = kMultiplicativeConstants[i], v = others[i % others.size()];
    // The 12-bit core has no 32-bit division for a larger constant dividend.
    if (!dwords && first && (family == "Div" || family == "Mod" || family == "Dig") && k > 65535) continue;
    Case c{member, first ? k : v, first ? v : k};
    if (Skip(c)) continue;
    if (++spread % 3 == 0) c.xBank = 1, c.yBank = 2, c.dBank = 3;
    cases.push_back(c);
    const char variable = first ? q : p;
    if (variable == r && i % 3 == 0) {
      c.inPlace = first ? 'y' : 'x';
      cases.push_back(c);
    }
  }
  return true;
}


support::members::Family Multiplicative() {
  support::members::Family family;
  family.compute = Compute;
  family.registers = Registers;
  family.routines = Routines;
  family.special = Special;
  family.values = Values;
  family.skip = Skip;
  family.budget12 = 650;
  return family;
}

struct Target {
  const char* device;
  const char* family;
  int shard; // the cases of one of two halves of the members
};

// Each family on each device, its members in two halves.
std::vector<Target> AllTargets() {
  std::vector<Target> targets;
  for (const char* family : {"Mul", "Div", "Mod", "MulHigh", "MulMid", "Dig", "Rev"})
    for (const char* device : {"12F509", "16F877A", "18F452"})
      for (int shard = 0; shard < 2; ++shard) targets.push_back({device, family, shard});
  return targets;
}

class MultiplicativeMembers : public ::testing::TestWithParam<Target> {};

TEST_P(MultiplicativeMembers, EveryMemberMatchesHostArithmetic) {
  const Target& run = GetParam();
  support::UseDevice(run.device);
  const support::members::Family family = Multiplicative();
  const std::vector<Case> cases =
      support::members::Cases(family, run.family, State().Device.CORE != CORE_12, run.shard);
  support::members::RunCases(family, run.device, cases);
}

INSTANTIATE_TEST_SUITE_P(Cores, MultiplicativeMembers,
                         ::testing::ValuesIn(AllTargets()),
                         [](const ::testing::TestParamInfo<Target>& info) {
                           return std::string(info.param.family) + "_" + info.param.device + "_" + std::to_string(info.param.shard);
                         });

} // namespace
