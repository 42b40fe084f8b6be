// Cycle counts of the 16-bit library's delays, measured in gpsim: DELAYUS for
// every crystal at its minimum count and at 100, 255, 256 and 1000, the length
// of one DELAYMS pass, and SLEEP's wake-ups through the watchdog.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "library/LibraryHeader.h"
#include "library/Library_16.h"
#include "tests/support/LibrarySim16.h"

namespace {

struct Crystal {
  int xtal;
  unsigned minimum;   // the smallest count timed to the microsecond
  double tolerance;   // cycles a whole call may differ from its ideal length
  unsigned msPass;    // cycles of one DELAYMS pass
};

// XTAL 14 (14.32 MHz) takes 5 counts in an 18-cycle pass, never short: its
// calls land within a pass and its 0.6 % above the ideal; XTAL 3 takes 10
// counts in 9 cycles, rounded up.
const Crystal kCrystals[] = {
    {3, 19, 9, 900},    {4, 24, 3, 1001},    {8, 12, 3, 2000},    {10, 8, 3, 2501},  {12, 7, 3, 3001},
    {14, 8, 30, 3582}, {16, 5, 3, 4002},    {20, 3, 3, 5000},    {24, 3, 5, 6004},  {25, 3, 3, 6256},
    {32, 2, 3, 8002},   {33, 3, 3.5, 8252},  {40, 2, 3, 10000},    {64, 3, 3, 16010},
};

double CyclesPerMicrosecond(int xtal) { return double(OscillatorHz(xtal)) / 4e6; }

} // namespace

TEST(Library16Timing, DelaysKeepTheirLengthAtEveryCrystal) {
  for (const Crystal& c : kCrystals) {
    SCOPED_TRACE("XTAL " + std::to_string(c.xtal));
    const unsigned counts[] = {c.minimum, 100, 255, 256, 1000};
    std::string program;
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < std::size(counts); ++i) {
      const std::string n = std::to_string(i);
      // The caller's load of W and its call belong to the delay.
      if (counts[i] < 256) {
        program += "a" + n + "\tmovlw " + std::to_string(counts[i]) + "\n\tcall dl@us\nb" + n + "\tnop\n";
      } else {
        program += Load16("ZQ0H", counts[i] >> 8) + "a" + n + "\tmovlw " + std::to_string(counts[i] & 255) +
                   "\n\tcall dlus@w\nb" + n + "\tnop\n";
      }
      labels.push_back("a" + n);
      labels.push_back("b" + n);
    }
    for (int passes = 1; passes <= 2; ++passes) {
      const std::string n = std::to_string(passes);
      program += "\tclrf ZQ1H\n\tmovlw " + n + "\nm" + n + "\tcall dly@w\nn" + n + "\tnop\n";
      for (const char* l : {"m", "n"}) labels.push_back(l + n);
    }
    rig::TempDir dir;
    LibraryContext ctx = MakeContext16(dir, c.xtal);
    ctx.requests.Request("dl@ms");
    ASSERT_TRUE(WriteLibrary16Bit(ctx));
    const rig::Assembly built = AssembleWithLibrary16(dir, program + "stop_here\tbra stop_here");
    ASSERT_TRUE(built.Clean()) << built.ErrorText();
    const auto cycles = MarkedValues(RunGpsim(built, BreakAndPrintCycles(labels)), "cyc");
    ASSERT_EQ(cycles.size(), labels.size());
    for (std::size_t i = 0; i < std::size(counts); ++i) {
      // dlus@w has no clear of the high byte: one cycle less than dl@us.
      const double whole = double(cycles[2 * i + 1] - cycles[2 * i]) + (counts[i] >= 256 ? 1 : 0);
      const double ideal = counts[i] * CyclesPerMicrosecond(c.xtal);
      // With a high byte the outer step costs a few cycles more.
      double slack = c.tolerance;
      if (counts[i] >= 256) slack += 5;
      EXPECT_NEAR(whole, ideal, slack) << "N = " << counts[i];
    }
    const std::uint64_t one = cycles[11] - cycles[10], two = cycles[13] - cycles[12];
    EXPECT_EQ(two - one, c.msPass);
    EXPECT_NEAR(double(c.msPass), 1000 * CyclesPerMicrosecond(c.xtal), 0.007 * 1000 * CyclesPerMicrosecond(c.xtal));
  }
}

TEST(Library16Timing, DelayMsWithACountOfZeroReturnsAtOnce) {
  rig::TempDir dir;
  LibraryContext ctx = MakeContext16(dir, 20);
  ctx.requests.Request("dl@ms");
  ASSERT_TRUE(WriteLibrary16Bit(ctx));
  const rig::Assembly built = AssembleWithLibrary16(dir, "a0\tmovlw 0\n\tcall dl@ms\nb0\tnop\nstop_here\tbra stop_here");
  ASSERT_TRUE(built.Clean()) << built.ErrorText();
  const auto cycles = MarkedValues(RunGpsim(built, BreakAndPrintCycles({"a0", "b0"})), "cyc");
  ASSERT_EQ(cycles.size(), 2u);
  EXPECT_LT(cycles[1] - cycles[0], 20u);
}

// SLEEP 3 powers down twice (3 x 28444 / 65536 = 1, plus one), each time
// until the watchdog wakes the device; execution goes on after the sleep
// instruction, not from reset.
TEST(Library16Timing, SleepWakesThroughTheWatchdog) {
  rig::TempDir dir;
  LibraryContext ctx = MakeContext16(dir, 4);
  ctx.watchdog = true;
  ctx.requests.Request("dl@s");
  ASSERT_TRUE(WriteLibrary16Bit(ctx));
  const std::string once = "\tmovlw 1\n\tcall dl@s\n";
  const std::string program = "a0\tnop\n" + once + "b0\tnop\n\tmovlw 3\n\tcall dl@s\nc0\tnop\nstop_here\tbra stop_here";
  const rig::Assembly built = AssembleWithLibrary16(dir, program);
  ASSERT_TRUE(built.Clean()) << built.ErrorText();
  const auto cycles = MarkedValues(RunGpsim(built, BreakAndPrintCycles({"a0", "b0", "c0"})), "cyc");
  ASSERT_EQ(cycles.size(), 3u) << "the program did not wake up";
  const double period = double(cycles[1] - cycles[0]);
  EXPECT_GT(period, 1000.0);
  EXPECT_NEAR(double(cycles[2] - cycles[1]) / period, 2.0, 0.05);
}
