// The 16-bit library's comparison, bit-array, pin-number and arithmetic
// routines, run in gpsim on an 18F452 and checked against host models. Each
// test batches its cases into one program that stores every result in RAM.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "library/Library_16.h"
#include "state/LibraryFlags.h"
#include "tests/support/LibrarySim16.h"

namespace {


// One batch: program lines and the bytes they must leave.
struct Batch {
  // Assembler text that leaves its results in RAM through POSTINC2. Each store added here needs
  // its matching byte in `expected`, in the same order, because results are compared purely by
  // position.
  std::string program;
  std::vector<std::uint8_t> expected;
  // Each value is cut to its low byte, so callers may pass unmasked words and masks.
  void Expect(std::initializer_list<std::uint32_t> values) {
    for (std::uint32_t v : values) expected.push_back(static_cast<std::uint8_t>(v));
  }
  void ExpectWord(std::uint32_t v) { Expect({v & 255, (v >> 8) & 255}); }
  void ExpectDword(std::uint32_t v) { Expect({v & 255, (v >> 8) & 255, (v >> 16) & 255, v >> 24}); }
};

// Both halves rely on Load16 using just the low eight bits of what it is given: LoadDword passes
// its 32-bit v here whole.
std::string LoadWord(const std::string& reg, std::uint32_t v) {
  return Load16(reg, v) + Load16(reg + "H", v >> 8);
}
std::string LoadDword(const std::string& reg, std::uint32_t v) {
  return LoadWord(reg, v) + Load16(reg + "HH", v >> 16) + Load16(reg + "HHH", v >> 24);
}
// The low byte is stored first, which is the order ExpectWord and ExpectDword push their bytes.
std::string KeepWord(const std::string& reg) { return Keep16(reg) + Keep16(reg + "H"); }
std::string KeepDword(const std::string& reg) { return KeepWord(reg) + Keep16(reg + "HH") + Keep16(reg + "HHH"); }

// Writes the library with the requests, runs the batch and compares.
void RunBatch(const Batch& batch, const std::vector<std::string_view>& requests, bool signedDwordTerms = false,
              bool lfsr = true) {
  // An ASSERT that fails below returns from this function only. The calling test carries on, so
  // RunBatch has to be its last step or, as in the pin test, the last step of a loop pass.
  rig::TempDir dir;
  LibraryContext ctx = MakeContext16(dir);
  ctx.signedDwordTerms = signedDwordTerms;
  ctx.lfsr = lfsr;
  for (std::string_view flag : requests) ctx.requests.Request(flag);
  ASSERT_TRUE(WriteLibrary16Bit(ctx));
  // FSR2 is the running result pointer for the whole batch: each POSTINC2 write stores a byte and
  // steps on. A library routine that changed FSR2 would misplace every later result. The closing
  // branch to itself keeps execution from running on into whatever follows the batch.
  const rig::Assembly built =
      AssembleWithLibrary16(dir, "\tlfsr 2," + std::to_string(kResults16) + "\n" + batch.program +
                                     "stop_here\n\tbra stop_here");
  ASSERT_TRUE(built.Clean()) << built.ErrorText();
  const std::vector<std::uint8_t> got = RunForResults(built, batch.expected.size());
  ASSERT_EQ(got.size(), batch.expected.size()) << "the program did not reach its end";
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(int(got[i]), int(batch.expected[i])) << "result byte " << i;
}

// The W result and the Z flag after a call.
std::string CallKeepingWAndZ(const std::string& label) {
  // On the PIC18 neither movwf nor movlw touches STATUS, so W can be saved first and Z still be
  // the one the routine left. The btfsc skips the second movlw when Z is clear, so the second byte
  // is 1 for Z set and 0 for Z clear.
  return "\tcall " + label + "\n\tmovwf POSTINC2\n\tmovlw 0\n\tbtfsc STATUS,Z\n\tmovlw 1\n\tmovwf POSTINC2\n";
}

// The left operand is in ZQ0 and the right one in W, with ZQ1H as its high byte for the word
// entries. The plain label compares two words, the suffix w a word with a byte, and the suffix b
// two bytes.
TEST(Library16Compare, EveryEntryAnswersItsRelation) {
  struct Relation {
    const char* name;
    std::function<bool(unsigned, unsigned)> holds;
  };
  const Relation relations[] = {{"e", [](unsigned a, unsigned b) { return a == b; }},
                                {"ge", [](unsigned a, unsigned b) { return a >= b; }},
                                {"gt", [](unsigned a, unsigned b) { return a > b; }},
                                {"le", [](unsigned a, unsigned b) { return a <= b; }},
                                {"lt", [](unsigned a, unsigned b) { return a < b; }}};
  // The pairs include ones where the two bytes disagree: 0x100 against 0xFF is greater although
  // its low byte is smaller. 0x8000 against 0x7FFF would come out the wrong way round in a signed
  // comparison.
  const std::pair<unsigned, unsigned> words[] = {{0, 0},       {1, 0},         {0, 1},         {0x100, 0xFF},
                                                 {0xFF, 0x100}, {65535, 0},    {0, 65535},     {0x1234, 0x1234},
                                                 {0x1235, 0x1234}, {0x1234, 0x1334}, {0x8000, 0x7FFF}};
  const std::pair<unsigned, unsigned> bytes[] = {{200, 100}, {100, 200}, {7, 7}, {0, 255}, {255, 0}};
  // 0x100 against 1 and 0xFF05 against 5 give wrong answers if the high byte of the left word is
  // ignored.
  const std::pair<unsigned, unsigned> wordBytes[] = {{0x100, 1}, {5, 5}, {4, 5}, {6, 5}, {0xFF05, 5}};
  Batch b;
  // A relation that holds must return W = 1 with Z clear, and one that fails W = 0 with Z set, so
  // a caller can test either.
  auto expect = [&](bool holds) { b.Expect({holds ? 1u : 0u, holds ? 0u : 1u}); };
  for (const Relation& r : relations) {
    const std::string base = std::string("t@") + r.name;
    for (auto [x, y] : words) {
      b.program += LoadWord("ZQ0", x) + Load16("ZQ1H", y >> 8) + "\tmovlw " + std::to_string(y & 255) + "\n" +
                   CallKeepingWAndZ(base);
      expect(r.holds(x, y));
    }
    for (auto [x, y] : wordBytes) {
      // ZQ1H is filled with 0xAA because this entry must take its right operand from W alone. If
      // it read ZQ1H, 5 against 5 would become 5 against 0xAA05.
      b.program += LoadWord("ZQ0", x) + Load16("ZQ1H", 0xAA) + "\tmovlw " + std::to_string(y) + "\n" +
                   CallKeepingWAndZ(base + "w");
      expect(r.holds(x, y));
    }
    for (auto [x, y] : bytes) {
      // Both high bytes hold different junk, so a byte entry that looked at them would fail on the
      // equal pair 7 and 7.
      b.program += Load16("ZQ0", x) + Load16("ZQ0H", 0x55) + Load16("ZQ1H", 0xAA) + "\tmovlw " +
                   std::to_string(y) + "\n" + CallKeepingWAndZ(base + "b");
      expect(r.holds(x, y));
    }
  }
  // The batch calls the word and word-byte entries too, so each of these requests must also bring
  // in its two siblings, or the program would not assemble.
  RunBatch(b, {"t@eb", "t@geb", "t@gtb", "t@leb", "t@ltb"});
}

TEST(Library16Bits, BitArrayReadAndWriteAndBitMasks) {
  Batch b;
  // a@bit over an array at 0x300: index i reads bit i.
  b.program += "\tmovlw 0xA5\n\tmovwf 0x300,BANKED\n\tmovlw 0x3C\n\tmovwf 0x301,BANKED\n";
  // The BANKED stores reach 0x300 only with bank 3 selected. The wrapping has to happen while the
  // program holds nothing but the two stores, and bank 0 is restored for the code that follows.
  b.program = "\tmovlb 3\n" + b.program + "\tmovlb 0\n";
  for (unsigned i : {0u, 1u, 2u, 5u, 7u, 8u, 10u, 13u, 15u}) {
    b.program += "\tlfsr 0,0x300\n\tbcf STATUS,C\n\tmovlw " + std::to_string(i) + "\n\tcall a@bit\n" +
                 "\tmovwf POSTINC2\n" + Keep16("ZQ4") + Keep16("FSR0L");
    const unsigned byte = i < 8 ? 0xA5 : 0x3C;
    // W returns the bit in place, not as 0 or 1, ZQ4 its mask, and FSR0 points to the byte. For i
    // = 13 the byte is 0x3C and the mask 0x20, so the results are 0x20, 0x20 and a low address of
    // 0x01.
    b.Expect({byte & (1u << (i & 7)), 1u << (i & 7), (0x300 + i / 8) & 255});
  }
  // An area that crosses a 256-byte boundary: bit 42 of an area at 0x2FC
  // lies in byte 0x301.
  b.program += "\tlfsr 0,0x2FC\n\tbcf STATUS,C\n\tmovlw 42\n\tcall a@bit\n\tmovwf POSTINC2\n" + Keep16("ZQ4") +
               Keep16("FSR0L") + Keep16("FSR0H");
  // 42 / 8 is 5, and 0xFC + 5 carries out of the low address byte, so FSR0H must rise from 2 to 3.
  // 42 & 7 is 2, which gives mask 4.
  b.Expect({0x3Cu & 4u, 4u, 0x01u, 0x03u});
  // c2@fb sets and clears bit 13 and leaves the others.
  for (int carry : {1, 0}) {
    // a@bit runs first to leave the address and mask for c2@fb, and the new bit value goes into
    // carry only after it returns.
    b.program += "\tlfsr 0,0x300\n\tbcf STATUS,C\n\tmovlw 13\n\tcall a@bit\n";
    b.program += carry ? "\tbsf STATUS,C\n" : "\tbcf STATUS,C\n";
    b.program += "\tcall c2@fb\n\tmovff 0x301,POSTINC2\n";
    // Bit 13 is mask 0x20 of byte 0x301. It is already set in 0x3C, so the first pass leaves the
    // byte alone and the second turns it into 0x1C.
    b.Expect({carry ? 0x3Cu : 0x1Cu});
  }
  // c@bt and dc@d: masks of every bit number, wherever the routine stands.
  for (unsigned n = 0; n < 20; ++n) {
    b.program += Load16("ZQ4", n) + "\tcall c@bt\n\tmovwf POSTINC2\n";
    b.Expect({1u << (n & 7)});
    b.program += "\tmovlw " + std::to_string(n) + "\n\tcall dc@d\n\tmovwf POSTINC2\n" + KeepWord("ZQ0");
    const unsigned v = 1u << (n & 15);
    // c@bt wraps at 8 and dc@d at 16, which the numbers up to 19 exercise. dc@d returns the word
    // in ZQ0 with its low byte repeated in W: n = 13 gives W = 0, ZQ0 = 0 and ZQ0H = 0x20.
    b.Expect({v & 255, v & 255, v >> 8});
  }
  RunBatch(b, {"a@bit", "c2@fb", "dc@d"});
}

// Pin numbers 0-7 are PORTB, 8-15 PORTC; the direction register lies 18
// addresses above the port. With and without the lfsr instruction.
TEST(Library16Pins, PinNumbersDriveTheirPortAndDirection) {
  for (bool lfsr : {true, false}) {
    SCOPED_TRACE(lfsr ? "lfsr" : "byte loads");
    Batch b;
    // All pins start as inputs, with LATB low and LATC high, so that high@n on PORTB and low@n on
    // PORTC each have to change a latch bit as well as a direction bit.
    b.program += "\tsetf TRISB\n\tsetf TRISC\n\tclrf LATB\n\tsetf LATC\n";
    // Directions in full; of the latches only the bits of the pins driven
    // (a read-modify-write of a port reads the levels of its input pins).
    auto keepPorts = [&](unsigned trisb, unsigned trisc, unsigned latb3, unsigned latc1) {
      // The masks 8 and 2 select pin 3 (bit 3 of LATB) and pin 9 (bit 1 of LATC). The expected
      // latch values are therefore 8 or 0 and 2 or 0.
      b.program += Keep16("TRISB") + Keep16("TRISC") + "\tmovf LATB,w\n\tandlw 8\n\tmovwf POSTINC2\n" +
                   "\tmovf LATC,w\n\tandlw 2\n\tmovwf POSTINC2\n";
      b.Expect({trisb, trisc, latb3, latc1});
    };
    b.program += "\tmovlw 3\n\tcall high@n\n";
    // Driving a pin also makes it an output: clearing bit 3 takes TRISB from 0xFF to 0xF7. These
    // states build on each other, so the calls cannot be reordered without recomputing them.
    keepPorts(0xF7, 0xFF, 8, 2);
    b.program += "\tmovlw 9\n\tcall low@n\n";
    keepPorts(0xF7, 0xFD, 8, 0);
    b.program += "\tmovlw 3\n\tcall t@gl\n\tmovlw 9\n\tcall t@gl\n";
    // Toggling flips both latch bits and leaves the directions as they were.
    keepPorts(0xF7, 0xFD, 0, 2);
    b.program += "\tmovlw 5\n\tcall output\n";
    // Pin 5 clears bit 5 of TRISB, 0xF7 to 0xD7; making pin 3 an input then sets bit 3 again,
    // giving 0xDF.
    keepPorts(0xD7, 0xFD, 0, 2);
    b.program += "\tmovlw 3\n\tcall input\n";
    keepPorts(0xDF, 0xFD, 0, 2);
    b.program += "\tmovlw 10\n\tcall p@gen\n" + Keep16("GEN") + Keep16("GENL") + Keep16("GENH");
    // GEN and GENL receive the low and high byte of the port address and GENH the bit mask. Pin 10
    // is bit 2 of PORTC at 0xF82, hence 0x82, 0x0F and 4.
    b.Expect({0x82, 0x0F, 0x04});
    b.program += "\tmovlw 7\n\tcall p@gen2\n" + Keep16("GEN2") + Keep16("GEN2L") + Keep16("GEN2H");
    b.Expect({0x81, 0x0F, 0x80});
    RunBatch(b, {"high@n", "low@n", "input", "output", "t@gl", "p@gen",
                 "p@gen2", "c@pin"},
             false, lfsr);
  }
}

// LOOKUPL entries: a value, a byte, a word and a bit variable.
TEST(Library16Pins, LookuplFetchesEveryKindOfEntry) {
  Batch b;
  b.program += "\tmovlb 3\n\tmovlw 0x5A\n\tmovwf 0x310,BANKED\n\tmovlw 0xC3\n\tmovwf 0x311,BANKED\n\tmovlb 0\n";
  struct Entry {
    // For type 0 the value is itself the result; otherwise it is an address. Type 1 reads a byte,
    // 2 a word, and 0x80 plus a bit number a single bit.
    unsigned value, type, expected;
  };
  // 0xC3 has bits 1 and 7 set and bit 2 clear, so the bit entries give 1, 0 and 1. ZQ0H goes in
  // holding the address byte 3 and must come back 0 for the byte and bit entries.
  for (const Entry& e : {Entry{1234, 0, 1234}, Entry{0x310, 1, 0x5A}, Entry{0x310, 2, 0xC35A},
                         Entry{0x311, 0x80 | 1, 1}, Entry{0x311, 0x80 | 2, 0}, Entry{0x311, 0x80 | 7, 1}}) {
    b.program += "\tmovlw " + std::to_string(e.value & 255) + "\n\tmovwf ZQ0\n\tmovlw " +
                 std::to_string(e.value >> 8) + "\n\tmovwf ZQ0H\n\tmovlw " + std::to_string(e.type) +
                 "\n\tcall l@kl\n" + "\tmovff ZQ0,POSTINC2\n\tmovff ZQ0H,POSTINC2\n";
    b.ExpectWord(e.expected);
  }
  RunBatch(b, {"l@kl"});
}

// Host models of the 16-bit routines.
unsigned Reverse(std::uint64_t v, unsigned n) {
  // Only the low n bits take part and the result is right-aligned: 0xB6D1 with n = 12 keeps 0x6D1
  // and gives 0x8B6. With n = 0 the loop never runs and the result is 0.
  std::uint64_t r = 0;
  for (unsigned i = 0; i < n; ++i) r |= ((v >> i) & 1) << (n - 1 - i);
  return static_cast<unsigned>(r);
}
unsigned Isqrt(std::uint64_t v) {
  // The floating-point root is only a first estimate; the two loops move it until r * r <= v < (r
  // + 1) * (r + 1).
  std::uint64_t r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(v)));
  while (r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return static_cast<unsigned>(r);
}
unsigned Ncd(unsigned v) {
  // Counts the binary digits up to the highest set bit: 0 gives 0, 200 gives 8 and 0x1234 gives
  // 13. v must stay below 2^31, or the shift count would reach the width of the type.
  unsigned n = 0;
  while (v >> n) ++n;
  return n;
}

TEST(Library16Maths, DivisionDigitsAndMultiplication) {
  Batch b;
  const std::pair<unsigned, unsigned> divisions[] = {{65535, 40000}, {1000, 7}, {0, 5}, {12345, 0},
                                                     {65535, 1},     {100, 100}, {99, 100}, {40000, 255}};
  for (auto [x, y] : divisions) {
    b.program += LoadWord("ZQ0", x) + LoadWord("ZQ1", y) + "\tcall d@vd\n" + KeepWord("ZQ0") + KeepWord("ZQ2");
    // Division by zero has a defined answer here: quotient 65535, with the dividend left as the
    // remainder.
    b.ExpectWord(y ? x / y : 65535);
    b.ExpectWord(y ? x % y : x);
  }
  // dv@32w: a 32-bit dividend by a 16-bit divisor (quotient within 16 bits).
  const std::pair<std::uint32_t, unsigned> longDivisions[] = {{1000000, 1000}, {123456789, 30000}, {65535, 3},
                                                              {0x7FFEFFFF, 32767}};
  for (auto [x, y] : longDivisions) {
    // The dividend is split with its high word in ZQ0 and its low word in ZQ2, and the divisor is
    // in ZQ1H and W. 0x7FFEFFFF / 32767 reaches the largest quotient, 65535, with remainder 32766.
    b.program += LoadWord("ZQ0", x >> 16) + LoadWord("ZQ2", x & 0xFFFF) + Load16("ZQ1H", y >> 8) + "\tmovlw " +
                 std::to_string(y & 255) + "\n\tcall dv@32w\n" + KeepWord("ZQ0") + KeepWord("ZQ2");
    b.ExpectWord(x / y);
    b.ExpectWord(x % y);
  }
  // dv@32 with an 8-bit divisor.
  b.program += LoadWord("ZQ0", 3) + LoadWord("ZQ2", 0x1234) + "\tmovlw 200\n\tcall dv@32\n" + KeepWord("ZQ0");
  b.ExpectWord(0x31234u / 200);
  // dig and dig@32 in one library.
  for (unsigned n = 0; n <= 5; ++n) {
    b.program += LoadWord("ZQ0", 12345) + "\tmovlw " + std::to_string(n) + "\n\tcall dig\n\tmovwf POSTINC2\n";
    // Digits count from the right starting at 0, so n = 0 gives 5 and n = 4 gives 1. Past the last
    // digit, at n = 5, the answer is 0.
    b.Expect({(12345 / static_cast<unsigned>(std::pow(10, n))) % 10});
  }
  for (unsigned n : {0u, 3u, 6u, 9u}) {
    b.program += LoadDword("ZQ0", 1987654321u) + "\tmovlw " + std::to_string(n) + "\n\tcall dig@32\n\tmovwf POSTINC2\n";
    b.Expect({(1987654321u / static_cast<unsigned>(std::pow(10, n))) % 10});
  }
  // m@py: 16 x 16 into 32 bits.
  const std::pair<unsigned, unsigned> products[] = {{65535, 65535}, {1234, 5678}, {0, 999}, {256, 255}, {40000, 3}};
  for (auto [x, y] : products) {
    // The product's low word is in ZQ2 and its high word in ZQ0, so ZQ2 is kept first to form one
    // little-endian dword.
    b.program += LoadWord("ZQ1", x) + LoadWord("ZQ3", y) + "\tcall m@py\n" + KeepWord("ZQ2") + KeepWord("ZQ0");
    b.ExpectDword(x * y);
  }
  // al@mul: 32 x 32 into 64 bits.
  const std::pair<std::uint32_t, std::uint32_t> longProducts[] = {{0xFFFFFFFF, 0xFFFFFFFF}, {123456789, 987654321},
                                                                  {0, 5}, {65536, 65536}};
  for (auto [x, y] : longProducts) {
    b.program += LoadDword("ZQ0", x) + LoadDword("ZQ2", y) + "\tcall al@mul\n" + KeepDword("ZQ0") + KeepDword("ZQZ");
    // x is widened before multiplying, or the upper half would be lost. 65536 * 65536 must give 0
    // in ZQ0 and 1 in ZQZ.
    const std::uint64_t p = std::uint64_t{x} * y;
    b.ExpectDword(static_cast<std::uint32_t>(p));
    b.ExpectDword(static_cast<std::uint32_t>(p >> 32));
  }
  RunBatch(b, {"d@vd", "dv@32", "dig", "dig@32", "m@py", "al@mul"}, true);
}

TEST(Library16Maths, SignedLongDivisionInPlace) {
  Batch b;
  const std::pair<std::int32_t, std::int32_t> cases[] = {
      {7, -2}, {-7, 2}, {-7, -2}, {7, 2}, {123456789, 0}, {-2147483647 - 1, -1}, {-2147483647 - 1, 1},
      {2147483647, 65536}, {-1000000, 999}, {5, 7}, {0, -3}};
  for (auto [x, y] : cases) {
    b.program += LoadDword("ZQ0", static_cast<std::uint32_t>(x)) + LoadDword("ZQ2", static_cast<std::uint32_t>(y)) +
                 "\tcall l@div\n" + KeepDword("ZQ0") + KeepDword("ZQ2");
    // Unlike d@vd, a zero divisor yields 0 for both quotient and remainder. The 64-bit model also
    // lets the lowest value be divided by -1: 2147483648 is then cut to 0x80000000. Quotients
    // truncate toward zero, so -7 / 2 is -3 with remainder -1.
    std::int64_t q = 0, r = 0;
    if (y != 0) {
      q = std::int64_t{x} / y;
      r = std::int64_t{x} % y;
    }
    b.ExpectDword(static_cast<std::uint32_t>(q));
    b.ExpectDword(static_cast<std::uint32_t>(r));
  }
  RunBatch(b, {"l@div"}, true);
}

TEST(Library16Maths, ReverseAbsoluteNegateEncodeMaxMin) {
  Batch b;
  // Only the first element names std::pair; the list's element type is deduced from it.
  for (auto [v, n] : {std::pair{1u, 16u}, {1u, 0u}, {0xB6D1u, 12u}, {0xFFFFu, 3u}, {0x8001u, 16u}}) {
    b.program += LoadWord("ZQ0", v) + "\tmovlw " + std::to_string(n) + "\n\tcall r@bs\n" + KeepWord("ZQ0");
    b.ExpectWord(Reverse(v, n));
  }
  for (auto [v, n] : {std::pair{1u, 32u}, {0x12345678u, 20u}, {0xF0000001u, 32u}, {5u, 0u}}) {
    // Here the source is ZQ2 and the result ZQ0, whereas r@bs works in place.
    b.program += LoadDword("ZQ2", v) + "\tmovlw " + std::to_string(n) + "\n\tcall r@bs32\n" + KeepDword("ZQ0");
    b.ExpectDword(Reverse(v, n));
  }
  for (unsigned v : {200u, 56u, 128u, 0u, 255u}) {
    b.program += "\tmovlw " + std::to_string(v) + "\n\tcall ab@s\n\tmovwf POSTINC2\n";
    // 200 is -56 as a signed byte and gives 56. 128 has no positive counterpart in a byte and
    // stays 128.
    b.Expect({static_cast<unsigned>(std::abs(static_cast<std::int8_t>(v))) & 255});
  }
  for (unsigned v : {32768u, 65535u, 1u, 0u, 40000u}) {
    b.program += Load16("ZQ0H", v >> 8) + "\tmovlw " + std::to_string(v & 255) + "\n\tcall abs@w\n" + KeepWord("ZQ0");
    b.ExpectWord(static_cast<unsigned>(std::abs(int{static_cast<std::int16_t>(v)})) & 0xFFFF);
  }
  for (std::uint32_t v : {0xFFFFFFFFu, 0x80000000u, 5u, 0xFFFF0000u}) {
    // The low byte is passed in W as well as in ZQ0, and W is loaded last, just before the call.
    b.program += LoadDword("ZQ0", v) + "\tmovlw " + std::to_string(v & 255) + "\n\tcall abs@w32\n" +
                 KeepDword("ZQ0");
    const std::int64_t s = static_cast<std::int32_t>(v);
    b.ExpectDword(static_cast<std::uint32_t>(s < 0 ? -s : s));
  }
  for (unsigned v : {0u, 1u, 256u, 0xFFFFu}) {
    b.program += LoadWord("ZQ0", v) + "\tcall n@gt\n" + KeepWord("ZQ0");
    // 256 becomes 0xFF00: the low byte stays 0 and the carry from negating it must reach the high
    // byte.
    b.ExpectWord((0x10000 - v) & 0xFFFF);
  }
  for (unsigned v : {0u, 1u, 32768u, 65535u, 200u, 0x1234u}) {
    b.program += Load16("ZQ0H", v >> 8) + "\tmovlw " + std::to_string(v & 255) + "\n\tcall ncd@w\n\tmovwf POSTINC2\n";
    b.Expect({Ncd(v)});
  }
  // ZQ0H holds junk the byte entry must ignore; counting 0x77C8 as a word would give 15 rather
  // than 8.
  b.program += Load16("ZQ0H", 0x77) + "\tmovlw 200\n\tcall nc@d\n\tmovwf POSTINC2\n";
  b.Expect({8});
  // MAX and MIN: byte, word-byte and word-word entries, unsigned.
  const std::pair<unsigned, unsigned> pairs[] = {{5, 9}, {9, 5}, {7, 7}, {0x1234, 0x1233}, {0, 65535}, {300, 200}};
  for (auto [x, y] : pairs) {
    for (const char* entry : {"ma@x", "mi@n"}) {
      // The second letter tells the entries apart: 'a' in the maximum names, 'i' in the minimum
      // ones.
      const bool max = entry[1] == 'a';
      b.program += LoadWord("ZQ0", x) + Load16("ZQ1H", y >> 8) + "\tmovlw " + std::to_string(y & 255) +
                   "\n\tcall " + entry + "\n\tmovwf POSTINC2\n" + KeepWord("ZQ0");
      const unsigned r = max ? std::max(x, y) : std::min(x, y);
      // The word entries return the whole result in ZQ0 and its low byte in W. For 300 and 200 the
      // low byte of 300 is 44, so a low-byte comparison would choose wrongly.
      b.Expect({r & 255});
      b.ExpectWord(r);
    }
    if (x < 256 && y < 256) {
      for (const char* entry : {"max@b", "min@b"}) {
        // Both high bytes start as junk, yet the full word is checked, so these entries must also
        // clear ZQ0H.
        b.program += Load16("ZQ0", x) + Load16("ZQ0H", 0x99) + Load16("ZQ1H", 0x66) + "\tmovlw " +
                     std::to_string(y) + "\n\tcall " + entry + "\n" + KeepWord("ZQ0");
        b.ExpectWord(entry[1] == 'a' ? std::max(x, y) : std::min(x, y));
      }
    }
  }
  RunBatch(b, {"r@bs", "r@bs32", "ab@s", "abs@w32", "n@gt", "nc@d",
               "max@b", "ma@x", "min@b", "mi@n", "ma@x"});
}

TEST(Library16Maths, SquareRootsOverASampleOfValues) {
  Batch b;
  // The fixed seed gives the same cases on every run. Both random loops draw from this one
  // generator, so changing the count of words also changes the dwords.
  std::mt19937 random(16);
  // Perfect squares and their neighbours check the rounding down: 65025 gives 255 and 65024 gives
  // 254.
  std::vector<unsigned> words = {0, 1, 3, 4, 15, 16, 255, 256, 65535, 65025, 65024, 4095, 4096};
  for (int i = 0; i < 150; ++i) words.push_back(random() & 0xFFFF);
  for (unsigned v : words) {
    b.program += Load16("ZQ0H", v >> 8) + "\tmovlw " + std::to_string(v & 255) + "\n\tcall sqr@w\n\tmovwf POSTINC2\n";
    b.Expect({Isqrt(v)});
  }
  b.program += "\tmovlw 255\n\tcall sq@r\n\tmovwf POSTINC2\n";
  b.Expect({15});
  std::vector<std::uint32_t> dwords = {0, 1, 2, 3, 7102372, 2147483647, 4294967295u, 65536, 4294836225u,
                                       4294836224u, 421768536, 3414883346u, 9603958};
  for (int i = 0; i < 60; ++i) dwords.push_back(static_cast<std::uint32_t>(random()));
  for (std::uint32_t v : dwords) {
    // The root of a 32-bit value fits in 16 bits, so only the word ZQ1 is kept; 4294836225 is
    // 65535 squared and the value below it must give 65534.
    b.program += LoadDword("ZQ0", v) + "\tmovlw " + std::to_string(v & 255) + "\n\tcall sqr@32\n" + KeepWord("ZQ1");
    b.ExpectWord(Isqrt(v));
  }
  RunBatch(b, {"sq@r", "sqr@32"});
}

TEST(Library16Maths, Shifts) {
  Batch b;
  for (unsigned n : {0u, 1u, 7u, 15u, 16u, 40u}) {
    b.program += LoadWord("ZQ0", 1) + "\tmovlw " + std::to_string(n) + "\n\tcall l@sh\n" + KeepWord("ZQ0");
    // Counts at or above the operand's width must clear it. The host needs the explicit test
    // because C++ leaves such shifts undefined.
    b.ExpectWord(n < 16 ? (1u << n) & 0xFFFF : 0);
    b.program += LoadWord("ZQ0", 32768) + "\tmovlw " + std::to_string(n) + "\n\tcall r@sh\n" + KeepWord("ZQ0");
    b.ExpectWord(n < 16 ? 32768u >> n : 0);
    b.program += LoadDword("ZQ2", 0x80000001u) + "\tmovlw " + std::to_string(n) + "\n\tcall ll@sll\n" + KeepDword("ZQ2");
    b.ExpectDword(n < 32 ? 0x80000001u << n : 0);
    b.program += LoadDword("ZQ2", 0x80000001u) + "\tmovlw " + std::to_string(n) + "\n\tcall ll@slr\n" + KeepDword("ZQ2");
    // 0x80000001 has both end bits set, which shows lost bits and sign filling: by 1 it must give
    // 2 to the left and 0x40000000 to the right.
    b.ExpectDword(n < 32 ? 0x80000001u >> n : 0);
  }
  RunBatch(b, {"l@sh", "r@sh", "ll@sll", "ll@slr"});
}

} // namespace
