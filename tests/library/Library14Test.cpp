#include <gtest/gtest.h>

#include "library/Library_14.h"
#include "tests/support/LibrarySim.h"

TEST(Library14, InlineAssemblerProgramRunsOnEveryDevice) {
  for (const char* name : {"16F84", "16F628A", "16F877A", "16F88", "12F675"}) {
    SCOPED_TRACE(name);
    rig::TempDir folder;
    LibraryContext ctx = MakeContext14(Device14(name), folder.Path());
    const std::uint32_t words = WriteLibrary14Bit(ctx);
    rig::Assembly built = AssembleWithLibrary(folder.Path(),
                                          "\tmovlw 42\n"
                                          "\tmovwf 64\n"
                                          "done\tgoto done");
    ASSERT_TRUE(built.Clean()) << built.ErrorText() << ReadFile(ctx.libraryPath);
    EXPECT_EQ(words, built.symbols.Value("START@"));
    const std::string out = RunGpsim(built, {"break c 1000", "break e done", "run",
                                             "echo @@@ram", "ramData[64]"});
    ASSERT_EQ(MarkedValues(out, "ram"), std::vector<std::uint64_t>{42}) << out;
  }
}


// A library file that cannot be created is an error, and nothing is counted.
TEST(Library14, UncreatableFileIsReportedAsAnError) {
  rig::TempDir folder;
  LibraryContext ctx = MakeContext14(Device14("16F84"), folder.Path());
  ctx.libraryPath = folder.Path(); // a folder cannot be opened as a file
  EXPECT_EQ(WriteLibrary14Bit(ctx), 0u);
  EXPECT_EQ(ctx.errorCount, 1u);
  EXPECT_EQ(ctx.messages, std::vector<std::string>{"Unable to Create Library file " + folder.Path()});
}

// The USART and MSSP values are computed before the vectors, stored back and
// used by the start-up code. With TXSTA not declared the divisor and speed
// (BRGH, TXSTA bit 2) whose rate is nearest are taken: 9600 baud at 4 MHz is
// 7% off at the low speed, at 14.32 MHz 1.3% (0.3% at the high speed).
TEST(Library14, SerialAndBusValuesReachTheStartUpCode) {
  struct Case {
    int xtal;
    std::uint32_t baud, bitrate;
    std::uint32_t spbrg, sspadd, txsta;
  };
  const Case cases[] = {
      {4, 2400, 0, 25, 9, 32},
      {4, 9600, 0, 25, 9, 36},
      {14, 9600, 0, 92, 9, 36},
      {20, 2400, 100, 129, 49, 32},
      {4, 2400, 1073741824, 25, 4294967295u, 32}, // four times the rate exceeds 32 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("XTAL " + std::to_string(c.xtal) + " bit rate " + std::to_string(c.bitrate));
    rig::TempDir folder;
    LibraryContext ctx = MakeContext14(Device14("16F877A"), folder.Path(), c.xtal);
    ctx.hserialBaud = c.baud;
    ctx.hbusBitrate = c.bitrate ? c.bitrate : 9;
    ctx.hbusBitrateDeclared = c.bitrate != 0;
    ctx.requests.Request("hrsout"); ctx.requests.Request("UsartInit"); ctx.requests.Request("MsspInit");
    for (auto [name, address] : {std::pair{"RCSTA", 24u}, {"SSPCON", 20u}, {"SSPADD", 147u},
                                 {"SSPSTAT", 148u}, {"TXSTA", 152u}, {"SPBRG", 153u}})
      ctx.variables.push_back({name, address, 0, 0, 1, false});
    WriteLibrary14Bit(ctx);
    EXPECT_EQ(ctx.hserialSpbrg, c.spbrg);
    EXPECT_EQ(ctx.hbusBitrate, c.sspadd);
    const std::string text = ReadFile(ctx.libraryPath);
    EXPECT_NE(text.find("HSERIAL_SPBRG = " + std::to_string(c.spbrg) + "\nHSERIAL_TXSTA = " + std::to_string(c.txsta) + "\n"
                        "HSERIAL_RCSTA = 144\nHSERIAL_BAUD = " + std::to_string(c.baud) + "\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Start@\n\tbsf 3,5\n\tmovlw " + std::to_string(c.spbrg) + "\n\tmovwf 153\n"
                        "\tmovlw " + std::to_string(c.txsta) + "\n\tmovwf 152\n\tmovlw " + std::to_string(c.sspadd) +
                        "\n\tmovwf 147\n\tmovlw B'10000000'\n\tmovwf 148\n\tbcf 3,5\n"
                        "\tmovlw 144\n\tmovwf 24\n\tmovlw 40\n\tmovwf 20\n"),
              std::string::npos)
        << text;
  }
}
