// Every ADD, SUB, AND, OR, XOR, SHL and SHR member run in gpsim on the three
// cores: boundary operand values, in place and not, operands and destination
// spread over the RAM banks, each result checked by the device against the
// host's arithmetic (exact modulo the destination's width).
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
using support::members::kDestinations;
using support::members::kLetters;

bool IsShift(const std::string& family) { return family == "Shl" || family == "Shr"; }

// The values of a shift's operands: the count (operand 2) takes every
// constant count from 0 to 33 and those that shift everything out.
std::vector<std::uint32_t> ShiftValues(char letter, bool count) {
  if (!count) {
    switch (letter) {
    case 'B': return {1, 127, 128, 255};
    case 'W': return {1, 255, 256, 32768, 65535};
    case 'D': return {1, 65535, 0x80000000u, 0xFFFFFFFFu, 0x12345678u};
    default: return {1, 255, 65535, 65536, 0x80000001u, 0xFFFFFFFFu};
    }
  }
  switch (letter) {
  case 'B': return {0, 1, 7, 8, 15, 16, 31, 32, 255};
  case 'W': return {0, 1, 8, 17, 255, 256, 65535};
  case 'D': return {0, 5, 31, 32, 256, 65536, 0xFFFFFFFFu};
  case 'T': return {0, 1};
  default: {
    std::vector<std::uint32_t> counts;
    for (std::uint32_t n = 0; n <= 33; ++n) counts.push_back(n);
    for (std::uint32_t n : {255u, 256u, 65536u, 0xFFFFFFFFu}) counts.push_back(n);
    return counts;
  }
  }
}

std::uint32_t Compute(const Case& c) {
  const std::string family = c.member.substr(0, c.member.find('_'));
  return family == "Add"   ? c.x + c.y
         : family == "Sub" ? c.x - c.y
         : family == "And" ? c.x & c.y
         : family == "Or"  ? c.x | c.y
         : family == "Xor" ? c.x ^ c.y
         : c.y >= 32       ? 0u
         : family == "Shl" ? c.x << c.y
                           : c.x >> c.y;
}

void Registers(int system) {
  for (const char* name : {"ZQ0", "ZQ0H"}) support::Define(name, system++);
  if (State().Device.CORE != CORE_12) {
    support::DefineBytes("ZQ2", system, 4);
    support::Define("ZQ4H", system + 4);
  } else {
    support::Define("ZQ2", system);
  }
}

// The shift routines the members call, as the core's library writes them.
std::vector<std::string> ShiftRoutines() {
  std::vector<std::string> names = {"l@sh", "r@sh", "i@nt"};
  if (!IsCore12()) names.insert(names.end(), {"ll@sll", "ll@slr"});
  return support::members::LibraryLines(names);
}

// All cases of one shift member: every constant count with two values of
// operand 1, or a spread of the values and counts.
bool ShiftCases(const std::string& member, std::vector<Case>& cases, int& spread) {
  // Members with a BIT operand are refused (but a BIT count into a DWORD).
  if (std::string_view(FindMemberRow(member)->text).starts_with("error")) return true;
  const std::size_t at = member.size() - 3;
  const char lx = member[at], ly = member[at + 1], ld = member[at + 2];
  std::vector<std::uint32_t> xs = ShiftValues(lx, false);
  const std::vector<std::uint32_t> ys = ShiftValues(ly, true);
  // The 12-bit core refuses a constant above 65535 shifted right by a variable.
  if (IsCore12() && member.starts_with("Shr_C")) std::erase_if(xs, [](std::uint32_t x) { return x > 65535; });
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  if (ly == 'C') {
    for (std::size_t i = 0; i < ys.size(); ++i)
      for (std::size_t j = 0; j < 2; ++j) pairs.push_back({xs[(2 * i + j) % xs.size()], ys[i]});
  } else {
    const std::size_t all = xs.size() * ys.size();
    const std::size_t step = all > 16 ? all / 16 + (all / 16 % 2 == 0) : 1;
    for (std::size_t k = 0; k < all; k += step) pairs.push_back({xs[k % xs.size()], ys[(k / xs.size()) % ys.size()]});
  }
  for (const auto& [x, y] : pairs) {
    Case c{member, x, y};
    ++spread;
    if (spread % 3 == 0) c.xBank = 1, c.yBank = 2, c.dBank = 3;
    if (spread % 3 == 1) c.dBank = 1;
    cases.push_back(c);
    if (lx == ld && lx != 'C' && spread % 2 == 0) {
      Case in = c;
      in.inPlace = 'x';
      cases.push_back(in);
    }
  }
  return true;
}

support::members::Family FamilyOf(const std::string& name) {
  support::members::Family family;
  family.compute = Compute;
  family.registers = Registers;
  if (IsShift(name)) {
    family.routines = ShiftRoutines;
    family.special = ShiftCases;
    // The cases take every constant count: spread over more tests.
    family.shards = 5;
    // The routines take room of their own.
    family.budget12 = 800;
  }
  family.cycles = 5000000;
  return family;
}

struct Target {
  const char* device;
  const char* family;
  int shard; // the cases of one part of the members
};

// Each family on each device, its members in parts.
std::vector<Target> AllTargets() {
  std::vector<Target> targets;
  for (const char* family : {"Add", "Sub", "And", "Or", "Xor", "Shl", "Shr"})
    for (const char* device : {"12F509", "16F877A", "18F452"})
      for (int shard = 0; shard < FamilyOf(family).shards; ++shard) targets.push_back({device, family, shard});
  return targets;
}

class IntegerMembers : public ::testing::TestWithParam<Target> {};

TEST_P(IntegerMembers, EveryMemberMatchesHostArithmetic) {
  const Target& run = GetParam();
  support::UseDevice(run.device);
  const support::members::Family family = FamilyOf(run.family);
  const std::vector<Case> cases =
      support::members::Cases(family, run.family, State().Device.CORE != CORE_12, run.shard);
  support::members::RunCases(family, run.device, cases);
}

INSTANTIATE_TEST_SUITE_P(Cores, IntegerMembers,
                         ::testing::ValuesIn(AllTargets()),
                         [](const ::testing::TestParamInfo<Target>& info) {
                           return std::string(info.param.family) + "_" + info.param.device + "_" + std::to_string(info.param.shard);
                         });

// Every ADD, SUB, AND, OR and XOR combination of the integer types has its member.
TEST(IntegerMembers, AllBuilt) {
  for (const char* family : {"Add", "Sub", "And", "Or", "Xor", "Shl", "Shr"})
    for (const char* p = kLetters; *p; ++p)
      for (const char* q = kLetters; *q; ++q)
        for (const char* r = kDestinations; *r; ++r) {
          const std::string name = std::string(family) + "_" + *p + *q + *r;
          EXPECT_TRUE(OperatorMemberExists(name)) << name;
        }
  EXPECT_TRUE(OperatorMemberExists("Add_FFF")); // and the float members beside them
}

} // namespace
