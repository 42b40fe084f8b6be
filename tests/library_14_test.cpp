/*
 * Writes the 14-bit library to a temporary folder, assembles a small program against it and runs
 * the result in gpsim, then checks the error path when the library cannot be opened.
 */
#include <gtest/gtest.h>

#include "library/Library_14.h"
#include "library_sim.h"

TEST(Library14, InlineAssemblerProgramRunsOnEveryDevice) {
  for (const char* name : {"16F84", "16F628A", "16F877A", "16F88", "12F675"}) {
    SCOPED_TRACE(name);
    LibraryTestFolder folder;
    LibraryContext ctx = MakeContext14(Device14(name), folder.Path());
    const std::uint32_t words = WriteLibrary14Bit(ctx);
    AsmResult built = AssembleWithLibrary(folder.Path(),
                                          "\tmovlw 42\n"
                                          "\tmovwf 64\n"
                                          "done\tgoto done");
    ASSERT_TRUE(built.ok) << built.messages << ReadFile(ctx.libraryPath);
    // The returned word count must equal the address where the program starts, so a count of n
    // puts START@ at n.
    EXPECT_EQ(words, built.symbols.at("START@"));
    // The program ends by looping on done, so the break there stops the run; the cycle break at
    // 1000 stops one that never arrives.
    const std::string out = RunGpsim(built, {"break c 1000", "break e done", "run",
                                             "echo @@@ram", "ramData[64]"});
    ASSERT_EQ(MarkedValues(out, "ram"), std::vector<std::uint64_t>{42}) << out;
  }
}


// A library file that cannot be created is an error, and nothing is counted.
TEST(Library14, UncreatableFileIsReportedAsAnError) {
  LibraryTestFolder folder;
  LibraryContext ctx = MakeContext14(Device14("16F84"), folder.Path());
  ctx.libraryPath = folder.Path(); // a folder cannot be opened as a file
  EXPECT_EQ(WriteLibrary14Bit(ctx), 0u);
  EXPECT_EQ(ctx.errorCount, 1u);
  EXPECT_EQ(ctx.messages, std::vector<std::string>{"Unable to Create Library file " + folder.Path()});
}
