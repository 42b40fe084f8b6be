// Cycle counts of the 14-bit library's delay routines, measured in gpsim
// against the accuracy the routines promise for each crystal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "library/Library_14.h"
#include "tests/support/LibrarySim.h"

namespace {

struct DelayPromise {
  int xtal;
  double cyclesPerUs;
  unsigned smallUpTo;  // counts below this take a fixed short time
  unsigned smallLo, smallHi;
  double unitUs;       // length of one unit of the count from there on
  double shortUs, longUs;
  double longPerUnit;  // extra length per unit the form adds on long counts
  double passUs;       // one pass of the millisecond loop
};

// One row per crystal: what the routines give for small counts, the accuracy
// from there on (the call alone: the caller's own loading of the count makes
// up what it lacks), and the length of a millisecond pass. At 3.58 MHz the
// count is rounded up to a step of 10 units and never falls short.
const DelayPromise kPromises[] = {
    {3, 3.579545 / 4, 19, 15, 15, 1.0056, 0, 10, 0, 1004.6},
    {4, 1, 20, 20, 23, 1, 2, 0, 0, 1000},
    {8, 2, 10, 20, 22, 1, 1, 0, 0, 1000.5},
    {10, 2.5, 6, 18, 20, 1, 1, 1.6, 0, 1000.4},
    {12, 3, 5, 19, 22, 1, 0.7, 1.4, 0, 1000},
    {14, 14.32 / 4, 8, 24, 24, 1, 0, 5, 0.006, 1000.4},
    {16, 4, 4, 16, 16, 1, 0.5, 0, 0, 1000.25},
    {20, 5, 2, 13, 13, 1, 0.4, 0.6, 0, 1000.8},
    {24, 6, 4, 16, 16, 1, 0.34, 1, 0, 1001},
    {25, 6.25, 2, 13, 13, 1, 0.2, 0.2, 0, 1000.8},
    {32, 8, 2, 14, 14, 1, 0.25, 0, 0, 1000.1},
    {33, 8.25, 2, 15, 15, 1, 0.4, 0, 0, 1000.1},
    {40, 10, 2, 18, 18, 1, 0.3, 0, 0, 1000.8},
    {64, 16, 3, 30, 30, 1, 0.2, 0.2, 0, 1000.6},
};

const unsigned kCounts[] = {0, 20, 256, 1000, 65535};

std::string DelayProgram() {
  std::string program;
  for (std::size_t i = 0; i < std::size(kCounts); ++i) {
    const std::string n = std::to_string(i);
    program += "\tmovlw " + std::to_string(kCounts[i] >> 8) + "\n\tmovwf ZQ0H\n\tmovlw " +
               std::to_string(kCounts[i] & 255) + "\na" + n + "\tcall dlus@w\nb" + n + "\tnop\n";
  }
  // Millisecond loop with 1 and 2 passes: the difference is one pass.
  for (int passes = 1; passes <= 2; ++passes) {
    const std::string n = std::to_string(passes);
    program += "\tclrf ZQ1H\n\tmovlw " + n + "\nm" + n + "\tcall dly@w\nn" + n + "\tnop\n";
  }
  return program + "done\tgoto done";
}

} // namespace

TEST(Library14Timing, MicrosecondAndMillisecondDelaysKeepTheirPromise) {
  std::vector<std::string> labels;
  for (std::size_t i = 0; i < std::size(kCounts); ++i) {
    labels.push_back("a" + std::to_string(i));
    labels.push_back("b" + std::to_string(i));
  }
  for (const char* l : {"m1", "n1", "m2", "n2"}) labels.push_back(l);

  for (const DelayPromise& p : kPromises) {
    SCOPED_TRACE("XTAL " + std::to_string(p.xtal));
    rig::TempDir folder;
    LibraryContext ctx = MakeContext14(Device14("16F877A"), folder.Path(), p.xtal);
    ctx.requests.Request("dl@ms");
    WriteLibrary14Bit(ctx);
    rig::Assembly built = AssembleWithLibrary(folder.Path(), DelayProgram());
    ASSERT_TRUE(built.Clean()) << built.ErrorText();
    const auto cycles = MarkedValues(RunGpsim(built, BreakAndPrintCycles(labels)), "cyc");
    ASSERT_EQ(cycles.size(), labels.size());
    for (std::size_t i = 0; i < std::size(kCounts); ++i) {
      const unsigned n = kCounts[i];
      const double taken = static_cast<double>(cycles[2 * i + 1] - cycles[2 * i]);
      if (n < p.smallUpTo) {
        EXPECT_GE(taken, p.smallLo) << "N=" << n;
        EXPECT_LE(taken, p.smallHi) << "N=" << n;
      } else {
        const double us = taken / p.cyclesPerUs, want = n * p.unitUs;
        EXPECT_GE(us, want - p.shortUs - 1e-6) << "N=" << n << " cycles=" << taken;
        EXPECT_LE(us, want + p.longUs + n * p.longPerUnit + 1e-6)
            << "N=" << n << " cycles=" << taken;
      }
    }
    const std::size_t m = 2 * std::size(kCounts);
    const double pass = static_cast<double>((cycles[m + 3] - cycles[m + 2]) - (cycles[m + 1] - cycles[m]));
    EXPECT_NEAR(pass / p.cyclesPerUs, p.passUs, 0.6) << "cycles=" << pass;
    if (p.xtal == 4) { // the exact figures at 4 MHz
      EXPECT_EQ(cycles[5] - cycles[4], 256u);
      EXPECT_EQ(cycles[7] - cycles[6], 998u);
      EXPECT_EQ(pass, 1000);
    }
  }
}
