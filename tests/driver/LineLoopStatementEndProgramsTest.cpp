// The end of every statement: text a statement leaves unread is an error on
// its line, whichever statement it follows (assignments, jumps, the statement
// after THEN or ELSE, block closers, declarations, inline mnemonics, lists),
// while a comment, a colon and the next statement, or a closing word may
// follow any statement; and the statements after a declaration on the same
// line are compiled in the last pass too, run in gpsim.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/support/TestNames.h"

namespace {

const char* const kDeclarations =
    "DIM X AS BYTE\nDIM Y AS BYTE\nDIM W AS WORD\nDIM AR[4] AS BYTE\nDIM BT AS BIT\n";
// The debug and polled interrupt handlers, which the 12-bit core has not.
const char* const kHandlers = "ON DEBUG GOTO DBG\nON_SOFTWARE_INTERRUPT GOTO ISR\n";
const char* const kHandlerBodies = "ISR:\nRESUME\nDBG:\nEXIT_DEBUG\n";
const char* const kTail = "STOP\nFIN:\nSTOP\nSUBR:\nRETURN\n";

struct EndCase {
  const char* statement;  // may span lines; the error stands on the line holding JUNK (or the last)
  const char* message;    // the text between "*** " and "! ***"
};

constexpr const char* kJunk = "Unrecognised characters ' JUNK '";

const EndCase kCases14[] = {
    {"X = Y + 1 2", "Unrecognised character ' 2 '"},
    {"X = Y + 1)", "Leading parenthasis '(' missing"},
    {"X = 1 : Y = 2 JUNK", kJunk},
    {"LET X = 1 JUNK", kJunk},
    {"AR[1] = 5 JUNK", kJunk},
    {"GOTO FIN JUNK", kJunk},
    {"GOTO (FIN) JUNK", kJunk},
    {"GOSUB SUBR JUNK", kJunk},
    {"CALL SUBR JUNK", kJunk},
    {"IF X = 1 THEN X = 2 JUNK", kJunk},
    {"IF X = 1 THEN GOTO FIN JUNK", kJunk},
    {"IF X = 1 THEN X = 2 ELSE X = 3 JUNK", kJunk},
    {"IF X = 1 THEN\nX = 2\nENDIF JUNK", kJunk},
    {"WHILE X = 1\nX = 2\nWEND JUNK", kJunk},
    {"FOR X = 1 TO 3\nY = 2\nNEXT X JUNK", kJunk},
    {"SELECT X\nCASE 1\nY = 1\nENDSELECT JUNK", kJunk},
    {"STOP JUNK", kJunk},
    {"END JUNK", kJunk},
    {"CLEAR X JUNK", kJunk},
    {"SWAP X, Y JUNK", kJunk},
    {"INC X JUNK", kJunk},
    {"DEC X JUNK", kJunk},
    {"HIGH PORTB.0 JUNK", kJunk},
    {"TOGGLE PORTB.0 JUNK", kJunk},
    {"DELAYMS 10 JUNK", kJunk},
    {"BRANCH X, [FIN, SUBR] JUNK", kJunk},
    {"LOOKUP Y, [1, 2], X JUNK", kJunk},
    {"POKE 32, X JUNK", kJunk},
    {"HSEROUT [X] JUNK", kJunk},
    {"PRINT X JUNK", "Comma missing, or command terminated incorrectly"},
    {"SYMBOL K = 5 JUNK", kJunk},
    {"SYMBOL K1 = 5 J", "Unrecognised character ' J '"},
    {"K2 CON 4 J", "Unrecognised character ' J '"},
    {"DIM Z AS BYTE JUNK", "Comma missing, or command terminated incorrectly"},
    {"DECLARE XTAL 20 JUNK", kJunk},
    {"DECLARE ADIN_TAD FRC JUNK", kJunk},
    {"ORG 100 J", "Unrecognised character ' J '"},
    {"INCLUDE \"PART.INC\" JUNK", kJunk},
    {"ON_INTERRUPT GOTO ISR JUNK", kJunk},
    {"ENABLE DEBUG JUNK", kJunk},
    {"DISABLE INTERRUPT JUNK", kJunk},
    {"PORTB_PULLUPS ON JUNK", kJunk},
    {"ALL_DIGITAL TRUE JUNK", kJunk},
    {"SET_BANK X JUNK", kJunk},
    {"MOVLW 3 JUNK", kJunk},
    {"MOVLW 3 + 4 J", "Unrecognised character ' J '"},
    {"INCF X JUNK", kJunk},
    {"INCF X, W JUNK", kJunk},
    {"INCF X, WREG", "Unrecognised characters ' WREG '"},
    {"BSF PORTB, 0 JUNK", kJunk},
    {"NOP JUNK", kJunk},
    {"LGOTO FIN JUNK", kJunk},
    {"LJUMP SUBR JUNK", kJunk},
    {"DJNZ X, FIN JUNK", kJunk},
    {"ASM\nNOP\nENDASM JUNK", kJunk},
    {"ADIN 0, W JUNK", kJunk},
    {"SEED 5 JUNK", kJunk},
};

// Each statement a case of its own program part: a program holds at most
// twenty, below the compiler's limit of errors.
std::vector<std::vector<EndCase>> Batches(const EndCase* cases, std::size_t count) {
  std::vector<std::vector<EndCase>> batches;
  for (std::size_t i = 0; i < count; ++i) {
    if (i % 20 == 0) batches.emplace_back();
    batches.back().push_back(cases[i]);
  }
  return batches;
}

std::size_t LinesOf(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

void ExpectEachOnItsLine(const char* device, const EndCase* cases, std::size_t count) {
  for (const std::vector<EndCase>& batch : Batches(cases, count)) {
    rig::TempDir dir;
    dir.Write("PART.INC", "Y = 1\n");
    const bool core12 = rig::DeviceCore(device) == 12;
    std::string source = std::string("DEVICE ") + device + "\n" + kDeclarations + (core12 ? "" : kHandlers);
    std::vector<std::string> expected;
    for (const EndCase& c : batch) {
      const std::string statement = c.statement;
      const std::size_t junk = statement.find('J') == std::string::npos ? statement.size() : statement.find('J');
      const std::size_t line = LinesOf(source) + 1 + LinesOf(statement.substr(0, junk));
      expected.push_back("Error at Line [" + std::to_string(line) + "]\tIn file [" + dir.File("PROG.BAS") +
                         "]\t*** " + c.message + "! ***");
      source += statement + "\n";
    }
    rig::Compilation compiled =
        rig::CompileBasic(dir, "PROG.BAS", source + kTail + (core12 ? "" : kHandlerBodies));
    EXPECT_EQ(compiled.statusLine, "ERROR");
    for (std::size_t i = 0; i < batch.size(); ++i)
      EXPECT_NE(std::find(compiled.messages.begin(), compiled.messages.end(), expected[i]), compiled.messages.end())
          << device << ": " << batch[i].statement << "\n" << compiled.ResultText();
  }
}

TEST(StatementEnd, TextLeftAfterAStatementIsReportedOnItsLine) {
  ExpectEachOnItsLine("16F877A", kCases14, std::size(kCases14));
}

// The mnemonics and forms of the other cores.
const EndCase kCases16[] = {
    {"MOVFF X, Y JUNK", kJunk},
    {"LFSR 0, 32 JUNK", kJunk},
    {"RETFIE FAST JUNK", kJunk},
    {"RETFIE 1 : RETFIE FAST : RETFIE JUNK", kJunk},
    {"HRSOUT X JUNK", "Comma missing, or command terminated incorrectly"},
};
const EndCase kCases12[] = {
    {"TRIS GPIO JUNK", kJunk},
    {"ALL_DIGITAL TRUE JUNK", kJunk},
    {"ALL_DIGITAL = 1 JUNK", kJunk},
    {"RSOUT X JUNK", "Comma missing, or command terminated incorrectly"},
};

TEST(StatementEnd, OnTheOtherCores) {
  ExpectEachOnItsLine("18F452", kCases16, std::size(kCases16));
  ExpectEachOnItsLine("12F509", kCases12, std::size(kCases12));
}

// What may follow any statement: a comment, a colon and the next statement,
// a closing word of a one-line IF; none of it is reported.
TEST(StatementEnd, CommentsColonsAndClosersFollowAnyStatement) {
  rig::TempDir dir;
  const std::string source = std::string("DEVICE 16F877A\n") + kDeclarations + kHandlers +
                             "X = Y + 1 ' a comment\n"
                             "X = (Y + 1) * 2 ; another\n"
                             "GOSUB SUBR : Y = 2 : LJUMP SUBR : LGOTO L1\nL1:\n"
                             "IF X = 1 THEN X = 2 ELSE X = 3\n"
                             "IF X = 1 THEN GOTO FIN ELSE GOSUB SUBR\n"
                             "ENABLE DEBUG : DISABLE DEBUG ' switches\n"
                             "INCF X : INCF X, W : INCF X, 1 : MOVLW 3 + 4 ; literal\n"
                             "DECLARE ADIN_TAD FRC ' the clock\n"
                             "ORG 2000 : X = 9\n"
                             "ASM\n nop\nENDASM ' closed\n"
                             "HSEROUT [X] : PRINT X, Y ' lists\n" +
                             kTail + kHandlerBodies;
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
  EXPECT_TRUE(compiled.Succeeded()) << compiled.ResultText();
}

// A declaration in the last pass meets the row it made in the one before;
// the statements after it on its line are compiled there all the same.
class StatementEndPrograms : public ::testing::TestWithParam<const char*> {};

TEST_P(StatementEndPrograms, StatementsAfterADeclarationOnItsLineRun) {
  const std::string device = GetParam();
  const bool core12 = rig::DeviceCore(device) == 12;
  rig::TempDir dir;
  std::string source = "DEVICE " + device + "\n" +
                       "DIM R1 AS BYTE\nDIM R2 AS BYTE\nDIM R3 AS BYTE\nDIM R4 AS BYTE\nDIM R5 AS BYTE\n"
                       "DIM R6 AS BYTE\nDIM R7 AS BYTE\nDIM R8 AS BYTE\nDIM R9 AS BYTE\n"
                       "SYMBOL K = 5 : R1 = K\n"
                       "DIM B2 AS BYTE : R2 = 7 : B2 = 1\n"
                       "K3 CON 4 : R3 = K3 + 6\n"
                       "DIM AR[4] AS BYTE : R4 = 11\n"
                       "DIM C1 AS 12 : R5 = C1\n"
                       "SYMBOL LED = R1.0 : R6 = 13\n"
                       "DIM AL AS R1 : R7 = AL + 9\n";
  source += core12 ? "R8 = 8\n" : "SYMBOL KF = 1.5 : R8 = 8\n";
  source += "ORG 400 : R9 = 9\nFINISH:\nSTOP\n";
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", device, source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  rig::SimResult run = rig::Simulate(compiled.assembly, request);
  const unsigned expected[] = {5, 7, 10, 11, 12, 13, 14, 8, 9};
  for (unsigned i = 0; i < 9; ++i) EXPECT_EQ(run.Byte("R" + std::to_string(i + 1)), expected[i]) << "R" << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Devices, StatementEndPrograms, ::testing::Values("16F877A", "18F452", "12F509"),
                         support::ParamName{});

} // namespace
