// Whole programs on devices beyond the usual four, from code in every page of
// a 14-bit device, and with the watchdog on through long statements: each
// compiled, assembled and run in gpsim to its end, its RAM checked against
// what the program must compute.
#include <gtest/gtest.h>

#include <string>

#include "tests/rig/Rig.h"

namespace {

// Division, a FOR loop, GOSUB and a delay, in the few bytes of RAM the
// smallest 12-bit devices have: every core takes it.
const char kBody[] =
    "DIM A AS BYTE\nDIM W AS WORD\nDIM R AS BYTE\nDIM I AS BYTE\n"
    "A = 200\nW = 1234\nR = W // 7\nW = W / 7\nFOR I = 0 TO 3\nA = A + I\nNEXT\nW = W * 3\nGOSUB SUB1\nDELAYMS 2\n"
    "FINISH:\nSTOP\nSUB1:\nA = A + 49\nRETURN\n";

void ExpectBody(const rig::SimResult& run) {
  EXPECT_EQ(run.Byte("_A"), 255);
  EXPECT_EQ(run.Word("_W"), 528);
  EXPECT_EQ(run.Byte("_R"), 2);
  EXPECT_EQ(run.Byte("_I"), 4);
}

struct Target {
  const char* device;
  const char* header; // configuration after the DEVICE line
};

// PIC18 devices besides the 18F452 (gpsim runs the 18F25K22 as the 18F26K22),
// and 12-bit devices besides the 12F509 and 16F505 (the 16F54 as the 16C54).
const Target kTargets[] = {
    {"18F4520", ""},
    {"18F25K22", ""},
    {"12F508", "CONFIG WDT_OFF\n"},
    {"12F510", "CONFIG WDT_OFF\n"},
    {"10F222", "CONFIG WDT_OFF\n"},
    {"16F54", "CONFIG WDT_OFF\n"},
};

class OtherDevices : public ::testing::TestWithParam<Target> {};

TEST_P(OtherDevices, RunAProgramToItsEnd) {
  const Target& t = GetParam();
  rig::TempDir dir;
  const std::string source = std::string("DEVICE ") + t.device + "\n" + t.header + kBody;
  const rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", t.device, source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 200'000);
  ASSERT_TRUE(run.reachedLabel);
  ExpectBody(run);
}

INSTANTIATE_TEST_SUITE_P(Devices, OtherDevices, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.device); });

// A device above 64 KB (gpsim has no model of one): code placed beyond
// 64 KB calls the library and jumps back, and the assembler takes it.
TEST(OtherDevices, CodeAbove64KBOfThe18F8722Assembles) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileWithLibrary(
      dir, "PROG.BAS", "18F8722",
      "DEVICE 18F8722\nDIM W AS WORD\nDIM R AS BYTE\nW = 1234\nGOTO FAR\nBACK:\nFINISH:\nSTOP\n"
      "ORG 70000\nFAR:\nR = W // 7\nW = W / 7\nDELAYMS 2\nGOTO BACK\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  EXPECT_TRUE(c.assembly.Clean()) << c.assembly.ErrorText();
  EXPECT_EQ(c.assembly.symbols.Value("FAR"), 70000);
}

// Library calls (division, multiplication, a delay) from code in each page of
// the 16F877A, and from a subroutine in page 3 called from page 1: each
// returns to the page it was called from.
TEST(PagedCode, LibraryCallsFromEveryPageOfA14BitDevice) {
  rig::TempDir dir;
  const std::string source =
      "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n"
      "DIM W0 AS WORD\nDIM W1 AS WORD\nDIM W2 AS WORD\nDIM W3 AS WORD\nDIM V AS WORD\nDIM STEPS AS BYTE\n"
      "STEPS = 0\nV = 50000\nW0 = V / 3\nGOTO P1\n"
      "ORG 2100\nP1:\nSTEPS = STEPS + 1\nW1 = V / 7\nDELAYMS 1\nGOSUB S3\nGOTO P2\n"
      "ORG 4200\nP2:\nSTEPS = STEPS + 1\nW2 = V // 9\nDELAYUS 500\nGOTO P3\n"
      "ORG 6300\nP3:\nSTEPS = STEPS + 1\nW3 = V / 11 * 5\nGOTO FINISH\n"
      "S3:\nV = V + 1\nV = V - 1\nRETURN\n"
      "ORG 7900\nFINISH:\nSTOP\n";
  const rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", "16F877A", source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  EXPECT_GE(c.assembly.symbols.Value("P3"), 6300);
  const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 200'000);
  ASSERT_TRUE(run.reachedLabel);
  EXPECT_EQ(run.Byte("STEPS"), 3);
  EXPECT_EQ(run.Word("W0"), 16666);
  EXPECT_EQ(run.Word("W1"), 7142);
  EXPECT_EQ(run.Word("W2"), 5);
  EXPECT_EQ(run.Word("W3"), 22725);
}

// With the watchdog on, statements that take far longer than its period
// (18 ms at 4 MHz without prescaler on the 14-bit core) run to their end
// without a reset: the library clears the watchdog while it waits.
struct WatchdogTarget {
  const char* device;
  const char* header;
};

const WatchdogTarget kWatchdogTargets[] = {
    {"16F877A", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_ON, LVP_OFF\n"},
    {"18F452", "DEVICE 18F452\n"},
    {"12F509", "DEVICE 12F509\nCONFIG WDT_ON\n"},
};

class WatchdogOn : public ::testing::TestWithParam<WatchdogTarget> {};

TEST_P(WatchdogOn, LongStatementsRunWithoutAReset) {
  const WatchdogTarget& t = GetParam();
  rig::TempDir dir;
  const std::string source = std::string(t.header) +
                             "DECLARE WATCHDOG ON\nDECLARE XTAL 4\nDIM STARTS AS BYTE\nDIM FIN AS BYTE\n"
                             "DIM W AS WORD\nSTARTS = STARTS + 1\nFIN = 0\n"
                             "DELAYMS 100\nFIN = 1\nPAUSE 60\nFIN = 2\nW = 40000\nDELAYUS W\nFIN = 3\n"
                             "FINISH:\nSTOP\n";
  const rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", t.device, source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 2'000'000;
  request.setup = {"frequency 4000000"};
  const rig::SimResult run = rig::Simulate(c.assembly, request);
  ASSERT_TRUE(run.reachedLabel);
  EXPECT_FALSE(run.wasReset);
  EXPECT_EQ(run.Byte("FIN"), 3);
  EXPECT_GE(run.cycles, 200'000u);
}

INSTANTIATE_TEST_SUITE_P(Devices, WatchdogOn, ::testing::ValuesIn(kWatchdogTargets),
                         [](const auto& info) { return std::string(info.param.device); });

} // namespace
