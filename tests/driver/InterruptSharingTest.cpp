// The warning at each statement of a hardware interrupt handler that uses a
// byte of the compiler's own (scratch, temporaries, flags) or a run-time
// routine that the code it interrupts uses too: the lines warned of, and what
// each names; statements that use nothing shared, a handler whose work the
// main code does not share, and a polled handler get none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/support/CompileHere.h"

namespace {

const char kShared[] = "The interrupt handler shares ";

// The warnings' lines, each with its text.
std::vector<std::pair<int, std::string>> SharingWarnings(const rig::Compilation& c) {
  std::vector<std::pair<int, std::string>> found;
  for (const std::string& line : c.messages) {
    if (line.find(kShared) == std::string::npos) continue;
    const std::size_t open = line.find('[');
    found.emplace_back(std::stoi(line.substr(open + 1)), line);
  }
  return found;
}

// Line 14 onwards is the handler (16 in the file, after DEVICE and DECLARE):
// 14 counts, 15 adds three WORDs (a temporary), 16 compares DWORDs, 17
// multiplies, 18 sets a pin, 19 calls a subroutine whose line 31
// multiplies, 20 prints; the main code uses the same temporaries and
// routines (its SUB call included), and on the 18F452 the same hardware
// multiplier's product.
const char kProgram[] =
    "DIM A AS WORD\nDIM B AS WORD\nDIM C AS WORD\nDIM D AS DWORD\nDIM E AS DWORD\n"  // 1-5
    "DIM K AS BYTE\nDIM TICKS AS WORD\n"                                                // 6-7
    "ON_INTERRUPT GOTO ISR\n"                                                           // 8
    "GOTO MAIN\n"                                                                       // 9
    "'\n'\n'\n"                                                                         // 10-12
    "ISR:\n"                                                                            // 13
    "TICKS = TICKS + 1\n"                                                               // 14
    "A = B + C - TICKS\n"                                                               // 15
    "IF D > E THEN K = 2\n"                                                             // 16
    "C = A * B\n"                                                                       // 17
    "PORTB.1 = 1\n"                                                                     // 18
    "GOSUB SUB\n"                                                                       // 19
    "HSEROUT [DEC K]\n"                                                                 // 20
    "INTCON.2 = 0\n"                                                                    // 21
    "CONTEXT RESTORE\n"                                                                 // 22
    "MAIN:\n"                                                                           // 23
    "A = B * C + A * 3\n"                                                               // 24
    "IF D > E THEN K = 3\n"                                                             // 25
    "HSEROUT [DEC A]\n"                                                                 // 26
    "GOSUB SUB\n"                                                                       // 27
    "GOTO MAIN\n"                                                                       // 28
    "'\n"                                                                               // 29
    "SUB:\n"                                                                            // 30
    "C = C * 7\n"                                                                       // 31
    "RETURN\n";                                                                         // 32

TEST(InterruptSharing, EachHandlerStatementThatSharesIsNamed) {
  const struct {
    const char* device;
    std::vector<int> lines;
    const char* product;  // what a multiplication shares: the 18F452 multiplies with its own hardware
  } kDevices[] = {{"16F877A", {15, 16, 17, 20, 31}, "ZQ0, ZQ0H"}, {"18F452", {15, 16, 17, 20, 31}, "PRODL, PRODH"}};
  constexpr int kHeader = 2;  // DEVICE and DECLARE
  for (const auto& d : kDevices) {
    rig::TempDir dir;
    const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", std::string("DEVICE ") + d.device +
                                                                      "\nDECLARE XTAL 20\n" + kProgram);
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    std::vector<int> lines;
    for (const auto& [fileLine, text] : SharingWarnings(c)) {
      const int line = fileLine - kHeader;
      lines.push_back(line);
      EXPECT_NE(text.find("In file ["), std::string::npos) << text;
      if (line == 15) EXPECT_NE(text.find("QMZ#VAR0"), std::string::npos) << text;
      if (line == 17 || line == 31) EXPECT_NE(text.find(d.product), std::string::npos) << text;
      if ((line == 17 || line == 31) && d.device == std::string("16F877A"))
        EXPECT_NE(text.find("routine m@py"), std::string::npos) << text;
    }
    EXPECT_EQ(lines, d.lines) << d.device << "\n" << c.ResultText();
    EXPECT_NE(c.ResultText().find("PROGRAM COMPILED WITH WARNINGS"), std::string::npos);
  }
}

// Nothing shared: the handler's work uses no byte the main code uses, or
// the handler is polled between statements.
TEST(InterruptSharing, NoWarningWhereNothingIsShared) {
  const char* const kPrograms[] = {
      // The handler multiplies; the main code only counts.
      "DIM A AS WORD\nDIM B AS WORD\nON_INTERRUPT GOTO ISR\nGOTO MAIN\nISR:\nA = A * B\nINTCON.2 = 0\n"
      "CONTEXT RESTORE\nMAIN:\nB = B + 1\nGOTO MAIN\n",
      // A polled handler.
      "DIM A AS WORD\nDIM B AS WORD\nON_SOFTWARE_INTERRUPT GOTO ISR\nGOTO MAIN\nISR:\nA = A * B\nINTCON.2 = 0\n"
      "RESUME\nMAIN:\nB = B * A\nGOTO MAIN\n",
  };
  for (const char* device : {"16F877A", "18F452"})
    for (const char* program : kPrograms) {
      rig::TempDir dir;
      const rig::Compilation c =
          rig::CompileBasic(dir, "PROG.BAS", std::string("DEVICE ") + device + "\n" + program);
      ASSERT_TRUE(c.Succeeded()) << c.ResultText();
      EXPECT_TRUE(SharingWarnings(c).empty()) << device << "\n" << program << c.ResultText();
    }
}

// The 18F452's work registers: a handler that multiplies with the hardware
// multiplier, or reads a table through TBLPTR and TABLAT, while the main
// code does the same, is warned of on that statement with the registers
// named (each of these, run in a simulator, changed the main code's
// products or table reads); one whose main code uses none of them, or uses
// others than the handler, is not.
TEST(InterruptSharing, WorkRegistersTheHandlerChangesAreNamed) {
  const char* const kHeader =
      "DEVICE 18F452\nDIM A AS WORD\nDIM B AS WORD\nDIM C AS WORD\nDIM X AS WORD\nDIM HB AS BYTE\n"
      "DIM HI AS BYTE\nDIM R AS BYTE\nON_INTERRUPT GOTO ISR\nGOTO MAIN\nISR:\nCONTEXT SAVE\n";  // lines 1-12
  const struct {
    const char* handler;  // line 13
    const char* main;     // after MAIN:
    const char* shared;   // what the warning on line 13 names; "" for none
  } kCases[] = {
      {"C = A * B", "X = C * A", "PRODL, PRODH"},
      {"HB = LOOKUP HI, [100, 101, 102, 103]", "R = LOOKUP HB, [10, 20, 30, 40]",
       "TBLPTRL, TBLPTRH, TBLPTRU, TABLAT"},
      {"C = A * B", "R = LOOKUP HB, [10, 20, 30, 40]", ""},
      {"HB = LOOKUP HI, [100, 101, 102, 103]", "X = X + C", ""},
      {"C = A + B", "X = C * A", ""},
  };
  for (const auto& c : kCases) {
    rig::TempDir dir;
    const std::string source = std::string(kHeader) + c.handler + "\nINTCON.2 = 0\nCONTEXT RESTORE\nMAIN:\n" + c.main +
                               "\nGOTO MAIN\n";
    const rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    const auto warnings = SharingWarnings(compiled);
    if (*c.shared == 0) {
      EXPECT_TRUE(warnings.empty()) << source << compiled.ResultText();
      continue;
    }
    ASSERT_EQ(warnings.size(), 1u) << source << compiled.ResultText();
    EXPECT_EQ(warnings[0].first, 13) << warnings[0].second;
    EXPECT_NE(warnings[0].second.find(std::string(kShared) + c.shared + " with"), std::string::npos)
        << warnings[0].second;
  }
}

// The statements the README calls safe in a handler share nothing with a
// main code that runs the same statements, on both cores with interrupts.
TEST(InterruptSharing, StatementsCalledSafeShareNothing) {
  const char* const kSafe[] = {
      "A = A + B",     "A = B - 300",   "X = X + Y",     "A = A & B",          "A = A | 5",     "X = X ^ Y",
      "A = ~B",        "A = -B",        "X = X << 3",    "X = Y >> 7",         "A = A << 2",    "A = B >> 2",
      "PORTB.1 = 1",   "HIGH PORTB.2",  "TRISB = X",     "IF A > B THEN X = 1", "IF X = Y THEN X = 2",
      "INTCON.2 = 0",  "A = A + X",     "X = X - 1",
  };
  std::string statements;
  for (const char* line : kSafe) statements += std::string(line) + "\n";
  for (const char* device : {"16F877A", "18F452"}) {
    rig::TempDir dir;
    const std::string source = std::string("DEVICE ") + device +
                               "\nDIM A AS WORD\nDIM B AS WORD\nDIM X AS BYTE\nDIM Y AS BYTE\n"
                               "ON_INTERRUPT GOTO ISR\nGOTO MAIN\nISR:\nCONTEXT SAVE\n" +
                               statements + "CONTEXT RESTORE\nMAIN:\n" + statements + "GOTO MAIN\n";
    const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    EXPECT_TRUE(SharingWarnings(c).empty()) << device << "\n" << c.ResultText();
  }
}

// The 16-bit core's two priorities: the high-priority handler may interrupt
// the low-priority one, so what it shares with that handler is warned of
// on its own statement; the low-priority handler's statements are compared
// with the main code alone.
TEST(InterruptSharing, HighPriorityHandlerMayInterruptTheLowOne) {
  const std::string source =
      "DEVICE 18F452\nDIM A AS WORD\nDIM B AS WORD\nDIM C AS WORD\nDIM D AS WORD\nDIM R AS BYTE\n"  // 1-6
      "ON_INTERRUPT GOTO HIGH_ISR\nON_LOW_INTERRUPT GOTO LOW_ISR\nGOTO MAIN\n"                        // 7-9
      "HIGH_ISR:\nCONTEXT SAVE\nC = A * B\nR = LOOKUP A, [1, 2, 3]\nINTCON.1 = 0\nCONTEXT RESTORE\n"  // 10-15
      "LOW_ISR:\nCONTEXT SAVE\nD = B * A\nINTCON3.0 = 0\nCONTEXT RESTORE\n"                         // 16-20
      "MAIN:\nR = LOOKUP B, [4, 5, 6]\nGOTO MAIN\n";                                               // 21-23
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const auto warnings = SharingWarnings(c);
  ASSERT_EQ(warnings.size(), 2u) << c.ResultText();
  // The product with the low-priority handler, the table with the main code.
  EXPECT_EQ(warnings[0].first, 12);
  EXPECT_NE(warnings[0].second.find(std::string(kShared) + "PRODL, PRODH with"), std::string::npos) << warnings[0].second;
  EXPECT_EQ(warnings[1].first, 13);
  EXPECT_NE(warnings[1].second.find("TBLPTRL, TBLPTRH, TBLPTRU, TABLAT"), std::string::npos) << warnings[1].second;
}

// A hardware interrupt handler whose code reaches no return from the
// interrupt gets a warning at its label; one that reaches a Retfie by any
// path of its own (CONTEXT RESTORE, shared by a jump or not, a RESUME that
// writes one, the program's own RETFIE) gets none. A Retfie only in a
// subroutine the handler calls returns to the handler, not from the
// interrupt. Lines 1-5 are the header, the handler's label line 6 (unless
// the case says otherwise).
TEST(InterruptSharing, AHandlerThatCannotReturnIsWarnedOfAtItsLabel) {
  const std::string kWarning =
      "*** The interrupt handler %s can reach no return from the interrupt (CONTEXT RESTORE or RETFIE): the program "
      "hangs or restarts at the first interrupt. End the handler with CONTEXT RESTORE (set a flag there, do the work "
      "in the main loop) ***";
  const std::string kMain = "MAIN:\nA = A + 1\nGOTO MAIN\n";
  const struct {
    const char* what;
    std::string body;      // from line 6 on
    int line;              // the warning's line; 0: none
    const char* label;     // the handler it names
    bool sixteenBitOnly;   // ON_LOW_INTERRUPT
    bool software = false; // ON_SOFTWARE_INTERRUPT too (line 5 then declares it, MAIN's GOTO is line 6)
  } kCases[] = {
      {"no CONTEXT RESTORE: on into the main loop", "ISR:\nTICKS = TICKS + 1\nINTCON.2 = 0\n" + kMain, 6, "ISR", false},
      {"a loop that never ends", "ISR:\nTICKS = TICKS + 1\nSPIN:\nGOTO SPIN\n" + kMain, 6, "ISR", false},
      {"RESUME, which writes nothing here", "ISR:\nTICKS = TICKS + 1\nINTCON.2 = 0\nRESUME\n" + kMain, 6, "ISR", false},
      {"off the program's end", kMain + "ISR:\nTICKS = TICKS + 1\n", 9, "ISR", false},
      {"CONTEXT RESTORE only in a subroutine it calls",
       "ISR:\nTICKS = TICKS + 1\nGOSUB FINISH\n" + kMain + "FINISH:\nCONTEXT RESTORE\n", 6, "ISR", false},
      {"CONTEXT RESTORE", "ISR:\nCONTEXT SAVE\nTICKS = TICKS + 1\nINTCON.2 = 0\nCONTEXT RESTORE\n" + kMain, 0, "", false},
      {"a GOTO to a shared CONTEXT RESTORE",
       "ISR:\nCONTEXT SAVE\nIF TICKS = 0 THEN GOTO ISR_END\nTICKS = TICKS - 1\nGOTO ISR_END\n" + kMain +
           "ISR_END:\nCONTEXT RESTORE\n",
       0, "", false},
      {"a CONTEXT RESTORE on one path of two", "ISR:\nCONTEXT SAVE\nIF TICKS = 0 THEN\nCONTEXT RESTORE\nENDIF\nSPIN:\nGOTO SPIN\n" + kMain,
       0, "", false},
      {"its own RETFIE in an ASM block", "ISR:\nTICKS = TICKS + 1\nASM\n  bcf INTCON,2\n  retfie\nENDASM\n" + kMain, 0, "",
       false},
      {"a RESUME that writes a RETFIE", "ISR:\nTICKS = TICKS + 1\nRESUME\nPOLL:\nRESUME\n" + kMain, 0, "", false, true},
      {"the low-priority handler without a return",
       "ISR:\nCONTEXT SAVE\nCONTEXT RESTORE\nLOWISR:\nCONTEXT SAVE\nTICKS = TICKS + 1\n" + kMain, 9, "LOWISR", true},
  };
  for (const char* device : {"16F877A", "18F452"})
    for (const auto& c : kCases) {
      if (c.sixteenBitOnly && device == std::string("16F877A")) continue;
      std::string header = std::string("DEVICE ") + device + "\nDIM TICKS AS BYTE\nDIM A AS BYTE\nON_INTERRUPT GOTO ISR\n";
      if (c.sixteenBitOnly) header = std::string("DEVICE ") + device + "\nDIM TICKS AS BYTE\nDIM A AS BYTE\n" +
                                     "ON_INTERRUPT GOTO ISR\nON_LOW_INTERRUPT GOTO LOWISR\n";
      if (c.software) header = std::string("DEVICE ") + device + "\nDIM TICKS AS BYTE\nDIM A AS BYTE\n" +
                               "ON_INTERRUPT GOTO ISR\nON_SOFTWARE_INTERRUPT GOTO POLL\n";
      // Line 5 (line 6 where the header has a fifth line): past the handler.
      const std::string source = header + "GOTO MAIN\n" + c.body;
      const int shift = c.sixteenBitOnly || c.software ? 1 : 0;
      rig::TempDir dir;
      const std::string result = support::CompileHere(dir, "PROG.BAS", source, true);
      ASSERT_EQ(result.rfind(std::string(device) + ",", 0), 0u) << c.what << " on " << device << "\n" << result;
      std::vector<std::string> found;
      for (std::size_t at = result.find("can reach no return"); at != std::string::npos;
           at = result.find("can reach no return", at + 1)) {
        const std::size_t begin = result.rfind('\n', at) + 1;
        std::string line = result.substr(begin, result.find('\n', at) - begin);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        found.push_back(line);
      }
      if (c.line == 0) {
        EXPECT_TRUE(found.empty()) << c.what << " on " << device << "\n" << result;
        continue;
      }
      ASSERT_EQ(found.size(), 1u) << c.what << " on " << device << "\n" << result;
      std::string text = kWarning;
      text.replace(text.find("%s"), 2, c.label);
      const std::string& line = found[0];
      EXPECT_EQ(line.rfind("Warning! Line [" + std::to_string(c.line + shift) + "]\tIn file [", 0), 0u)
          << c.what << " on " << device << "\n" << line;
      EXPECT_EQ(line.substr(line.find("]\t*** ") + 2), text) << c.what << " on " << device;
    }
}

}  // namespace

// The two silent faults of a handler's end. On the 18F452 a CONTEXT RESTORE
// puts back W, STATUS and BSR from its handler's save bytes, which only a
// CONTEXT SAVE of that handler (high or low priority) writes, wherever in
// the program it stands; on the 16F877A the vector saves them and a lone
// CONTEXT RESTORE is right. A RESUME (a Retfie when the program has a polled
// handler) reached by a hardware handler returns without restoring what
// was saved. Lines 1-5 are the header, MAIN's GOTO line 6, the body from 7.
TEST(InterruptSharing, AHandlerEndThatRestoresNothingSavedIsWarnedOf) {
  const std::string kRestore =
      "CONTEXT RESTORE without a CONTEXT SAVE: on 16-bit core devices the handler begins with CONTEXT SAVE, or this "
      "restores W, STATUS and BSR from bytes never written";
  const std::string kResume =
      "RESUME ends the ON_SOFTWARE_INTERRUPT handler: in a hardware interrupt handler it returns without restoring "
      "the registers saved on entry (end the handler with CONTEXT RESTORE)";
  const std::string kMain = "MAIN:\nA = A + 1\nGOTO MAIN\n";
  const std::string kSaved = "ISR:\nCONTEXT SAVE\nTICKS = TICKS + 1\nCONTEXT RESTORE\n";
  enum Fifth { kNone, kLow, kSoftware };
  const struct {
    const char* what;
    Fifth fifth;         // line 5: nothing, ON_LOW_INTERRUPT GOTO LOWISR, ON_SOFTWARE_INTERRUPT GOTO POLL
    std::string body;    // from line 7 on
    std::vector<std::pair<int, bool>> on18;  // the warnings on the 18F452: line, RESUME (else CONTEXT)
    std::vector<std::pair<int, bool>> on16;  // on the 16F877A
  } kCases[] = {
      {"CONTEXT RESTORE alone", kNone, "ISR:\nTICKS = TICKS + 1\nCONTEXT RESTORE\n" + kMain, {{9, false}}, {}},
      {"CONTEXT SAVE and RESTORE", kNone, kSaved + kMain, {}, {}},
      {"a CONTEXT SAVE written after the RESTORE it pairs with", kNone,
       "ISR:\nGOTO ISR_SAVE\nISR_BACK:\nCONTEXT RESTORE\nISR_SAVE:\nCONTEXT SAVE\nTICKS = TICKS + 1\nGOTO ISR_BACK\n" +
           kMain,
       {}, {}},
      {"the low-priority handler without its CONTEXT SAVE", kLow,
       kSaved + "LOWISR:\nTICKS = TICKS + 1\nCONTEXT RESTORE\n" + kMain, {{13, false}}, {}},
      {"the high-priority handler without its CONTEXT SAVE", kLow,
       "ISR:\nCONTEXT RESTORE\nLOWISR:\nCONTEXT SAVE\nTICKS = TICKS + 1\nCONTEXT RESTORE\n" + kMain, {{8, false}}, {}},
      {"RESUME in the hardware handler", kSoftware,
       "ISR:\nTICKS = TICKS + 1\nRESUME\nPOLL:\nA = 0\nRESUME\n" + kMain, {{9, true}}, {{9, true}}},
      {"RESUME only in the polled handler", kSoftware, kSaved + "POLL:\nA = 0\nRESUME\n" + kMain, {}, {}},
  };
  for (const char* device : {"16F877A", "18F452"})
    for (const auto& c : kCases) {
      if (c.fifth == kLow && device == std::string("16F877A")) continue;
      const char* fifth = c.fifth == kLow        ? "ON_LOW_INTERRUPT GOTO LOWISR\n"
                          : c.fifth == kSoftware ? "ON_SOFTWARE_INTERRUPT GOTO POLL\n"
                                                 : "'\n";
      const std::string source = std::string("DEVICE ") + device +
                                 "\nDIM TICKS AS BYTE\nDIM A AS BYTE\nON_INTERRUPT GOTO ISR\n" + fifth + "GOTO MAIN\n" +
                                 c.body;
      rig::TempDir dir;
      const std::string result = support::CompileHere(dir, "PROG.BAS", source, true);
      ASSERT_EQ(result.rfind(std::string(device) + ",", 0), 0u) << c.what << " on " << device << "\n" << result;
      std::vector<std::string> found, expected;
      std::size_t begin = 0;
      while (begin < result.size()) {
        std::size_t end = result.find('\n', begin);
        if (end == std::string::npos) end = result.size();
        std::string line = result.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find(kRestore) != std::string::npos || line.find(kResume) != std::string::npos) found.push_back(line);
        begin = end + 1;
      }
      for (const auto& [line, resume] : device == std::string("18F452") ? c.on18 : c.on16)
        expected.push_back("Warning! Line [" + std::to_string(line) + "]\tIn file [" + dir.File("PROG.BAS") + "]\t*** " +
                           (resume ? kResume : kRestore + "!") + " ***");
      EXPECT_EQ(found, expected) << c.what << " on " << device << "\n" << result;
    }
}
