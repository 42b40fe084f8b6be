// EREAD, EWRITE, CREAD, CWRITE and CERASE through the compiler, run in gpsim,
// which simulates the data EEPROM and the self-writing program memory of the
// 16F877A (words written four at a time) and the 18F452 (erased in blocks of
// 64 bytes, written from eight holding registers). Values of every type are
// written and read back at constant, variable and expression addresses,
// beside the EEPROM bytes EDATA places and a CDATA table; then the messages.
#include <gtest/gtest.h>

#include <string>

#include "tests/rig/Rig.h"
#include "tests/support/ProgramText.h"

namespace {

struct Target {
  const char* device;
  const char* header;
  const char* table;      // CDATA: the words 4660, 291 and 16383
  const char* codeWrites; // program memory written and read back into C1..C4 and CF
  unsigned c3;            // the third value read back
};

const Target kTargets[] = {
    // Four program words in one aligned block of four; a BYTE item after a
    // WORD item gets an upper part of 0.
    {"16F877A", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n", "CDATA 4660, 291, 16383\n",
     "AD = 4096\n"
     "CWRITE AD, [300, W, B, \"A\"]\n"
     "C1 = CREAD 4096\nC2 = CREAD AD + 1\nC3 = CREAD 4098\nC4 = CREAD 4099\n"
     "CWRITE 4100, [FV]\nCF = CREAD 4100\n",
     17},
    // Ten bytes over two blocks of eight: the second, part-filled block is
    // written when the statement ends.
    {"18F452", "DEVICE 18F452\n", "CDATA 52, 18, 35, 1, 255, 63\n",
     "AD = 8192\n"
     "CERASE AD\n"
     "CWRITE AD, [300, W, B, \"A\", FV]\n"
     "C1 = CREAD 8192\nC2 = CREAD AD + 2\nC3 = CREAD 8196\nC4 = CREAD 8197\nCF = CREAD 8198\n",
     17 | 65 << 8},
};

std::string Program(const Target& t) {
  std::string text = t.header;
  text += "DIM B AS BYTE\nDIM W AS WORD\nDIM D AS DWORD\nDIM FV AS FLOAT\nDIM A AS BYTE\nDIM BA[3] AS BYTE\n"
          "DIM WA[2] AS WORD\nDIM E0 AS BYTE\nDIM E1 AS WORD\nDIM RB AS BYTE\nDIM RW AS WORD\nDIM RL AS DWORD\n"
          "DIM RF AS FLOAT\nDIM R2 AS WORD\nDIM R3 AS BYTE\nDIM RF2 AS FLOAT\nDIM RS AS WORD\nDIM R4 AS BYTE\n"
          "DIM R5 AS WORD\nDIM R6 AS WORD\nDIM RT AS BIT\nDIM RTB AS BYTE\nDIM CT AS WORD\nDIM CL AS DWORD\n"
          "DIM AD AS WORD\nDIM C1 AS WORD\nDIM C2 AS WORD\nDIM C3 AS WORD\nDIM C4 AS WORD\nDIM CF AS FLOAT\n"
          "EDATA 201, WORD 1000\n"
          "B = 17\nW = 4660\nD = 305419896\nFV = 1.5\nA = 30\nBA[1] = 99\nWA[1] = 777\n"
          "EWRITE 16, [B, W, D, FV]\n"
          "EWRITE A, [300, -5, 1.5]\n"
          "EWRITE A + 10, [\"Hi\", BA[1], WA[1], B + W]\n"
          "E0 = EREAD 0\nE1 = EREAD 1\n"
          "RB = EREAD 16\nRW = EREAD 17\nRL = EREAD 19\nRF = EREAD 23\n"
          "R2 = EREAD A\nR3 = EREAD A + 2\nRF2 = EREAD A + 3\n"
          "RS = EREAD 40\nR4 = EREAD 42\nR5 = EREAD 43\nR6 = EREAD 45\n"
          "RT = EREAD 16\nRTB = RT\n"
          "GOTO START\nTBL:\n";
  text += t.table;
  text += "START:\nCT = CREAD TBL\nCL = CREAD TBL + ";
  text += std::string(t.device) == "18F452" ? "2\n" : "1\n";
  text += t.codeWrites;
  text += "FINISH:\nSTOP\n";
  return text;
}

class EepromPrograms : public ::testing::TestWithParam<Target> {};

TEST_P(EepromPrograms, WriteAndReadBack) {
  const Target& t = GetParam();
  rig::TempDir dir;
  const std::string source = Program(t);
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", t.device, source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText() << source;
  rig::SimResult run = rig::RunToLabel(compiled.assembly, "FINISH");
  ASSERT_TRUE(run.reachedLabel) << run.output;

  const std::uint32_t onePointFive = run.Dword("FV");
  EXPECT_EQ(run.Byte("E0"), 201);
  EXPECT_EQ(run.Word("E1"), 1000u);
  EXPECT_EQ(run.Byte("RB"), 17);
  EXPECT_EQ(run.Word("RW"), 4660u);
  EXPECT_EQ(run.Dword("RL"), 305419896u);
  EXPECT_EQ(run.Dword("RF"), onePointFive);
  EXPECT_EQ(run.Word("R2"), 300u);
  EXPECT_EQ(run.Byte("R3"), 251) << "-5 as a byte";
  EXPECT_EQ(run.Dword("RF2"), onePointFive) << "a float constant is written as a FLOAT variable holds it";
  EXPECT_EQ(run.Word("RS"), 'H' | 'i' << 8);
  EXPECT_EQ(run.Byte("R4"), 99);
  EXPECT_EQ(run.Word("R5"), 777u);
  EXPECT_EQ(run.Word("R6"), 4677u) << "an expression of BYTE and WORD operands is written as a WORD";
  EXPECT_EQ(run.Byte("RTB"), 1) << "a BIT takes bit 0";

  EXPECT_EQ(run.Word("CT"), 4660u);
  EXPECT_EQ(run.Dword("CL"), 291u | 16383u << 16);
  EXPECT_EQ(run.Word("C1"), 300u);
  EXPECT_EQ(run.Word("C2"), 4660u);
  EXPECT_EQ(run.Word("C3"), t.c3);
  EXPECT_EQ(run.Word("C4"), std::string(t.device) == "18F452" ? (65u | 0x7Fu << 8) : 65u);
  EXPECT_EQ(run.Dword("CF"), onePointFive);
}

INSTANTIATE_TEST_SUITE_P(Devices, EepromPrograms, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.device); });

// The data EEPROM routines by where the device keeps EEADR: bank 0 (16F84),
// bank 1 (16F628A) and bank 2 (16F877A, above). Interrupts are held off
// around the write's unlock sequence and enabled again after it.
TEST(EepromBanks, WriteAndReadBack) {
  for (const char* device : {"16F84", "16F628A"}) {
    SCOPED_TRACE(device);
    rig::TempDir dir;
    const std::string source = std::string("DEVICE ") + device +
                               "\nDIM W AS WORD\nDIM D AS DWORD\nDIM R1 AS WORD\nDIM R2 AS DWORD\nDIM A AS BYTE\n"
                               "DIM GI AS BYTE\nW = 4660\nD = 305419896\nA = 5\nINTCON = 128\nEWRITE A, [W, D]\nGI = INTCON\n"
                               "R1 = EREAD 5\nR2 = EREAD A + 2\n"
                               "FINISH:\nSTOP\n";
    rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    rig::SimResult run = rig::RunToLabel(compiled.assembly, "FINISH");
    ASSERT_TRUE(run.reachedLabel) << run.output;
    EXPECT_EQ(run.Word("R1"), 4660u);
    EXPECT_EQ(run.Dword("R2"), 305419896u);
    EXPECT_EQ(run.Byte("GI") & 128, 128);
  }
}

// On the 18F452 c@wrend, which writes a part-filled block at the end of a
// CWRITE, stands far from the common exit i@nt when the program's number
// output (STR$ of a DWORD and a FLOAT) and arithmetic routines lie between
// them: its way out must reach.
TEST(EepromPrograms, CodeWriteEndFarFromTheCommonExit) {
  rig::TempDir dir;
  const std::string source =
      "DEVICE 18F452\nDIM D AS DWORD\nDIM F AS FLOAT\nDIM AD AS WORD\nDIM BUF[16] AS BYTE\n"
      "DIM R1 AS WORD\nDIM R2 AS WORD\nDIM W1 AS WORD\nDIM W2 AS WORD\n"
      "D = 123456\nF = 1.5\nW1 = 1000\nW2 = 7\n"
      "D = D / W2\nW1 = W1 * W2\nW1 = W1 / W2\n"
      "STR BUF = STR$ (DEC F)\nSTR BUF = STR$ (SDEC D)\n"
      "AD = 8192\nCERASE AD\nCWRITE AD, [BUF[0], BUF[1], BUF[2]]\n"
      "R1 = CREAD AD\nR2 = CREAD AD + 2\n"
      "FINISH:\nSTOP\n";
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  // Farther than a conditional branch reaches (128 words).
  ASSERT_GT(compiled.assembly.symbols.Value("i@nt") - compiled.assembly.symbols.Value("c@wrend"), 300);
  rig::SimResult run = rig::RunToLabel(compiled.assembly, "FINISH");
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("BUF#0"), '1');
  EXPECT_EQ(run.Byte("BUF#1"), '7');
  EXPECT_EQ(run.Byte("BUF#2"), '6');
  EXPECT_EQ(run.Word("R1"), '1' | '7' << 8);
  EXPECT_EQ(run.Word("R2") & 255, static_cast<unsigned>('6'));
}

struct MessageCase {
  const char* device;
  const char* statement;
  const char* message;
};

const MessageCase kMessages[] = {
    {"16F84", "A = CREAD 0", "PICmicro device not compatible with CREAD"},
    {"16F84", "CWRITE 0, [1]", "PICmicro device not compatible with CWRITE"},
    {"16F73", "A = EREAD 0", "No Eeprom memory on this PICmicro device"},
    {"16F73", "EWRITE 0, [1]", "No Eeprom memory on this PICmicro device"},
    {"12F509", "EWRITE 0, [1]", "EWRITE not supported with 12-bit core devices"},
    {"12F509", "CWRITE 0, [1]", "CWRITE not supported with 12-bit core devices"},
    {"16F877A", "CERASE 0", "CERASE only supported with 18 series devices"},
    {"16F877A", "A = EREAD LBL", "Label names not supported at this position"},
    {"16F877A", "EWRITE LBL, [1]", "Label names not supported at this position"},
    {"16F877A", "EWRITE \"AB\", [1]", "A Quoted character string is not supported at this position"},
    {"16F877A", "EWRITE 0, [1, , 2]", "Variable or Value is Missing"},
    {"16F877A", "CWRITE 0, [1, 2, ]", "Extra Comma found"},
    {"16F877A", "CWRITE 0, [81920]", "Value cannot be seperated into two 14-bit words"},
    {"16F877A", "CWRITE 0, [20000]", "Value cannot be seperated into two 14-bit words"},
    {"16F877A", "EWRITE 0, [\"AB]", "'EWRITE' Character String End Quote Missing"},
    {"16F877A", "EWRITE 0 [1]", "Comma missing, or command terminated incorrectly"},
    {"16F877A", "EWRITE 0, 1", "Square opening bracket '[' missing"},
    {"16F877A", "EWRITE 0, [1", "Square closing bracket ']' missing"},
    {"18F452", "CERASE \"AB\"", "A Quoted character string is not supported at this position"},
    {"18F452", "CERASE", "Variable or Value is Missing"},
};

TEST(EepromMessages, EachOnItsLine) {
  for (const MessageCase& c : kMessages) {
    SCOPED_TRACE(std::string(c.device) + ": " + c.statement);
    std::string result;
    EXPECT_TRUE(ReportsOnItsLine(std::string("DEVICE ") + c.device + "\nDIM A AS BYTE\nGOTO LBL\nLBL:\n", c.statement,
                                 "STOP\n", c.message, result))
        << result;
  }
}

} // namespace
