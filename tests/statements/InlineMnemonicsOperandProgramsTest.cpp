// Operands of the inline mnemonics that the assembler would not see as
// written: a missing operand, an array element, a bit number written as an
// expression, text left after the operand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

const char* const kDeclarations = "DEVICE 16F628A\nDIM V AS BYTE\nDIM TBL[4] AS BYTE\n";

// Each statement alone after the declarations: one error on its line.
TEST(InlineOperands, LostOperandsAreErrors) {
  struct Case {
    const char* statement;
    const char* message;
  };
  const Case cases[] = {
      {"CLRF", "Variable or Value is Missing"},
      {"MOVWF", "Variable or Value is Missing"},
      {"INCF", "Variable or Value is Missing"},
      {"INCF , W", "Variable or Value is Missing"},
      {"BSF", "Variable or Value is Missing"},
      {"BSF V,", "Variable or Value is Missing"},
      {"MOVLW", "Variable or Value is Missing"},
      {"MOVWF TBL[V]", "An array element in a mnemonic needs a constant index"},
      {"MOVWF TBL[4]", "Array index 4 is outside the array TBL"},
      {"BCF V, 1 + 7", "Bit number out of range for this type of variable"},
      {"INCF V, F G", "Unrecognised character ' G '"},
      {"CLRF V V", "Unrecognised character ' V '"},
      {"BSF V, 1 2", "Unrecognised character ' 2 '"},
      // Operandless mnemonics: the text after them would be lost.
      {"SKPC = 1", "Unrecognised characters ' = 1 '"},
      {"SKPNZ VAR BYTE", "Unrecognised characters ' VAR BYTE '"},
      {"NOP 5", "Unrecognised character ' 5 '"},
      {"CLRWDT X", "Unrecognised character ' X '"},
      {"CLRW V", "Unrecognised character ' V '"},
      {"SKIP 2", "Unrecognised character ' 2 '"},
      {"SETC Z", "Unrecognised character ' Z '"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    rig::TempDir dir;
    const rig::Compilation result = rig::CompileBasic(dir, "PROG.BAS", std::string(kDeclarations) + c.statement + "\n");
    EXPECT_EQ(result.statusLine, "ERROR") << result.ResultText();
    EXPECT_EQ(result.messages, std::vector<std::string>{"Error at Line [4]\tIn file [" + dir.File("PROG.BAS") +
                                                        "]\t*** " + c.message + "! ***"});
  }
}

// An element with a constant index is its own byte; a bit number written as
// an expression is its value.
TEST(InlineOperands, ElementsAndBitExpressionsReachTheirBytes) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                               std::string(kDeclarations) +
                                                   "SYMBOL ONE = 1\n"
                                                   "CLRF TBL[0]\nCLRF TBL[1]\nCLRF TBL[3]\n"
                                                   "MOVLW 7\n"
                                                   "MOVWF TBL[2]\n"
                                                   "MOVWF TBL[ONE + 2]\n"
                                                   "INCF TBL[3], F\n"
                                                   "MOVLW 255\n"
                                                   "MOVWF V\n"
                                                   "BCF V, 1 + 1\n"
                                                   "BCF V, ONE * 6\n"
                                                   "ASM\ndone\tgoto done\nENDASM\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const rig::SimResult run = rig::RunToLabel(c.assembly, "done", 5000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  const auto table = static_cast<std::uint32_t>(c.assembly.symbols.Value("TBL"));
  EXPECT_EQ(run.At(table + 0), 0);
  EXPECT_EQ(run.At(table + 1), 0);
  EXPECT_EQ(run.At(table + 2), 7);
  EXPECT_EQ(run.At(table + 3), 8);
  EXPECT_EQ(run.Byte("_V"), 0xBB);
}

// A comment or the next statement after a mnemonic written without its
// destination: the mnemonic works on the register (,F), and nothing is left
// over to report. On the three cores.
TEST(InlineOperands, CommentsAfterOneOperandMnemonics) {
  for (const char* device : {"16F877A", "18F452", "12F509"}) {
    SCOPED_TRACE(device);
    rig::TempDir dir;
    const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                                 std::string("DEVICE ") + device +
                                                     "\nDIM CNT AS BYTE\nDIM V AS BYTE\n"
                                                     "CNT = 5\nV = 1\n"
                                                     "INCF CNT   ' bump it\n"
                                                     "INCF CNT' no blank\n"
                                                     "DECF CNT : INCF CNT : INCF CNT\n"
                                                     "RLF V ' doubled\n"
                                                     "INCF CNT, F ' with its destination\n"
                                                     "MOVF CNT, W ' into W\n"
                                                     "MOVWF V ' and on\n"
                                                     "CLRC ' operandless\nNOP : NOP\nCLRWDT' no blank\n"
                                                     "stop_here:\nGOTO stop_here\n");
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    for (const std::string& m : c.messages) EXPECT_EQ(m.find("Unrecognised"), std::string::npos) << m;
    const rig::SimResult run = rig::RunToLabel(c.assembly, "stop_here", 5000);
    ASSERT_TRUE(run.reachedLabel) << run.output;
    EXPECT_EQ(run.Byte("CNT"), 9);
    EXPECT_EQ(run.Byte("_V"), 9);
  }
}

}  // namespace
