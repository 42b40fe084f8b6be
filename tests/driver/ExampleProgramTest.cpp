// The example programs of the repository (setup.sh compiles COUNTER.BAS)
// compile, assemble and run in gpsim at the pace their comments promise.
#include <gtest/gtest.h>
#include "tests/support/Paths.h"

#include "platform/Files.h"
#include "tests/rig/Rig.h"

namespace {

constexpr std::uint64_t kStepCycles = 100236;  // one count: about 100 ms at 4 MHz
constexpr std::uint32_t kTrisB = 0x86;

TEST(Example, CounterCountsOnPortB) {
  const std::string path = std::string(TAVRIN_SOURCE_DIR) + "/examples/COUNTER.BAS";
  const std::optional<std::string> source = platform::ReadWholeFile(path);
  ASSERT_TRUE(source) << path;
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "COUNTER.BAS", *source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  EXPECT_EQ(c.exitStatus, 0);
  // The first program a new user compiles (setup.sh) gives no warning.
  EXPECT_EQ(c.ResultText().find("Warning"), std::string::npos) << c.ResultText();
  EXPECT_TRUE(platform::FileExists(c.assembly.hexPath));

  // The first count is shown and the delay begins.
  rig::SimResult first = rig::RunToLabel(c.assembly, "OuterLoop", 1000);
  ASSERT_TRUE(first.reachedLabel) << first.output;
  EXPECT_EQ(first.At(kTrisB), 0);  // every pin an output
  EXPECT_EQ(first.Byte("PORTB"), 0);
  EXPECT_EQ(first.Byte("COUNT_VALUE"), 1);

  // Each later count appears on the pins one step after the one before.
  for (std::uint64_t step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    const std::uint64_t due = first.cycles + step * kStepCycles;
    rig::SimResult before = rig::RunCycles(c.assembly, due - 10);
    rig::SimResult after = rig::RunCycles(c.assembly, due + 10);
    EXPECT_FALSE(after.wasReset) << after.output;
    EXPECT_EQ(before.Byte("PORTB"), step - 1);
    EXPECT_EQ(after.Byte("PORTB"), step);
    for (int bit = 0; bit < 8; ++bit) EXPECT_EQ(after.Pin("PORTB", bit), ((step >> bit) & 1) != 0) << bit;
  }
}

// The first example in BASIC compiles without a warning or a reminder and
// blinks PORTB.0: on for the first 100 ms, off for the next.
TEST(Example, BlinkFlashesPortB) {
  const std::string path = std::string(TAVRIN_SOURCE_DIR) + "/examples/BLINK.BAS";
  const std::optional<std::string> source = platform::ReadWholeFile(path);
  ASSERT_TRUE(source) << path;
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "BLINK.BAS", *source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  ASSERT_EQ(c.messages.size(), 2u) << c.ResultText();
  EXPECT_EQ(c.messages[0].find("\tPROGRAM COMPILED OK."), 0u) << c.ResultText();
  for (std::uint64_t at : {50000u, 150000u, 250000u}) {
    rig::SimResult run = rig::RunCycles(c.assembly, at);
    EXPECT_FALSE(run.wasReset) << run.output;
    EXPECT_EQ(run.Pin("PORTB", 0), at != 150000u) << at;
  }
}

} // namespace
