// What the README tells a first program about BUTTON, HPWM, ADIN and the
// end of a program holds when the programs run in gpsim: BUTTON's
// arguments in their order, HPWM's duty as a share of 256 of the period,
// ADIN's two justifications, and what END and a program without one do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/rig/Rig.h"
#include "tests/rig/SerialStimulus.h"
#include "tests/support/Paths.h"
#include "tests/support/ReadmeText.h"

namespace {

// The README with every run of blanks and line breaks made one space.
std::string FlatReadme() { return support::Flat(support::Readme()); }

// A program that runs off its last line starts again from its first, its
// variables as it left them; END sleeps and STOP loops where they stand.
TEST(ReadmePrograms, AProgramRunOffItsEndRestartsAndEndStopsIt) {
  struct Case {
    const char* last;
    int runs;
  };
  for (const Case& c : {Case{"", 7}, Case{"END\n", 1}, Case{"STOP\n", 1}}) {
    SCOPED_TRACE(c.last);
    rig::TempDir dir;
    const rig::Compilation compiled =
        rig::CompileBasic(dir, "RUNS.BAS", std::string("DEVICE 16F877A\nDIM RUNS AS BYTE\nRUNS = RUNS + 1\n") + c.last);
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    const rig::SimResult run = rig::RunCycles(compiled.assembly, 50'000);
    EXPECT_EQ(run.Byte("RUNS"), c.runs);
  }
  EXPECT_NE(FlatReadme().find("a 16F877A program of `RUNS = RUNS + 1` and nothing after it has run 7 times after "
                              "50,000 instruction cycles in gpsim"),
            std::string::npos);
}

// HPWM's duty: duty x 4 x (PR2 + 1) / 256 steps of the period's
// 4 x (PR2 + 1), rounded down; 255 keeps the output high.
TEST(ReadmePrograms, HpwmDutyIsItsShareOf256OfThePeriod) {
  struct Case {
    unsigned duty, frequency, pr2;
  };
  const Case cases[] = {{0, 1000, 249},   {1, 1000, 249},   {64, 1000, 249},   {128, 1000, 249},
                        {200, 1000, 249}, {254, 1000, 249}, {255, 1000, 249}, {100, 3000, 82},
                        {128, 65535, 14}, {255, 65535, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.duty) + " at " + std::to_string(c.frequency) + " Hz");
    rig::TempDir dir;
    const rig::Compilation compiled = rig::CompileBasic(
        dir, "PWM.BAS",
        "DEVICE 16F877A\nDECLARE XTAL 4\nDECLARE CCP1_PIN PORTC.2\nHPWM 1, " + std::to_string(c.duty) + ", " +
            std::to_string(c.frequency) + "\nFINISH:\nGOTO FINISH\n");
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    const rig::SimResult run = rig::RunToLabel(compiled.assembly, "FINISH", 50'000);
    ASSERT_TRUE(run.reachedLabel) << run.output;
    const unsigned pr2 = run.At(0x92), ccpr1l = run.At(0x15), ccp1con = run.At(0x17);
    EXPECT_EQ(pr2, c.pr2);
    EXPECT_EQ(ccp1con & 0x0F, 0x0Cu);  // PWM mode
    const unsigned steps = ccpr1l * 4 + ((ccp1con >> 4) & 3), period = 4 * (pr2 + 1);
    if (c.duty == 255)
      EXPECT_GE(steps, period);
    else
      EXPECT_EQ(steps, c.duty * period / 256);
    if (c.frequency == 1000) EXPECT_EQ(run.At(0x12), 0x05);  // Timer2 on, prescaler 4
    if (c.duty == 128 && c.frequency == 1000) EXPECT_EQ(ccpr1l, 125u);
  }
  const std::string readme = FlatReadme();
  for (const char* claim :
       {"`HPWM 1, 128, 1000` at 4 MHz sets Timer2's prescaler to 4 and PR2 to 249 (1,000 Hz, 1,000 steps) and the "
        "duty to 500 steps, CCPR1L = 125 and DC1B = 0; `HPWM 1, 64, 1000` gives 250 steps, CCPR1L = 62 and DC1B = 2",
        "at 65,535 Hz and 4 MHz, PR2 is 14, 60 steps",
        "duty x 4 x (PR2 + 1) / 256, rounded down, of the 4 x (PR2 + 1) steps of a period"})
    EXPECT_NE(readme.find(claim), std::string::npos) << claim;
}

// ADIN with ADFM set reads 0 to 1023; with it clear the 10 bits stand left-
// justified (the value x 64), and ADIN_RES 8 reads their top eight.
TEST(ReadmePrograms, AdinReadsAsTheJustificationTheProgramSet) {
  struct Case {
    const char* declare;
    const char* program;
  };
  // ADIN_RES 8 stands in a program of its own. A DECLARE below an ADIN that
  // keeps the width above 8 bits (another width, or 0 again) leaves that
  // ADIN its reading: the one routine still fetches both result registers.
  const Case cases[] = {
      {"", "DIM RIGHT AS WORD\nDIM LEFT AS WORD\nADCON1 = %10000000\nRIGHT = ADIN 0\nADCON1 = 0\nLEFT = ADIN 0\n"},
      {"DECLARE ADIN_RES 8\n", "DIM TOP AS BYTE\nDIM TOP2 AS BYTE\nADCON1 = 0\nTOP = ADIN 0\nADIN 0, TOP2\n"},
      {"", "DIM RIGHT AS WORD\nDIM RIGHT2 AS WORD\nADCON1 = %10000000\nRIGHT = ADIN 0\nDECLARE ADIN_RES 12\n"
           "RIGHT2 = ADIN 0\n"},
      {"", "DIM RIGHT AS WORD\nADCON1 = %10000000\nRIGHT = ADIN 0\nDECLARE ADIN_RES 0\n"},
  };
  std::vector<rig::SimResult> runs;
  for (const Case& c : cases) {
    rig::TempDir dir;
    const rig::Compilation compiled = rig::CompileBasic(
        dir, "ADC.BAS",
        std::string("DEVICE 16F877A\nDECLARE XTAL 4\n") + c.declare + c.program + "FINISH:\nGOTO FINISH\n");
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    rig::SimRequest request;
    request.stopAtLabel = "FINISH";
    request.maxCycles = 100'000;
    request.setup = {"stimulus asynchronous_stimulus", "initial_state 0", "start_cycle 0", "analog", "{ 1, 2.0 }",
                     "name an0", "end", "node nan0", "attach nan0 porta0 an0"};
    runs.push_back(rig::Simulate(compiled.assembly, request));
    ASSERT_TRUE(runs.back().reachedLabel) << runs.back().output;
  }
  EXPECT_EQ(runs[0].Word("RIGHT"), 409);
  EXPECT_EQ(runs[0].Word("LEFT"), 409 * 64);
  EXPECT_EQ(runs[1].Byte("TOP"), 102);
  EXPECT_EQ(runs[1].Byte("TOP2"), 102);
  EXPECT_EQ(runs[2].Word("RIGHT"), 409);
  EXPECT_EQ(runs[2].Word("RIGHT2"), 409);
  EXPECT_EQ(runs[3].Word("RIGHT"), 409);
  const std::string readme = FlatReadme();
  for (const char* claim : {"on a 16F877A, `ADCON1 = %10000000` sets ADFM and makes AN0 to AN7 analogue inputs",
                            "a 10-bit ADIN reads the value x 64 (26176 at 2.0 V)", "the top eight bits, 102 at 2.0 V",
                            "\"ADIN_RES 8 after an ADIN read with 10 bits: one converter routine serves the whole "
                            "program, so ADIN_RES is declared once, before the first ADIN\"",
                            "ADIN_RES holds for the whole program as well, and is declared once, before the first ADIN"})
    EXPECT_NE(readme.find(claim), std::string::npos) << claim;
}

// BUTTON's seven arguments in order, the button held pressed for twelve
// runs of each BUTTON: which runs take the press (jump with action 1), for
// each delay and action, and none when the pin stands at the released level.
TEST(ReadmePrograms, ButtonTakesItsArgumentsInTheReadmesOrder) {
  struct Case {
    const char* arguments;  // down, delay, rate
    int action;
    const char* taken;      // a character a run: 1 where the BUTTON jumped
  };
  const Case cases[] = {
      {"0, 5, 2", 1, "100001010101"},    // auto-repeat: the 5th run after the press, then every 2nd
      {"0, 255, 0", 1, "100000000000"},  // debounced, taken once
      {"0, 0, 0", 1, "100000000000"},    // taken once without the wait
      {"0, 5, 2", 0, "011110101010"},    // action 0: a jump where nothing is taken
      {"1, 5, 2", 1, "000000000000"},    // pressed is 1: the pin held at 0 is released
  };
  std::string source =
      "DEVICE 16F877A\nDECLARE XTAL 4\nDECLARE BUTTON_DELAY 1\nDIM S AS BYTE\nDIM P AS BYTE\nCLEAR\n";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string n = std::to_string(i);
    source += "DIM R" + n + "[12] AS BYTE\nDIM S" + n + " AS BYTE\nS = 0\nFOR P = 0 TO 11\n  BUTTON PORTB.0, " +
              cases[i].arguments + ", S, " + std::to_string(cases[i].action) + ", T" + n + "\n  GOTO N" + n +
              "\nT" + n + ":\n  R" + n + "[P] = 1\nN" + n + ":\nNEXT\nS" + n + " = S\n";
  }
  source += "FINISH:\nGOTO FINISH\n";
  rig::TempDir dir;
  const rig::Compilation compiled = rig::CompileBasic(dir, "BTN.BAS", source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 200'000;
  request.setup = rig::LevelStimulus("portb0", "held", 0, {});
  const rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string n = std::to_string(i);
    std::string taken;
    const std::uint32_t at = run.symbols.Value("R" + n);
    for (std::uint32_t p = 0; p < 12; ++p) taken += run.At(at + p) ? '1' : '0';
    EXPECT_EQ(taken, cases[i].taken) << cases[i].arguments << ", action " << cases[i].action;
  }
  EXPECT_EQ(run.Byte("S4"), 0) << "workvar is 0 after a BUTTON that saw the button released";
  EXPECT_EQ(run.Byte("S1"), 255) << "delay 255 leaves workvar at 255 while the button is held";
  const std::string readme = FlatReadme();
  for (const char* claim :
       {"`BUTTON pin, down, delay, rate, workvar, action, label` reads a push button once each time it runs",
        "3. `delay`: 255 waits out the bounces of a press (below) and takes it once however long it is held; 0 "
        "takes it once without that wait; 1 to 254 wait out the bounces and start an auto-repeat: with the button "
        "held, the delay-th BUTTON after the one that took the press takes it again.",
        "6. `action`: 1 jumps to the label when a press is taken (the first, and each repeat); 0 jumps when none is."})
    EXPECT_NE(readme.find(claim), std::string::npos) << claim;
}

} // namespace
