// The 12-bit library's routines against host models, in gpsim: each program
// runs a batch of cases and counts the results that differ from the model,
// and checks after every case that the routine left RAM bank 0 selected.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/support/LibrarySim12.h"
#include "state/LibraryFlags.h"

namespace {

using lib12::Case;
using lib12::Check;

// Builds assembly snippets that load registers and call a routine, and pairs them with the bytes
// C++ works out for the same inputs. LoadWord writes the loading part, WordIs and Append the
// expected bytes, and ExpectCases turns a case list into programs, assembles them with the
// requested routines and reads back an error count and the last failing case. The sine and pin
// tests build their own single program, one to add a table in another code page, the other to
// inspect registers and pins after the run.
std::string Lo(unsigned v) { return std::to_string(v & 255); }
std::string Hi(unsigned v) { return std::to_string((v >> 8) & 255); }

// "movlw; movwf" of a word into name and nameH.
std::string LoadWord(const std::string& name, unsigned v) {
  // For 300 this loads 44 into the named register and 1 into its H register. W is left holding the
  // high byte, so an argument passed in W has to be loaded after this text.
  return "movlw " + Lo(v) + "; movwf " + name + "; movlw " + Hi(v) + "; movwf " + name + "H; ";
}

std::vector<Check> WordIs(const std::string& name, unsigned v) {
  return {{name, static_cast<int>(v & 255)}, {name + "H", static_cast<int>((v >> 8) & 255)}};
}

void Append(std::vector<Check>& to, const std::vector<Check>& more) { to.insert(to.end(), more.begin(), more.end()); }

// Writes the library with the requests and runs the cases on the device, a
// few at a time so that each program stays in code page 0.
void ExpectCases(const std::string& device, const std::vector<std::string_view>& requests, const std::vector<Case>& cases,
                 const std::string& extra = "") {
  constexpr std::size_t kPerRun = 10;
  for (std::size_t first = 0; first < cases.size(); first += kPerRun) {
    const std::vector<Case> batch(cases.begin() + static_cast<std::ptrdiff_t>(first),
                                  cases.begin() + static_cast<std::ptrdiff_t>(std::min(cases.size(), first + kPerRun)));
    rig::TempDir dir;
    LibraryContext ctx = lib12::Context(dir, device);
    for (std::string_view flag : requests) ctx.requests.Request(flag);
    const lib12::Built built = lib12::Build(dir, ctx, lib12::CaseProgram(batch, ctx, extra));
    ASSERT_TRUE(built.assembly.Clean()) << built.assembly.ErrorText();
    // Code page 0 ends at word 511; cases beyond it would need page bits set around their calls,
    // so such a program is not run.
    ASSERT_LT(built.assembly.symbols.Value("cases_end"), 512);
    EXPECT_EQ(built.words, static_cast<std::uint32_t>(built.assembly.symbols.Value("Start@")));
    const lib12::Outcome outcome = lib12::RunCases(built);
    ASSERT_TRUE(outcome.finished) << outcome.output;
    // The program counts cases from the start of its batch, so first is added: 3 in the batch that
    // starts at 20 is cases[23].
    EXPECT_EQ(outcome.errors, 0) << "last failing case " << first + static_cast<std::size_t>(outcome.last);
  }
}

const std::vector<unsigned> kWords = {0, 1, 2, 3, 7, 10, 99, 100, 255, 256, 1000, 4095, 12345, 32767, 32768, 40000,
                                      65534, 65535};


TEST(Library12Routines, DivisionMatchesTheModel) {
  std::vector<Case> cases;
  for (unsigned a : {0u, 1u, 9u, 255u, 1000u, 12345u, 32768u, 65535u})
    for (unsigned b : {0u, 1u, 3u, 10u, 255u, 256u, 1000u, 32767u, 32768u, 40000u, 65535u}) {
      // Division by zero has a defined result here: quotient 65535, with the dividend as
      // remainder. Otherwise, 12345 by 1000 gives 12 and 345.
      const unsigned q = b ? a / b : 65535u, r = b ? a % b : a;
      std::vector<Check> checks = WordIs("ZQ0", q);
      Append(checks, WordIs("ZQ2", r));
      Append(checks, WordIs("ZQ1", b));
      cases.push_back({LoadWord("ZQ0", a) + LoadWord("ZQ1", b) + "call d@vd", checks});
    }
  ExpectCases("16F505", {"d@vd"}, cases);
}

TEST(Library12Routines, MultiplicationAndDigitsMatchTheModel) {
  std::vector<Case> cases;
  for (unsigned a : {0u, 1u, 255u, 256u, 12345u, 65535u})
    for (unsigned b : {0u, 2u, 255u, 1000u, 65535u}) {
      // The largest product, 65535 * 65535 = 4294836225, still fits 32 unsigned bits; its high
      // word 65534 is expected in ZQ0 and its low word 1 in ZQ2.
      const std::uint32_t p = a * b;
      std::vector<Check> checks = WordIs("ZQ0", p >> 16);
      Append(checks, WordIs("ZQ2", p & 0xFFFF));
      cases.push_back({LoadWord("ZQ3", a) + LoadWord("ZQ1", b) + "call m@py", checks});
    }
  for (unsigned v : {0u, 7u, 1205u, 65535u})
    for (unsigned i = 0; i < 6; ++i) {
      unsigned d = v;
      for (unsigned k = 0; k < i; ++k) d /= 10;
      cases.push_back({LoadWord("ZQ0", v) + "movlw " + std::to_string(i) + "; call dig", {{"ZQ2", static_cast<int>(d % 10)}}});
    }
  ExpectCases("16F505", {"m@py", "dig"}, cases);
}

TEST(Library12Routines, RootsEncodersAndShiftsMatchTheModel) {
  std::vector<Case> cases;
  for (unsigned v : kWords) {
    const unsigned root = static_cast<unsigned>(std::sqrt(static_cast<double>(v)));
    cases.push_back({LoadWord("ZQ0", v) + "call sqr@p", {{"ZQ0", static_cast<int>(root)}}});
    unsigned bits = 0;
    while (bits < 16 && (v >> bits)) ++bits;
    cases.push_back({LoadWord("ZQ0", v) + "call ncd@p", {{"ZQ0", static_cast<int>(bits)}}});
  }
  for (unsigned b : {0u, 1u, 100u, 255u}) {
    const unsigned root = static_cast<unsigned>(std::sqrt(static_cast<double>(b)));
    cases.push_back({"movlw " + Lo(b) + "; call sq@r", {{"ZQ0", static_cast<int>(root)}}});
  }
  for (unsigned n : {0u, 3u, 7u, 8u, 15u, 16u, 255u})
    cases.push_back({"movlw " + std::to_string(n) + "; call dc@d", WordIs("ZQ0", 1u << (n & 15))});
  for (unsigned v : {1u, 0x8001u, 0x1234u, 0xFFFFu})
    for (unsigned n : {0u, 1u, 4u, 8u, 15u, 16u, 17u, 255u}) {
      // Counts of 16 and up must clear the word, and are kept from the C++ shift, where 255 is
      // undefined. 0x8001 by 1 gives 2 to the left, after masking, and 0x4000 to the right.
      const unsigned left = n >= 16 ? 0 : (v << n) & 0xFFFF, right = n >= 16 ? 0 : v >> n;
      cases.push_back({LoadWord("ZQ0", v) + "movlw " + std::to_string(n) + "; call l@sh", WordIs("ZQ0", left)});
      cases.push_back({LoadWord("ZQ0", v) + "movlw " + std::to_string(n) + "; call r@sh", WordIs("ZQ0", right)});
      if (n <= 16) {
        // Reverses the low n bits and drops the rest: 0x1234 with n = 4 keeps 0100 and gives 0010,
        // that is 2. Counts above 16 are not put to r@bs.
        unsigned mirrored = 0;
        for (unsigned k = 0; k < n; ++k)
          if (v & (1u << k)) mirrored |= 1u << (n - 1 - k);
        cases.push_back({LoadWord("ZQ0", v) + "movlw " + std::to_string(n) + "; call r@bs", WordIs("ZQ0", mirrored)});
      }
    }
  // A request is not always the label called: sqr@w is asked for where the cases call sqr@p, and
  // nc@d where they call ncd@p.
  ExpectCases("16F505", {"sqr@w", "sq@r", "nc@d", "dc@d", "l@sh", "r@sh",
                         "r@bs"},
              cases);
}

TEST(Library12Routines, MaximumMinimumAndNegationMatchTheModel) {
  std::vector<Case> cases;
  for (unsigned a : {0u, 1u, 255u, 256u, 32768u, 65535u})
    for (unsigned b : {0u, 255u, 256u, 65535u}) {
      // The second operand arrives split, its high byte in ZQ1H and its low byte in W, so the low
      // byte has to be loaded last.
      cases.push_back({LoadWord("ZQ0", a) + "movlw " + Hi(b) + "; movwf ZQ1H; movlw " + Lo(b) + "; call ma@x",
                       WordIs("ZQ0", std::max(a, b))});
      cases.push_back({LoadWord("ZQ0", a) + "movlw " + Hi(b) + "; movwf ZQ1H; movlw " + Lo(b) + "; call mi@n",
                       WordIs("ZQ0", std::min(a, b))});
    }
  for (unsigned a : {0u, 1u, 200u})
    for (unsigned b : {0u, 199u, 255u})
      cases.push_back({"movlw " + Lo(a) + "; movwf ZQ0; movlw " + Lo(b) + "; call max@b", WordIs("ZQ0", std::max(a, b))});
  for (unsigned v : {0u, 1u, 32768u, 65535u, 300u}) {
    cases.push_back({LoadWord("ZQ0", v) + "call n@gt", WordIs("ZQ0", (0x10000u - v) & 0xFFFF)});
    // 32768 has no positive counterpart in 16 bits and stays 32768, while 65535 becomes 1.
    const unsigned magnitude = (v & 0x8000) ? (0x10000u - v) & 0xFFFF : v;
    cases.push_back({"movlw " + Hi(v) + "; movwf ZQ0H; movlw " + Lo(v) + "; call abs@w", WordIs("ZQ0", magnitude)});
  }
  ExpectCases("16F505", {"max@b", "ma@x", "mi@n", "n@gt", "abs@w"}, cases);
}

// Every relation's mask against unsigned 16-bit order; Z is set when the
// relation does not hold.
TEST(Library12Routines, ComparisonMasksMatchUnsignedOrder) {
  struct Relation {
    const char* full;
    const char* byte;
    std::function<bool(unsigned, unsigned)> holds;
  };
  const Relation relations[] = {{"t@e", "t@eb", std::equal_to<unsigned>()},
                                {"t@ge", "t@geb", std::greater_equal<unsigned>()},
                                {"t@gt", "t@gtb", std::greater<unsigned>()},
                                {"t@le", "t@leb", std::less_equal<unsigned>()},
                                {"t@lt", "t@ltb", std::less<unsigned>()}};
  std::vector<Case> cases;
  for (const Relation& r : relations) {
    // The low bytes of 0x100 and 0xFF are in the opposite order to the words, so a routine that
    // judged by them alone would fail. SPARE receives W, expected to be 1 or 0; movwf changes no
    // flag, so Z can still be checked after it.
    for (auto [a, b] : {std::pair{0u, 0u}, {0x100u, 0xFFu}, {0xFFu, 0x100u}, {5u, 5u}, {65535u, 0u}, {0u, 65535u},
                        {0x1234u, 0x1235u}, {0x1235u, 0x1234u}})
      cases.push_back({LoadWord("ZQ0", a) + "movlw " + Hi(b) + "; movwf ZQ1H; movlw " + Lo(b) + "; call " + r.full +
                           "; movwf SPARE",
                       {{"Z", r.holds(a, b) ? 0 : 1}, {"SPARE", r.holds(a, b) ? 1 : 0}}});
    // The 99 in ZQ0H is there to be ignored: a byte form that read it would see 99 * 256 + a
    // instead of a.
    for (auto [a, b] : {std::pair{0u, 0u}, {7u, 200u}, {200u, 7u}, {255u, 255u}})
      cases.push_back({"movlw 99; movwf ZQ0H; movlw " + Lo(a) + "; movwf ZQ0; movlw " + Lo(b) + "; call " + r.byte +
                           "; movwf SPARE",
                       {{"Z", r.holds(a, b) ? 0 : 1}, {"SPARE", r.holds(a, b) ? 1 : 0}}});
  }
  ExpectCases("16F505", {"t@e", "t@eb", "t@ge", "t@geb", "t@gt", "t@gtb",
                         "t@le", "t@leb", "t@lt", "t@ltb"},
              cases);
}

// Sine of every angle against 127 x sin, rounded: a loop over the angles
// compares with a table of expected values in code page 1.
TEST(Library12Routines, SineOfEveryAngle) {
  // The 256 entries fill words 512 to 767, the lower half of page 1, which a write to PCL can
  // reach since it clears bit 8 of the program counter.
  std::string table = "\torg 512\n";
  for (int a = 0; a < 256; ++a) {
    const long v = std::lround(127.0 * std::sin(a * 2.0 * M_PI / 256.0));
    table += "\tretlw " + std::to_string(v & 255) + "\n";
  }
  // STATUS bit 5 selects page 1 before the write to PCL, which then jumps to word 512 + CASENO;
  // the retlw there returns the expected value in W straight to the caller of expect.
  const std::string extra = "expect\tbsf STATUS,5\n\tmovf CASENO,w\n\tmovwf PCL\n";
  // The page bit must be cleared right after expect, or the next call would go to page 1. incfsz
  // ends the loop when CASENO wraps from 255 to 0; two cosine checks follow, 127 at angle 0 and 0
  // at angle 64.
  const std::string loop =
      "clrf CASENO; angles:; movf CASENO,w; call sin; movf ZQ0,w; movwf SPARE; call expect; bcf STATUS,5; "
      "xorwf SPARE,w; btfss STATUS,Z; call fail; movf FSR,w; andlw 96; btfss STATUS,Z; call fail; "
      "incfsz CASENO,f; goto angles; movlw 0; call cos; movlw 127; xorwf ZQ0,w; btfss STATUS,Z; call fail; "
      "movlw 64; call cos; movf ZQ0,w; btfss STATUS,Z; call fail; goto cases_end";
  rig::TempDir dir;
  LibraryContext ctx = lib12::Context(dir, "16F505");
  ctx.requests.Request("cos");
  const lib12::Built built = lib12::Build(dir, ctx, lib12::CaseProgram({{loop, {}}}, ctx, extra) + table);
  ASSERT_TRUE(built.assembly.Clean()) << built.assembly.ErrorText();
  const lib12::Outcome outcome = lib12::RunCases(built);
  ASSERT_TRUE(outcome.finished) << outcome.output;
  EXPECT_EQ(outcome.errors, 0) << "last failing angle " << outcome.last;
}

// Bit-array elements in RAM bank 1 (the 16F505's 0x31 on): a@bit reads,
// c2@fb writes the carry into the element and nothing else.
TEST(Library12Routines, BitArrayElements) {
  // Puts 165 (binary 10100101) at address 49 and 1 at address 50, then clears FSR, whose upper
  // bits also select the bank for directly named registers.
  const std::string set = "movlw 49; movwf FSR; movlw 165; movwf INDF; incf FSR,f; movlw 1; movwf INDF; clrf FSR; ";
  auto readByte = [](int address) {
    return "movlw " + std::to_string(address) + "; movwf FSR; movf INDF,w; clrf FSR; movwf SPARE; ";
  };
  std::vector<Case> cases;
  for (int index = 0; index < 9; ++index) {
    const bool bit = index < 8 ? (165 >> index) & 1 : 1;
    // a@bit leaves the byte's address in ZQ0 and the bit's mask in ZQ4: index 5 gives 49 and 32,
    // index 8 gives 50 and 1. Z is the opposite of the bit.
    std::vector<Check> checks = {{"Z", bit ? 0 : 1}, {"ZQ0", 49 + index / 8}, {"ZQ4", 1 << (index % 8)}};
    cases.push_back({set + "movlw 49; movwf ZQ0; movlw " + std::to_string(index) + "; call a@bit", checks});
  }
  cases.push_back({"movlw 49; movwf ZQ0; movlw 255; call a@bit", {{"ZQ0", 80}, {"ZQ4", 128}}});
  // Clear bit 2 (1 in 165), set bit 1 (0 in 165) of the first byte.
  cases.push_back({set + "movlw 49; movwf ZQ0; movlw 2; call a@bit; clrc; call c2@fb; " + readByte(49),
                   {{"SPARE", 161}}});
  // a@bit has to run first, as it supplies the address and mask; the carry is set after it. 165
  // with bit 1 added is 167.
  cases.push_back({set + "movlw 49; movwf ZQ0; movlw 1; call a@bit; setc; call c2@fb; " + readByte(49),
                   {{"SPARE", 167}}});
  cases.push_back({set + "movlw 49; movwf ZQ0; movlw 8; call a@bit; clrc; call c2@fb; " + readByte(50),
                   {{"SPARE", 0}}});
  ExpectCases("16F505", {"a@bit", "c2@fb"}, cases);
}

// Pins by number: 0-7 on port B, 8-15 on the high port (A with two ports, C
// with three); the TRIS copies always equal the TRIS registers.
TEST(Library12Routines, PinNumbersAndTrisCopies) {
  struct Device {
    const char* name;
    const char* highPort;
    const char* highTris; // gpsim's TRIS register; its 16C54 model (which runs the 16F54) names none
    const char* highCopy;
  };
  for (const Device d : {Device{"16F54", "PORTA", nullptr, "TRISA"}, Device{"16F505", "PORTC", "trisc", "TRISC"}}) {
    SCOPED_TRACE(d.name);
    rig::TempDir dir;
    LibraryContext ctx = lib12::Context(dir, d.name);
    for (std::string_view flag : {"high@n", "low@n", "input", "output", "t@gl",
                             "c@pin", "p@gen"})
      ctx.requests.Request(flag);
    const std::string high = d.highCopy;
    // The order matters, since the TRIS copies carry over. TRISB goes to 251 for pin 2, then 249
    // for pin 1; the high port goes 255, 253, 249, 248 as pins 9, 10 and 8 become outputs. Pin 11
    // is bit 3 of its port, hence 8 in GENH.
    const std::vector<Case> cases = {
        {"movlw 8; call input", {{high, 255}}},
        {"movlw 2; call low@n", {{"TRISB", 251}}},
        {"movlw 9; call output", {{high, 253}}},
        {"movlw 1; call t@gl", {{"TRISB", 249}}},
        {"movlw 11; call p@gen", {{"GENH", 8}}},
        {"movlw 10; call output; movlw 10; call t@gl", {{high, 249}}},
        {"movlw 8; call high@n", {{high, 248}}},
    };
    const lib12::Built built = lib12::Build(dir, ctx, lib12::CaseProgram(cases, ctx));
    ASSERT_TRUE(built.assembly.Clean()) << built.assembly.ErrorText();
    rig::SimResult run;
    std::vector<std::string> queries;
    if (d.highTris) queries = {"trisb", d.highTris};
    const lib12::Outcome outcome = lib12::RunCases(built, 1'000'000, queries, &run);
    ASSERT_TRUE(outcome.finished) << outcome.output;
    EXPECT_EQ(outcome.errors, 0) << "last failing case " << outcome.last;
    if (d.highTris) {
      EXPECT_EQ(run.Value("trisb"), run.Byte("TRISB"));
      EXPECT_EQ(run.Value(d.highTris), run.Byte(high));
    }
    // Pin 8, driven high by the last case, is bit 0 of the high port; pin 2 must still be low from
    // the second case.
    EXPECT_TRUE(run.Pin(d.highPort, 0));
    EXPECT_FALSE(run.Pin("PORTB", 2));
  }
}

} // namespace
