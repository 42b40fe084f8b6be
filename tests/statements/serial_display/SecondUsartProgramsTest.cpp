// The second USART of an 18F6520 through the compiler, run in gpsim: HSERIN2,
// HRSIN2 and the inline B = HRSIN2 take their items (WAIT, variables, DEC
// and HEX numbers, STR, SKIP) from frames driven onto RG2, each waits with
// its time-out and takes its label when nothing comes, and HSEROUT2 sends on
// RG1 beside them.
#include <gtest/gtest.h>

#include <string>

#include "tests/rig/Rig.h"
#include "tests/rig/SerialStimulus.h"

namespace {

TEST(SecondUsart, ReceivesEveryItemAndTimesOut) {
  constexpr int kXtal = 20, kBaud = 9600;
  const double cyclesPerMs = kXtal * 1000.0 / 4.0;
  const std::string source =
      "DEVICE 18F6520\nDECLARE XTAL 20\nDECLARE HSERIAL2_BAUD 9600\n"
      "DIM B1 AS BYTE\nDIM B2 AS BYTE\nDIM B3 AS BYTE\nDIM B4 AS BYTE\nDIM B5 AS BYTE\nDIM B6 AS BYTE\n"
      "DIM W1 AS WORD\nDIM W2 AS WORD\nDIM W3 AS WORD\nDIM W4 AS WORD\nDIM D1 AS DWORD\nDIM BUF[3] AS BYTE\n"
      "DIM OK1 AS BYTE\nDIM OK2 AS BYTE\nDIM OK3 AS BYTE\nDIM S1 AS BYTE\n"
      "S1 = 77 : OK1 = 0 : OK2 = 0 : OK3 = 0 : B6 = 99 : W4 = 5555\n"
      "HSEROUT2 [\"go\", 13]\n"
      "HSERIN2 [WAIT(\"AAB\"), B1, DEC W1, HEX B2, DEC D1, STR BUF\\3, SKIP 2, B3]\n"
      "HRSIN2 WAIT(\"OK\"), B4, DEC W2\n"
      "B5 = HRSIN2\n"
      "HSERIN2 50, TOUT1, [WAIT(\"ZZ\"), DEC W3]\nOK1 = 1\nTOUT1:\n"
      "TSTART:\nHSERIN2 20, TOUT2, [B6]\nOK2 = 1\nTOUT2:\n"
      "HRSIN2 {20, TOUT3}, DEC W4\nOK3 = 1\nTOUT3:\n"
      "HSEROUT2 [DEC W1, \",\", DEC W2, 13]\nFINISH:\nSTOP\n";
  rig::TempDir dir;
  const rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();

  rig::SerialLine line;
  line.pin = "portg2";
  line.cyclesPerBit = rig::CyclesPerBit(kXtal, kBaud);
  const std::string input = std::string("xAAAB!") + "1234," + "7F " + "-70000 " + "abc" + "zz" + "Q" + "xOOK#" +
                            "65535 " + "~" + "ZAZZ" + "321\r";
  const double charMs = 11 * line.cyclesPerBit / cyclesPerMs;
  const double end = 2 + static_cast<double>(input.size()) * charMs;
  auto at = [&](double ms) { return static_cast<std::uint64_t>(ms * cyclesPerMs); };
  // Nothing for B6 (its 20 ms pass), then "12" and nothing: W4's time-out.
  const double late = end + 30;
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = at(late + 60);
  request.setup = rig::SerialStimulus(line, {{at(2), input, 1.0}, {at(late), "12", 1.0}});
  const std::string log = dir.File("tx.log");
  request.setup.push_back("log on " + log);
  request.setup.push_back("log w txreg2");
  request.marks = {"TSTART", "TOUT2"};
  const rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);

  EXPECT_EQ(run.Byte("B1"), '!');
  EXPECT_EQ(run.Word("W1"), 1234);
  EXPECT_EQ(run.Byte("B2"), 0x7F);
  EXPECT_EQ(run.Dword("D1"), 0x100000000ull - 70000);
  const std::uint32_t buf = static_cast<std::uint32_t>(run.symbols.Value("BUF"));
  EXPECT_EQ(std::string({static_cast<char>(run.At(buf)), static_cast<char>(run.At(buf + 1)),
                         static_cast<char>(run.At(buf + 2))}),
            "abc");
  EXPECT_EQ(run.Byte("B3"), 'Q');
  EXPECT_EQ(run.Byte("B4"), '#');
  EXPECT_EQ(run.Word("W2"), 65535);
  EXPECT_EQ(run.Byte("B5"), '~');
  EXPECT_EQ(run.Word("W3"), 321);
  EXPECT_EQ(run.Byte("OK1"), 1);
  // No byte: the label after 20 ms, B6 as it was.
  EXPECT_EQ(run.Byte("OK2"), 0);
  EXPECT_EQ(run.Byte("B6"), 99);
  EXPECT_NEAR(run.CyclesBetween("TSTART", "TOUT2") / cyclesPerMs, 20.0, 2.0);
  // Two digits, then nothing: the label, W4 as it was.
  EXPECT_EQ(run.Byte("OK3"), 0);
  EXPECT_EQ(run.Word("W4"), 5555);
  std::string sent;
  for (const rig::RegisterWrite& w : rig::RegisterWrites(log, "txreg2")) sent += static_cast<char>(w.value);
  EXPECT_EQ(sent, "go\r1234,65535\r");
  EXPECT_EQ(run.Byte("S1"), 77);
}

} // namespace
