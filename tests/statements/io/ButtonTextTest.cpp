// BUTTON's lines and messages, word for word: the registers it loads in
// their order on each core, each error on the line that causes it, and the
// library's but@n block in its forms (the debounce by length, #DISABLE).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/rig/Rig.h"
#include "tests/support/ProgramText.h"

namespace {

const char* const kDeclarations = "DIM A AS BYTE\nDIM B0 AS BYTE\nDIM W1 AS WORD\nDIM BT AS BIT\nDIM AR[4] AS BYTE\n"
                                  "SYMBOL K = 100\nMYMAC MACRO\nENDM\n";

struct LinesCase {
  const char* device;
  const char* statement;
  std::vector<std::string> lines;
};

TEST(ButtonText, LoadsTheRegistersInTheirOrder) {
  const LinesCase cases[] = {
      {"16F628A", "BUTTON PORTB.0, 0, 255, 10, B0, 1, L1",
       {"\tMovlw PORTB", "\tMovwf GEN", "\tMovlw 1", "\tMovwf GENH", "\tClrf ZQ6", "\tMovlw 255", "\tMovwf ZQ5",
        "\tMovlw 10", "\tMovwf ZQ5H", "\tMovlw 1", "\tMovwf ZQ6H", "\tMovf B0,W", "\tCall but@n", "\tMovwf B0",
        "\tBtfsc STATUS,0", "\tGoto L1"}},
      {"12F508", "BUTTON GPIO.0, 0, 255, 10, B0, 1, L1",
       {"\tMovlw GPIO", "\tMovwf GEN", "\tMovlw 1", "\tMovwf GENH", "\tClrf ZQ3", "\tMovlw 255", "\tMovwf ZQ2",
        "\tMovlw 10", "\tMovwf ZQ2H", "\tMovlw 1", "\tMovwf ZQ3H", "\tMovf B0,W", "\tCall but@n", "\tMovf ZQ0,W",
        "\tMovwf B0", "\tBtfsc STATUS,0", "\tGoto L1"}},
      // A pin number goes through p@gen before the values are loaded.
      {"16F628A", "BUTTON A, 1, 0, 3, W1, 0, L1",
       {"\tMovf _A,W", "\tCall p@gen", "\tMovlw 1", "\tMovwf ZQ6", "\tClrf ZQ5", "\tMovlw 3", "\tMovwf ZQ5H",
        "\tClrf ZQ6H", "\tMovf W1,W", "\tCall but@n", "\tMovwf W1", "\tBtfsc STATUS,0", "\tGoto L1"}},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.statement);
    rig::TempDir dir;
    const std::string source =
        "DEVICE " + std::string(c.device) + "\n" + kDeclarations + c.statement + "\nL1:\nSTOP\n";
    rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    std::vector<std::string> got = StatementCode(FileLines(dir.File("PROG.ASM")), "BUTTON");
    // Bank selections stand where the registers need them; the order of
    // the loads is the point here.
    got.erase(std::remove_if(got.begin(), got.end(),
                             [](const std::string& l) {
                               return l.rfind("\tBcf STATUS,5", 0) == 0 || l.rfind("\tBsf STATUS,5", 0) == 0 ||
                                      l.rfind("\tBcf STATUS,6", 0) == 0 || l.rfind("\tBsf STATUS,6", 0) == 0 ||
                                      l.rfind("\tBcf FSR", 0) == 0 || l.rfind("\tBsf FSR", 0) == 0 ||
                                      l.rfind("ram_bank", 0) == 0;
                             }),
              got.end());
    EXPECT_EQ(got, c.lines);
  }
}

struct MessageCase {
  const char* device;
  const char* statement;
  const char* message;
};

const MessageCase kMessages[] = {
    {"16F628A", "BUTTON MYMAC, 0, 255, 10, A, 1, L1", "Cannot use macro call MYMAC at this position"},
    {"16F628A", "BUTTON PORTB.0 + 1, 0, 255, 10, A, 1, L1", "Expressions not supported at this position"},
    {"16F628A", "BUTTON , 0, 255, 10, A, 1, L1", "Variable or Value is Missing"},
    {"16F628A", "BUTTON AR, 0, 255, 10, A, 1, L1", "Arrays or Strings not allowed as a PIN declaration"},
    {"16F628A", "BUTTON L1, 0, 255, 10, A, 1, L1", "Arrays or Strings not allowed as a PIN declaration"},
    {"12F508", "BUTTON L1, 0, 255, 10, A, 1, L1", "Arrays or Strings not allowed as a PIN declaration"},
    {"12F508", "BUTTON AR, 0, 255, 10, A, 1, L1", "Arrays or Strings not allowed as a PIN declaration"},
    // A pin has no number above 15, and a bit of RAM is no pin.
    {"16F628A", "BUTTON 16, 0, 255, 10, A, 1, L1", "Bit number out of range for this type of variable"},
    {"16F628A", "BUTTON BT, 0, 255, 10, A, 1, L1", "Unknown PORT"},
    {"16F628A", "BUTTON PORTB.0, 0, 255, 10, A + 1, 1, L1", "User variable in BUTTON cannot be an expression"},
    {"12F508", "BUTTON GPIO.0, 0, 255, 10, A + 1, 1, L1", "User variable in BUTTON command cannot be an expression"},
    {"16F628A", "BUTTON PORTB.0, 0, 255, 10, MYMAC, 1, L1", "Cannot use macro call MYMAC at this position"},
    {"16F628A", "BUTTON PORTB.0, 0, 255, 10, , 1, L1", "Variable or Value is Missing"},
    {"16F628A", "BUTTON PORTB.0, 0, 255, 10, BT, 1, L1", "BT is an unsupported variable type/value at this position"},
    {"16F628A", "BUTTON PORTB.0, 0, 255, 10, AR, 1, L1", "AR is an unsupported variable type/value at this position"},
    {"16F628A", "BUTTON PORTB.0, 0, 255, 10, K, 1, L1", "K is an unsupported variable type/value at this position"},
    {"16F628A", "BUTTON PORTB.0, 0, 255, 10, A, 1, L1 + 1", "User LABEL for BUTTON cannot be an expression"},
    {"12F508", "BUTTON GPIO.0, 0, 255, 10, A, 1, L1 + 1", "LABEL in BUTTON command cannot be an expression"},
    {"16F628A", "BUTTON PORTB.0, 0, 255, 10, A, 1,", "LABEL Missing"},
    {"16F628A", "BUTTON PORTB.0, 0, 255, 10, A, 1, NOWHERE", "Label 'NOWHERE' not found"},
    {"16F628A", "BUTTON PORTB.0, 0, 255 10, A, 1, L1", "Comma missing, or command terminated incorrectly"},
};

TEST(ButtonText, EachMessageOnItsLine) {
  for (const MessageCase& c : kMessages) {
    std::string result;
    EXPECT_TRUE(ReportsOnItsLine("DEVICE " + std::string(c.device) + "\n" + kDeclarations, c.statement,
                                 "L1:\nSTOP\n", c.message, result))
        << c.statement << "\n" << result;
  }
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The debounce waits BUTTON_DELAY ms through dl@ms, its 16-bit entry beyond
// 255 ms; the jumps over it grow with it.
TEST(ButtonText, LibraryBlockByDelayAndDisable) {
  struct Case {
    const char* settings;
    std::vector<std::string> present;
    std::vector<std::string> absent;
    bool delayRoutine; // dl@ms (with its entry dly@w) is brought in
  };
  const Case cases[] = {
      {"", {"\tmovlw 50", "\tcall dl@ms", "\tgoto $ + 20", "\tgoto $ + 9", "\tgoto $ + 14"}, {"BUTTON#REQ = 1"}, true},
      {"DECLARE BUTTON_DELAY 300\n",
       {"\tmovlw 1", "\tmovlw 44", "\tcall dly@w", "\tgoto $ + 22", "\tgoto $ + 11", "\tgoto $ + 16"},
       {"\tcall dl@ms"},
       true},
      {"#DISABLE BUTTON\nASM\nbut@n\n\treturn\nENDASM\n",
       {"BUTTON#REQ = 1", "BUTTON#DELAY = 50"},
       {"\tcall dl@ms"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    rig::TempDir dir;
    const std::string source = std::string("DEVICE 16F877A\n") + c.settings + kDeclarations +
                               "BUTTON PORTB.0, 0, 255, 10, B0, 1, L1\nL1:\nSTOP\n";
    rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    const std::vector<std::string> lines = FileLines(dir.File("PROG.QMZ"));
    for (const std::string& l : c.present) EXPECT_TRUE(Has(lines, l)) << l;
    for (const std::string& l : c.absent) EXPECT_FALSE(Has(lines, l)) << l;
    EXPECT_EQ(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("dl@ms ", 0) == 0; }),
              c.delayRoutine);
  }
}

// The 12-bit routine waits inside its own loop (it may call only a routine
// that calls nothing): dlus@w and no dl@ms.
TEST(ButtonText, TwelveBitDebounceCallsOnlyTheMicrosecondWait) {
  rig::TempDir dir;
  const std::string source = std::string("DEVICE 12F509\n") + kDeclarations +
                             "BUTTON GPIO.0, 0, 255, 10, B0, 1, L1\nL1:\nSTOP\n";
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  const std::vector<std::string> lines = FileLines(dir.File("PROG.QMZ"));
  EXPECT_TRUE(Has(lines, "\tcall dlus@w"));
  EXPECT_TRUE(Has(lines, "\tgoto $ + 26"));
  EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("dl@ms", 0) == 0; }));
}

// A 14-bit port above 255 (PORTF and PORTG of the 16C92x and the 16F946)
// reaches the routine whole: GEN takes the address's low byte written as
// such, and the call selects the upper half of RAM (IRP). Where the direction
// register is not the port's address with bit 7 set (the 16F946's PORTF and
// PORTG, the 10F320's PORTA), the statement makes the pin an input itself and
// calls but@nd. gpasm, with its warnings on, finds no operand it must cut.
TEST(ButtonText, PortsAboveTheFirstBanksAndOtherDirectionRegisters) {
  struct PortCase {
    const char* device;
    const char* pin;
    std::vector<std::string> lines; // in this order, others between them
    const char* entry;
  };
  const PortCase cases[] = {
      {"16F946", "PORTF.3", {"\tMovlw (PORTF) & 255", "\tMovwf GEN", "\tMovlw 8", "\tMovwf GENH", "\tBsf TRISF,3",
                              "\tMovf B0,W", "\tBsf STATUS,7"}, "but@nd"},
      {"16F946", "PORTG.0", {"\tMovlw (PORTG) & 255", "\tBsf TRISG,0", "\tBsf STATUS,7"}, "but@nd"},
      {"16F946", "PORTB.2", {"\tMovlw PORTB", "\tMovf B0,W"}, "but@n"},
      {"16C923", "PORTF.1", {"\tMovlw (PORTF) & 255", "\tMovf B0,W", "\tBsf STATUS,7"}, "but@n"},
      {"16C926", "PORTG.7", {"\tMovlw (PORTG) & 255", "\tMovf B0,W", "\tBsf STATUS,7"}, "but@n"},
      {"10F320", "PORTA.2", {"\tMovlw PORTA", "\tBsf TRISA,2", "\tMovf B0,W"}, "but@nd"},
  };
  for (const PortCase& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + c.pin);
    rig::TempDir dir;
    const std::string source = "DEVICE " + std::string(c.device) + "\nDIM B0 AS BYTE\nBUTTON " + c.pin +
                               ", 0, 255, 10, B0, 1, L1\nL1:\nSTOP\n";
    rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    const std::vector<std::string> got = StatementCode(FileLines(dir.File("PROG.ASM")), "BUTTON");
    auto at = got.begin();
    for (const std::string& wanted : c.lines) {
      at = std::find(at, got.end(), wanted);
      ASSERT_NE(at, got.end()) << "no \"" << wanted << "\" in order in:\n" << ::testing::PrintToString(got);
      ++at;
    }
    const bool upper = std::string(c.pin).rfind("PORTF", 0) == 0 || std::string(c.pin).rfind("PORTG", 0) == 0;
    EXPECT_EQ(std::count(got.begin(), got.end(), "\tBsf STATUS,7"), upper ? 1 : 0);
    const auto call = std::find_if(got.begin(), got.end(), [](const std::string& l) {
      return l.find("Call ") != std::string::npos && l.find("but@n") != std::string::npos;
    });
    ASSERT_NE(call, got.end());
    EXPECT_EQ(call->substr(call->find("but@n")), c.entry);
    // The whole program again, with gpasm's warnings and messages on.
    const rig::Assembly loud = rig::AssembleWithWarnings(dir.File("PROG.ASM"));
    ASSERT_TRUE(loud.Clean()) << loud.ErrorText();
    const std::string warnings = loud.ErrorText();
    EXPECT_EQ(warnings.find("Warning[202]"), std::string::npos) << warnings;
    EXPECT_EQ(warnings.find("out of range"), std::string::npos) << warnings;
  }
}

// Of the 14-bit device files, only these have a port above 255 or a
// direction register elsewhere than the port's address with bit 7 set: the
// cases above cover each kind.
TEST(ButtonText, TheDeviceFilesWithPortsOutOfTheUsualPlace) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(rig::IncFolder())) {
    const std::string file = entry.path().filename().string();
    if (file.size() < 5 || file.substr(file.size() - 4) != ".INF") continue;
    std::vector<std::string> lines;
    if (!platform::LoadTextLines(rig::IncFolder() + "/" + file, lines)) continue;
    std::map<std::string, long> regs;
    for (const std::string& line : lines) {
      std::istringstream in(line);
      std::string name, equals;
      long value = 0;
      if (in >> name >> equals >> value && equals == "=") regs.emplace(name, value);
    }
    if (regs["CORE"] != 14) continue;
    for (const auto& [name, address] : regs) {
      if (name.size() != 5 || name.rfind("PORT", 0) != 0) continue;
      const auto tris = regs.find("TRIS" + name.substr(4));
      if (address > 255 || (tris != regs.end() && tris->second != (address | 128)) || (address & 128) != 0)
        found.push_back(file.substr(0, file.size() - 4) + " " + name);
    }
  }
  std::sort(found.begin(), found.end());
  const std::vector<std::string> expected = {
      "P10F320 PORTA",  "P10F322 PORTA",  "P10LF320 PORTA", "P10LF322 PORTA", "P16C923 PORTF", "P16C923 PORTG",
      "P16C924 PORTF",  "P16C924 PORTG",  "P16C925 PORTF",  "P16C925 PORTG",  "P16C926 PORTF", "P16C926 PORTG",
      "P16F946 PORTF",  "P16F946 PORTG"};
  EXPECT_EQ(found, expected);
}

} // namespace
