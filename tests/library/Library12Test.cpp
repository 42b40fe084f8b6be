// The 12-bit library file: its reset vector, the word count the driver
// checks against the first 256 words, the software GOSUB, the start-up code
// and the microsecond delays' timing.
#include <gtest/gtest.h>

#include "library/LibraryInterface.h"
#include "state/LibraryFlags.h"
#include "tests/support/LibrarySim.h"
#include "platform/Files.h"
#include "tests/support/LibrarySim12.h"

namespace {


std::string Library(const LibraryContext& ctx) { return platform::ReadWholeFile(ctx.libraryPath).value_or(""); }

bool Has(const std::string& text, const std::string& lines) { return text.find(lines) != std::string::npos; }

TEST(Library12, ResetVectorAndItsWords) {
  struct Vector {
    const char* device;
    bool osccal, value;
    const char* lines;
    std::uint32_t words;
  };
  for (const Vector v : {Vector{"12F508", false, false, "\torg\t511\n\tnop\n\torg\t0\n\tgoto Start@\nStart@ equ $\n", 1},
                         Vector{"12F509", true, true, "\torg\t1023\n\tmovlw 48\n\torg 0\n\tmovwf OSCCAL\n\tgoto Start@\n", 2},
                         Vector{"12F509", true, false, "\torg 0\n\tmovwf OSCCAL\n\tgoto Start@\n", 2}}) {
    SCOPED_TRACE(v.lines);
    rig::TempDir dir;
    LibraryContext ctx = lib12::Context(dir, v.device);
    ctx.osccalRequested = v.osccal;
    ctx.osccalValueGiven = v.value;
    ctx.osccalValue = 48;
    const lib12::Built built = lib12::Build(dir, ctx, "stop_here\n\tgoto stop_here");
    EXPECT_EQ(built.words, v.words);
    EXPECT_TRUE(Has(Library(ctx), v.lines)) << Library(ctx);
    ASSERT_TRUE(built.assembly.Clean()) << built.assembly.ErrorText();
    EXPECT_EQ(built.words, static_cast<std::uint32_t>(built.assembly.symbols.Value("Start@")));
  }
}

// A 256-word part gets its top word at 255: neither the nop nor the
// calibration value may land under the jump at 0.
TEST(Library12, TopWordOfAQuarterKilowordPart) {
  for (bool osccal : {false, true}) {
    rig::TempDir dir;
    LibraryContext ctx = lib12::Context(dir, "10F202");
    ctx.codeSize = 256;
    ctx.osccalRequested = ctx.osccalValueGiven = osccal;
    ctx.osccalValue = 0x0C;
    const lib12::Built built = lib12::Build(dir, ctx, "stop_here\n\tgoto stop_here");
    ASSERT_TRUE(built.assembly.Clean()) << built.assembly.ErrorText();
    EXPECT_TRUE(Has(Library(ctx), osccal ? "\torg\t255\n\tmovlw 12\n" : "\torg\t255\n\tnop\n")) << Library(ctx);
  }
}

// The count the driver checks is the address of Start@, whatever is in.
TEST(Library12, WordCountIsTheAddressOfStart) {
  const std::vector<std::vector<std::string_view>> sets = {
      {},
      {"sin"},
      {"cos", "t@lew", "a@bit", "c2@fb"},
      {"dig", "dv@32", "m@py", "r@bs"},
      {"max@b", "min@w", "sqr@w", "nc@d", "ab@s", "dc@d"},
      {"dl@ms", "dl@s", "sn@ze", "l@kl", "v@g"},
      {"t@gl", "high@n", "low@n", "input", "output", "p@gen2", "go@sub"}};
  for (const char* device : {"12F509", "16F505", "16F54"})
    for (std::size_t i = 0; i < sets.size(); ++i) {
      SCOPED_TRACE(std::string(device) + " set " + std::to_string(i));
      rig::TempDir dir;
      LibraryContext ctx = lib12::Context(dir, device, true);
      ctx.watchdog = i % 2 == 1;
      for (std::string_view flag : sets[i]) ctx.requests.Request(flag);
      const lib12::Built built = lib12::Build(dir, ctx, "stop_here\n\tgoto stop_here");
      ASSERT_TRUE(built.assembly.Clean()) << built.assembly.ErrorText();
      EXPECT_EQ(built.words, static_cast<std::uint32_t>(built.assembly.symbols.Value("Start@")));
    }
}

TEST(Library12, TheDriverRefusesALibraryBeyond256Words) {
  EXPECT_EQ(Library12Refusal(256), "");
  EXPECT_EQ(Library12Refusal(257), "The Library has exceeded the first 256 bytes of memory by 1 Words. Reduce the "
                                   "amount of commands, or switch to a 14-bit device.");
}

// Four nested GOSUBs through the gosub macro, go@sub and the RETURN sequence
// the compiler writes; each return site adds its number to a trace.
TEST(Library12, FourNestedGosubsReturnToTheirSites) {
  rig::TempDir dir;
  LibraryContext ctx = lib12::Context(dir, "12F509", true);
  ctx.requests.Request("go@sub");
  ctx.requests.Request("i@nt");
  const std::string back = "\tdecf S@STP,w\n\tdecf S@STP,f\n\tmovwf FSR\n\tmovf INDF,w\n\tmovwf ZQ4\n\tclrf FSR\n"
                           "\tf@jump 1019\n";
  auto site = [](int k) {
    return "\tclrc\n\trlf SPARE,f\n\tclrc\n\trlf SPARE,f\n\tmovlw " + std::to_string(k) + "\n\taddwf SPARE,f\n";
  };
  const std::string program = "\tclrf SPARE\n\tgosub sub1\n" + site(0) + "stop_here\n\tgoto stop_here\n" +
                              "sub1\n\tgosub sub2\n" + site(1) + back + "sub2\n\tgosub sub3\n" + site(2) + back +
                              "sub3\n\tgosub sub4\n" + site(3) + back + "sub4\n\tmovlw 1\n\tmovwf SPARE\n" + back;
  const lib12::Built built = lib12::Build(dir, ctx, program);
  ASSERT_TRUE(built.assembly.Clean()) << built.assembly.ErrorText();
  EXPECT_TRUE(Has(Library(ctx), "\tmovlw " + std::to_string(ctx.Address("S@ST")) + "\n\tmovwf " +
                                    std::to_string(ctx.Address("S@STP")) + "\n"));
  const rig::SimResult run = rig::RunToLabel(built.assembly, "stop_here", 100000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("SPARE"), ((((1 * 4 + 3) * 4 + 2) * 4 + 1) * 4 + 0) & 255);
  EXPECT_EQ(run.Byte("S@STP"), ctx.Address("S@ST"));
}

// Start-up: the copies take the registers' reset value; with a sleep
// routine in, a watchdog wake-up puts the copies back into the registers and
// returns into the sleep routine. gpsim runs on after the sleep, into the
// start-up code that stands right after it; the rig sets the registers as
// the device's reset does.
TEST(Library12, StartupAndWakeUp) {
  rig::TempDir dir;
  LibraryContext ctx = lib12::Context(dir, "16F505");
  ctx.requests.Request("sn@ze");
  ctx.watchdog = true;
  const std::string program = "\tmovlw 240\n\tmovwf TRISC\n\ttris PORTC\n\tmovlw 0xC7\n\tmovwf OPTION_REG\n\toption\n"
                              "\tincf SPARE,f\n\tmovlw 0\n\tcall sn@ze\nstop_here\n\tgoto stop_here";
  const lib12::Built built = lib12::Build(dir, ctx, program);
  ASSERT_TRUE(built.assembly.Clean()) << built.assembly.ErrorText();
  const std::string text = Library(ctx);
  EXPECT_TRUE(Has(text, "\tretlw 0\nW@U\n\tmovlw 255\n")) << text;
  EXPECT_TRUE(Has(text, "e@sleep bsf " + std::to_string(ctx.Address("BPF")) + ",7\n\tsleep\nStart@ equ $\n")) << text;
  rig::SimRequest request;
  request.stopAtLabel = "stop_here";
  request.maxCycles = 2'000'000;
  request.marks = {"Start@", "Start@"}; // the power-on reset and the wake-up
  request.markCommands["Start@"] = rig::WakeResetCommands("16F505");
  request.queries = {"trisc", "option"};
  const rig::SimResult run = rig::Simulate(built.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("SPARE"), 1); // the program did not start again
  EXPECT_EQ(run.Value("trisc"), 240u);
  EXPECT_EQ(run.Value("option") & 0xF0, 0xC0u);
}

// dl@us from the start of the call to the end of its return, in cycles of
// XTAL/4 MHz: N less a fixed offset from each crystal's deduction on. The
// forms take one cycle more than their design figures (counted by hand: the
// 20 MHz form with N = 4 runs 18 cycles between call and return).
TEST(Library12, MicrosecondDelayTimes) {
  struct Form {
    int xtal;
    unsigned deduction;
    double offset, oddOffset; // call to return = N - offset (odd N: oddOffset) microseconds, and one cycle
  };
  for (const Form f : {Form{4, 25, 2, 2}, Form{8, 12, 1, 1}, Form{10, 10, 0.4, 0.6}, Form{12, 9, 1.0 / 3, 1.0 / 3},
                       Form{16, 5, 0.5, 0.5}, Form{20, 4, 0.2, 0.2}}) {
    SCOPED_TRACE("XTAL " + std::to_string(f.xtal));
    rig::TempDir dir;
    LibraryContext ctx = lib12::Context(dir, "16F505");
    ctx.xtal = f.xtal;
    ctx.requests.Request("dl@us");
    const std::vector<unsigned> counts = {f.deduction, f.deduction + 1, f.deduction + 2, f.deduction + 3, 100, 101,
                                          254, 255};
    std::string program;
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      const std::string n = std::to_string(i);
      program += "\tmovlw " + std::to_string(counts[i]) + "\nta" + n + "\tcall dl@us\ntb" + n + "\tnop\n";
      labels.push_back("ta" + n);
      labels.push_back("tb" + n);
    }
    const lib12::Built built = lib12::Build(dir, ctx, program + "stop_here\n\tgoto stop_here");
    ASSERT_TRUE(built.assembly.Clean()) << built.assembly.ErrorText();
    const std::vector<std::uint64_t> cycles =
        MarkedValues(RunGpsim(built.assembly, BreakAndPrintCycles(labels)), "cyc");
    ASSERT_EQ(cycles.size(), labels.size());
    for (std::size_t i = 0; i < counts.size(); ++i) {
      const double microseconds = static_cast<double>(cycles[2 * i + 1] - cycles[2 * i]) * 4.0 / f.xtal;
      const double offset = counts[i] % 2 ? f.oddOffset : f.offset;
      EXPECT_NEAR(microseconds, counts[i] - offset + 4.0 / f.xtal, 0.01) << "N = " << counts[i];
    }
  }
}

} // namespace
