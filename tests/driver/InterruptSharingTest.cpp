// The warning at each statement of a hardware interrupt handler that uses a
// byte of the compiler's own (scratch, temporaries, flags) or a run-time
// routine that the code it interrupts uses too: the lines warned of, and what
// each names; statements that use nothing shared, a handler whose work the
// main code does not share, and a polled handler get none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rig/Rig.h"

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
// routines (its SUB call included).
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
    std::vector<int> lines;  // the 18F452 multiplies with its own hardware
  } kDevices[] = {{"16F877A", {15, 16, 17, 20, 31}}, {"18F452", {15, 16, 20}}};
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
      if (line == 17 || line == 31) EXPECT_NE(text.find("ZQ0, ZQ0H"), std::string::npos) << text;
      if (line == 17 || line == 31) EXPECT_NE(text.find("routine m@py"), std::string::npos) << text;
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

}  // namespace
