// What the README tells a new user holds: its order (the first program and the
// settings first, the developer's material after), the defaults of the
// settings table as the compiler has them, the crystals and the HPWM range as
// the compiler's messages give them, the operators, setup.sh's step times,
// and the table of what compiles on which core, each example compiled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Process.h"
#include "state/DeclareSettings.h"
#include "tests/rig/Rig.h"
#include "tests/support/CompileHere.h"
#include "tests/support/Paths.h"
#include "tests/support/ReadmeText.h"

namespace {

using support::Flat;
using support::Readme;
using support::Section;

// The cells of each row of the first table in the text (the header and the
// rule excluded), blanks around each cell removed.
std::vector<std::vector<std::string>> TableRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::size_t lineStart = 0;
  int seen = 0;
  while (lineStart < text.size()) {
    std::size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    const std::string line = text.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    if (line.rfind("|", 0) != 0) {
      if (seen > 0) break;
      continue;
    }
    if (++seen <= 2) continue;  // the header and the rule
    std::vector<std::string> cells;
    std::size_t from = 1;
    for (std::size_t bar = line.find(" |", from); bar != std::string::npos; bar = line.find(" |", from)) {
      std::string cell = line.substr(from, bar - from);
      cell.erase(0, cell.find_first_not_of(' '));
      cells.push_back(cell);
      from = bar + 2;
    }
    rows.push_back(cells);
  }
  return rows;
}

// The text between "*** " and "! ***" of the first message of a result that
// contains part; empty when none does.
std::string MessageWith(const std::string& result, const std::string& part) {
  const std::size_t at = result.find(part);
  if (at == std::string::npos) return {};
  const std::size_t begin = result.rfind("*** ", at) + 4;
  return result.substr(begin, result.find("! ***", begin) - begin);
}

TEST(Readme, TheFirstProgramAndTheSettingsComeBeforeTheDevelopersMaterial) {
  const std::string readme = Readme();
  const char* const order[] = {"\n## On a fresh Debian machine\n", "\n## A first program\n",
                               "\n## Settings a first program uses\n", "\n## The language in short\n",
                               "\n## What compiles today\n", "\n## Building and testing the compiler\n",
                               "\n### Fuzzing\n", "\n### Benchmark\n", "\n### Build options\n", "\n## Layout\n"};
  std::size_t last = 0;
  for (const char* heading : order) {
    const std::size_t at = readme.find(heading);
    ASSERT_NE(at, std::string::npos) << heading;
    EXPECT_GT(at, last) << heading;
    last = at;
  }
  // A newcomer meets the first program within the first screens.
  const std::string before = readme.substr(0, readme.find("\n## A first program\n"));
  EXPECT_LT(std::count(before.begin(), before.end(), '\n'), 40);
}

// Each setting's default cell holds the default the compiler starts from.
TEST(Readme, TheSettingsTableGivesTheCompilersDefaults) {
  DeclareSettings settings;
  settings.SetPassDefaults(14);
  DeclareSettings settings12;
  settings12.SetPassDefaults(12);
  const auto pin = [](const PinSetting& p) { return p.port + "." + std::to_string(p.bit); };
  const char* const clocks[] = {"2_FOSC", "8_FOSC", "32_FOSC", "FRC"};
  struct Expected {
    const char* name;
    std::vector<std::string> defaults;
  };
  const Expected expected[] = {
      {"XTAL", {"`" + std::to_string(settings.XTAL) + "`"}},
      {"RSOUT_PIN", {pin(settings.RSOUT_PIN)}},
      {"RSOUT_MODE", {settings.RSOUT_MODE == 1 ? "`INVERTED`" : "`TRUE`"}},
      {"RSIN_PIN", {pin(settings.RSIN_PIN)}},
      {"RSIN_MODE", {settings.RSIN_MODE == 1 ? "`INVERTED`" : "`TRUE`"}},
      {"SERIAL_BAUD", {"`" + std::to_string(settings.SERIAL_BAUD) + "`"}},
      {"HSERIAL_BAUD", {"`" + std::to_string(settings.HSERIAL_BAUD) + "`"}},
      {"SDA_PIN", {pin(settings.SDA_PIN), pin(settings.SCL_PIN), "on the 12-bit core", pin(settings12.SDA_PIN),
                   pin(settings12.SCL_PIN)}},
      {"LCD_DTPIN", {settings.LCD_DTPORT + "." + std::to_string(settings.LCD_DTPIN)}},
      {"LCD_RSPIN", {pin(settings.LCD_RSPIN), pin(settings.LCD_ENPIN)}},
      {"LCD_INTERFACE", {"`" + std::to_string(settings.LCD_INTERFACE) + "`", "`" + std::to_string(settings.LCD_LINES) + "`"}},
      {"ADIN_RES", {settings.ADIN_RES == 0 ? "the converter's own" : std::to_string(settings.ADIN_RES)}},
      {"ADIN_TAD", {std::string("`") + clocks[settings.ADIN_TAD] + "`"}},
      {"ADIN_STIME", {"`" + std::to_string(settings.ADIN_STIME) + "`"}},
      {"CCP1_PIN", {pin(settings.CCP1_PIN), pin(settings.CCP2_PIN)}},
      {"BUTTON_DELAY", {"`" + std::to_string(settings.BUTTON_DELAY) + "`"}},
  };
  const std::vector<std::vector<std::string>> rows = TableRows(Section(Readme(), "Settings a first program uses"));
  for (const Expected& e : expected) {
    const std::string name = std::string("`") + e.name + "`";
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const std::vector<std::string>& r) { return r.size() == 3 && r[0].rfind(name, 0) == 0; });
    ASSERT_NE(row, rows.end()) << e.name;
    std::size_t from = 0;
    for (const std::string& value : e.defaults) {
      const std::size_t at = (*row)[2].find(value, from);
      EXPECT_NE(at, std::string::npos) << e.name << ": " << value << " in " << (*row)[2];
      if (at != std::string::npos) from = at + value.size();
    }
  }
}

// The crystals the XTAL row lists are those the compiler's message names.
TEST(Readme, TheCrystalsAreTheOnesTheCompilerTakes) {
  const std::vector<std::vector<std::string>> rows = TableRows(Section(Readme(), "Settings a first program uses"));
  ASSERT_FALSE(rows.empty());
  ASSERT_EQ(rows[0][0], "`XTAL`");
  const std::string row = rows[0][1];
  for (const char* device : {"16F877A", "12F509"}) {
    rig::TempDir dir;
    const std::string result =
        support::CompileHere(dir, "XTAL.BAS", "DEVICE " + std::string(device) + "\nDECLARE XTAL 11.0592\n");
    std::string list = MessageWith(result, "XTAL takes ");
    ASSERT_FALSE(list.empty()) << result;
    list = list.substr(list.find("XTAL takes ") + 11);
    list = list.substr(0, list.find(" on a 12-bit device"));
    EXPECT_NE(row.find(list), std::string::npos) << list;
  }
}

// The lowest HPWM frequency: the README's formula is the compiler's range at
// every crystal, and its example is the compiler's message.
TEST(Readme, TheLowestHpwmFrequencyIsTheCompilers) {
  for (const int xtal : {3, 4, 8, 10, 12, 14, 16, 20, 24, 25, 32, 33, 40, 64})
    EXPECT_EQ(static_cast<std::uint32_t>(std::ceil(xtal * 1000000.0 / 16448)), HpwmLowestFrequency(xtal)) << xtal;
  const std::string readme = Flat(Readme());
  EXPECT_NE(readme.find("XTAL x 1,000,000 / 16,448 Hz rounded up (1,216 Hz at 20 MHz, 244 Hz at 4 MHz)"),
            std::string::npos);
  rig::TempDir dir;
  const std::string result =
      support::CompileHere(dir, "PWM.BAS", "DEVICE 16F877A\nDECLARE XTAL 20\nHPWM 1, 128, 1000\n");
  const std::string message = MessageWith(result, "HPWM frequency");
  ASSERT_EQ(message, "HPWM frequency 1000 is out of range: 1216 to 65535 Hz with XTAL 20") << result;
  EXPECT_NE(readme.find("`" + message + "`"), std::string::npos);
  // The reminder of HPWM's pin, as the settings section shows it.
  const std::string reminded =
      support::CompileHere(dir, "PWM.BAS", "DEVICE 16F877A\nDIM B AS BYTE\nHPWM 1, 128, 5000\n");
  const std::string reminder = MessageWith(reminded, "HPWM 1 makes");
  ASSERT_FALSE(reminder.empty()) << reminded;
  EXPECT_NE(readme.find("*** " + reminder + "! ***"), std::string::npos) << reminder;
}

// The messages the settings section shows for a misspelt setting, a word a
// setting does not take and a unit after the crystal are the compiler's.
TEST(Readme, TheSettingMessagesAreTheCompilers) {
  const std::string section = Flat(Section(Readme(), "Settings a first program uses"));
  struct Shown {
    const char* line;
    const char* part;   // a part of the message that finds it in the result
    const char* quote;  // how the README quotes it: "*** m! ***" or "`m`"
  };
  const Shown shown[] = {
      {"DECLARE HSERIAL_BUAD 9600", "is no setting", "***"},
      {"DECLARE RSOUT_MODE FALSE", "RSOUT_MODE takes", "`"},
      {"DECLARE WATCHDOG YES", "WATCHDOG takes", "`"},
      {"DECLARE ADIN_TAD 16_FOSC", "ADIN_TAD takes", "`"},
      {"DECLARE XTAL 20 MHZ", "text left", "`"},
  };
  for (const Shown& s : shown) {
    SCOPED_TRACE(s.line);
    EXPECT_NE(section.find(std::string("`") + s.line + "`"), std::string::npos);
    rig::TempDir dir;
    const std::string result = support::CompileHere(dir, "PROG.BAS", "DEVICE 16F877A\n" + std::string(s.line) + "\nSTOP\n");
    const std::string message = MessageWith(result, s.part);
    ASSERT_FALSE(message.empty()) << result;
    const std::string quoted = std::string(s.quote) == "***" ? "*** " + message + "! ***" : "`" + message + "`";
    EXPECT_NE(section.find(quoted), std::string::npos) << quoted;
  }
}

// The operators between values are the symbols; the words join conditions.
TEST(Readme, TheOperatorsAreTheSymbolsTheCompilerTakes) {
  const std::string readme = Flat(Readme());
  EXPECT_NE(readme.find("The operators built are `+`, `-`, `*`, `**`, `*/`, `/`, `//`, `&`, `|`, `^`, `<<`"),
            std::string::npos);
  EXPECT_NE(readme.find("`&`, `|` and `^` (and, or and exclusive or of the bits)"), std::string::npos);
  EXPECT_NE(readme.find("`B = B XOR 1` is refused with a message that names `^`"), std::string::npos);
  EXPECT_EQ(readme.find("AND, OR, XOR, `<<`"), std::string::npos);
}

// setup.sh prints each step's name as it begins and its time as it ends.
TEST(Readme, SetupPrintsEachStepsTime) {
  const std::string script = platform::ReadWholeFile(std::string(TAVRIN_SOURCE_DIR) + "/setup.sh").value_or("");
  const std::size_t begin = script.find("step_name=");
  const std::size_t end = script.find("\n}\n", begin);
  ASSERT_NE(end, std::string::npos);
  for (const char* step : {"step \"Installing packages\"", "step \"Building the compiler\"",
                           "step \"Compiling examples/COUNTER.BAS\"", "step \"\""})
    EXPECT_NE(script.find(step), std::string::npos) << step;
  rig::TempDir dir;
  platform::ProcessRequest request;
  request.program = "bash";
  request.arguments = {"-c", script.substr(begin, end + 3 - begin) + "step one\nstep two\nstep \"\"\n"};
  request.workingDirectory = dir.Path();
  request.outputFile = dir.File("out.txt");
  ASSERT_EQ(platform::RunProcess(request).exitCode, 0);
  std::string out;  // the seconds as N: a second may tick over between two steps
  for (const char c : platform::ReadWholeFile(dir.File("out.txt")).value_or(""))
    if (!std::isdigit(static_cast<unsigned char>(c))) out += c;
    else if (out.empty() || out.back() != 'N') out += 'N';
  EXPECT_EQ(out, "== one\n-- one: N s\n== two\n-- two: N s\n");
}

// Each row of "What compiles today"'s table: its example compiles on a core
// where the row says yes (for a 16F505, 16F877A or 18F452, or the device in
// brackets) and is refused where it says no.
TEST(Readme, TheTableOfWhatCompilesHolds) {
  const std::vector<std::vector<std::string>> rows = TableRows(Section(Readme(), "What compiles today"));
  ASSERT_GE(rows.size(), 30u);
  const char* const devices[] = {"16F505", "16F877A", "18F452"};
  rig::TempDir dir;
  for (const std::vector<std::string>& row : rows) {
    ASSERT_EQ(row.size(), 5u) << row[0];
    ASSERT_GE(row[1].size(), 2u);
    const std::string example = row[1].substr(1, row[1].size() - 2);
    for (std::size_t core = 0; core < 3; ++core) {
      const std::string& cell = row[2 + core];
      const bool yes = cell.rfind("yes", 0) == 0;
      ASSERT_TRUE(yes || cell.rfind("no", 0) == 0) << row[0] << ": " << cell;
      const std::size_t open = cell.find('(');
      const std::string device =
          open == std::string::npos ? devices[core] : cell.substr(open + 1, cell.find(')') - open - 1);
      const std::string result = support::CompileHere(
          dir, "ROW.BAS",
          "DEVICE " + device + "\nDIM B AS BYTE\nDIM W AS WORD\nDIM BUF[8] AS BYTE\n" + example + "\nL1:\nEND\n");
      EXPECT_EQ(result.rfind(device + ",", 0) == 0, yes) << row[0] << " on " << device << ": " << example << "\n"
                                                          << result;
    }
  }
}

// Both scripts take their processes at once from TAVRIN_JOBS, which the README
// names: by default the processor count, and a value that is no count of
// processes is refused before anything is built.
TEST(Readme, TheScriptsTakeTheirParallelismFromTavrinJobs) {
  EXPECT_NE(Section(Readme(), "Building and testing the compiler").find("`TAVRIN_JOBS`"), std::string::npos);
  rig::TempDir dir;
  for (const char* name : {"setup.sh", "test.sh"}) {
    SCOPED_TRACE(name);
    const std::string script =
        platform::ReadWholeFile(std::string(TAVRIN_SOURCE_DIR) + "/" + name).value_or("");
    const std::size_t begin = script.find("jobs=${TAVRIN_JOBS");
    const std::size_t end = script.find("\nfi\n", begin);
    ASSERT_NE(end, std::string::npos);
    const std::string lines = script.substr(begin, end + 4 - begin);
    EXPECT_NE(script.find("cmake --build build -j\"$jobs\""), std::string::npos);
    EXPECT_EQ(script.find("-j\"$(nproc)\""), std::string::npos);
    struct Case {
      const char* setting;  // empty: TAVRIN_JOBS unset
      std::string output;   // what the lines print, or "refused"
    };
    const Case cases[] = {{"", "nproc"}, {"3", "3"}, {"12", "12"}, {"0", "refused"}, {"two", "refused"},
                          {"-2", "refused"}, {"2 ", "refused"}};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string("TAVRIN_JOBS=\"") + c.setting + "\"");
      platform::ProcessRequest request;
      request.program = "bash";
      const std::string setting =
          *c.setting ? std::string("export TAVRIN_JOBS='") + c.setting + "'\n" : "unset TAVRIN_JOBS\n";
      request.arguments = {"-c", setting + lines + "\n[ \"$jobs\" = \"$(nproc)\" ] && [ -z \"${TAVRIN_JOBS:-}\" ] && "
                                               "echo nproc || echo \"$jobs\"\n"};
      request.workingDirectory = dir.Path();
      request.outputFile = dir.File("out.txt");
      const platform::ProcessResult run = platform::RunProcess(request);
      const std::string out = platform::ReadWholeFile(dir.File("out.txt")).value_or("");
      if (c.output == "refused") {
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(out.find("TAVRIN_JOBS must be a number of processes"), std::string::npos) << out;
      } else {
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(out, c.output + "\n");
      }
    }
  }
}

}  // namespace
