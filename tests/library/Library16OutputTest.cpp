// The 16-bit library's number and string output routines, run in gpsim on an
// 18F452 with device code 2 in BPFH, so that ch@snd stores every character
// through FSR0 into a RAM buffer (as STR$ does). Each test batches its cases
// into one program; a '|' sent after each case splits the buffer into the
// texts, which are compared with the host's formatting of the same values.
// sb@strout points FSR0 at its own string, so its cases go to the program's
// own print instead (device code 128), which writes through FSR2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/SystemVariables.h"
#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"
#include "library/Library_16.h"
#include "tests/support/FloatModel.h"
#include "tests/rig/SerialStimulus.h"
#include "tests/support/LibrarySim16.h"

namespace {

constexpr std::uint32_t kBuffer = 0x100; // the texts, up to the end of RAM
constexpr std::uint32_t kRamEnd = 0x600;

// The system variables the output routines name besides those of
// MakeContext16, in the access bank after them.
void AddOutputVariables(LibraryContext& ctx) {
  std::uint32_t address = 0;
  for (const LibraryVariable& row : ctx.variables)
    if (row.kind == kKindSystemVariable && row.address >= address) address = row.address + 1;
  for (const char* name : {"ZQ7HH", "ZQ7HHH", "RPFH", "QMZ_AARG", "QMZ_AARGH", "QMZ_AARGHH", "QMZ_AARGHHH", "_AEXP",
                           "_BEXP", "CSTR@CT"})
    ctx.variables.push_back({name, address++, 0, 0, kKindSystemVariable, false});
  for (int i = 0; i < kFloatDigitBytes; ++i)
    ctx.variables.push_back({FloatDigitByteName(i), address++, 0, 0, kKindSystemVariable, false});
}

struct Batch {
  std::string program;
  std::vector<std::string> expected;
  // One case: the lines that load its inputs and call the routine; the text
  // it must leave.
  void Case(const std::string& lines, const std::string& text) {
    program += lines + "\tmovlw '|'\n\tcall ch@snd\n";
    expected.push_back(text);
  }
};

std::string Load(const std::string& reg, std::uint32_t v) { return Load16(reg, v); }
std::string LoadWord(const std::string& reg, std::uint32_t v) { return Load(reg, v) + Load(reg + "H", v >> 8); }
std::string LoadDword(const std::string& reg, std::uint32_t v) {
  return LoadWord(reg, v) + Load(reg + "HH", v >> 16) + Load(reg + "HHH", v >> 24);
}
std::string FloatTo(const std::string& reg, double value) {
  const fpmodel::Bytes f = fpmodel::FromDouble(value);
  return Load(reg, f[0]) + Load(reg + "H", f[1]) + Load(reg + "HH", f[2]) + Load(reg + "HHH", f[3]);
}
std::string CallWithW(const std::string& routine, std::uint32_t w) {
  return "\tmovlw " + std::to_string(w & 255) + "\n\tcall " + routine + "\n";
}

// The digits of v in a base, as the routines print them: without a count
// no leading zeros (one digit at least); with one, the lowest `count` of
// the routine's positions, zeros included.
std::string Digits(std::uint64_t v, unsigned base, unsigned positions, unsigned count) {
  std::string all;
  for (unsigned i = 0; i < positions; ++i, v /= base) all.insert(all.begin(), "0123456789ABCDEF"[v % base]);
  if (count == 0) {
    const std::size_t first = all.find_first_not_of('0');
    return first == std::string::npos ? "0" : all.substr(first);
  }
  return count >= positions ? all : all.substr(positions - count);
}
std::string Signed(std::int64_t v, unsigned base, unsigned positions, unsigned count) {
  return (v < 0 ? "-" : "") + Digits(static_cast<std::uint64_t>(v < 0 ? -v : v), base, positions, count);
}

struct TextRun {
  std::string text;   // the buffer up to its first 0
  bool finished = false;
};

// Runs body with BPFH = 2 and the text pointer (FSR0, or FSR2 where the
// program's own routines write the text) at kBuffer; `after` stands after
// the end.
TextRun RunProgram(LibraryContext& ctx, const rig::TempDir& dir, const std::string& body, std::uint64_t maxCycles,
                   const std::string& after = "", char pointer = '0') {
  TextRun run;
  EXPECT_TRUE(WriteLibrary16Bit(ctx));
  EXPECT_EQ(ctx.errorCount, 0u) << (ctx.messages.empty() ? "" : ctx.messages.front());
  const std::string fsr(1, pointer);
  const rig::Assembly built = AssembleWithLibrary16(
      dir, "\tlfsr " + fsr + "," + std::to_string(kBuffer) + "\n\tmovlw 2\n\tmovwf BPFH\n" + body + "\tclrf INDF" +
               fsr + "\nstop_here\n\tbra stop_here\n" + after);
  EXPECT_TRUE(built.Clean()) << built.ErrorText();
  if (!built.Clean()) return run;
  const rig::SimResult sim = rig::RunToLabel(built, "stop_here", maxCycles);
  run.finished = sim.reachedLabel;
  for (std::uint32_t a = kBuffer; a < kRamEnd && sim.At(a) != 0; ++a) run.text += static_cast<char>(sim.At(a));
  return run;
}

// Writes the library with the requests, runs the batch and compares text by
// text.
// viaPrint: the text goes to the program's own print (device code 128),
// which writes through FSR2, for routines that point FSR0 elsewhere.
void RunBatch(const Batch& batch, const std::vector<std::string_view>& requests, bool signedDwordTerms = false,
              std::uint64_t maxCycles = 20'000'000, bool viaPrint = false) {
  rig::TempDir dir;
  LibraryContext ctx = MakeContext16(dir);
  AddOutputVariables(ctx);
  ctx.signedDwordTerms = signedDwordTerms;
  ctx.requests.Request("ch@snd");
  if (viaPrint) {
    ctx.requests.Request("print"); ctx.disables.Disable("PRINT");
  } else {
    ctx.requests.Request("StrOut");
  }
  for (std::string_view flag : requests) ctx.requests.Request(flag);
  const TextRun run = viaPrint ? RunProgram(ctx, dir, Load("BPFH", 128) + batch.program, maxCycles,
                                            "print\n\tmovwf POSTINC2\n\treturn\n", '2')
                               : RunProgram(ctx, dir, batch.program, maxCycles);
  ASSERT_TRUE(run.finished) << "the program did not reach its end; text so far: " << run.text;
  std::vector<std::string> got;
  std::stringstream split(run.text);
  for (std::string part; std::getline(split, part, '|');) got.push_back(part);
  ASSERT_EQ(got.size(), batch.expected.size()) << run.text;
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], batch.expected[i]) << "case " << i;
}

const unsigned kCounts[] = {0, 1, 2, 3, 4, 5, 9};

TEST(Library16Output, DecimalOfWordsAndBytes) {
  Batch b;
  for (std::uint32_t v : {0u, 1u, 9u, 10u, 100u, 1200u, 12345u, 40000u, 65535u})
    for (unsigned count : kCounts)
      b.Case(LoadWord("ZQ2", v) + Load("GEN4H", count) + "\tcall out@dec\n", Digits(v, 10, 5, count));
  for (std::int32_t v : {0, 5, -5, -1, 32767, -32768, -1200})
    for (unsigned count : {0u, 2u, 5u})
      b.Case(LoadWord("ZQ2", static_cast<std::uint32_t>(v)) + Load("GEN4H", count) + "\tcall out@sdec\n",
             Signed(v, 10, 5, count));
  for (std::uint32_t v : {0u, 7u, 128u, 255u}) {
    b.Case(Load("GEN4H", 9) + CallWithW("out@decb", v), Digits(v, 10, 5, 0));
    b.Case(Load("GEN4H", 4) + CallWithW("out@decc", v), Digits(v, 10, 5, 4));
    const std::int32_t s = static_cast<std::int8_t>(v);
    b.Case(Load("GEN4H", 9) + CallWithW("out@sdecb", v), Signed(s, 10, 5, 0));
    b.Case(Load("GEN4H", 3) + CallWithW("out@sdecc", v), Signed(s, 10, 5, 3));
  }
  RunBatch(b, {"out@dec", "out@sdec", "out@decb", "out@sdecb"});
}

TEST(Library16Output, HexadecimalAndBinaryOfWordsAndBytes) {
  Batch b;
  for (std::uint32_t v : {0u, 5u, 0xC8u, 0xFFu, 0x1234u, 0x8001u, 0xFFFFu}) {
    for (unsigned count : {0u, 1u, 2u, 4u, 20u}) {
      b.Case(LoadWord("ZQ2", v) + Load("GEN4H", count) + "\tcall out@hex\n", Digits(v, 16, 4, count));
      b.Case(LoadWord("ZQ2", v) + Load("GEN4H", count) + "\tcall out@shex\n",
             Signed(static_cast<std::int16_t>(v), 16, 4, count));
    }
    for (unsigned count : {0u, 3u, 8u, 16u}) {
      b.Case(LoadWord("ZQ2", v) + Load("GEN4H", count) + "\tcall out@bin\n", Digits(v, 2, 16, count));
      b.Case(LoadWord("ZQ2", v) + Load("GEN4H", count) + "\tcall out@sbin\n",
             Signed(static_cast<std::int16_t>(v), 2, 16, count));
    }
  }
  for (std::uint32_t v : {0u, 5u, 127u, 128u, 200u, 255u}) {
    const std::int32_t s = static_cast<std::int8_t>(v);
    b.Case(Load("GEN4H", 7) + CallWithW("out@hexb", v), Digits(v, 16, 4, 0));
    b.Case(Load("GEN4H", 2) + CallWithW("out@hexc", v), Digits(v, 16, 4, 2));
    b.Case(Load("GEN4H", 7) + CallWithW("out@shexb", v), Signed(s, 16, 4, 0));
    b.Case(Load("GEN4H", 3) + CallWithW("out@shexc", v), Signed(s, 16, 4, 3));
    b.Case(Load("GEN4H", 7) + CallWithW("out@binb", v), Digits(v, 2, 16, 0));
    b.Case(Load("GEN4H", 8) + CallWithW("out@binc", v), Digits(v, 2, 16, 8));
    b.Case(Load("GEN4H", 7) + CallWithW("out@sbinb", v), Signed(s, 2, 16, 0));
    b.Case(Load("GEN4H", 4) + CallWithW("out@sbinc", v), Signed(s, 2, 16, 4));
  }
  RunBatch(b, {"out@hex", "out@shex", "out@hexb", "out@shexb", "out@bin",
               "out@sbin", "out@binb", "out@sbinb"});
}

// Without the unsigned byte entries the signed word entries fall into their
// routines (no jump between them).
TEST(Library16Output, SignedEntriesFallIntoTheirRoutines) {
  Batch b;
  for (std::int32_t v : {-5, 5, -32768}) {
    b.Case(LoadWord("ZQ2", static_cast<std::uint32_t>(v)) + Load("GEN4H", 0) + "\tcall out@sbin\n",
           Signed(v, 2, 16, 0));
    b.Case(LoadWord("ZQ2", static_cast<std::uint32_t>(v)) + Load("GEN4H", 0) + "\tcall out@shex\n",
           Signed(v, 16, 4, 0));
    b.Case(LoadWord("ZQ2", static_cast<std::uint32_t>(v)) + Load("GEN4H", 0) + "\tcall out@sdec\n",
           Signed(v, 10, 5, 0));
  }
  RunBatch(b, {"out@sbin", "out@shex", "out@sdec"});
}

TEST(Library16Output, ThirtyTwoBitValuesInEveryBase) {
  for (bool signedTerms : {false, true}) {
    SCOPED_TRACE(signedTerms ? "with signed DWORD terms" : "without signed DWORD terms");
    Batch b;
    const std::uint32_t values[] = {0u, 7u, 123456u, 1234567890u, 0x7FFFFFFFu, 0x80000000u, 0xDEADBEEFu, 0xFFFFFFFFu};
    for (std::uint32_t v : values) {
      const std::int64_t s = static_cast<std::int32_t>(v);
      for (unsigned count : {0u, 3u, 8u}) {
        b.Case(LoadDword("ZQ7", v) + Load("GEN4H", count) + "\tcall out@dec32\n", Digits(v, 10, 10, count));
        b.Case(LoadDword("ZQ7", v) + Load("GEN4H", count) + "\tcall out@sdec32\n", Signed(s, 10, 10, count));
      }
      for (unsigned count : {0u, 2u, 8u}) {
        b.Case(LoadDword("ZQ7", v) + Load("GEN4H", count) + "\tcall out@hex32\n", Digits(v, 16, 8, count));
        b.Case(LoadDword("ZQ7", v) + Load("GEN4H", count) + "\tcall out@shex32\n", Signed(s, 16, 8, count));
      }
      b.Case(LoadDword("ZQ7", v) + Load("GEN4H", 0) + "\tcall out@bin32\n", Digits(v, 2, 32, 0));
      b.Case(LoadDword("ZQ7", v) + Load("GEN4H", 12) + "\tcall out@sbin32\n", Signed(s, 2, 32, 12));
    }
    RunBatch(b, {"out@dec32", "out@sdec32", "out@hex32", "out@shex32",
                 "out@bin32", "out@sbin32"},
             signedTerms, 60'000'000);
  }
}

TEST(Library16Output, FloatsWithTheirDecimals) {
  struct Row {
    double value;
    unsigned decimals;
    const char* text; // the text a reader expects, where the value shows it
  };
  const Row rows[] = {{1.5, 3, "1.500"},          {-0.25, 2, "-0.25"},   {0.0, 3, "0.000"},
                      {2.6749999, 3, "2.674"},    {123.456, 3, nullptr}, {65535.5, 1, "65535.5"},
                      {-1000000.25, 2, "-1000000.25"}, {0.001, 8, nullptr}, {8388607.5, 1, "8388607.5"},
                      {3.14159265, 8, nullptr},   {-0.0001, 3, "-0.000"}, {1e-30, 3, "0.000"},
                      {8388608.0, 2, "8388608.00"},   {-16777216.0, 1, "-16777216.0"},
                      {3e9, 1, "3000000000.0"},       {4294967040.0, 1, "4294967040.0"},
                      {4294967296.0, 1, "4294967296.0"}, {-1e20, 2, "-100000002004087734272.00"},
                      {1e12, 3, "999999995904.000"},  {3.4028234663852886e38, 1,
                                                        "340282346638528859811704183484516925440.0"}};
  Batch b;
  for (const Row& row : rows) {
    const fpmodel::Bytes f = fpmodel::FromDouble(row.value);
    const std::string text = fpmodel::DisplayText(f, row.decimals);
    if (row.text) {
      EXPECT_EQ(text, row.text) << "host model of " << row.value;
    }
    b.Case(FloatTo("ZQ7", row.value) + CallWithW("out@float", row.decimals), text);
  }
  // The format's largest values (exponent 255), beyond the single
  // precision of the host.
  for (bool negative : {false, true}) {
    const fpmodel::Bytes f = fpmodel::Largest(negative);
    const std::string load = Load("ZQ7", f[0]) + Load("ZQ7H", f[1]) + Load("ZQ7HH", f[2]) + Load("ZQ7HHH", f[3]);
    b.Case(load + CallWithW("out@float", 2), (negative ? "-" : "") + std::string("680564693277057719623408366969033850880.00"));
  }
  RunBatch(b, {"out@float"});
}

TEST(Library16Output, RamStringsAndRepeatedCharacters) {
  Batch b;
  // "HELLO" and a 0 at 0x500, then "WORLD!" without one.
  std::string fill = "\tlfsr 1,0x500\n";
  for (char c : std::string("HELLO")) fill += "\tmovlw '" + std::string(1, c) + "'\n\tmovwf POSTINC1\n";
  fill += "\tclrf POSTINC1\n";
  for (char c : std::string("WORLD!")) fill += "\tmovlw '" + std::string(1, c) + "'\n\tmovwf POSTINC1\n";
  b.program += fill;
  const struct {
    std::uint32_t address, count;
    const char* text;
  } strings[] = {{0x500, 0, ""}, {0x500, 3, "HEL"}, {0x500, 255, "HELLO"}, {0x506, 4, "WORL"}, {0x502, 2, "LL"}};
  for (const auto& s : strings)
    b.Case(Load("ZQ2H", s.address >> 8) + Load("GEN4", s.count) + CallWithW("sb@strout", s.address), s.text);
  for (std::uint32_t count : {0u, 1u, 3u, 255u})
    b.Case(Load("GEN4H", count) + CallWithW("rep", '*'), std::string(count, '*'));
  RunBatch(b, {"sb@strout", "rep"}, false, 20'000'000, true);
}

// print@mstr sends a code-memory text to print, here the program's own (the
// library's is disabled): the text LCD form reads any length, the graphic
// form stops after 256 characters.
TEST(Library16Output, CodeMemoryTextsReachPrint) {
  for (int lcdType : {0, 1}) {
    SCOPED_TRACE(lcdType ? "graphic" : "text");
    rig::TempDir dir;
    LibraryContext ctx = MakeContext16(dir);
    AddOutputVariables(ctx);
    ctx.lcdType = lcdType;
    if (lcdType) {  // the graphic display's set-up homes its text column
      std::uint32_t address = 0;
      for (const LibraryVariable& row : ctx.variables) address = std::max(address, row.address + 1);
      ctx.variables.push_back({"_GLCD_XPOS", address, 0, 0, kKindSystemVariable, false});
    }
    ctx.disables.Disable("PRINT");
    ctx.requests.Request("print@mstr");
    std::string text;
    for (int i = 0; i < 300; ++i) text += static_cast<char>('A' + i % 26);
    std::string table = "mytext\n";
    for (std::size_t i = 0; i < text.size(); i += 10) {
      table += "\tdb ";
      for (std::size_t j = i; j < i + 10 && j < text.size(); ++j) table += std::to_string(int(text[j])) + ",";
      table.pop_back();
      table += "\n";
    }
    table += "\tdb 0\n";
    const std::string point = lcdType ? "\tmovlw low mytext\n\tmovwf GEN4\n\tmovlw high mytext\n\tmovwf GEN4H\n"
                                      : "\tmovlw low mytext\n\tmovwf TBLPTRL\n\tmovlw high mytext\n\tmovwf TBLPTRH\n";
    const TextRun run = RunProgram(ctx, dir, point + "\tcall print@mstr\n", 2'000'000,
                               "print\n\tmovwf POSTINC0\n\treturn\n" + table);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.text, lcdType ? text.substr(0, 256) : text);
  }
}

// With the timed SEROUT in the library a character that times out ends the
// number or string at once with the carry clear; a normal end sets it. The
// characters go out through the library's own sro@t on RB0, whose flow pin
// RB1 allows about two and a half characters a case: each case waits for its
// window (RB1 low), sends what the window lets through, writes its carry as
// 'C' or 'c' and waits for the window's end. The characters are decoded from
// the writes to PORTB and told apart by their window.
TEST(Library16Output, ATimedOutCharacterEndsTheItem) {
  const int xtal = 20, baud = 300;
  const double bitCycles = rig::CyclesPerBit(xtal, baud), charCycles = 10 * bitCycles;
  const int mode = (1000000 + baud / 2) / baud - 20;
  for (bool signedTerms : {false, true}) {
    SCOPED_TRACE(signedTerms ? "with signed DWORD terms" : "without signed DWORD terms");
    rig::TempDir dir;
    LibraryContext ctx = MakeContext16(dir, xtal);
    AddOutputVariables(ctx);
    // The time-out of the flow pin's wait.
    std::uint32_t next = 0;
    for (const LibraryVariable& row : ctx.variables)
      if (row.kind == kKindSystemVariable && row.address >= next) next = row.address + 1;
    for (const char* name : {"ZQ9", "ZQ9H"}) ctx.variables.push_back({name, next++, 0, 0, kKindSystemVariable, false});
    ctx.signedDwordTerms = signedTerms;
    for (std::string_view flag : {"sro@t", "serout", "ch@snd", "out@dec", "out@sdec",
                             "out@dec32", "out@float", "out@hex", "out@bin32",
                             "sb@strout", "rep"})
      ctx.requests.Request(flag);
    // Each case: the call, then the characters sent and the carry.
    const struct {
      std::string call;
      const char* text;
    } cases[] = {{LoadWord("ZQ2", 12345) + Load("GEN4H", 0) + "\tcall out@dec\n", "123c"},
                 {LoadWord("ZQ2", 42) + Load("GEN4H", 0) + "\tcall out@dec\n", "42C"},
                 {LoadWord("ZQ2", 0xFFFF) + Load("GEN4H", 0) + "\tcall out@sdec\n", "-1C"},
                 {LoadWord("ZQ2", 0x8000) + Load("GEN4H", 0) + "\tcall out@sdec\n", "-32c"},
                 {LoadDword("ZQ7", 1000000) + Load("GEN4H", 0) + "\tcall out@dec32\n", "100c"},
                 {LoadDword("ZQ7", 42) + Load("GEN4H", 0) + "\tcall out@dec32\n", "42C"},
                 {LoadWord("ZQ2", 0xABCD) + Load("GEN4H", 0) + "\tcall out@hex\n", "ABCc"},
                 {LoadDword("ZQ7", 5) + Load("GEN4H", 0) + "\tcall out@bin32\n", "101C"},
                 {LoadDword("ZQ7", 6) + Load("GEN4H", 4) + "\tcall out@bin32\n", "011c"},
                 {Load("ZQ2H", 5) + Load("GEN4", 10) + CallWithW("sb@strout", 0), "HELc"},
                 {Load("GEN4H", 2) + CallWithW("rep", '*'), "**C"},
                 {Load("GEN4H", 9) + CallWithW("rep", '*'), "***c"},
                 {FloatTo("ZQ7", 1.5) + CallWithW("out@float", 1), "1.5C"},
                 {FloatTo("ZQ7", 12.5) + CallWithW("out@float", 2), "12.c"},
                 {FloatTo("ZQ7", 1234.5) + CallWithW("out@float", 2), "123c"},
                 {FloatTo("ZQ7", -1.25) + CallWithW("out@float", 2), "-1.c"}};
    // (A 32-bit number's digits are all worked out before the first is
    // sent: 42 leaves the window room for its two.)
    const std::size_t n = std::size(cases);
    // The line: RB0 (mask 1) and the flow pin RB1 (mask 2), 2 ms to wait.
    std::string body = "\tlfsr 1,0x500\n";
    for (char c : std::string("HELLO")) body += "\tmovlw '" + std::string(1, c) + "'\n\tmovwf POSTINC1\n";
    body += Load("GEN", 0x81) + Load("GENL", 0x0F) + Load("GENH", 1) + Load("GEN2", 0x81) + Load("GEN2L", 0x0F) +
            Load("GEN2H", 2) + LoadWord("ZQ5", static_cast<std::uint32_t>(mode)) + LoadWord("GEN3", 0) +
            LoadWord("ZQ9", 2);
    std::string carries;
    for (std::size_t i = 0; i < n; ++i) {
      const std::string k = std::to_string(i);
      body += "wait" + k + "\n\tbtfsc PORTB,1\n\tbra wait" + k + "\n" + Load("BPFH", 8) + cases[i].call +
              "\tmovlw 'c'\n\tbtfsc STATUS,C\n\tmovlw 'C'\n\tmovwf POSTINC2\n" + LoadWord("ZQ7", 2) + "shut" + k +
              "\n\tbtfss PORTB,1\n\tbra shut" + k + "\n";
      carries += cases[i].text[std::string(cases[i].text).size() - 1];
    }
    ASSERT_TRUE(WriteLibrary16Bit(ctx));
    ASSERT_EQ(ctx.errorCount, 0u) << (ctx.messages.empty() ? "" : ctx.messages.front());
    const rig::Assembly built = AssembleWithLibrary16(
        dir, "\tlfsr 2," + std::to_string(kBuffer) + "\n" + body + "\tclrf INDF2\nstop_here\n\tbra stop_here\n");
    ASSERT_TRUE(built.Clean()) << built.ErrorText();
    const double first = 5 * xtal * 250.0, spacing = 3 * charCycles + 40 * xtal * 250.0;
    std::vector<rig::LevelChange> windows;
    for (std::size_t i = 0; i < n; ++i) {
      const double open = first + static_cast<double>(i) * spacing;
      windows.push_back({static_cast<std::uint64_t>(open), 0});
      windows.push_back({static_cast<std::uint64_t>(open + 2.5 * charCycles), 1});
    }
    rig::SimRequest request;
    request.stopAtLabel = "stop_here";
    request.maxCycles = static_cast<std::uint64_t>(first + static_cast<double>(n + 1) * spacing);
    const std::string log = dir.File("pin.log");
    request.setup = rig::LevelStimulus("portb1", "flow", 1, windows);
    request.setup.push_back("log on " + log);
    request.setup.push_back("log w portb");
    const rig::SimResult sim = rig::Simulate(built, request);
    ASSERT_TRUE(sim.reachedLabel);
    std::string faults;
    std::vector<rig::RegisterWrite> writes;
    for (const rig::RegisterWrite& w : rig::RegisterWrites(log, "portb"))
      if (static_cast<double>(w.cycle) >= first) writes.push_back(w);
    const std::vector<rig::Frame> frames = rig::DecodeFrames(writes, 0, 8, false, bitCycles, faults);
    EXPECT_EQ(faults, "");
    std::vector<std::string> sent(n);
    for (const rig::Frame& f : frames) {
      const std::size_t window = static_cast<std::size_t>((static_cast<double>(f.start) - first) / spacing);
      ASSERT_LT(window, n);
      sent[window] += static_cast<char>(f.data);
    }
    std::string got;
    for (std::uint32_t a = kBuffer; a < kRamEnd && sim.At(a) != 0; ++a) got += static_cast<char>(sim.At(a));
    EXPECT_EQ(got, carries);
    for (std::size_t i = 0; i < n; ++i) {
      const std::string text = cases[i].text;
      EXPECT_EQ(sent[i], text.substr(0, text.size() - 1)) << "case " << i;
    }
  }
}

// ---- text

std::vector<std::string> LibraryLines(const rig::TempDir& dir) {
  std::ifstream in(dir.File("PROG.QMZ"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The lines from the one starting with `first` up to, not including, the
// next label in column 1 that is not in `inner`.
std::string BlockText(const std::vector<std::string>& lines, const std::string& first,
                      const std::vector<std::string>& inner = {}) {
  std::string text;
  bool in = false;
  for (const std::string& line : lines) {
    const bool label = !line.empty() && line[0] != '\t' && line[0] != ' ' && line[0] != ';';
    const std::string name = label ? line.substr(0, line.find_first_of(" \t")) : "";
    if (in && label && std::find(inner.begin(), inner.end(), name) == inner.end()) break;
    if (name == first) in = true;
    if (in) text += line + "\n";
  }
  return text;
}

LibraryContext TextContext(const rig::TempDir& dir, std::initializer_list<std::string_view> requests) {
  LibraryContext ctx = MakeContext16(dir);
  AddOutputVariables(ctx);
  for (std::string_view flag : requests) ctx.requests.Request(flag);
  EXPECT_TRUE(WriteLibrary16Bit(ctx));
  return ctx;
}

TEST(Library16OutputText, CharacterSenderHoldsTheBranchesOfItsDevices) {
  {
    rig::TempDir dir;
    const LibraryContext ctx = TextContext(dir, {"ch@snd", "rsout"});
    const std::string bpfh = std::to_string(ctx.Address("BPFH"));
    // Another code goes nowhere: the routine returns.
    EXPECT_EQ(BlockText(LibraryLines(dir), "ch@snd"), "ch@snd\n\tbtfsc " + bpfh + ",6\n\tgoto rsout@\n\treturn\n");
  }
  rig::TempDir dir;
  const LibraryContext ctx =
      TextContext(dir, {"ch@snd", "print", "rsout", "serout", "sro@f", "sro@t",
                        "hrsout", "busout", "StrOut", "hbusout", "hrsout@2"});
  const std::string b = std::to_string(ctx.Address("BPFH"));
  EXPECT_EQ(BlockText(LibraryLines(dir), "ch@snd"),
            "ch@snd\n\tsetc\n"
            "\tbtfsc " + b + ",7\n\tgoto print\n\tbtfsc " + b + ",6\n\tgoto rsout@\n"
            "\tbtfsc " + b + ",5\n\tgoto serout\n\tbtfsc " + b + ",4\n\tgoto sro@f\n"
            "\tbtfsc " + b + ",3\n\tgoto sro@t\n\tbtfsc " + b + ",2\n\tbra hrsout\n"
            "\tbtfss BPFH,1\n\tbra $ + 6\n\tbtfsc BPFH,0\n\tgoto busout\n"
            "\tbtfss BPFH,1\n\tbra $ + 14\n\tbtfsc BPFH,0\n\tbra $ + 10\n\tsetc\n\tbtfsc " + b +
            ",1\n\tmovwf POSTINC0\n\treturn\n"
            "\tbtfsc BPFH,1\n\tbra $ + 6\n\tbtfsc BPFH,0\n\tgoto hbusout\n"
            "\tbra hrsout@2\n");
}

TEST(Library16OutputText, DecimalRoutineWithTimeOutLines) {
  rig::TempDir dir;
  const LibraryContext ctx = TextContext(dir, {"out@sdec", "out@decb", "sro@t"});
  auto a = [&](const char* name) { return std::to_string(ctx.Address(name)); };
  const std::vector<std::string> lines = LibraryLines(dir);
  const std::string to = "\tskpc\n\treturn\n";
  EXPECT_EQ(BlockText(lines, "out@sdec"), "out@sdec\n\trcall out@sign\n" + to + "\tbra out@dec\n");
  EXPECT_EQ(BlockText(lines, "out@dec"),
            "out@dec\n\tbcf " + a("BPF") + ",3\n\tmovfw " + a("GEN4H") + "\n\tskpnz\n\tbsf " + a("BPF") +
                ",3\n\tmovlw 5\n\tmovwf " + a("GEN4") + "\n\tcall bcd@16\n\tmovf " + a("ZQ3") +
                ",w\n\trcall send@it\n" + to + "\tswapf " + a("ZQ2H") + ",w\n\tandlw 15\n\trcall send@it\n" + to +
                "\tmovf " + a("ZQ2H") + ",w\n\tandlw 15\n\trcall send@it\n" + to + "\tswapf " + a("ZQ2") +
                ",w\n\tandlw 15\n\trcall send@it\n" + to + "\tmovf " + a("ZQ2") + ",w\n\tandlw 15\n");
  EXPECT_EQ(BlockText(lines, "out@sign"),
            "out@sign\n\tsetc\n\tbtfss " + a("ZQ2H") + ",7\n\treturn\n\tmovfw " + a("ZQ2") + "\n\tiorwf " +
                a("ZQ2H") + ",w\n\tsetc\n\tskpnz\n\treturn\n\tcomf " + a("ZQ2") + ",f\n\tcomf " + a("ZQ2H") +
                ",f\n\tinfsnz " + a("ZQ2") + ",f\n\tincf " + a("ZQ2H") + ",f\n\tmovlw '-'\n\tgoto ch@snd\n");
  // The file order of the blocks: byte entries before the routines they fall
  // into, the helpers after their callers.
  std::vector<std::string> order;
  for (const std::string& line : lines)
    for (const char* label : {"out@sdec", "out@decb", "out@dec", "send@it", "out@sign", "bcd@16", "ch@snd", "i@nt"})
      if (line.rfind(std::string(label) + " ", 0) == 0 || line == label) order.push_back(label);
  EXPECT_EQ(order, (std::vector<std::string>{"out@sdec", "out@decb", "out@dec", "send@it", "out@sign", "ch@snd",
                                             "bcd@16", "i@nt"}));
}

TEST(Library16OutputText, PrintTextsAndTheLargeFloatDisplay) {
  {
    rig::TempDir dir;
    LibraryContext ctx = MakeContext16(dir);
    AddOutputVariables(ctx);
    ctx.lcdType = 1;
    ctx.glcdExternalPrint = "MYPRINT";
    ctx.requests.Request("print@mstr");
    ASSERT_TRUE(WriteLibrary16Bit(ctx));
    const std::string gen4 = std::to_string(ctx.Address("GEN4")), gen4h = std::to_string(ctx.Address("GEN4H"));
    EXPECT_EQ(BlockText(LibraryLines(dir), "print@mstr"),
              "print@mstr clrf TBLPTRU\n\tclrf EECON1\n\tbsf EECON1,EEPGD\n\tclrf CSTR@CT\n\tmovff " + gen4 + "," +
                  std::to_string(ctx.Address("TBLPTRL")) + "\n\tmovff " + gen4h + "," +
                  std::to_string(ctx.Address("TBLPTRH")) + "\n\ttblrd*+\n\tmovfw " +
                  std::to_string(ctx.Address("TABLAT")) + "\n\tbz $ + 16\n\tcall Print\n\tincf " + gen4 +
                  ",f\n\tskpnz\n\tincf " + gen4h + ",f\n\tincfsz CSTR@CT,f\n\tbra $ - 26\n\treturn\n"
                  // then the settings the graphic print block gives the program's own routine
                  "\t#define INTERNAL@FONT 0\n\t#define FONT_SLAVE@ADDR 0\n\t#define FONT@REQ 0\n"
                  "\t#define MODIFIERS@REQ 0\n\t#define INVERSE_MOD@REQ 0\n\t#define XOR_MOD@REQ 0\n"
                  "\t#define OR_MOD@REQ 0\n");
    EXPECT_TRUE(ctx.requests.Requested("print"));
  }
  {
    // Without the timed SEROUT the float printer ends with the carry clear
    // and tests no carry on the way.
    rig::TempDir dir;
    TextContext(dir, {"out@float"});
    const std::string text = BlockText(LibraryLines(dir), "out@float", {"fl@shr", "fl@int", "fl@dbl", "fl@dd",
                                                                         "fl@dig", "fl@put", "fl@nxt", "fl@out"});
    EXPECT_EQ(text.substr(text.size() - 17), "\tclrc\n\tgoto i@nt\n");
    EXPECT_EQ(text.find("skpc"), std::string::npos);
  }
  rig::TempDir dir;
  LibraryContext ctx = MakeContext16(dir);
  AddOutputVariables(ctx);
  ctx.floatDisplayLarge = true;
  ctx.requests.Request("out@float");
  ASSERT_TRUE(WriteLibrary16Bit(ctx));
  const std::vector<std::string> lines = LibraryLines(dir);
  const std::string include = " #include \"FP_DISPLAY.INC\"";
  EXPECT_NE(std::find(lines.begin(), lines.end(), include), lines.end());
  EXPECT_EQ(BlockText(lines, "out@float"), "");
  EXPECT_EQ(BlockText(lines, "out@dec32"), "");
  EXPECT_TRUE(ctx.requests.Requested("ch@snd") && ctx.requests.Requested("i@nt"));
}

} // namespace
