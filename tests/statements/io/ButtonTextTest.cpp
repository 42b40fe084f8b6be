// BUTTON's lines and messages, word for word: the registers it loads in
// their order on each core, each error on the line that causes it, and the
// library's but@n block in its forms (the debounce by length, #DISABLE).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

} // namespace
