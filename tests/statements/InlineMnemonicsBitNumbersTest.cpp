// Bit operands of the inline bit instructions through the compiler: a bit
// number the compiler can read must be 0 to 7 (the assembler would silently
// take its low three bits), and every accepted form reaches its own bit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

const char* const kDevices[] = {"12F509", "16F877A", "18F452", "16F505"};

// Each statement alone after the declarations, on every core: error 72 on
// the statement's line and nothing else.
TEST(InlineBitNumbers, AboveSevenIsAnErrorOnEveryCore) {
  const std::vector<std::string> refused = {
      "BSF X, 9",      "BCF X, NINE", "BSF X, BELOW", "BTFSC X, 256", "BTFSS X, $0A",
      "BSF X, \"A\"", "BCF W16, 8",  "BSF X.8",
  };
  for (const std::string device : kDevices) {
    std::vector<std::string> statements = refused;
    if (device == "18F452") statements.push_back("BTG X, 8");
    for (const std::string& statement : statements) {
      SCOPED_TRACE(device + ": " + statement);
      rig::TempDir dir;
      const std::string source = "DEVICE " + device +
                                 "\nDIM X AS BYTE\nDIM W16 AS WORD\nSYMBOL NINE = 9\nSYMBOL BELOW = -1\n" +
                                 statement + "\nBSF X, 7\n";
      rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
      EXPECT_EQ(c.statusLine, "ERROR") << c.ResultText();
      EXPECT_EQ(c.messages, std::vector<std::string>{"Error at Line [6]\tIn file [" + dir.File("PROG.BAS") +
                                                     "]\t*** Bit number out of range for this type of variable! ***"});
    }
  }
}

// A register and a number, a constant, var.n, a BIT alias, a binary number;
// a bit name only the assembler knows goes through to it unchanged.
TEST(InlineBitNumbers, EveryFormReachesItsBit) {
  const char* const statusBits[] = {"PA0", "RP0", "N", "PA0"};  // of the device's include file
  for (int i = 0; i < 4; ++i) {
    const std::string device = kDevices[i];
    SCOPED_TRACE(device);
    const std::string source = "DEVICE " + device +
                               "\n"
                               "DIM A AS BYTE\n"
                               "DIM FL AS A.3\n"
                               "SYMBOL TWO = 2\n"
                               "CLRF A\n"
                               "BSF A, 7\n"
                               "BSF A.0\n"
                               "BSF FL\n"
                               "BSF A, TWO\n"
                               "BSF A, %100\n"
                               "BCF A, $00\n"
                               "BCF STATUS, " +
                               statusBits[i] +
                               "\n"
                               "BTFSC A, 7\n"
                               "BSF A, 6\n"
                               "stop_here:\n"
                               "@ goto stop_here\n";
    rig::TempDir dir;
    rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", device, source);
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    rig::SimResult run = rig::RunToLabel(c.assembly, "stop_here", 5000);
    ASSERT_TRUE(run.reachedLabel) << run.output;
    EXPECT_EQ(run.Byte("_A"), 0b11011100);
  }
}

} // namespace
