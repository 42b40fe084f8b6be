// Arrays placed AT an address: every element byte is the program's RAM, a
// NON_BANKED array stays in one bank, and a placement that cannot hold the
// array is an error at its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

TEST(DimAtArrays, PlacementsThatCannotHoldTheArrayAreErrors) {
  struct Case {
    const char* dim;
    const char* message;
  };
  const Case cases[] = {
      {"DIM TN[3] AS WORD AT 0x7C NON_BANKED",
       "NON_BANKED array 'TN' placed AT 124 would cross a RAM bank boundary"},
      {"DIM TN[3] AS WORD AT 0x7C", "Array 'TN' placed AT 124 does not fit: address 128 is not general-purpose RAM"},
      {"DIM TB[5] AS BYTE AT 0x7C", "Array 'TB' placed AT 124 does not fit: address 128 is not general-purpose RAM"},
      {"DIM TB[2] AS BYTE AT 0x0C", "Array 'TB' placed AT 12 does not fit: address 12 is not general-purpose RAM"},
      {"DIM TB[3] AS BYTE AT 0xEE NON_BANKED",
       "NON_BANKED array 'TB' placed AT 238 would cross a RAM bank boundary"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dim);
    rig::TempDir dir;
    const rig::Compilation result = rig::CompileBasic(dir, "PROG.BAS", std::string("DEVICE 16F877A\n") + c.dim + "\n");
    EXPECT_EQ(result.statusLine, "ERROR") << result.ResultText();
    EXPECT_EQ(result.messages, std::vector<std::string>{"Error at Line [2]\tIn file [" + dir.File("PROG.BAS") +
                                                        "]\t*** " + c.message + "! ***"});
  }
}

// Arrays that fit take the bytes from their address on, the last one up to
// the bank's end.
TEST(DimAtArrays, ArraysThatFitEndAtTheirLastByte) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                               "DEVICE 16F877A\n"
                                               "DIM TN[2] AS WORD AT 0x7C NON_BANKED\n"
                                               "DIM TB[4] AS BYTE AT 0xEC\n"
                                               "MOVLW 0x11\nMOVWF TN[1]\n"
                                               "ASM\ndone\tgoto done\nENDASM\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const rig::SimResult run = rig::RunToLabel(c.assembly, "done", 5000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(c.assembly.symbols.Value("TN#1"), 0x7E);
  EXPECT_EQ(c.assembly.symbols.Value("TN#1H"), 0x7F);
  EXPECT_EQ(run.At(0x7E), 0x11);
  EXPECT_EQ(c.assembly.symbols.Value("TB#3"), 0xEF);
}

// Variables the program did not place are placed around the bytes of those
// it placed AT an address: no byte is shared, and an array that would run
// into an AT array moves past it whole.
TEST(DimAtArrays, OtherVariablesStayOutOfTheirBytes) {
  struct Case {
    const char* device;
    const char* declarations;
    unsigned first, last; // the bytes placed AT
  };
  const Case cases[] = {
      {"16F505", "DIM ARR[8] AS BYTE AT 48\nDIM A AS BYTE\nDIM B AS BYTE\nDIM W1 AS WORD\nDIM C[20] AS BYTE\n", 48, 55},
      {"16F877A", "DIM ARR[8] AS BYTE AT 0x22\nDIM A AS BYTE\nDIM B AS BYTE\nDIM W1 AS WORD\nDIM C[4] AS BYTE\n",
       0x22, 0x29},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.device);
    rig::TempDir dir;
    const rig::Compilation c = rig::CompileBasic(
        dir, "PROG.BAS", std::string("DEVICE ") + k.device + "\n" + k.declarations + "A = 1\nSTOP\n");
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    std::vector<std::string> names = {"_A", "_B", "W1", "W1H"};
    for (int i = 0; i < (std::string(k.device) == "16F505" ? 20 : 4); ++i) names.push_back("_C#" + std::to_string(i));
    for (const std::string& name : names) {
      const std::int64_t address = c.assembly.symbols.Value(name);
      EXPECT_TRUE(address < k.first || address > k.last) << name << " at " << address;
    }
    // The elements of C stay in order, one byte apart within a bank.
    EXPECT_EQ(c.assembly.symbols.Value("_C#1"), c.assembly.symbols.Value("_C#0") + 1);
  }
}

}  // namespace
