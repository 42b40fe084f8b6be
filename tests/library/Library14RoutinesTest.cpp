// The 14-bit library's small routines run in gpsim: pin lookup, the common
// exit, the random generator, RAM clear and the page macros.
#include <gtest/gtest.h>

#include <string>

#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"
#include "library/LibraryPins.h"
#include "library/Library_14.h"
#include "tests/support/LibrarySim.h"

namespace {

// Builds the library for the device with the given requests, assembles the
// program after it, runs to `done` and returns the bytes at the addresses.
std::vector<std::uint64_t> RunAndRead(const std::string& device, void (*request)(LibraryRequestSet&),
                                      const std::string& program, const std::vector<int>& addresses) {
  rig::TempDir folder;
  LibraryContext ctx = MakeContext14(Device14(device), folder.Path());
  request(ctx.requests);
  const std::uint32_t words = WriteLibrary14Bit(ctx);
  rig::Assembly built = AssembleWithLibrary(folder.Path(), program + "\ndone\tgoto done");
  EXPECT_TRUE(built.Clean()) << built.ErrorText();
  if (!built.Clean()) return {};
  EXPECT_EQ(words, built.symbols.Value("START@"));
  std::vector<std::string> script = {"break c 100000", "break e done", "run"};
  for (int a : addresses) {
    script.push_back("echo @@@ram");
    script.push_back("ramData[" + std::to_string(a) + "]");
  }
  script.push_back("echo @@@pc");
  script.push_back("pc");
  const std::string out = RunGpsim(built, script);
  EXPECT_EQ(MarkedValues(out, "pc"), std::vector<std::uint64_t>{static_cast<std::uint64_t>(built.symbols.Value("DONE"))}) << out;
  return MarkedValues(out, "ram");
}

} // namespace

TEST(Library14Routines, PinNumbersGiveTheirPortAndMask) {
  std::string program = "\tmovlw 7\n\tmovwf CMCON\n"; // port A digital
  int slot = 0x70;
  for (int pin : {0, 13, 15, 16}) {
    program += "\tmovlw " + std::to_string(pin) + "\n\tcall c@pin\n\tmovwf " + std::to_string(slot) +
               "\n\tmovfw FSR\n\tmovwf " + std::to_string(slot + 1) + "\n";
    slot += 2;
  }
  // HIGH 9: bit 1 of the high port set, its TRIS bit cleared, bank 0 after.
  program += "\tmovlw 9\n\tcall high@n\n\tmovfw PORTA\n\tmovwf 0x78\n\tswapf STATUS,w\n\tmovwf 0x79\n"
             "\tbsf STATUS,5\n\tmovfw TRISA\n\tbcf STATUS,5\n\tmovwf 0x7A";
  auto values = RunAndRead("16F628A", [](LibraryRequestSet& r) { r.Request("c@pin"); r.Request("high@n"); },
                           program, {0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A});
  ASSERT_EQ(values.size(), 11u);
  EXPECT_EQ(values[0], 1u);    // pin 0: PORTB bit 0
  EXPECT_EQ(values[1], 6u);
  EXPECT_EQ(values[2], 32u);   // pin 13: PORTA bit 5
  EXPECT_EQ(values[3], 5u);
  EXPECT_EQ(values[4], 128u);  // pin 15: PORTA bit 7
  EXPECT_EQ(values[5], 5u);
  EXPECT_EQ(values[6], 1u);    // pin 16 acts as pin 0
  EXPECT_EQ(values[7], 6u);
  EXPECT_EQ(values[8] & 2u, 2u);
  EXPECT_EQ(values[9] & 0x0Eu, 0u); // swapped STATUS: IRP, RP1, RP0 clear
  EXPECT_EQ(values[10] & 2u, 0u);
}

TEST(Library14Routines, CommonExitKeepsWCarryAndZeroAndLeavesBankZero) {
  std::string program;
  int slot = 0x70;
  for (const char* flags : {"\tsetc\n\tsetz\n", "\tclrc\n\tclrz\n"}) {
    program += std::string("\tbsf STATUS,7\n\tbsf STATUS,6\n\tbsf STATUS,5\n") + flags +
               "\tmovlw 0x5A\n\tcall i@nt\n\tmovwf " + std::to_string(slot) + "\n\tswapf STATUS,w\n\tmovwf " +
               std::to_string(slot + 1) + "\n";
    slot += 2;
  }
  auto values = RunAndRead("16F877A", [](LibraryRequestSet& r) { r.Request("i@nt"); }, program,
                           {0x70, 0x71, 0x72, 0x73});
  ASSERT_EQ(values.size(), 4u);
  // STATUS is read nibble-swapped: C is bit 4, Z bit 6, RP0 bit 1, RP1 bit 2, IRP bit 3.
  EXPECT_EQ(values[0], 0x5Au);
  EXPECT_EQ(values[1] & 0x5Eu, 0x50u);
  EXPECT_EQ(values[2], 0x5Au);
  EXPECT_EQ(values[3] & 0x5Eu, 0x00u);
}

TEST(Library14Routines, RandomFollowsItsShiftRegister) {
  std::string program = "\tclrf QMZ#RND\n\tclrf QMZ#RNDH\n";
  for (int i = 0; i < 6; ++i) program += "\tcall rn@dm\n\tmovwf " + std::to_string(0x70 + i) + "\n";
  program += "\tmovfw QMZ#RNDH\n\tmovwf 0x76";
  auto values = RunAndRead("16F877A", [](LibraryRequestSet& r) { r.Request("rn@dm"); }, program,
                           {0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76});
  ASSERT_EQ(values.size(), 7u);
  std::uint32_t v = 0;
  for (int i = 0; i < 6; ++i) {
    if (v == 0) v = 1;
    const std::uint32_t bit = ((v >> 15) ^ (v >> 4) ^ (v >> 2) ^ (v >> 1)) & 1;
    v = ((v << 1) & 0xFFFF) | bit;
    EXPECT_EQ(values[i], v & 255) << "step " << i;
  }
  EXPECT_EQ(values[0], 2u);
  EXPECT_EQ(values[6], v >> 8);
}

TEST(Library14Routines, RamClearReachesEveryBankOfAFourBankDevice) {
  // Fill the first and last bytes of banks 1 and 2 and a bank-0 byte, then
  // clear banks 1 and 2 as the CLEAR statement does.
  std::string program;
  for (int a : {0xA0, 0xEF, 0x110, 0x16F, 0x20, 0x70}) {
    program += std::string(a > 0xFF ? "\tbsf STATUS,7\n" : "\tbcf STATUS,7\n") + "\tmovlw " +
               std::to_string(a & 255) + "\n\tmovwf FSR\n\tmovlw 0x55\n\tmovwf INDF\n";
  }
  program += "\tbcf STATUS,7\n\tmovlw 0xA0\n\tmovwf FSR\n\tmovlw 80\n\tcall cl@r\n"
             "\tmovlw 0x10\n\tmovwf FSR\n\tmovlw 96\n\tcall cl@rh\n\tswapf STATUS,w\n\tmovwf 0x71";
  auto values = RunAndRead("16F877A", [](LibraryRequestSet& r) { r.Request("cl@r"); }, program,
                           {0xA0, 0xEF, 0x110, 0x16F, 0x20, 0x70, 0x71});
  ASSERT_EQ(values.size(), 7u);
  EXPECT_EQ(values[0], 0u);
  EXPECT_EQ(values[1], 0u);
  EXPECT_EQ(values[2], 0u);
  EXPECT_EQ(values[3], 0u);
  EXPECT_EQ(values[4], 0x55u);
  EXPECT_EQ(values[5], 0x55u);
  EXPECT_EQ(values[6] & 0x08u, 0u); // IRP cleared on the way out
}

TEST(Library14Routines, PageMacrosReachEveryCodePage) {
  const std::string program =
      "\tclrf 0x70\n\tclrf 0x71\n"
      "\tF@Call sub1\n\tF@Call sub2\n\tF@Call sub3\n\tF@Call sub0\n\tF@Call sub2\n"
      "\tF@Jump far3\n"
      "back0\tbsf 0x71,1\n"
      "\tF@Jump done\n"
      "sub0\tincf 0x70,f\n\treturn\n"
      "\torg 0x800\nsub1\tincf 0x70,f\n\treturn\n"
      "\torg 0x1000\nsub2\tincf 0x70,f\n\treturn\n"
      "\torg 0x1800\nsub3\tincf 0x70,f\n\treturn\n"
      "far3\tbsf 0x71,0\n\tF@Jump back0\n"
      "\torg 0x1F00";
  // `done` is placed after the org, in page 3: the last jump crosses back up.
  auto values = RunAndRead("16F877A", [](LibraryRequestSet&) {}, program, {0x70, 0x71});
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0], 5u);
  EXPECT_EQ(values[1], 3u);
}

// The bit-mask table is reached by adding to PCL alone: wherever the blocks
// before it leave it, its eight entries stay inside one 256-word block.
TEST(Library14Routines, BitMaskTableNeverCrossesABlock) {
  for (std::uint32_t start : {236u, 240u, 243u, 244u, 247u, 250u, 251u}) {
    SCOPED_TRACE("c@pin at " + std::to_string(start));
    rig::TempDir folder;
    LibraryContext ctx = MakeContext14(Device14("16F628A"), folder.Path());
    ctx.requests.Request("c@pin");
    {
      LibraryWriter w(ctx, k14);
      ASSERT_TRUE(w.Open());
      w.Text(" LIST  P = 16F628A, r = DEC");
      w.Text(" #include \"" + w.IncPath("P16F628A.kqd") + "\"");
      w.Text("\torg 0");
      w.Line("\tgoto Start@");
      w.Text("\torg " + std::to_string(start));
      w.SetWordCount(start);
      WritePinNumber(w);
      WriteBitTable14(w);
      w.Text("Start@");
    }
    std::string program;
    for (int pin = 0; pin < 8; ++pin)
      program += "\tmovlw " + std::to_string(pin) + "\n\tcall c@pin\n\tmovwf " + std::to_string(0x70 + pin) + "\n";
    rig::Assembly built = AssembleWithLibrary(folder.Path(), program + "done\tgoto done");
    ASSERT_TRUE(built.Clean()) << built.ErrorText() << ReadFile(ctx.libraryPath);
    EXPECT_LE(built.symbols.Value("C@TBL") & 255u, 248u);
    std::vector<std::string> script = {"break c 10000", "break e done", "run"};
    for (int pin = 0; pin < 8; ++pin) {
      script.push_back("echo @@@m");
      script.push_back("ramData[" + std::to_string(0x70 + pin) + "]");
    }
    EXPECT_EQ(MarkedValues(RunGpsim(built, script), "m"),
              (std::vector<std::uint64_t>{1, 2, 4, 8, 16, 32, 64, 128}));
  }
}
