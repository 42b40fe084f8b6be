// The example programs of the repository (setup.sh compiles COUNTER.BAS)
// compile, assemble and run in gpsim at the pace their comments promise:
// every file of examples/ compiles without a warning, and each runs once in
// gpsim doing what its comment block says (pins, serial text, the LCD's
// text, the EEPROM read back).
#include <gtest/gtest.h>
#include "tests/support/Paths.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/rig/I2cEeprom.h"
#include "tests/rig/Rig.h"
#include "tests/rig/SerialStimulus.h"
#include "tests/support/Hd44780.h"

namespace {

std::string ExamplesFolder() { return std::string(TAVRIN_SOURCE_DIR) + "/examples"; }

// An example compiled as a user would, from its own text.
rig::Compilation CompileExample(const rig::TempDir& dir, const std::string& name) {
  const std::optional<std::string> source = platform::ReadWholeFile(ExamplesFolder() + "/" + name);
  EXPECT_TRUE(source) << name;
  return rig::CompileBasic(dir, name, source.value_or(""));
}

// The bytes a register took, as text.
std::string Written(const std::string& log, const std::string& reg) {
  std::string text;
  for (const rig::RegisterWrite& w : rig::RegisterWrites(log, reg)) text += static_cast<char>(w.value);
  return text;
}

// Every example of the folder, found by listing it: a new one is covered
// without a line here. Each compiles and assembles with the two lines of a
// clean compile and no warning or reminder but those this table expects of
// it, and begins with the comment block a newcomer reads first.
const std::map<std::string, std::vector<std::string>> kExpectedMessages = {
    // COUNTER lists its own fuses, as a program of PIC instructions may.
    {"COUNTER.BAS",
     {"Reminder! Line [16]\tIn file [", "*** Ensure that all fuses are placed in the CONFIG list, as PICmicros have "
                                          "differing default settings! ***"}},
};

TEST(Example, EveryExampleCompilesWithoutAWarning) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(ExamplesFolder())) {
    std::string extension = entry.path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::toupper);
    if (entry.is_regular_file() && extension == ".BAS") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  for (const char* known : {"ADCSERIAL.BAS", "BLINK.BAS", "BUTTON.BAS", "COUNTER.BAS", "EEPROM.BAS", "LCD.BAS",
                            "SERIAL.BAS", "TIMERINT.BAS"})
    EXPECT_NE(std::find(names.begin(), names.end(), known), names.end()) << known;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    rig::TempDir dir;
    const rig::Compilation c = CompileExample(dir, name);
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    EXPECT_EQ(c.exitStatus, 0);
    EXPECT_TRUE(platform::FileExists(c.assembly.hexPath));
    // The last two lines are the clean compile's; the lines before them, one
    // for each expected message, hold its parts.
    const auto more = kExpectedMessages.find(name);
    const std::size_t extra = more == kExpectedMessages.end() ? 0 : 1;
    ASSERT_EQ(c.messages.size(), 2 + extra) << c.ResultText();
    EXPECT_EQ(c.messages[extra].find("\tPROGRAM COMPILED OK. "), 0u) << c.ResultText();
    EXPECT_NE(c.messages[extra + 1].find(" Variables used in the "), std::string::npos) << c.ResultText();
    if (extra)
      for (const std::string& part : more->second)
        EXPECT_NE(c.messages[0].find(part), std::string::npos) << part << "\n" << c.ResultText();
    // The comment block: what the program does first, then the device and
    // crystal, the wiring and what the user should see.
    const std::string source = platform::ReadWholeFile(ExamplesFolder() + "/" + name).value_or("");
    EXPECT_EQ(source.rfind("' " + name + ": ", 0), 0u);
    const std::string block = source.substr(0, source.find("\nDEVICE "));
    std::size_t last = 0;
    for (const char* part : {"Device and crystal: ", "Wiring: ", "What you should see: "}) {
      const std::size_t at = block.find(std::string("' ") + part);
      EXPECT_NE(at, std::string::npos) << part;
      if (at == std::string::npos) continue;
      EXPECT_GT(at, last) << part;
      last = at;
    }
  }
}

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

// SERIAL.BAS: the greeting, then a numbered line every 500 ms, from the
// USART at 9600 baud (SPBRG 25 with BRGH at 4 MHz).
TEST(Example, SerialSendsItsLinesEveryHalfSecond) {
  rig::TempDir dir;
  const rig::Compilation c = CompileExample(dir, "SERIAL.BAS");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimRequest request;
  request.maxCycles = 1'100'000;
  const std::string log = dir.File("tx.log");
  request.setup = {"log on " + log, "log w txreg"};
  const rig::SimResult run = rig::Simulate(c.assembly, request);
  EXPECT_FALSE(run.wasReset) << run.output;
  EXPECT_EQ(Written(log, "txreg"), "Hello, world!\r\nCount 1\r\nCount 2\r\nCount 3\r\n");
  EXPECT_EQ(run.At(0x99), 25);              // SPBRG
  EXPECT_EQ(run.At(0x98) & 0x24, 0x24);     // TXSTA: TXEN and BRGH
  const std::vector<rig::RegisterWrite> writes = rig::RegisterWrites(log, "txreg");
  ASSERT_EQ(writes.size(), 42u);
  // "Count 2" begins 500 ms after "Count 1" and the time its line took.
  const std::uint64_t between = writes[24].cycle - writes[15].cycle;
  EXPECT_GT(between, 500'000u);
  EXPECT_LT(between, 510'000u);
}

// LCD.BAS: the display is set up, cleared, greets on line 1 and counts the
// seconds on line 2.
TEST(Example, LcdShowsTheGreetingAndTheSeconds) {
  rig::TempDir dir;
  const rig::Compilation c = CompileExample(dir, "LCD.BAS");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const support::LcdWiring wiring{"LCD.BAS", "", "portb", "portb", "portb", 4, false, 2, 3, 0x03};
  rig::SimRequest request;
  request.maxCycles = 1'150'000;
  const std::string log = dir.File("lcd.log");
  request.setup = support::LcdLogSetup(log, wiring);
  const rig::SimResult run = rig::Simulate(c.assembly, request);
  EXPECT_FALSE(run.wasReset) << run.output;
  const support::BusLog bus = support::DecodeLcdLog(log, wiring, 4);
  ASSERT_GE(bus.bytes.size(), 7u);
  const std::vector<support::Latched> setUp(bus.bytes.begin(), bus.bytes.begin() + 7);
  EXPECT_EQ(support::ShowLcd(setUp), "[48][48][48][32][40][12][6]");
  const std::vector<support::Latched> shown(bus.bytes.begin() + 7, bus.bytes.end());
  EXPECT_EQ(support::ShowLcd(shown), "[1]Hello, world![192]Seconds 0[192]Seconds 1");
  for (const std::string& fault : bus.faults) ADD_FAILURE() << fault;
  EXPECT_EQ(run.Word("SECONDS"), 1);
}

// ADCSERIAL.BAS: 2.0 V on AN0, then 4.0 V: each line gives the right-justified
// 10-bit reading and its millivolts.
TEST(Example, AdcSerialSendsTheReadingAndItsMillivolts) {
  rig::TempDir dir;
  const rig::Compilation c = CompileExample(dir, "ADCSERIAL.BAS");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimRequest request;
  request.maxCycles = 1'100'000;
  const std::string log = dir.File("tx.log");
  request.setup = {"stimulus asynchronous_stimulus", "initial_state 0", "start_cycle 0", "analog",
                   "{ 1, 2.0, 700000, 4.0 }", "name an0", "end", "node nan0", "attach nan0 porta0 an0",
                   "log on " + log, "log w txreg"};
  const rig::SimResult run = rig::Simulate(c.assembly, request);
  EXPECT_FALSE(run.wasReset) << run.output;
  EXPECT_EQ(Written(log, "txreg"), "AN0 = 409 (1998 mV)\r\nAN0 = 409 (1998 mV)\r\nAN0 = 818 (3997 mV)\r\n");
  EXPECT_EQ(run.At(0x9F), 0x80);  // ADCON1 as the program set it: right-justified
}

// TIMERINT.BAS: timer 0 overflows every 65,536 cycles; at every eighth the
// handler sets the flag, and the main loop toggles RB0 and sends the count.
TEST(Example, TimerInterruptTogglesTheLedAndCountsTicks) {
  rig::TempDir dir;
  const rig::Compilation c = CompileExample(dir, "TIMERINT.BAS");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimRequest request;
  request.maxCycles = 1'700'000;
  const std::string log = dir.File("io.log");
  request.setup = {"log on " + log, "log w portb", "log w txreg"};
  const rig::SimResult run = rig::Simulate(c.assembly, request);
  EXPECT_FALSE(run.wasReset) << run.output;
  EXPECT_EQ(Written(log, "txreg"), "Tick 1\r\nTick 2\r\nTick 3\r\n");
  EXPECT_EQ(run.Word("TICKS"), 3);
  // 1,700,000 cycles after the timer started: 25 overflows, 1 since the last flag.
  EXPECT_EQ(run.Byte("OVERFLOWS"), 1);
  std::vector<std::uint64_t> changes;  // the cycles where RB0 changed
  int level = 0;
  for (const rig::RegisterWrite& w : rig::RegisterWrites(log, "portb"))
    if (static_cast<int>(w.value & 1) != level) {
      level = w.value & 1;
      changes.push_back(w.cycle);
    }
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_TRUE(run.Pin("PORTB", 0));
  EXPECT_GT(changes[0], 8u * 65536);
  EXPECT_LT(changes[0], 8u * 65536 + 200);
  for (std::size_t i = 1; i < changes.size(); ++i) {
    // Eight overflows apart, give or take the main loop's pass.
    EXPECT_GT(changes[i] - changes[i - 1], 8u * 65536 - 100) << i;
    EXPECT_LT(changes[i] - changes[i - 1], 8u * 65536 + 100) << i;
  }
}

// EEPROM.BAS: gpsim's serial EEPROM on RC4 and RC3 takes the writes; what the
// program reads back goes out on the USART, and the program then stops.
TEST(Example, EepromReadsBackWhatItWrote) {
  rig::TempDir dir;
  const rig::Compilation c = CompileExample(dir, "EEPROM.BAS");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimRequest request;
  request.maxCycles = 400'000;
  request.setup = rig::I2cEepromSetup(4'000'000, "portc4", "portc3");
  const std::string log = dir.File("tx.log");
  request.setup.insert(request.setup.end(), {"log on " + log, "log w txreg"});
  const rig::SimResult run = rig::Simulate(c.assembly, request);
  EXPECT_FALSE(run.wasReset) << run.output;
  EXPECT_EQ(Written(log, "txreg"), "Read back: Hello\r\nSquares: 0 1 4 9 16 25 36 49\r\n");
  EXPECT_EQ(run.Byte("ADDRESS"), 8);
}

// BUTTON.BAS: two presses, each with its contacts bouncing as they close and
// open: the LED changes once a press, BUTTON_DELAY (50 ms) after the first
// contact, and holding the button changes nothing more.
TEST(Example, ButtonTogglesTheLedOnceAPress) {
  rig::TempDir dir;
  const rig::Compilation c = CompileExample(dir, "BUTTON.BAS");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimRequest request;
  request.maxCycles = 900'000;
  const std::string log = dir.File("io.log");
  std::vector<rig::LevelChange> edges;
  for (const std::uint64_t press : {100'000u, 500'000u}) {
    // Closing: 2 ms of bounces; held 250 ms; opening: 3 ms of bounces.
    for (const rig::LevelChange e : std::vector<rig::LevelChange>{
             {0, 0}, {300, 1}, {700, 0}, {1200, 1}, {2000, 0}, {250'000, 1}, {250'400, 0}, {251'000, 1},
             {252'000, 0}, {253'000, 1}})
      edges.push_back({press + e.cycle, e.level});
  }
  request.setup = rig::LevelStimulus("portb0", "btn", 1, edges);
  request.setup.insert(request.setup.end(), {"log on " + log, "log w portb"});
  const rig::SimResult run = rig::Simulate(c.assembly, request);
  EXPECT_FALSE(run.wasReset) << run.output;
  EXPECT_EQ(run.Byte("PRESSES"), 2);
  std::vector<std::uint64_t> changes;  // the cycles where RB1 changed
  int level = 0;
  for (const rig::RegisterWrite& w : rig::RegisterWrites(log, "portb"))
    if (static_cast<int>((w.value >> 1) & 1) != level) {
      level = (w.value >> 1) & 1;
      changes.push_back(w.cycle);
    }
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_FALSE(run.Pin("PORTB", 1));
  // The first contact is seen within a pass of the loop (10 ms and BUTTON's
  // own time), and taken after the 50 ms wait.
  for (std::size_t i = 0; i < 2; ++i) {
    const std::uint64_t press = i == 0 ? 100'000 : 500'000;
    EXPECT_GT(changes[i], press + 50'000) << i;
    EXPECT_LT(changes[i], press + 62'000) << i;
  }
}

// The README shows BLINK.BAS and BUTTON.BAS as they are: each ```basic block
// brought in by a sentence naming an example is that file's code, its
// comment block left out.
TEST(Example, TheReadmeShowsTheExamplesAsTheyAre) {
  const std::string readme = platform::ReadWholeFile(std::string(TAVRIN_SOURCE_DIR) + "/README.md").value_or("");
  int shown = 0;
  for (std::size_t at = readme.find("```basic\n"); at != std::string::npos; at = readme.find("```basic\n", at + 1)) {
    const std::size_t from = at > 400 ? at - 400 : 0;  // the paragraph that brings the block in
    const std::string before = readme.substr(from, at - from);
    const std::size_t name = before.rfind("`examples/");
    if (name == std::string::npos) continue;
    const std::string file = before.substr(name + 10, before.find('`', name + 1) - name - 10);
    const std::string code = readme.substr(at + 9, readme.find("```", at + 9) - at - 9);
    const std::string source = platform::ReadWholeFile(ExamplesFolder() + "/" + file).value_or("");
    EXPECT_EQ(code, source.substr(source.find("\nDEVICE ") + 1)) << file;
    ++shown;
  }
  EXPECT_EQ(shown, 2);
}

} // namespace
