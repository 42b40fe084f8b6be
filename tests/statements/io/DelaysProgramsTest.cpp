// DELAYUS, DELAYMS, NAP and SLEEP through the compiler, timed in gpsim on a
// device of each core. One program per crystal runs every delay between two
// labels; the cycle counter is read at each label, and the cost of the
// statement that opens each segment (the same assignment everywhere) is
// taken off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "library/LibraryHeader.h"
#include "tests/rig/Rig.h"
#include "tests/statements/io/TimedPrograms.h"

namespace {

struct Target {
  const char* device;
  const char* header;
  std::vector<int> crystals;
};

const Target kTargets[] = {
    {"16F877A", "DEVICE 16F877A\nCONFIG HS_OSC, WDT_OFF, LVP_OFF\n", {3, 4, 8, 10, 12, 14, 16, 20, 24, 25, 32, 33, 40, 64}},
    {"18F452", "DEVICE 18F452\n", {3, 4, 8, 10, 12, 14, 16, 20, 24, 25, 32, 33, 40, 64}},
    {"12F509", "DEVICE 12F509\nCONFIG WDT_OFF\n", {4, 8, 10, 12, 16, 20}},
};

// The library's microsecond routine on one core and crystal: from its
// minimum count up a delay of n lasts about n * unit + offset cycles (the
// 3.58 and 14.32 MHz crystals count units a little over 1 us, by design);
// below the minimum it takes a fixed short time.
struct RoutineRow {
  int xtal;
  double unit;
  double offset;
  std::uint32_t minimum;
};

const std::vector<RoutineRow> kRoutines14 = {
    {3, 0.9, 0, 30}, {4, 1, 0, 20},   {8, 2, 0, 10},     {10, 2.5, 0, 6}, {12, 3, 0, 5},
    {14, 3.6, 0, 8},  {16, 4, 0, 4},  {20, 5, 0, 2},     {24, 6, 0, 4},   {25, 6.25, 0, 2},
    {32, 8, 0, 2},    {33, 8.25, 0, 2}, {40, 10, 0, 2},  {64, 16, 0, 4},
};
const std::vector<RoutineRow> kRoutines16 = {
    {3, 0.9, 0, 30},   {4, 1, 0, 24},    {8, 2, 0, 12},    {10, 2.5, 0, 8}, {12, 3, 0, 7},
    {14, 3.6, 0, 8},   {16, 4, 0, 5},    {20, 5, 0, 3},    {24, 6, 0, 3},   {25, 6.25, 0, 3},
    {32, 8, 0, 2},     {33, 8.25, 0, 3}, {40, 10, 0, 2},   {64, 16, 0, 4},
};
const std::vector<RoutineRow> kRoutines12 = {
    {4, 1, 0, 25}, {8, 2, 0, 12}, {10, 2.5, 0, 10}, {12, 3, 0, 9}, {16, 4, 0, 5}, {20, 5, 0, 4},
};

RoutineRow RoutineFor(const std::string& device, int xtal) {
  const std::vector<RoutineRow>& rows =
      rig::DeviceCore(device) == 12 ? kRoutines12 : rig::DeviceCore(device) == 16 ? kRoutines16 : kRoutines14;
  for (const RoutineRow& row : rows)
    if (row.xtal == xtal) return row;
  ADD_FAILURE() << "no routine row for XTAL " << xtal;
  return {xtal, xtal / 4.0, 0, 0};
}

struct Segment {
  std::string statement;
  std::uint32_t count;  // microseconds or milliseconds
  bool milliseconds;
  bool constant = true; // a constant DELAYUS may be inline
};

class DelaysPrograms : public ::testing::TestWithParam<Target> {};

// DELAYUS 1, 2, 10, 100, 500, 1000 and 65535 at every crystal: a constant
// lasts its microseconds within a cycle or 1 %; a count in a variable lasts
// the count within the routine's accuracy (the few microseconds of entry,
// exit and the remainder) and, below its smallest count, the routine's fixed
// minimum.
// DELAYMS 10 at every crystal, and 1 and 300 at 4 and 20 MHz, last their
// milliseconds within 0.2 % (1 % at 3.58 MHz) and the call, never less. Counts from variables
// and expressions at 4 and 20 MHz.
TEST_P(DelaysPrograms, EveryCrystalTimesItsDelays) {
  const Target& t = GetParam();
  for (int xtal : t.crystals) {
    SCOPED_TRACE("XTAL " + std::to_string(xtal));
    std::vector<Segment> segments;
    for (std::uint32_t n : {1u, 2u, 10u, 100u, 500u, 1000u, 65535u})
      segments.push_back({"DELAYUS " + std::to_string(n), n, false});
    if (xtal != 4 && xtal != 20) segments.push_back({"DELAYMS 10", 10, true});
    if (xtal == 4 || xtal == 20) {
      for (std::uint32_t n : {1u, 10u, 300u}) segments.push_back({"DELAYMS " + std::to_string(n), n, true});
      segments.push_back({"DELAYUS B", 200, false, false});
      segments.push_back({"DELAYUS WV", 1000, false, false});
      segments.push_back({"DELAYUS B + 56", 256, false, false});
      segments.push_back({"DELAYMS B", 200, true, false});
      segments.push_back({"DELAYMS WV - 998", 2, true, false});
      segments.push_back({"DELAYUS AB[1]", 150, false, false});
      segments.push_back({"DELAYUS AW[I]", 700, false, false});
      segments.push_back({"DELAYUS BT", 1, false, false});
      segments.push_back({"DELAYUS 300.7", 300, false});
    }
    const std::string head = std::string(t.header) + "DECLARE XTAL " + std::to_string(xtal) +
                             "\nDIM AB[2] AS BYTE\nDIM AW[2] AS WORD\n"
                             "DIM X AS BYTE\nDIM B AS BYTE\nDIM I AS BYTE\nDIM WV AS WORD\nDIM BT AS BIT\n"
                             "B = 200 : WV = 1000 : I = 1 : BT = 1 : AB[1] = 150 : AW[1] = 700\n";
    std::vector<std::string> statements = {"X = 0"};
    for (const Segment& s : segments) statements.push_back("X = 0 : " + s.statement);
    const rig::SimResult run = timed::Run(t.device, head, statements, "X = 0", 20'000'000);
    if (!run.reachedLabel) continue;
    const std::uint64_t opening = run.CyclesBetween(timed::Mark(0), timed::Mark(1));
    const RoutineRow routine = RoutineFor(t.device, xtal);
    const double perMicrosecond = OscillatorHz(xtal) / 4e6;
    for (std::size_t i = 0; i < segments.size(); ++i) {
      const Segment& s = segments[i];
      SCOPED_TRACE(s.statement);
      const double cycles = static_cast<double>(run.CyclesBetween(timed::Mark(i + 1), timed::Mark(i + 2))) -
                            static_cast<double>(opening);
      if (s.constant && !s.milliseconds) {
        const double wanted = s.count * perMicrosecond;
        EXPECT_LE(std::fabs(cycles - wanted), std::max(1.0, wanted * 0.01));
      } else if (s.milliseconds) {
        const double wanted = s.count * 1000.0 * perMicrosecond;
        // The 3.58 MHz crystal's passes count in steps of 10 us.
        const double within = xtal == 3 ? 0.01 : 0.002;
        EXPECT_NEAR(cycles, wanted, wanted * within + 40 * perMicrosecond);
        EXPECT_GE(cycles, wanted);
      } else if (s.count < routine.minimum) {
        EXPECT_GE(cycles, 8);
        EXPECT_LE(cycles, 45);
      } else {
        // Entry, exit, the remainder and the call: a few units; the high
        // byte's passes may each gain or lose a cycle.
        const double wanted = s.count * routine.unit + routine.offset;
        EXPECT_NEAR(cycles, wanted, 4 * routine.unit + 10 + wanted * 0.003);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, DelaysPrograms, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.device); });

} // namespace

namespace {

// The counts of the exactness test: every count to 40, then a spread over
// the counts where the inline sequences give way to the routine, the counts
// around a carry into the high byte, and long ones.
std::vector<std::uint32_t> ExactnessCounts() {
  std::vector<std::uint32_t> counts;
  for (std::uint32_t n = 0; n <= 40; ++n) counts.push_back(n);
  for (std::uint32_t n = 41; n <= 760; n += 7) counts.push_back(n);
  for (std::uint32_t n : {255u, 256u, 257u, 511u, 512u, 1000u, 1001u, 2000u, 4097u, 30001u, 65535u})
    counts.push_back(n);
  return counts;
}

// Every constant DELAYUS lasts its microseconds within one instruction cycle
// or 1 %, the statement's own loading and call included: those a call cannot
// time that closely are written inline, exact to the cycle. The counts run
// in programs of 40 statements, each within the first page of code.
TEST_P(DelaysPrograms, EveryConstantDelayusWithinACycleOrOnePercent) {
  const Target& t = GetParam();
  const std::vector<std::uint32_t> all = ExactnessCounts();
  constexpr std::size_t kPerProgram = 40;
  for (int xtal : t.crystals) {
    for (std::size_t first = 0; first < all.size(); first += kPerProgram) {
      const std::vector<std::uint32_t> counts(all.begin() + first,
                                              all.begin() + std::min(all.size(), first + kPerProgram));
      SCOPED_TRACE("XTAL " + std::to_string(xtal) + " from DELAYUS " + std::to_string(counts.front()));
      std::vector<std::string> statements = {"X = 0"};
      for (std::uint32_t n : counts) statements.push_back("X = 0 : DELAYUS " + std::to_string(n));
      const std::string head = std::string(t.header) + "DECLARE XTAL " + std::to_string(xtal) + "\nDIM X AS BYTE\n";
      const rig::SimResult run = timed::Run(t.device, head, statements, "X = 0", 20'000'000);
      if (!run.reachedLabel) continue;
      const double opening = static_cast<double>(run.CyclesBetween(timed::Mark(0), timed::Mark(1)));
      const double perMicrosecond = OscillatorHz(xtal) / 4e6;
      for (std::size_t i = 0; i < counts.size(); ++i) {
        const double wanted = counts[i] * perMicrosecond;
        const double cycles =
            static_cast<double>(run.CyclesBetween(timed::Mark(i + 1), timed::Mark(i + 2))) - opening;
        EXPECT_LE(std::fabs(cycles - wanted), std::max(1.0, wanted * 0.01))
            << "DELAYUS " << counts[i] << ": " << cycles << " cycles for " << wanted;
      }
    }
  }
}

} // namespace

namespace {

// A count in a variable, a BYTE or a WORD, through the library routine at
// every crystal, as the README gives it: never shorter than its microseconds,
// the statement's own loading and call included; no longer than the
// routine's least time (at most 32 cycles) or the count and three cycles
// (a BYTE) or eight (a WORD: its high byte's load, and the first pass over
// the high byte just past a multiple of 256); the 3.58 and 14.32 MHz crystals
// count in steps of 10 and 5 us (9 and 18 cycles), rounded up, each step
// 0.6 % long, a WORD's load two cycles more. The counts: each side of the routine's least time and of its
// steps, and the carries into the high byte.
TEST_P(DelaysPrograms, VariableCountsNeverShort) {
  const Target& t = GetParam();
  const std::vector<std::uint32_t> bytes = {1,  2,  3,  5,  8,  10, 15, 19, 20, 21, 24, 25,  26,  29,
                                            30, 31, 35, 39, 40, 41, 50, 99, 100, 101, 199, 254, 255};
  const std::vector<std::uint32_t> words = {255, 256, 257, 258, 260, 300, 511, 512, 513, 1000, 1001, 1009, 4097, 65535};
  std::vector<std::string> statements;
  std::vector<std::pair<std::uint32_t, bool>> counts;  // the count, a WORD
  for (std::uint32_t n : bytes) {
    statements.push_back("B = " + std::to_string(n));
    statements.push_back("DELAYUS B");
    counts.push_back({n, false});
  }
  for (std::uint32_t n : words) {
    statements.push_back("WV = " + std::to_string(n));
    statements.push_back("DELAYUS WV");
    counts.push_back({n, true});
  }
  for (int xtal : t.crystals) {
    SCOPED_TRACE("XTAL " + std::to_string(xtal));
    const std::string head = std::string(t.header) + "DECLARE XTAL " + std::to_string(xtal) +
                             "\nDIM B AS BYTE\nDIM WV AS WORD\n";
    const rig::SimResult run = timed::Run(t.device, head, statements, "B = 0", 20'000'000);
    if (!run.reachedLabel) continue;
    const double perMicrosecond = OscillatorHz(xtal) / 4e6;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      const auto [n, word] = counts[i];
      const double cycles = static_cast<double>(run.CyclesBetween(timed::Mark(2 * i + 1), timed::Mark(2 * i + 2)));
      const double wanted = n * perMicrosecond;
      const double step = xtal == 3 ? 9 : xtal == 14 ? 18 : 0;
      const double over = step > 0 ? step + wanted * 0.006 + (word ? 3 : 1) : word ? 8 : 3;
      EXPECT_GE(cycles, wanted) << (word ? "WORD " : "BYTE ") << n;
      EXPECT_LE(cycles, std::max(32.0, wanted + over)) << (word ? "WORD " : "BYTE ") << n;
    }
  }
}

} // namespace
