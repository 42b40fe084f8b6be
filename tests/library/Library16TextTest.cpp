// The text of the 16-bit library: the file list, the variable listing, the
// vectors, LIBRARY_CORE off, the block order of MAX and MIN, disabled forms,
// and a library that cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "state/Types.h"
#include "library/Library_16.h"
#include "library/LibraryDelays.h"
#include "tests/support/LibrarySim16.h"

namespace {

// Splits on newlines and keeps empty lines, so a test can name the blank line after the banner. A
// newline at the end of the text adds no extra empty entry, so back() is the last line really
// written.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The library's lines, once it assembles with a program after it: the
// handlers its vectors jump to, `program`'s own lines and a stop loop.
std::vector<std::string> Written(LibraryContext& ctx, const std::string& own = "") {
  // EXPECT rather than ASSERT, because ASSERT needs a function returning void. After a failed
  // write the helper still goes on, and the assembly check then reports as well.
  EXPECT_TRUE(WriteLibrary16Bit(ctx));
  std::string program;
  // A vector with a handler holds a goto to that name, so each non-empty name needs a label here
  // or the assembly ends with an undefined symbol. An empty name adds nothing.
  for (const std::string& handler : {ctx.highInterruptHandler, ctx.lowInterruptHandler})
    if (!handler.empty()) program += handler + "\n\tretfie\n";
  // `own` must end in a newline when it isn't empty, since stop_here has to start in column 1 to
  // be taken as a label.
  program += own + "stop_here\n\tbra stop_here";
  rig::TempDir dir;
  const rig::Assembly assembly = rig::AssembleText(
      dir, "PROG.ASM", "\tNOLIST\n #include \"" + ctx.libraryPath + "\"\n\tLIST\n" + program + "\n\tEND\n");
  EXPECT_TRUE(assembly.Clean()) << assembly.ErrorText();
  // What comes back is the library file as written, not the assembled program. The caller's own
  // TempDir holds that file and has to outlive this call.
  return Lines(ReadFile(ctx.libraryPath));
}

// The lines from the first one equal to `from` up to, not including, `to`.
std::vector<std::string> Between(const std::vector<std::string>& lines, const std::string& from, const std::string& to) {
  // Lines are compared whole, not by prefix. If `from` is missing the result is empty; if `to` is
  // missing it runs to the end of the file, which the start-up test uses on purpose.
  auto a = std::find(lines.begin(), lines.end(), from);
  auto b = std::find(a, lines.end(), to);
  return {a, b};
}

// Labels of column 1 in file order (the word before a blank or the line).
std::vector<std::string> Labels(const std::vector<std::string>& lines) {
  std::vector<std::string> labels;
  // Equates such as "DIVIDE#REQ = 1" also start in column 1 and are left out by their " = ".
  // "Start@ equ $" has no such sign, so it counts as the label Start@. A line that is just a label
  // has no blank, and substr then takes the whole of it.
  for (const std::string& l : lines)
    if (!l.empty() && l[0] != '\t' && l[0] != ' ' && l[0] != ';' && l.find(" = ") == std::string::npos)
      labels.push_back(l.substr(0, l.find(' ')));
  return labels;
}

TEST(Library16Text, FileListAndVariableListing) {
  rig::TempDir dir;
  LibraryContext ctx = MakeContext16(dir);
  ctx.variables.push_back({"WARRAY", 0x40, TC_WORD_ARRAY, 10, 0, true});
  ctx.variables.push_back({"COUNTER", 0x4A, TC_WORD, 0, 0, true});
  ctx.variables.push_back({"FLAGBIT", 0x4C, TC_BIT, 0, 0, true});
  const std::vector<std::string> off = Written(ctx);
  EXPECT_EQ(std::vector<std::string>(off.begin(), off.begin() + 4),
            (std::vector<std::string>{"\tLIST", ";{", ";FILE F1 = " + dir.File("PROG.BAS"), ";}"}));
  // Sizes are in bytes: 10 words of WARRAY give 20, under the element type DT_WORD. FLAGBIT, a
  // bit, gets no line.
  EXPECT_EQ(Between(off, ";[Variable Listing]", ";[End Listing]"),
            (std::vector<std::string>{";[Variable Listing]", ";WARRAY,0040,DT_WORD,20", ";COUNTER,004A,DT_WORD,2"}));

  ctx.showSystemVariables = true;
  const std::vector<std::string> on = Written(ctx);
  const auto listing = Between(on, ";[Variable Listing]", ";[End Listing]");
  char zq0[32];
  // The address is taken from the context, so the test holds wherever ZQ0 is placed. The format
  // matches the listing's four upper-case hex digits.
  std::snprintf(zq0, sizeof zq0, ";ZQ0,%04X,DT_BYTE,1", ctx.Address("ZQ0"));
  EXPECT_NE(std::find(listing.begin(), listing.end(), zq0), listing.end()) << zq0;
  EXPECT_NE(std::find(listing.begin(), listing.end(), ";GPR,0080,DT_BYTE,1"), listing.end());
  // The program's variables come after the system's, so COUNTER stays last, and FLAGBIT is still
  // left out.
  EXPECT_EQ(listing.back(), ";COUNTER,004A,DT_WORD,2");
  // The banner stands between NOLIST and LIST with an empty line after it.
  EXPECT_EQ(Between(on, " NOLIST", " LIST"), (std::vector<std::string>{" NOLIST", ";**** test banner", ""}));
}

struct VectorCase {
  const char* name;
  bool bootloader, low, soft;
  const char* high;
  const char* lowHandler;
  std::vector<std::string> lines; // from the header's org line to the first routine
};

class Library16Vectors : public ::testing::TestWithParam<VectorCase> {};

TEST_P(Library16Vectors, StandWhereTheBootloaderLeavesRoom) {
  const VectorCase& v = GetParam();
  rig::TempDir dir;
  LibraryContext ctx = MakeContext16(dir);
  ctx.bootloader = v.bootloader;
  ctx.bootloaderLow = v.low;
  ctx.softwareInterrupt = v.soft;
  ctx.highInterruptHandler = v.high;
  ctx.lowInterruptHandler = v.lowHandler;
  const auto lines = Written(ctx);
  // A low-memory bootloader moves the whole block up by 512: reset from 0 to 512, the
  // high-priority vector from 8 to 520.
  const std::string org = v.low ? "\torg 512" : "\torg 0";
  // rsout@ is the first label of every library.
  EXPECT_EQ(Between(lines, org, "rsout@"), v.lines);
}

// The Default case stops after org 8: without a low handler or software interrupts, no org 24 is
// written. Software interrupts with no handler put a return at both vectors. A bootloader in high
// memory leaves the same lines as none at all, which the second and last cases show with equal
// lists.
INSTANTIATE_TEST_SUITE_P(
    Cases, Library16Vectors,
    ::testing::Values(
        VectorCase{"Default", true, false, false, "", "", {"\torg 0", "\tgoto Start@", "\torg 8"}},
        VectorCase{"BothHandlersWithoutBootloader", false, false, false, "HIGH_ISR", "LOW_ISR",
                   {"\torg 0", "\tgoto Start@", "\torg 8", "\tgoto HIGH_ISR", "\torg 24", "\tgoto LOW_ISR"}},
        VectorCase{"LowMemoryBootloader", true, true, false, "HIGH_ISR", "",
                   {"\torg 512", "\tgoto Start@", "\torg 520", "\tgoto HIGH_ISR"}},
        VectorCase{"SoftwareInterrupt", false, false, true, "", "",
                   {"\torg 0", "\tgoto Start@", "\torg 8", "\treturn", "\torg 24", "\treturn"}},
        VectorCase{"HighMemoryBootloaderWithBoth", true, false, false, "HIGH_ISR", "LOW_ISR",
                   {"\torg 0", "\tgoto Start@", "\torg 8", "\tgoto HIGH_ISR", "\torg 24", "\tgoto LOW_ISR"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Library16Text, WithoutTheLibraryCoreTheFileEndsWithItsOrg) {
  for (bool low : {false, true}) {
    rig::TempDir dir;
    LibraryContext ctx = MakeContext16(dir);
    ctx.libraryCore = false;
    ctx.bootloaderLow = low;
    // The request is there to show that even a routine asked for stays out when the core is off.
    ctx.requests.Request("dl@ms");
    const auto lines = Written(ctx);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), low ? "\torg 512" : "\torg 0");
  }
}

// Calls the writer directly, since Written expects success. The folder doesn't exist in the new
// TempDir, so the file can't be created; the failure must give false, one counted error and one
// message holding the path.
TEST(Library16Text, AnUnwritablePathIsReportedAsAnError) {
  rig::TempDir dir;
  LibraryContext ctx = MakeContext16(dir);
  ctx.libraryPath = dir.File("no such folder/PROG.QMZ");
  EXPECT_FALSE(WriteLibrary16Bit(ctx));
  EXPECT_EQ(ctx.errorCount, 1u);
  EXPECT_EQ(ctx.messages, std::vector<std::string>{"Unable to Create Library file " + ctx.libraryPath});
}

TEST(Library16Text, MaxAndMinBringInTheirComparisonsAndShareTheirTail) {
  rig::TempDir dir;
  LibraryContext ctx = MakeContext16(dir);
  ctx.requests.Request("max@b"); ctx.requests.Request("ma@x");
  auto labels = Labels(Written(ctx));
  // The comparisons stand before rsout@, so the list starts at t@lt and is checked in exact order
  // to the end of the file.
  const auto from = std::find(labels.begin(), labels.end(), "t@lt");
  EXPECT_EQ(std::vector<std::string>(from, labels.end()),
            (std::vector<std::string>{"t@lt", "t@st", "cn@eq", "rsout@", "max@b", "max@w", "ma@x", "max@min", "mx@x", "i@nt",
                                      "i@ntr", "Start@"}));
  const auto lines = Lines(ReadFile(ctx.libraryPath));
  // With MAX alone, the shared tail max@min follows straight after the call and MAX falls into it.
  EXPECT_EQ(*(std::find(lines.begin(), lines.end(), "ma@x call t@lt") + 1), "max@min bz mx@x");

  // A new context drops the earlier requests. With MIN requested too, the tail no longer follows
  // ma@x directly, so MAX has to branch to max@min.
  ctx = MakeContext16(dir);
  ctx.requests.Request("max@b"); ctx.requests.Request("ma@x"); ctx.requests.Request("min@b"); ctx.requests.Request("mi@n");
  const auto both = Written(ctx);
  EXPECT_EQ(*(std::find(both.begin(), both.end(), "ma@x call t@lt") + 1), "\tbra max@min");
  labels = Labels(both);
  for (const char* label : {"t@gt", "t@lt", "min@b", "min@w", "mi@n", "max@min"})
    EXPECT_NE(std::find(labels.begin(), labels.end(), label), labels.end()) << label;
}

TEST(Library16Text, DisabledFormsAndTheirParameters) {
  rig::TempDir dir;
  LibraryContext ctx = MakeContext16(dir, 4);
  ctx.requests.Request("dl@ms"); ctx.requests.Request("dv@32w"); ctx.requests.Request("sn@ze");
  ctx.disables.Disable("DELAYMS"); ctx.disables.Disable("DIVIDE"); ctx.disables.Disable("DELAYUS");
  // Without a d@vd2 in the program, the library's goto to it would not resolve and Written would
  // report the assembly.
  ctx.disables.Disable("SNOOZE");
  // The program brings its own division in place of the disabled one.
  const auto lines = Written(ctx, "d@vd2\n\treturn\n");
  auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  EXPECT_TRUE(has("SNOOZE#REQ = 1"));
  EXPECT_TRUE(has("DELAYMS#REQ = 1"));
  EXPECT_TRUE(has("DELAYMS#TIMING = 991"));
  // Expected although dl@us isn't among the requests made above.
  EXPECT_TRUE(has("DELAYUS#REQ = 1"));
  EXPECT_TRUE(has("DIVIDE#REQ = 1"));
  // With the division replaced, dv@32w jumps to its entry by name.
  const auto at = std::find(lines.begin(), lines.end(), "\tgoto d@vd2");
  ASSERT_NE(at, lines.end());
  // The equate directly after the goto shows that no division code is written between them.
  EXPECT_EQ(*(at + 1), "DIVIDE#REQ = 1");
  EXPECT_FALSE(has("dl@us clrf 141"));
  EXPECT_TRUE(has("i@nt movlb 0"));
  EXPECT_EQ(DelayMsCount(k16, 3), 979u);  // dlus@w rounds its count up by 11 us at 3.58 MHz
  // The counts don't simply rise with the clock: 14 MHz gives 990, below the 991 written at 4 MHz,
  // so neighbouring values can't be used to work one out.
  EXPECT_EQ(DelayMsCount(k16, 24), 999u);
  EXPECT_EQ(DelayMsCount(k16, 14), 990u);
  EXPECT_EQ(DelayMsCount(k16, 64), 1000u);
  EXPECT_EQ(DelayMsCount(k16, 40), 999u);
  EXPECT_EQ(DelayMsCount(k16, 20), 998u);
}

TEST(Library16Text, WatchdogFillsTheDelaySlotsAndTheCommonExit) {
  rig::TempDir dir;
  LibraryContext ctx = MakeContext16(dir, 20);
  ctx.watchdog = true;
  ctx.requests.Request("dl@us"); ctx.requests.Request("sro@x"); ctx.requests.Request("sn@ze");
  const auto lines = Written(ctx);
  auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  EXPECT_TRUE(has(" #define WATCHDOG_REQ 1"));
  // clrwdt and nop each take one word and one instruction cycle, so swapping them at dl@h leaves
  // the delay's length unchanged.
  EXPECT_TRUE(has("dl@h clrwdt"));
  EXPECT_FALSE(has("dl@h nop"));
  EXPECT_TRUE(has("i@nt3 clrwdt"));
}

TEST(Library16Text, HardwareSerialEquatesAndStartUp) {
  rig::TempDir dir;
  // A device with two USARTs.
  LibraryContext ctx = MakeContext16(dir, 20, "18F8722");
  ctx.hserialBaud = 9600;
  ctx.hserialTxsta = 32;
  ctx.hserial2Baud = 9600;
  ctx.hserial2Txsta = 32;
  // Both ports get the same baud rate and TXSTA value; this flag is the difference that lets the
  // writer change the first port's speed but not the second's.
  ctx.hserial2TxstaDeclared = true;
  ctx.requests.Request("hrsout"); ctx.requests.Request("UsartInit");
  ctx.requests.Request("hrsout@2"); ctx.requests.Request("Usart2Init");
  const auto lines = Written(ctx);
  auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  // TXSTA not declared: the high speed, 20000000 / (16 x 130) = 9615 baud,
  // nearer than the low speed's 20000000 / (64 x 33) = 9470.
  EXPECT_TRUE(has("HSERIAL_SPBRG = 129"));
  // 36 is the given 32 plus 4, the high-speed bit BRGH of TXSTA.
  EXPECT_TRUE(has("HSERIAL_TXSTA = 36"));
  // A declared TXSTA keeps its speed.
  EXPECT_TRUE(has("HSERIAL2_SPBRG = 32"));
  // At the low speed 20000000 / (64 x 9600) is 32.55; less 1 that is 31.55, rounded to the SPBRG
  // value 32.
  EXPECT_TRUE(has("HSERIAL2_TXSTA = 32"));
  EXPECT_TRUE(has("HSERIAL2_BAUD = 9600"));
  // The end marker matches nothing, so this takes the rest of the file from Start@ on.
  const auto start = Between(lines, "Start@ equ $", "no such line");
  // Both addresses are read before ctx is replaced below. The last check reuses rcsta, so it
  // relies on the two contexts giving RCSTA the same address.
  const std::string spbrg = std::to_string(ctx.Address("SPBRG")), rcsta = std::to_string(ctx.Address("RCSTA"));
  // The range below reads up to the seventh line, so a shorter start-up must stop the test here.
  ASSERT_GE(start.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(start.begin() + 1, start.begin() + 7),
            (std::vector<std::string>{"\tclrf " + std::to_string(ctx.Address("BPF")), "\tmovlw 129", "\tmovwf " + spbrg,
                                      "\tmovlw 36", "\tmovwf " + std::to_string(ctx.Address("TXSTA")), "\tmovlw 144"}));

  // With the bootloader on and no hardware serial port, its port is switched off.
  ctx = MakeContext16(dir, 20);
  const auto plain = Written(ctx);
  EXPECT_NE(std::find(plain.begin(), plain.end(), "\tclrf " + rcsta), plain.end());
}

} // namespace
