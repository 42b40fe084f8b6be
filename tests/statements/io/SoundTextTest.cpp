// FREQOUT, DTMFOUT, SOUND and SOUND2: their messages word for word on their
// lines, the registers and calls of the statements, and the library blocks'
// forms (#DISABLE, the single-tone entry, the crystal's constants).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/support/ProgramText.h"

namespace {

// All three tests put these lines ahead of the statement they try, so A, W1 and AR are the only
// variables a case may name. AR is there to be refused as a pin, and A serves both as a run-time
// value and in the refused pin expression A + 1.
const char* const kDeclarations = "DIM A AS BYTE\nDIM W1 AS WORD\nDIM AR[4] AS BYTE\n";

// The whole line has to be equal, leading tab included: a line that goes on after the searched
// text does not count as found.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// rfind with position 0 can match only at the start of the line, so this is a prefix test. What
// follows the prefix is free: "FREQOUT#DELAY = 65" would also accept a line with 650, and a
// closing space, as in "i@nt ", pins the end of a name.
bool StartsALine(const std::vector<std::string>& lines, const std::string& start) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

TEST(SoundText, MessagesOnTheirLines) {
  struct Case {
    const char* device;
    const char* statement;
    const char* message;
  };
  // A doubled backslash is one backslash in the BASIC source. In [100\100, 10] the first separator
  // is present and the comma stands where the second belongs, while in [100, 100, 10] already the
  // first is missing.
  const Case cases[] = {
      {"12F509", "SOUND2 GPIO.0, GPIO.1, [100\\100\\10]", "SOUND2 command not available on 12-bit core devices"},
      {"16F877A", "SOUND2 PORTB.0, PORTB.1, [100, 100, 10]", "Seperator '\\' missing"},
      {"18F452", "SOUND2 PORTB.0, PORTB.1, [100\\100, 10]", "Seperator '\\' missing"},
      {"16F877A", "SOUND2 PORTB.0, AR, [1\\2\\3]", "Arrays or Strings not allowed as a PIN declaration"},
      {"16F877A", "SOUND2 PORTB.0, A + 1, [1\\2\\3]", "Expressions not supported at this position"},
      {"16F877A", "SOUND2 PORTB.0, , [1\\2\\3]", "Variable or Value is Missing"},
      {"16F877A", "FREQOUT AR, 10, 100", "Arrays or Strings not allowed as a PIN declaration"},
      {"16F877A", "FREQOUT \"AB\", 10, 100", "Arrays or Strings not allowed as a PIN declaration"},
      {"18F452", "FREQOUT PORTB.0 10, 100", "Comma missing, or command terminated incorrectly"},
      {"16F877A", "DTMFOUT", "Variable or Value is Missing"},
      {"16F877A", "DTMFOUT PORTB.0, 1, 2, 3", "Square opening bracket '[' missing"},
      {"16F877A", "DTMFOUT PORTB.0, [1, 2", "Square closing bracket ']' missing"},
      {"18F452", "SOUND PORTB.0, 100, 10", "Square opening bracket '[' missing"},
      {"12F509", "SOUND GPIO.0, [100, 10,]", "Extra Comma found"},
      {"16F877A", "SOUND A + 1, [100, 10]", "Expressions not supported at this position"},
      {"16F877A", "SOUND PORTB.0, [100 10]", "Comma missing, or command terminated incorrectly"},
      {"16F877A", "FREQOUT PORTB.0, 10, 100 X", "Unrecognised character ' X '"},
      // The routines reach a port through FSR without IRP, and its direction
      // register 128 above it: not so for these ports.
      {"16F946", "SOUND PORTF.0, [100, 10]", "PORTF is out of reach of the sound routines"},
      {"16F946", "SOUND2 PORTB.0, PORTG.1, [1\\2\\3]", "PORTG is out of reach of the sound routines"},
      {"16F946", "FREQOUT PORTG.0, 10, 100", "PORTG is out of reach of the sound routines"},
      {"16F946", "DTMFOUT PORTF.2, [1, 2]", "PORTF is out of reach of the sound routines"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    std::string result;
    // The statement goes in apart from the text before and after it, so that the message can be
    // tied to its line. An EXPECT, not an ASSERT, lets the remaining cases run after a failure.
    EXPECT_TRUE(ReportsOnItsLine("DEVICE " + std::string(c.device) + "\n" + kDeclarations, c.statement, "STOP\n",
                                 c.message, result))
        << result;
  }
}

// The values go to their registers and each list item makes one call.
TEST(SoundText, RegistersAndCalls) {
  struct Case {
    const char* device;
    const char* statement;
    // Also the filter for the calls found in the listing: names not given here are dropped before
    // the comparison.
    std::vector<std::string> calls; // the calls, in order
  };
  // An item is as many values as its statement groups together: SOUND takes pairs, so [100, 10,
  // 50, 20] makes two calls, and SOUND2 takes triples. The numbers before a DTMFOUT bracket add no
  // call. FREQOUT has no list and makes one call, whose target depends on whether one or two
  // frequencies follow the duration.
  const Case cases[] = {
      {"16F877A", "FREQOUT PORTB.0, 1000, 440", {"fr@out1"}},
      {"16F877A", "FREQOUT PORTB.0, 1000, 440, 880", {"fr@outc"}},
      {"16F877A", "DTMFOUT PORTB.0, [1, 2, 3]", {"dtmf@o", "dtmf@o", "dtmf@o"}},
      {"18F452", "DTMFOUT PORTB.0, 100, [5]", {"dtmf@o"}},
      {"18F452", "DTMFOUT PORTB.0, 100, 30, [5, A]", {"dtmf@o", "dtmf@o"}},
      {"12F509", "SOUND GPIO.0, [100, 10, 50, 20]", {"Noise", "Noise"}},
      {"18F452", "SOUND2 PORTB.0, PORTB.1, [1\\2\\3, W1\\A\\4]", {"snd@2", "snd@2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    // A fresh directory for each case, so the listing read below cannot be left over from the case
    // before.
    rig::TempDir dir;
    rig::Compilation compiled =
        rig::CompileBasic(dir, "PROG.BAS", "DEVICE " + std::string(c.device) + "\n" + kDeclarations + c.statement +
                                               "\nSTOP\n");
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    std::vector<std::string> calls;
    for (const std::string& line : FileLines(dir.File("PROG.ASM"))) {
      // The mnemonic is matched in both spellings, but the rest of the line is kept as it stands:
      // "Noise" and "noise" are different names to the comparison.
      for (const char* op : {"\tCall ", "\tRcall ", "\tcall ", "\trcall "})
        if (line.rfind(op, 0) == 0) calls.push_back(line.substr(std::string(op).size()));
    }
    // Calls to other routines are taken out, leaving order and repeats of the expected ones. A
    // statement that calls fr@outc where fr@out1 is expected ends with an empty list and fails.
    calls.erase(std::remove_if(calls.begin(), calls.end(),
                               [&](const std::string& name) {
                                 return std::find(c.calls.begin(), c.calls.end(), name) == c.calls.end();
                               }),
                calls.end());
    EXPECT_EQ(calls, c.calls);
  }
}

// #DISABLE leaves each routine to the program, with the constants it needs.
TEST(SoundText, DisabledFormsAndConstants) {
  struct Case {
    const char* device;
    const char* settings;
    const char* statement;
    // Each entry is the start of some line, while each entry of absent is a complete line.
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const std::string own = "ASM\nfr@out1\nfr@outc\ndtmf@o\nnoise\nsnd@2\n\treturn\nENDASM\n";
  // The 219 passes at XTAL 3 follow from its 3.579545 MHz crystal: 49 cycles take about 54.8 us,
  // and 219 times that is 11.99 ms, close to the 12 ms unit.
  const Case cases[] = {
      {"16F877A", "DECLARE XTAL 4\n#DISABLE SOUND\n", "SOUND PORTB.0, [1, 1]",
       {"SOUND#DELAY = -6", "SOUND#REQ = 1"}, {"\tcall rn@dm"}},
      {"18F452", "DECLARE XTAL 4\n#DISABLE SOUND\n", "SOUND PORTB.0, [1, 1]", {"SOUND#DELAY = -6", "SOUND#REQ = 1"},
       {"\trcall rn@dm"}},
      {"16F877A", "DECLARE XTAL 20\n#DISABLE FREQOUT\n", "FREQOUT PORTB.0, 1, 1",
       {"FREQOUT#DELAY = 65", "FREQOUT#REQ = 1", "i@nt "}, {"fr@lp goto $ + 1"}},
      {"18F452", "DECLARE XTAL 40\n#DISABLE DTMFOUT\n", "DTMFOUT PORTB.0, [1]", {"DTMFOUT#REQ = 1"},
       {"fre@lp bra $ + 2"}},
      {"16F877A", "#DISABLE SOUND2\n", "SOUND2 PORTB.0, PORTB.1, [1\\1\\1]", {"SOUND2#REQ = 1"}, {"snd2@lp"}},
      // The single-tone entry only with a two-value FREQOUT.
      {"16F877A", "", "FREQOUT PORTB.0, 1, 1, 2", {"fr@outc movfw "}, {}},
      // A SOUND pass is filled to 50 us by a counted loop (250 cycles at
      // 20 MHz: 202 of filler, 67 turns of three cycles and one more); 240
      // passes make the 12 ms unit. At 3.58 MHz the shortest pass (49 cycles)
      // is longer than 50 us: 219 of them make the unit.
      {"18F452", "DECLARE XTAL 20\n", "SOUND PORTB.0, [1, 1]", {"\tmovlw 67", "\tbra $ - 2", "snd@lp1 movlw 240"},
       {"\tcall dl@us"}},
      {"16F877A", "DECLARE XTAL 4\n", "SOUND PORTB.0, [1, 1]", {"n@lp1 movlw 240"}, {"\tcall dl@us"}},
      {"16F877A", "DECLARE XTAL 3\n", "SOUND PORTB.0, [1, 1]", {"n@lp1 movlw 219"}, {"\tcall dl@us"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.settings) + c.statement);
    rig::TempDir dir;
    const bool disabled = std::string(c.settings).find("#DISABLE") != std::string::npos;
    // The settings come before the declarations and the statement, and the program's own routines
    // after STOP, where execution does not run into them.
    const std::string source = "DEVICE " + std::string(c.device) + "\n" + c.settings + kDeclarations + c.statement +
                               "\nSTOP\n" + (disabled ? own : "");
    rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    const std::vector<std::string> lines = FileLines(dir.File("PROG.QMZ"));
    for (const std::string& l : c.present) EXPECT_TRUE(StartsALine(lines, l)) << l;
    for (const std::string& l : c.absent) EXPECT_FALSE(Has(lines, l)) << l;
    // With #DISABLE the program's own block defines fr@out1, so those cases are left out. The
    // check assumes that every other FREQOUT case here has two frequencies; one with a single
    // frequency would need the entry and fail.
    if (std::string(c.statement).find("FREQOUT") != std::string::npos && !disabled) {
      EXPECT_FALSE(StartsALine(lines, "fr@out1"));
    }
  }
}

} // namespace
