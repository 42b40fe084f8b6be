// XIN and XOUT through the compiler, run in gpsim with the mains played by a
// stimulus on the zero-crossing pin (a change every half cycle of 60 Hz).
//
// XIN: a second stimulus plays the interface's receive output, low from
// 100 us to 900 us after each crossing of a half cycle with carrier; the
// first two XIN hear nothing and must time out after their count of attempts
// (none for a count of 0), then
// frames sent one after another must land in the variables of the next two
// statements (house code in the high byte, key code in the low byte). One
// run has XIN_TRANSLATE and XOUT_TRANSLATE on: the codes go out and come in
// as the numbers 0 to 15 of houses A to P and units 1 to 16.
//
// XOUT: the writes to the data pin are logged and decoded: every burst must
// last 1 ms and start just after a crossing, three bursts 2.78 ms apart in a
// half cycle with carrier; the half cycles with carrier must spell, for each
// pair, 6 silent half cycles and then the frame (start code 1110, house code
// and key code least significant bit first, each bit followed by its
// complement) as many times as the pair's repeat count says, back to back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/rig/SerialStimulus.h"
#include "tests/support/ProgramText.h"

namespace {

struct X10Target {
  const char* name;
  const char* header;
  int xtal;
  bool translate;  // XIN_TRANSLATE and XOUT_TRANSLATE on
};

void PrintTo(const X10Target& t, std::ostream* os) { *os << t.name; }

const X10Target kTargets[] = {
    {"P16F877A_4MHz", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\nDECLARE XTAL 4\n", 4, false},
    {"P16F877A_20MHz", "DEVICE 16F877A\nCONFIG HS_OSC, WDT_OFF, LVP_OFF\nDECLARE XTAL 20\n", 20, false},
    {"P18F452_4MHz", "DEVICE 18F452\nDECLARE XTAL 4\n", 4, false},
    {"P18F452_20MHz", "DEVICE 18F452\nDECLARE XTAL 20\n", 20, false},
    {"P16F877A_4MHz_Translated",
     "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\nDECLARE XTAL 4\nDECLARE XIN_TRANSLATE ON\n"
     "DECLARE XOUT_TRANSLATE ON\n",
     4, true},
};

struct Code {
  unsigned house, key;
};

// What the line carries for the receiving statements, in this order: R1, RW,
// RA[1], R2.
const Code kReceived[] = {{5, 9}, {12, 0x13}, {0, 31}, {10, 0x16}};  // BYTE, WORD, BYTE element, DWORD

struct Sent {
  Code code;
  int repeats;
};

// XOUT PORTB.0, PORTB.1, [3\6, HV\KV\3, 9\$14, 1\2\1] with HV = 15, KV = $11:
// the count given with the second pair stays for the third.
const Sent kSent[] = {{{3, 6}, 2}, {{15, 0x11}, 3}, {{9, 0x14}, 3}, {{1, 2}, 1}};

constexpr int kTimeoutAttempts = 20;
constexpr int kFirstFrame = 40;     // the half cycle where the first received frame starts
constexpr int kHalfCycles = 420;    // the stimulus's length

std::string Program(const X10Target& t) {
  return std::string(t.header) +
         "DIM R0 AS BYTE\nDIM GOT0 AS BYTE\nDIM R1 AS BYTE\nDIM RW AS WORD\nDIM RA[2] AS BYTE\nDIM R2 AS DWORD\n"
         "DIM OK2 AS BYTE\nDIM HV AS BYTE\nDIM KV AS BYTE\n"
         "R0 = 99 : GOT0 = 0 : OK2 = 0 : HV = 15 : KV = $11 : R2 = $FFFFFFFF : RW = $FFFF\n"
         "XIN PORTB.2, PORTB.1, 0, TOUT0, [R0]\n"
         "GOT0 = 2\n"
         "TOUT0:\n"
         "XIN PORTB.2, PORTB.1, " + std::to_string(kTimeoutAttempts) + ", TOUT1, [R0]\n"
         "GOT0 = 1\n"
         "TOUT1:\n"
         "XIN PORTB.2, PORTB.1, [R1, RW, RA[1]]\n"
         "XIN PORTB.2, PORTB.1, 1000, TOUT2, [R2]\n"
         "OK2 = 1\n"
         "TOUT2:\n"
         "XOUT PORTB.0, PORTB.1, [3\\6, HV\\KV\\3, 9\\$14, 1\\2\\1]\n"
         "FINISH:\nGOTO FINISH\n";
}

// The codes of houses A to P and units 1 to 16 for 0 to 15, and back.
const unsigned kLineCode[16] = {6, 7, 4, 5, 8, 9, 10, 11, 14, 15, 12, 13, 0, 1, 2, 3};
unsigned Translated(unsigned n) { return kLineCode[n & 15] | (n & 16); }
unsigned Untranslated(unsigned c) {
  for (unsigned n = 0; n < 16; ++n)
    if (kLineCode[n] == (c & 15)) return n | (c & 16);
  return 0;
}

// The half cycles of one frame: 1 with carrier.
std::string FrameBits(const Code& c) {
  std::string bits = "1110";
  auto add = [&](unsigned value, int count) {
    for (int i = 0; i < count; ++i) bits += ((value >> i) & 1) ? "10" : "01";
  };
  add(c.house, 4);
  add(c.key, 5);
  return bits;
}

std::string Points(const std::vector<std::pair<std::uint64_t, int>>& points) {
  std::string text;
  for (const auto& [cycle, level] : points)
    text += (text.empty() ? "" : ", ") + std::to_string(cycle) + ", " + std::to_string(level);
  return text;
}

class X10Programs : public ::testing::TestWithParam<X10Target> {};

TEST_P(X10Programs, FramesGoOutAndComeInOnTheHalfCycles) {
  const X10Target& t = GetParam();
  const double perUs = t.xtal / 4.0;                  // instruction cycles per microsecond
  const std::uint64_t half = static_cast<std::uint64_t>(8333 * perUs);
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", Program(t));
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();

  // The mains: the zero-crossing pin changes at the start of every half
  // cycle k (k >= 1), at cycle k * half.
  std::vector<std::pair<std::uint64_t, int>> zero, data;
  for (int k = 1; k <= kHalfCycles; ++k) zero.push_back({k * half, k & 1});
  // The receive output: the frames one after another from kFirstFrame, two
  // silent half cycles between them.
  int k = kFirstFrame;
  for (const Code& code : kReceived) {
    for (char bit : FrameBits(code)) {
      if (bit == '1') {
        data.push_back({k * half + static_cast<std::uint64_t>(100 * perUs), 0});
        data.push_back({k * half + static_cast<std::uint64_t>(900 * perUs), 1});
      }
      ++k;
    }
    k += 2;
  }

  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.marks = {"TOUT0", "TOUT1", "TOUT2"};
  request.maxCycles = kHalfCycles * half;
  const std::string log = dir.File("x10.log");
  request.setup = {"stimulus asynchronous_stimulus", "initial_state 0", "start_cycle 0", "{ " + Points(zero) + " }",
                   "name zc", "end", "node nzc", "attach nzc portb1 zc",
                   "stimulus asynchronous_stimulus", "initial_state 1", "start_cycle 0", "{ " + Points(data) + " }",
                   "name rx", "end", "node nrx", "attach nrx portb2 rx",
                   "log on " + log, "log w portb"};
  rig::SimResult run = rig::Simulate(c.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;

  // Receiving.
  EXPECT_EQ(run.Byte("GOT0"), 0) << "the first two XIN hear nothing and take their time-out labels";
  EXPECT_EQ(run.Byte("R0"), 99);
  EXPECT_LT(run.markCycles["TOUT0"], half) << "a count of 0 gives up before listening";
  const std::uint64_t timedOut = run.markCycles["TOUT1"];
  EXPECT_GE(timedOut, kTimeoutAttempts * half) << "one attempt a half cycle";
  EXPECT_LT(timedOut, (kTimeoutAttempts + 1) * half);
  auto in = [&](unsigned c) { return t.translate ? Untranslated(c) : c; };
  EXPECT_EQ(run.Byte("R1"), in(kReceived[0].key));
  EXPECT_EQ(run.Word("RW"), (in(kReceived[1].house) & 15) * 256 + in(kReceived[1].key));
  EXPECT_EQ(run.At(run.symbols.Value("RA") + 1), in(kReceived[2].key));
  EXPECT_EQ(run.Dword("R2"), (in(kReceived[3].house) & 15) * 256 + in(kReceived[3].key));
  EXPECT_EQ(run.Byte("OK2"), 1) << "a code received before the time-out goes on after the statement";

  // Sending: the bursts on PORTB.0 after XOUT starts at TOUT2.
  const std::uint64_t start = run.markCycles["TOUT2"];
  ASSERT_GT(start, 0u);
  struct Burst {
    std::uint64_t rise, fall;
  };
  std::vector<Burst> bursts;
  int level = 0;
  for (const rig::RegisterWrite& w : rig::RegisterWrites(log, "portb")) {
    const int now = w.value & 1;
    if (now == level) continue;
    level = now;
    if (now) bursts.push_back({w.cycle, 0});
    else if (!bursts.empty()) bursts.back().fall = w.cycle;
  }
  ASSERT_FALSE(bursts.empty());
  EXPECT_EQ(level, 0) << "the data pin ends low";
  std::string carrier(kHalfCycles + 1, '0');
  std::vector<std::vector<std::uint64_t>> inHalf(kHalfCycles + 1);
  for (const Burst& b : bursts) {
    ASSERT_GE(b.rise, start);
    ASSERT_GT(b.fall, b.rise) << "a burst ends";
    const double width = (b.fall - b.rise) / perUs;
    EXPECT_GE(width, 995.0) << "at cycle " << b.rise;
    EXPECT_LE(width, 1025.0) << "at cycle " << b.rise;
    const std::uint64_t index = b.rise / half;
    ASSERT_LT(index, inHalf.size());
    inHalf[index].push_back(b.rise);
    carrier[index] = '1';
  }
  for (std::size_t i = 0; i < inHalf.size(); ++i) {
    if (inHalf[i].empty()) continue;
    SCOPED_TRACE("half cycle " + std::to_string(i));
    ASSERT_EQ(inHalf[i].size(), 3u) << "three bursts a half cycle";
    EXPECT_LE((inHalf[i][0] - i * half) / perUs, 60.0) << "the first burst follows the crossing";
    for (int j = 1; j < 3; ++j) {
      const double apart = (inHalf[i][j] - inHalf[i][j - 1]) / perUs;
      EXPECT_GE(apart, 2750.0);
      EXPECT_LE(apart, 2820.0);
    }
  }
  // The half cycles with carrier from the first whole one after XOUT starts.
  std::string expected;
  for (const Sent& s : kSent) {
    expected += "000000";
    const Code line = t.translate ? Code{Translated(s.code.house) & 15, Translated(s.code.key)} : s.code;
    for (int r = 0; r < s.repeats; ++r) expected += FrameBits(line);
  }
  const std::size_t first = start / half + 1;
  ASSERT_LE(first + expected.size(), carrier.size());
  EXPECT_EQ(carrier.substr(first, expected.size()), expected);
  EXPECT_EQ(carrier.find('1', first + expected.size()), std::string::npos) << "nothing more is sent";
}

INSTANTIATE_TEST_SUITE_P(Devices, X10Programs, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<X10Target>& info) { return std::string(info.param.name); });

struct MessageCase {
  const char* device;
  const char* statement;
  const char* message;
};

// Each refusal on its line, word for word.
const MessageCase kMessages[] = {
    {"16F877A", "XIN PORTB.2, PORTB.1, [5]", "A constant cannot receive an X-10 code"},
    {"18F452", "XIN PORTB.2, PORTB.1, [B, K]", "A constant cannot receive an X-10 code"},
    {"16F877A", "XIN PORTB.2, PORTB.1, [\"AB\"]", "A Quoted character string is not supported at this position"},
    {"18F452", "XIN PORTB.2, PORTB.1, 100, B + 1, [B]", "TIMEOUT LABEL must be a valid BASIC label name"},
    {"16F877A", "XOUT PORTB.0, PORTB.1, [B B]", "Variable seperator '\\' missing"},
    {"18F452", "XOUT PORTB.0, PORTB.1, [B\\B\\B]", "Must be a CONSTANT declaration for the amount of REPEATS"},
    {"16F877A", "XOUT PORTB.0, PORTB.1, [B\\B\\0]", "The amount of REPEATS must be from 1 to 255"},
    {"18F452", "XOUT PORTB.0, PORTB.1, [B\\B\\256]", "The amount of REPEATS must be from 1 to 255"},
    {"16F877A", "XOUT PORTB.0, PORTB.1, [B\\\"A\"]", "A Quoted character string is not supported at this position"},
    {"12F509", "XIN GPIO.0, GPIO.1, [B]", "XIN not supported with 12-bit core devices"},
    {"16F946", "XOUT PORTF.0, PORTB.1, [B\\B]", "PORTF is out of reach of the X-10 routines"},
    {"16F946", "XIN PORTB.0, PORTG.1, [B]", "PORTG is out of reach of the X-10 routines"},
};

TEST(X10Messages, EachOnItsLine) {
  for (const MessageCase& c : kMessages) {
    SCOPED_TRACE(c.statement);
    rig::TempDir dir;
    const std::string before = std::string("DEVICE ") + c.device + "\nDIM B AS BYTE\nSYMBOL K = 3\n";
    rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", before + c.statement + "\nSTOP\n");
    EXPECT_FALSE(compiled.Succeeded());
    const std::string expected = "Error at Line [4]\tIn file [" + dir.File("PROG.BAS") + "]\t*** " + c.message + "! ***";
    EXPECT_NE(std::find(compiled.messages.begin(), compiled.messages.end(), expected), compiled.messages.end())
        << compiled.ResultText();
  }
}

struct LibraryCase {
  const char* what;
  const char* program;
  std::vector<std::string> present, absent;  // whole lines of the library
};

// Which entries, time-out lines, translations and #DISABLE lines a program
// gets; each program must also assemble.
const LibraryCase kLibraries[] = {
    {"XIN without a time-out", "XIN PORTB.2, PORTB.1, [B]\n", {"x@in", "x@zn", "xzn@lp"},
     {"x@in2", "\tsetc", "x@out2 movlw 2"}},
    // The wait for a crossing keeps the watchdog from ending a long wait.
    {"XIN with WATCHDOG", "DECLARE WATCHDOG ON\nXIN PORTB.2, PORTB.1, [B]\n", {"xzn@lp\tclrwdt"}, {"xzn@lp"}},
    {"XIN with a time-out only", "XIN PORTB.2, PORTB.1, 9, L, [B]\nL:\n", {"x@in2", "x@in", "\tsetc"}, {}},
    {"#ENABLE XIN alone", "#ENABLE XIN\n", {"x@in2", "\tsetc"}, {"x@in"}},
    {"XOUT with XOUT_TRANSLATE", "DECLARE XOUT_TRANSLATE ON\nXOUT PORTB.0, PORTB.1, [B\\B]\n",
     {"x@otlt addlw 4", "\tcall x@otlt", "\tandlw 15"}, {}},
    {"#DISABLE XIN with XIN_TRANSLATE", "DECLARE XIN_TRANSLATE ON\n#DISABLE XIN\nXIN PORTB.2, PORTB.1, 9, L, [B]\nL:\n",
     {"XIN_TRANSLATE#REQ = 1", "XINTO#REQ = 1", "XIN#REQ = 1"}, {"x@in", "x@zn"}},
    {"pins as numbers", "XOUT 8, 9, [B\\B\\4]\nXIN B, 10, [B]\n", {"x@out2 movlw 2", "x@in", "x@zn"}, {"x@in2"}},
    {"#DISABLE XOUT", "#DISABLE XOUT\nXOUT PORTB.0, PORTB.1, [B\\B]\n", {"XOUT#REQ = 1"}, {"x@out2 movlw 2", "x@zn"}},
};

bool HasLine(const std::vector<std::string>& lines, const std::string& wanted) {
  for (const std::string& line : lines) {
    if (line == wanted) return true;
    // A label with its first instruction on its line.
    if (line.rfind(wanted + " ", 0) == 0 && wanted.find(' ') == std::string::npos && wanted[0] != '\t') return true;
  }
  return false;
}

TEST(X10Library, EntriesAndFormsFollowTheRequests) {
  for (const char* device : {"16F877A", "18F452"}) {
    for (const LibraryCase& c : kLibraries) {
      SCOPED_TRACE(std::string(device) + ": " + c.what);
      rig::TempDir dir;
      const bool disabled = std::string(c.program).find("#DISABLE") != std::string::npos;
      const std::string program = std::string("DEVICE ") + device + "\nDIM B AS BYTE\n" + c.program + "STOP\n";
      rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", program);
      // A disabled routine is the program's own to write: the calls are left
      // without it.
      if (!disabled) {
        ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
      }
      const std::vector<std::string> lines = FileLines(dir.File("PROG.QMZ"));
      for (const std::string& line : c.present) EXPECT_TRUE(HasLine(lines, line)) << line;
      for (const std::string& line : c.absent) EXPECT_FALSE(HasLine(lines, line)) << line;
    }
  }
}

}  // namespace
