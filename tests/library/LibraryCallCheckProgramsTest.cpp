// The call check over every routine the compiler can write, on each core:
// programs of each statement alone, of each output sink with every number
// item, of every statement together (text LCD and graphic LCD), of each
// setting that changes routines' text with its statements and with every
// statement, and of each #ENABLE name alone and all of them together. Each
// is compiled in this process without the assembler, with the check on: a
// library in which a routine may overwrite a byte its caller holds across
// the call fails the compile with an internal error naming caller, callee,
// byte and core, and so fails the test. Lines that compile alone must
// compile together, so that no combination is left unchecked by a refusal.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "declarations/EnableDisable.h"
#include "driver/CompileDriver.h"
#include "driver/StartUp.h"
#include "platform/Files.h"
#include "state/CompilerState.h"
#include "tests/rig/Rig.h"
#include "tests/support/Paths.h"

namespace {

enum Cores : unsigned { k12 = 1, k14 = 2, k16 = 4, kWide = 6, kAll = 7 };

// The result of one compile: its result file's lines and what the check
// found.
struct Compiled {
  std::vector<std::string> lines;
  bool held = false;                  // the check found a call that overwrites a held byte
  std::vector<std::string> faults;    // its messages (a library refused for its size drops them from the result)
  std::vector<std::string> problems;  // lines of the library the check could not read
  // Compiled, or refused for the size of a library written in full (and
  // checked) that the device's first code page cannot hold.
  bool Succeeded() const {
    for (const std::string& line : lines)
      if (line.find("PROGRAM COMPILED OK") != std::string::npos || line.find("The Library has exceeded") == 0)
        return true;
    return false;
  }
  std::string Text() const {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    for (const std::string& line : faults) text += line + "\n";
    for (const std::string& line : problems) text += "unread: " + line + "\n";
    return text;
  }
};

Compiled CompileHere(const rig::TempDir& dir, const std::string& source) {
  const std::string path = dir.Write("PROG.BAS", source);
  ResetCompilerState();
  ParseCommandLine({path}, TAVRIN_BINARY_DIR);
  State().Banner = MakeBanner();
  State().RunTheAssembler = false;
  State().CheckLibraryCalls = true;
  CompileProgram();
  Compiled c;
  const std::string result = platform::ReadWholeFile(dir.File("PROG.QMR")).value_or("(no result file)");
  std::size_t at = 0;
  for (std::size_t end; (end = result.find('\n', at)) != std::string::npos; at = end + 1)
    c.lines.push_back(result.substr(at, end - at));
  c.faults = State().LibraryCallFaults;
  c.held = !c.faults.empty();
  c.problems = State().LibraryCallProblems;
  return c;
}

unsigned CoreOf(const std::string& device) {
  const int core = rig::DeviceCore(device);
  return core == 12 ? k12 : core == 14 ? k14 : k16;
}

// The number items of the output statements, and the sinks they go to
// ("%" stands for the item); a 12-bit core's PRINT and RSOUT take DEC alone.
struct Item {
  const char* text;
  unsigned cores;
};
const Item kItems[] = {
    {"DEC B", kAll},   {"DEC W", kAll},    {"DEC3 W", kAll},   {"DEC D", kWide},   {"DEC5 D", kWide},
    {"DEC F", kWide},  {"DEC2 F", kWide},  {"SDEC B", kWide},  {"SDEC W", kWide},  {"SDEC D", kWide},
    {"HEX B", kWide},  {"HEX W", kWide},   {"HEX4 W", kWide},  {"HEX D", kWide},   {"SHEX W", kWide},
    {"SHEX D", kWide}, {"IHEX W", kWide},  {"BIN B", kWide},   {"BIN W", kWide},   {"BIN D", kWide},
    {"SBIN W", kWide}, {"IBIN B", kWide},  {"SBIN D", kWide},  {"\"TEXT\"", kWide}, {"STR TXT\\4", kWide},
    {"REP \"x\"\\3", kWide}, {"B", kWide},
};
struct Sink {
  const char* text;
  unsigned cores;
  bool numbersOnly = false;  // STR$ converts a number item alone
  bool secondUsart = false;  // on a device with a second USART alone
};
const Sink kSinks[] = {
    {"PRINT %", kAll},          {"RSOUT %", kAll},           {"DEBUG %", kAll},
    {"HRSOUT %", kWide},        {"HSEROUT [%]", kWide},      {"SEROUT PORTB.0, 84, [%]", kWide},
    {"STR TXT = STR$(%)", kWide, true}, {"HRSOUT2 %", k16, false, true}, {"HSEROUT2 [%]", k16, false, true},
};

// Devices with a second USART.
bool SecondUsart(const std::string& device) { return device == "18F6520"; }
bool Takes(const Sink& sink, const std::string& device) {
  const int core = rig::DeviceCore(device);
  return (sink.cores & (core == 12 ? k12 : core == 14 ? k14 : k16)) && (!sink.secondUsart || SecondUsart(device));
}

// Every other statement family that asks for routines.
struct Statement {
  const char* text;
  unsigned cores;
};
const Statement kStatements[] = {
    // text LCD and keypad
    {"CLS", kAll}, {"CURSOR 1, 1", kAll}, {"PRINT AT 2, 1, \"X\"", kAll}, {"B = INKEY", kWide},
    // serial input
    {"RSIN B", kAll}, {"RSIN DEC W", kWide}, {"HRSIN B", kWide}, {"HRSIN DEC W", kWide},
    {"HSERIN [DEC W, HEX B, STR TXT\\4]", kWide}, {"SERIN PORTB.0, 84, [DEC W, B]", kWide},
    {"HSERIN [WAIT(\"A\"), B]", kWide},
    {"HSERIN [DEC D]", kWide}, {"HRSIN HEX D", kWide}, {"RSIN DEC D", kWide}, {"RSIN BIN D", kWide},
    {"SERIN PORTB.0, 84, [DEC D, HEX D, BIN D]", kWide}, {"SERIN PORTB.0, 84, 100, L1, [DEC D]", kWide},
    {"HSERIN 100, L1, [DEC D]", kWide},
    {"D = VAL(TXT, DEC)", kWide}, {"D = VAL(TXT, HEX)", kWide}, {"D = VAL(TXT, BIN)", kWide},
    {"W = VAL(TXT, DEC)", kWide},
    // buses
    {"BUSOUT $A0, 0, [B, W, STR TXT\\4]", kWide}, {"BUSOUT $A0, 0, [B, W]", k12}, {"BUSIN $A0, 0, [B, W]", kAll},
    {"B = BUSIN $A0, 0", kAll}, {"BUSOUT $A0, [B]", kAll}, {"BUSIN $A0, [B]", kAll},
    {"HBUSOUT $A0, 0, [B]", kWide}, {"HBUSIN $A0, 0, [B]", kWide},
    {"SHOUT PORTB.0, PORTB.1, MSBFIRST, [W\\12, B]", kAll}, {"SHIN PORTB.0, PORTB.1, MSBPRE, [B, W\\16]", kAll},
    {"SHOUT PORTB.0, PORTB.1, LSBFIRST, [W\\12, B]", kAll}, {"SHIN PORTB.0, PORTB.1, LSBPOST, [B, W\\16]", kAll},
    {"OWRITE PORTB.0, 1, [B, W]", kWide}, {"OREAD PORTB.0, 1, [B, W]", kWide},
    {"XOUT PORTB.0, PORTB.1, [B\\W]", kWide}, {"XIN PORTB.0, PORTB.1, [B]", kWide},
    // EEPROM and code memory
    {"EWRITE 0, [B, W]", kWide}, {"B = EREAD W", kWide}, {"CWRITE W, [B]", kWide}, {"B = CREAD W", kWide},
    {"B = LREAD W", kWide},
    // floats
    {"F = F * F", kWide}, {"F = F / F", kWide}, {"F = F + F", kWide}, {"F = F - F", kWide}, {"D = F", kWide},
    {"F = D", kWide}, {"F = W", kWide}, {"F = B", kWide}, {"IF F > 1.5 THEN B = 1", kWide},
    {"F = SIN F", kWide}, {"F = COS F", kWide}, {"F = TAN F", k16}, {"F = ATAN F", k16}, {"F = LOG F", k16},
    {"F = EXP F", k16},
    // integer maths
    {"D = D * D", kWide}, {"D = D / D", kWide}, {"D = D // D", kWide}, {"D = D << B", kWide},
    {"D = D >> B", kWide}, {"B = DIG D, 3", kWide},
    {"W = W * W", kAll}, {"W = W / W", kAll}, {"W = W // W", kAll}, {"B = B * B", kAll}, {"B = B / B", kAll},
    {"W = SQR W", kAll}, {"B = DIG W, 3", kAll}, {"B = NCD W", kAll}, {"W = DCD B", kAll}, {"W = ABS W", kAll},
    {"W = W MAX B", kAll}, {"B = SIN B", kAll}, {"B = COS B", kAll}, {"RANDOM W", kAll}, {"W = W << B", kAll},
    {"W = W >> B", kAll}, {"B = LOOKUPL B, [1, 200, 5, W]", kAll}, {"B = LOOKDOWNL W, [1, 2, 300]", kAll},
    // timing, pins, pulses, sound
    {"DELAYMS W", kAll}, {"DELAYUS W", kAll}, {"PULSOUT PORTB.0, W", kAll}, {"W = PULSIN PORTB.0, 1", kWide},
    {"W = COUNTER PORTB.0, W", kAll}, {"B = POT PORTB.0, 255", kAll}, {"W = RCIN PORTB.0, 1", kAll},
    {"PWM PORTB.0, 128, 5", kAll}, {"SOUND PORTB.0, [100, 5]", kWide}, {"SERVO PORTB.0, W", kAll},
    {"FREQOUT PORTB.0, 5, 1000", kWide}, {"DTMFOUT PORTB.0, [1]", kWide}, {"HPWM 1, 128, 5000", kWide},
    {"B = ADIN 0", kWide}, {"HIGH B", kAll}, {"LOW B", kAll}, {"TOGGLE B", kAll}, {"INPUT B", kAll},
    {"OUTPUT B", kAll}, {"SLEEP W", kWide}, {"NAP 3", kAll}, {"SNOOZE 3", kAll},
    {"BUTTON PORTB.0, 0, 255, 0, B, 1, L1", kAll},
    // arrays
    {"TXT[B] = W", kAll}, {"W = TXT[B]", kAll}, {"CLEAR", kAll},
};

// Graphic LCD statements (DECLARE LCD_TYPE GRAPHIC).
const Statement kGraphic[] = {
    {"CLS", kWide}, {"PLOT 1, 2", kWide}, {"UNPLOT 1, 2", kWide}, {"LINE 1, 2, 3, 4, 5", kWide},
    {"BOX 1, 2, 3, 4", kWide}, {"CIRCLE 1, 2, 3, 4", kWide}, {"B = LCDREAD 1, 2", kWide},
    {"LCDWRITE 1, 2, [3]", kWide}, {"B = PIXEL 1, 2", kWide}, {"PRINT AT 1, 1, DEC D, DEC F, HEX W", kWide},
};

// Settings that change the routines' text, each with the statements whose
// routines they change (and every statement with them, in a second program).
struct Setting {
  const char* declarations;
  std::vector<const char*> statements;
  unsigned cores;
};
const Setting kSettings[] = {
    {"DECLARE SHIFT_DELAYUS 100\n",
     {"SHOUT PORTB.0, PORTB.1, MSBFIRST, [W\\12, B]", "SHIN PORTB.0, PORTB.1, MSBPRE, [B, W\\16]",
      "SHIN PORTB.0, PORTB.1, LSBPOST, [B]"}, kAll},
    {"DECLARE SHIFT_DELAYUS 1000\n", {"SHOUT PORTB.0, PORTB.1, LSBFIRST, [W\\12]", "SHIN PORTB.0, PORTB.1, MSBPOST, [W\\16]"}, kAll},
    {"DECLARE SERIAL_DATA 9\n", {"SEROUT PORTB.0, 84, [B, DEC D]", "SERIN PORTB.0, 84, [B, DEC D]"}, kWide},
    {"DECLARE SERIAL_DATA 9\nDECLARE SERIAL_PARITY EVEN\n",
     {"SEROUT PORTB.0, 8276, [B, REP \"x\"\\3]", "SERIN PORTB.0, 8276, L1, [B, DEC W]"}, kWide},
    {"DECLARE SERIAL_DATA 7\nDECLARE SERIAL_PARITY ODD\n",
     {"SEROUT PORTB.0, 8276, [B, HEX W]", "SERIN PORTB.0, 8276, L1, [B, HEX D]"}, kWide},
    {"DECLARE RSOUT_PACE 5\n", {"RSOUT B, DEC W", "PRINT DEC W"}, kAll},
    {"DECLARE RSIN_TIMEOUT 100\n", {"RSIN B", "RSIN {L1}, DEC W"}, kWide},
    {"DECLARE HSERIAL_PARITY EVEN\n", {"HSEROUT [B, DEC W]", "HSERIN [B, DEC D]"}, kWide},
    {"DECLARE BUS_SCL ON\n", {"BUSOUT $A0, 0, [B, W]", "BUSIN $A0, 0, [B, W]"}, kAll},
    {"DECLARE SLOW_BUS ON\n", {"BUSOUT $A0, 0, [B, W]", "BUSIN $A0, 0, [B, W]"}, kAll},
    {"DECLARE WATCHDOG ON\n", {"BUSIN $A0, 0, [B]", "SHIN PORTB.0, PORTB.1, MSBPRE, [B]", "DELAYMS W"}, kAll},
    {"DECLARE LCD_INTERFACE 8\n", {"PRINT AT 2, 1, DEC W", "CLS"}, kWide},
    {"DECLARE XTAL 4\n", {"SEROUT PORTB.0, 84, [B]", "BUSIN $A0, 0, [B]", "SHOUT PORTB.0, PORTB.1, MSBFIRST, [B]"}, kAll},
    {"DECLARE XTAL 40\n", {"SEROUT PORTB.0, 84, [B]", "BUSIN $A0, 0, [B]", "SHOUT PORTB.0, PORTB.1, MSBFIRST, [B]"}, k16},
};

std::string Header(const std::string& device, const std::string& declarations) {
  // The array first: in one RAM bank, as STR$ on a 14-bit core needs it.
  std::string s = "DEVICE " + device + "\n" + declarations + "DIM TXT[8] AS BYTE\nDIM B AS BYTE\nDIM W AS WORD\n";
  if (CoreOf(device) != k12) s += "DIM D AS DWORD\nDIM F AS FLOAT\n";
  if (CoreOf(device) != k12 && declarations.find("XTAL") == std::string::npos) s += "DECLARE XTAL 20\n";
  return s;
}

// The statements with the device's port.
std::string ForDevice(std::string text, const std::string& device) {
  if (device == "12F509")
    for (std::size_t at; (at = text.find("PORTB")) != std::string::npos;) text.replace(at, 5, "GPIO");
  return text;
}

std::string Program(const std::string& device, const std::string& declarations, const std::vector<std::string>& lines) {
  std::string s = Header(device, declarations);
  for (const std::string& line : lines) s += line + "\n";
  return ForDevice(s + "L1:\nSTOP\n", device);
}

std::string WithItem(const char* sink, const char* item) {
  std::string s = sink;
  s.replace(s.find('%'), 1, item);
  return s;
}

// The items a sink takes on a core.
std::vector<std::string> SinkLines(const Sink& sink, unsigned core) {
  std::vector<std::string> lines;
  for (const Item& item : kItems) {
    if (!(item.cores & core)) continue;
    const std::string text = item.text;
    if (sink.numbersOnly && (text[0] == '"' || text.rfind("STR", 0) == 0 || text.rfind("REP", 0) == 0 || text == "B"))
      continue;
    lines.push_back(WithItem(sink.text, item.text));
  }
  return lines;
}

// A program whose compile must pass the check: a failure shows the result.
// Returns whether it compiled (a program the compiler refuses, for a
// statement the device lacks, writes no library to check).
bool ExpectChecked(const std::string& source, bool mustCompile = false) {
  rig::TempDir dir;
  const Compiled c = CompileHere(dir, source);
  EXPECT_FALSE(c.held || !c.problems.empty()) << source << "\n" << c.Text();
  EXPECT_TRUE(c.Succeeded() || !mustCompile) << source << "\n" << c.Text() << "refused: no library was checked";
  return c.Succeeded();
}

// A program of lines that each compile alone: it must compile too, or the
// check never sees its library.
void ExpectCompiledAndChecked(const std::string& source) { ExpectChecked(source, true); }

// The lines given that compile alone with the declarations (each checked
// on the way); the ones the device refuses are left out of the programs
// that put lines together.
std::vector<std::string> CompilingAlone(const std::string& device, const std::string& declarations,
                                        const std::vector<std::string>& lines) {
  std::vector<std::string> compiling;
  for (const std::string& line : lines)
    if (ExpectChecked(Program(device, declarations, {line}))) compiling.push_back(line);
  return compiling;
}

// Every sink with every item it takes, and every statement, on the device.
std::vector<std::string> Everything(const std::string& device) {
  const unsigned core = CoreOf(device);
  std::vector<std::string> everything;
  for (const Sink& sink : kSinks)
    if (Takes(sink, device))
      for (const std::string& line : SinkLines(sink, core)) everything.push_back(line);
  for (const Statement& s : kStatements)
    if (s.cores & core) everything.push_back(s.text);
  return everything;
}

// Everything the device takes, each line compiled and checked alone once.
const std::vector<std::string>& EverythingCompiling(const std::string& device) {
  static std::map<std::string, std::vector<std::string>> byDevice;
  auto at = byDevice.find(device);
  if (at == byDevice.end()) at = byDevice.emplace(device, CompilingAlone(device, "", Everything(device))).first;
  return at->second;
}

class LibraryCallCheck : public ::testing::TestWithParam<const char*> {};

// Each statement alone: the library holds what it asks for and nothing more.
// Most of them compile on every device (a device refuses the statements its
// core or its peripherals lack).
TEST_P(LibraryCallCheck, EachStatementAlone) {
  const std::string device = GetParam();
  const std::vector<std::string> all = Everything(device);
  EXPECT_GT(EverythingCompiling(device).size() * 4, all.size() * 3) << "most lines refused on " << device;
}

// Each sink with every item it takes, every sink with every item, and every
// statement together: the routines that call each other in one library.
TEST_P(LibraryCallCheck, StatementsTogether) {
  const std::string device = GetParam();
  const unsigned core = CoreOf(device);
  const std::vector<std::string>& compiling = EverythingCompiling(device);
  auto compiles = [&](const std::string& line) {
    return std::find(compiling.begin(), compiling.end(), line) != compiling.end();
  };
  std::vector<std::string> sinks;
  for (const Sink& sink : kSinks) {
    if (!Takes(sink, device)) continue;
    std::vector<std::string> lines = SinkLines(sink, core);
    std::erase_if(lines, [&](const std::string& line) { return !compiles(line); });
    if (lines.empty()) continue;
    ExpectCompiledAndChecked(Program(device, "", lines));
    sinks.insert(sinks.end(), lines.begin(), lines.end());
  }
  ExpectCompiledAndChecked(Program(device, "", sinks));
  ExpectCompiledAndChecked(Program(device, "", compiling));
}

// Each setting with its own statements, alone and together, and with every
// statement.
TEST_P(LibraryCallCheck, Settings) {
  const std::string device = GetParam();
  const unsigned core = CoreOf(device);
  for (const Setting& setting : kSettings) {
    if (!(setting.cores & core)) continue;
    const std::vector<std::string> own = CompilingAlone(
        device, setting.declarations, std::vector<std::string>(setting.statements.begin(), setting.statements.end()));
    EXPECT_FALSE(own.empty()) << setting.declarations << "no statement of its own compiles on " << device;
    ExpectCompiledAndChecked(Program(device, setting.declarations, own));
    ExpectCompiledAndChecked(Program(device, setting.declarations, EverythingCompiling(device)));
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, LibraryCallCheck,
                         ::testing::Values("12F509", "16F57", "16F877A", "16F628A", "18F452", "18F6520"),
                         [](const auto& info) { return std::string(info.param); });

// The graphic LCD and #ENABLE, on the cores that have them (14- and 16-bit
// devices whose PORTE takes the graphic LCD's lines by default).
class LibraryCallCheckWide : public ::testing::TestWithParam<const char*> {};

// The graphic LCD: its statements alone and together, with every sink.
TEST_P(LibraryCallCheckWide, GraphicLcd) {
  const std::string device = GetParam();
  const unsigned core = CoreOf(device);
  const std::string graphic = "DECLARE LCD_TYPE GRAPHIC\n";
  std::vector<std::string> all;
  for (const Statement& s : kGraphic) {
    EXPECT_TRUE(ExpectChecked(Program(device, graphic, {s.text}))) << s.text << " refused on " << device;
    all.push_back(s.text);
  }
  for (const Sink& sink : kSinks) {
    if (!Takes(sink, device)) continue;
    const std::vector<std::string> lines = SinkLines(sink, core);
    all.insert(all.end(), lines.begin(), lines.end());
  }
  std::erase_if(all, [&](const std::string& line) {
    const std::vector<std::string>& compiling = EverythingCompiling(device);
    return std::find(compiling.begin(), compiling.end(), line) == compiling.end() &&
           std::none_of(std::begin(kGraphic), std::end(kGraphic), [&](const Statement& s) { return line == s.text; });
  });
  // Every sink goes with the graphic statements: SEROUT's and STR$'s
  // writes through FSR reach the pin's port and direction and the string's
  // element, which their rows declare, so the way through ch@snd still
  // shows the graphic print putting ZQ2 back for the number routines that
  // hold it.
  ExpectCompiledAndChecked(Program(device, graphic, all));
}

// Every #ENABLE name alone, and all of them together, with a text LCD and
// with a graphic one.
TEST_P(LibraryCallCheckWide, EveryEnableName) {
  const std::string device = GetParam();
  for (const char* declarations : {"", "DECLARE LCD_TYPE GRAPHIC\n"}) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < EnableNameCount(); ++i) names.push_back("#ENABLE " + std::string(EnableNameAt(i).name));
    const std::vector<std::string> all = CompilingAlone(device, declarations, names);
    EXPECT_GT(all.size() * 4, names.size() * 3) << "most names refused on " << device;
    ExpectCompiledAndChecked(Program(device, declarations, all));
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, LibraryCallCheckWide, ::testing::Values("16F877A", "18F452", "18F6520"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
