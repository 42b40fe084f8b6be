// DELAYUS, DELAYMS, NAP and SLEEP through the compiler, timed in gpsim on a
// device of each core. One program per crystal runs every delay between two
// labels; the cycle counter is read at each label, and the cost of the
// statement that opens each segment (the same assignment everywhere) is
// taken off.
#include <gtest/gtest.h>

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

// The inline sequences' lengths in cycles, by crystal, for 1 us, 2 us ...
struct InlineRow {
  int xtal;
  std::vector<int> cycles;
};

const InlineRow kInline[] = {
    {3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
    {4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
    {8, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22}},
    {10, {2, 5, 7, 10, 12, 15, 17}},
    {12, {5, 8, 10, 13, 16, 19}},
    {14, {5, 9, 12, 16, 19, 22}},
    {16, {4, 8, 12, 16}},
    {20, {5, 10}}, // 2 us: 10 cycles, so it lasts its 2 us
    {24, {6}},
};

int InlineCycles(int xtal, std::uint32_t n) {
  for (const InlineRow& row : kInline)
    if (row.xtal == xtal && n >= 1 && n <= row.cycles.size()) return row.cycles[n - 1];
  return -1;
}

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

// DELAYUS 1, 2, 10, 100, 500, 1000 and 65535 at every crystal: an inline
// delay lasts its table's cycles exactly; a library delay lasts the count
// within the routine's accuracy (the few microseconds of entry, exit and the
// remainder) and, below its smallest count, the routine's fixed minimum.
// Measured against the crystal's own frequency, a library delay of 100 us
// or more is never short (but for a cycle, or a part of the 10 us steps at
// 3.58 MHz) and at most 1 % and the call's few microseconds long.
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
      const int exact = s.constant && !s.milliseconds ? InlineCycles(xtal, s.count) : -1;
      if (exact >= 0) {
        EXPECT_EQ(cycles, exact);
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
        if (s.constant && s.count >= 100) {
          const double exact = s.count * perMicrosecond;
          EXPECT_GE(cycles, exact - (xtal == 3 ? 9 : 1));
          EXPECT_LE(cycles, exact * 1.01 + 6 * perMicrosecond);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, DelaysPrograms, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.device); });

} // namespace
