// The 14-bit library's 16-bit arithmetic and the SLEEP routine that uses the
// multiply, run in gpsim: products, quotients and remainders, decimal digits
// and the number of watchdog periods SLEEP computes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/Library_14.h"
#include "tests/support/LibrarySim.h"

namespace {

struct Built {
  rig::TempDir folder;
  rig::Assembly assembled;
  std::string library;
};

// Writes the library for 16F877A with the requests and the multiply and
// divide registers declared, and assembles `program` after it.
void Build(Built& b, void (*request)(LibraryContext&), const std::string& program) {
  LibraryContext ctx = MakeContext14(Device14("16F877A"), b.folder.Path());
  std::uint32_t address = 0x30;
  for (const char* name : {"ZQ2", "ZQ2H", "ZQ6H"})
    ctx.variables.push_back({name, address++, 0, 0, kKindSystemVariable, false});
  request(ctx);
  const std::uint32_t words = WriteLibrary14Bit(ctx);
  b.assembled = AssembleWithLibrary(b.folder.Path(), program + "\ndone\tgoto done");
  b.library = ReadFile(ctx.libraryPath);
  ASSERT_TRUE(b.assembled.Clean()) << b.assembled.ErrorText() << b.library;
  EXPECT_EQ(words, b.assembled.symbols.Value("START@"));
}

// Runs to `done` and reads the bytes from 0x40 on.
std::vector<std::uint64_t> Results(const Built& b, int count) {
  std::vector<std::string> script = {"break c 200000", "break e done", "run"};
  for (int i = 0; i < count; ++i) {
    script.push_back("echo @@@ram");
    script.push_back("ramData[" + std::to_string(0x40 + i) + "]");
  }
  const std::string out = RunGpsim(b.assembled, script);
  std::vector<std::uint64_t> values = MarkedValues(out, "ram");
  EXPECT_EQ(values.size(), static_cast<std::size_t>(count)) << out;
  return values;
}

std::string Load(const char* reg, unsigned value) {
  return "\tmovlw " + std::to_string(value & 255) + "\n\tmovwf " + reg + "\n\tmovlw " +
         std::to_string(value >> 8) + "\n\tmovwf " + reg + "H\n";
}

// Stores the word at reg (low, high) into the next two result bytes.
std::string Keep(const char* reg, int& slot) {
  const int low = 0x40 + slot;
  slot += 2;
  return "\tmovfw " + std::string(reg) + "\n\tmovwf " + std::to_string(low) + "\n\tmovfw " + reg +
         "H\n\tmovwf " + std::to_string(low + 1) + "\n";
}

unsigned WordAt(const std::vector<std::uint64_t>& v, std::size_t i) {
  return static_cast<unsigned>(v[i] | (v[i + 1] << 8));
}

} // namespace

TEST(Library14Maths, MultiplyLeavesTheThirtyTwoBitProduct) {
  const std::pair<unsigned, unsigned> cases[] = {{65535, 65535}, {1234, 5678}, {0, 999}, {300, 200}, {1, 65535}};
  std::string program;
  int slot = 0;
  for (auto [a, b] : cases) {
    program += Load("ZQ3", a) + Load("ZQ1", b) + "\tsetc\n\tcall m@py\n\tmovwf " + std::to_string(0x40 + slot) + "\n";
    slot += 1;
    program += Keep("ZQ2", slot);
    program += Keep("ZQ0", slot);
  }
  Built b;
  Build(b, [](LibraryContext& c) { c.requests.Request("m@py"); }, program);
  const std::vector<std::uint64_t> v = Results(b, slot);
  ASSERT_EQ(v.size(), static_cast<std::size_t>(slot));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::uint64_t product = std::uint64_t{cases[i].first} * cases[i].second;
    const std::size_t at = i * 5;
    EXPECT_EQ(v[at], product & 255) << "W after " << cases[i].first << " * " << cases[i].second;
    EXPECT_EQ(WordAt(v, at + 1) | (std::uint64_t{WordAt(v, at + 3)} << 16), product)
        << cases[i].first << " * " << cases[i].second;
  }
}

TEST(Library14Maths, MultiplyTakesAtMost286Cycles) {
  Built b;
  Build(b, [](LibraryContext& c) { c.requests.Request("m@py"); },
        Load("ZQ3", 65535) + Load("ZQ1", 65535) + "before\tcall m@py\nafter\tnop");
  const std::vector<std::uint64_t> cycles =
      MarkedValues(RunGpsim(b.assembled, BreakAndPrintCycles({"before", "after"})), "cyc");
  ASSERT_EQ(cycles.size(), 2u);
  EXPECT_LE(cycles[1] - cycles[0], 286u);
  EXPECT_GE(cycles[1] - cycles[0], 200u);
}

TEST(Library14Maths, DivisionQuotientsRemaindersAndDigits) {
  struct Case {
    unsigned dividend, divisor, quotient, remainder;
  };
  const Case divisions[] = {{65535, 32769, 1, 32766}, {65534, 65535, 0, 65534}, {1234, 0, 65535, 1234},
                            {50000, 7, 7142, 6}, {65535, 1, 65535, 0}};
  std::string program;
  int slot = 0;
  for (const Case& c : divisions)
  {
    program += Load("ZQ0", c.dividend) + Load("ZQ1", c.divisor) + "\tcall d@vd\n";
    program += Keep("ZQ0", slot);
    program += Keep("ZQ2", slot);
  }
  // DIV32 of the product 256 * 256 by 10, then of 6553600 by 10 (too large).
  for (unsigned factor : {256u, 2560u})
  {
    program += Load("ZQ3", 256) + Load("ZQ1", factor) + "\tcall m@py\n\tmovlw 10\n\tcall dv@32\n";
    program += Keep("ZQ0", slot);
    program += Keep("ZQ2", slot);
  }
  // DIG of 12345 at positions 0, 4 and 5.
  for (unsigned position : {0u, 4u, 5u})
  {
    program += Load("ZQ0", 12345) + "\tmovlw " + std::to_string(position) + "\n\tcall dig\n\tmovwf " +
               std::to_string(0x40 + slot) + "\n";
    slot += 1;
  }
  Built b;
  Build(b,
        [](LibraryContext& c) { c.requests.Request("dig"); c.requests.Request("dv@32"); c.requests.Request("m@py"); },
        program);
  const std::vector<std::uint64_t> v = Results(b, slot);
  ASSERT_EQ(v.size(), static_cast<std::size_t>(slot));
  std::size_t at = 0;
  for (const Case& c : divisions) {
    EXPECT_EQ(WordAt(v, at), c.quotient) << c.dividend << " / " << c.divisor;
    EXPECT_EQ(WordAt(v, at + 2), c.remainder) << c.dividend << " % " << c.divisor;
    at += 4;
  }
  EXPECT_EQ(WordAt(v, at), 6553u);
  EXPECT_EQ(WordAt(v, at + 2), 6u);
  EXPECT_EQ(WordAt(v, at + 4), 65535u);
  EXPECT_EQ(WordAt(v, at + 6), 10u);
  at += 8;
  EXPECT_EQ(v[at], 5u);
  EXPECT_EQ(v[at + 1], 1u);
  EXPECT_EQ(v[at + 2], 0u);
}

TEST(Library14Maths, DisabledRoutinesLeaveTheirRequestLines) {
  Built b;
  // The program supplies its own routines in place of the disabled ones.
  Build(b,
        [](LibraryContext& c) {
          c.requests.Request("m@py"); c.requests.Request("dv@32");
          c.disables.Disable("MULTIPLY"); c.disables.Disable("DIVIDE");
        },
        "m@py\treturn\nd@vd\nd@vd2\treturn");
  EXPECT_NE(b.library.find("\nMULTIPLY#REQ = 1\n"), std::string::npos) << b.library;
  EXPECT_NE(b.library.find("\nDIVIDE#REQ = 1\n"), std::string::npos) << b.library;
  EXPECT_EQ(b.library.find("m@py movlw"), std::string::npos);
  // The long division carries its own passes: the program's division need
  // not have a d@vd2 entry, and no jump lands blind in what follows.
  EXPECT_NE(b.library.find("\tmovwf 49\n\tmovlw 16\n"), std::string::npos) << b.library;
  EXPECT_EQ(b.library.find("goto d@vd2"), std::string::npos) << b.library;
  EXPECT_NE(b.library.find("\ni@nt "), std::string::npos) << b.library;
}

// SLEEP's routine: with 10 seconds in W it counts (10 * 28444) >> 16 = 4
// watchdog periods after the first and sets the watchdog prescaler to 1:128
// before its first power-down; 65535 seconds through dl@sw count 28443.
TEST(Library14Maths, SleepComputesItsWatchdogPeriods) {
  for (auto [entry, seconds, periods] : {std::tuple{"dl@s", 10u, 4u}, std::tuple{"dl@sw", 65535u, 28443u},
                                         std::tuple{"dl@s", 2u, 0u}}) {
    SCOPED_TRACE(seconds);
    Built b;
    Build(b, [](LibraryContext& c) { c.requests.Request("dl@s"); },
          "\tmovlw " + std::to_string(seconds >> 8) + "\n\tmovwf ZQ3H\n\tmovlw " + std::to_string(seconds & 255) +
              "\n\tcall " + entry);
    ASSERT_NE(b.library.find("\ndl@s clrf"), std::string::npos);
    const std::uint32_t sleepAt = b.assembled.symbols.Value("DL@S") + 13;
    const std::string out = RunGpsim(b.assembled, {"break c 20000", "break e " + std::to_string(sleepAt), "run",
                                                   "echo @@@ram", "ramData[36]", "echo @@@ram",
                                                   "ramData[37]", "echo @@@ram", "ramData[129]"});
    const std::vector<std::uint64_t> v = MarkedValues(out, "ram");
    ASSERT_EQ(v.size(), 3u) << out;
    EXPECT_EQ(v[0] | (v[1] << 8), periods) << out;
    EXPECT_EQ(v[2] & 15, 15u) << out;
  }
}
