// The list reader through the compiler: a list continued on the next line
// after a comma and a lone "_" is the same list (the program assembles to
// the same machine code as with the list on one line), in every list
// statement; an error in an item on a continued line names that line; and
// a quote a bracketed list leaves open is reported as such, not as a missing
// bracket. A variable whose name begins with an item's word (AT1, STR1,
// REP1) is a value, in the lists that take the item and in those that do
// not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/rig/SerialStimulus.h"

namespace {

struct Continued {
  const char* device;
  const char* before;  // the statement up to its first item
  const char* after;   // after the last item
};

// Each statement with the items "B, W, A[1]": on one line, and with a
// continuation after each comma.
const Continued kStatements[] = {
    {"16F877A", "HSEROUT [", "]"},
    {"16F877A", "HRSOUT ", ""},
    {"16F877A", "RSOUT ", ""},
    {"16F877A", "DEBUG ", ""},
    {"16F877A", "SEROUT PORTB.0, 84, [", "]"},
    {"16F877A", "PRINT ", ""},
    {"16F877A", "LCDOUT ", ""},
    {"16F877A", "HSERIN [", "]"},
    {"16F877A", "HRSIN ", ""},
    {"16F877A", "RSIN ", ""},
    {"16F877A", "DEBUGIN ", ""},
    {"16F877A", "SERIN PORTB.0, 84, [", "]"},
    {"16F877A", "BUSOUT $A0, 0, [", "]"},
    {"16F877A", "BUSIN $A0, 0, [", "]"},
    {"16F877A", "HBUSOUT $A0, 0, [", "]"},
    {"16F877A", "HBUSIN $A0, 0, [", "]"},
    {"16F877A", "OWRITE PORTB.0, 1, [", "]"},
    {"16F877A", "OREAD PORTB.0, 1, [", "]"},
    {"18F26K22", "HSEROUT2 [", "]"},
    {"18F26K22", "HRSOUT2 ", ""},
    {"18F26K22", "HSERIN2 [", "]"},
    {"18F26K22", "HRSIN2 ", ""},
    {"18F452", "HSEROUT [", "]"},
    {"18F452", "PRINT ", ""},
    {"18F452", "BUSOUT $A0, 0, [", "]"},
    {"12F509", "RSOUT ", ""},
    {"12F509", "RSIN ", ""},
    {"16F505", "PRINT ", ""},
    {"12F509", "BUSOUT $A0, 0, [", "]"},
    {"16F877A", "SHOUT PORTB.0, PORTB.1, MSBFIRST, [", "]"},
    {"16F877A", "SHIN PORTB.0, PORTB.1, MSBPRE, [", "]"},
    {"16F877A", "XIN PORTB.0, PORTB.1, [", "]"},
    {"16F877A", "DTMFOUT PORTB.0, [", "]"},
};

std::string Program(const Continued& c, const char* items) {
  return std::string("DEVICE ") + c.device + "\nDIM B AS BYTE\nDIM W AS WORD\nDIM A[2] AS BYTE\n" + c.before + items +
         c.after + "\nSTOP\n";
}

TEST(ListReaderPrograms, AContinuedListIsTheSameList) {
  for (const Continued& c : kStatements) {
    SCOPED_TRACE(std::string(c.device) + " " + c.before);
    rig::TempDir oneDir, twoDir;
    const rig::Compilation one = rig::CompileBasic(oneDir, "PROG.BAS", Program(c, "B, W, A[1]"));
    const rig::Compilation continued = rig::CompileBasic(twoDir, "PROG.BAS", Program(c, "B, _\n  W, _ ' a remark\n\tA[1]"));
    ASSERT_TRUE(one.Succeeded()) << one.ResultText();
    ASSERT_TRUE(continued.Succeeded()) << continued.ResultText();
    EXPECT_EQ(rig::HexFileBytes(continued.assembly.hexPath), rig::HexFileBytes(one.assembly.hexPath));
  }
}

struct Message {
  const char* device;
  const char* lines;   // after the declarations (line 3 on)
  int line;            // the line the message names
  const char* message;
};

const Message kMessages[] = {
    // An item's error names the line the item stands on.
    {"16F877A", "HSEROUT [B, _\n  NOPE]", 4, " Variable ' NOPE ' not found"},
    {"16F877A", "PRINT B, _\n  B, _\n  NOPE", 5, " Variable ' NOPE ' not found"},
    {"16F877A", "HSEROUT [B, _\n  B", 4, "Square closing bracket ']' missing"},
    {"16F877A", "HSEROUT [B, _\n\n  B]", 3, "Command continuation error"},
    // A quote left open in a list.
    {"16F877A", "HSEROUT [\"Hello, 13, 10]", 3, "'HSEROUT' Character String End Quote Missing"},
    {"16F877A", "HSERIN [WAIT(\"AB, B]", 3, "'WAIT' Character String End Quote Missing"},
    {"16F877A", "SEROUT PORTB.0, 84, [\"AB]", 3, "'SEROUT' Character String End Quote Missing"},
    {"16F877A", "BUSOUT $A0, 0, [\"AB]", 3, "'BUSOUT' Character String End Quote Missing"},
    {"16F877A", "OWRITE PORTB.0, 1, [B, \"AB]", 3, "'OWRITE' Character String End Quote Missing"},
    {"16F877A", "HRSOUT B, \"AB", 3, "'HRSOUT' Character String End Quote Missing"},
    {"16F877A", "PRINT \"AB", 3, "'PRINT' Character String End Quote Missing"},
    {"16F877A", "HSEROUT [B, _\n  \"AB]", 4, "'HSEROUT' Character String End Quote Missing"},
    // A closed quote that holds a bracket or a comma is text.
    {"16F877A", "HSEROUT [\"A]B\", B, \"C,\\\"D\"", 3, "Square closing bracket ']' missing"},
};

TEST(ListReaderPrograms, EachMessageNamesItsLine) {
  for (const Message& m : kMessages) {
    SCOPED_TRACE(m.lines);
    rig::TempDir dir;
    const std::string source = std::string("DEVICE ") + m.device + "\nDIM B AS BYTE\n" + m.lines + "\nSTOP\n";
    const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
    EXPECT_EQ(c.statusLine, "ERROR") << c.ResultText();
    const std::string wanted = "Error at Line [" + std::to_string(m.line) + "]\tIn file [" + dir.File("PROG.BAS") +
                               "]\t*** " + m.message + "! ***";
    ASSERT_FALSE(c.messages.empty()) << c.ResultText();
    EXPECT_EQ(c.messages.front(), wanted);
  }
}

// The bytes go out on the USART as the variables hold them; the lists that
// do not take AT, STR or REP take the variables as values too.
TEST(ListReaderPrograms, AVariableNamedLikeAnItemWordIsAValue) {
  rig::TempDir dir;
  const std::string source =
      "DEVICE 16F877A\nDECLARE XTAL 20\nDECLARE HSERIAL_BAUD 9600\nDIM AT1 AS BYTE\nDIM STR1 AS BYTE\n"
      "DIM REP1 AS BYTE\nAT1 = 65 : STR1 = 66 : REP1 = 67\nHSEROUT [AT1, STR1, REP1, \"Z\"]\n"
      "GOTO FINISH\nBUSOUT $A0, 0, [AT1, STR1, REP1]\nSHOUT PORTB.0, PORTB.1, MSBFIRST, [AT1, STR1\\4]\n"
      "XOUT PORTB.0, PORTB.1, [AT1\\STR1\\3, REP1\\AT1]\nDTMFOUT PORTB.0, [AT1, REP1]\nFINISH:\nSTOP\n";
  const rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 200'000;
  const std::string log = dir.File("io.log");
  request.setup = {"log on " + log, "log w txreg"};
  const rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  std::vector<unsigned> sent;
  for (const rig::RegisterWrite& w : rig::RegisterWrites(log, "txreg")) sent.push_back(w.value);
  EXPECT_EQ(sent, (std::vector<unsigned>{65, 66, 67, 'Z'}));
}

}  // namespace
