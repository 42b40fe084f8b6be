// Variable definitions: the line forms, element lists, the array-extent
// warning, and the lines assembled and run.
#include <gtest/gtest.h>

#include "core/RamAllocation.h"
#include "core/VariableDefinitions.h"
#include "tests/support/State.h"
#include "tests/rig/Rig.h"

using namespace support;

namespace {

// CNT AS BYTE, TOTAL AS WORD, BUF[8] AS BYTE, FLAG AS BIT and LIMIT AS 10.
void DeclareWorkedExample() {
  CompileDeclaration("DIM CNT AS BYTE, TOTAL AS WORD, BUF[8] AS BYTE, FLAG AS BIT, LIMIT AS 10");
}

std::vector<std::string> Definitions() {
  // The lines are written in pass 4. Whatever the assembler text held before is thrown away, so
  // the result holds just the definitions.
  State().CompilePass = 4;
  State().AsmText.clear();
  WriteVariableDefinitions();
  return State().AsmText;
}

} // namespace

// The addresses run on from 32: CNT takes one byte, TOTAL two at 33 and 34, and BUF eight from 35
// to 42. The flag needs a holder byte, _B#VR1 at 43, and becomes bit 0 of it.
TEST(VariableDefinitions, WorkedExample) {
  UseDeviceRam("16F877A");
  DeclareWorkedExample();
  State().CompilePass = 4;
  // The rows have no addresses until RAM is allocated, so this has to come before the definitions
  // are written.
  ASSERT_TRUE(AllocateRam());
  EXPECT_EQ(Definitions(), (std::vector<std::string>{
                               "CNT = 32",
                               "TOTAL = 33",
                               "TOTALH = 34",
                               "BUF = 35",
                               " Variable BUF#0=35,BUF#1=36,BUF#2=37,BUF#3=38,BUF#4=39,BUF#5=40",
                               " Variable BUF#6=41,BUF#7=42",
                               "_B#VR1 = 43",
                               "\t#Define FLAG _B#VR1,0",
                               "\t#Define LIMIT 10",
                           }));
  // Eight bytes of RAM for the array, none for its head.
  EXPECT_EQ(State().SystemRamBytes, 1 + 2 + 8 + 1);
}

// The rows are entered directly, to reach kinds the worked example lacks. GEN is entered late but
// gets the first byte, 32, which is why ONE starts at 33. GEN, HIDDEN and QUIET take part without
// getting a line.
TEST(VariableDefinitions, ElementRunsAndOtherForms) {
  UseDeviceRam("16F877A");
  Row("ONE", TC_BYTE_ARRAY, SK_BYTE_ARRAY, 0, 1);
  Row("ONE#0", TC_BYTE, SK_BYTE_ELEMENT);
  // Two words need four bytes, 34 to 37. The head shares the address of element 0, and TBLH that
  // of its high byte.
  Row("TBL", TC_WORD_ARRAY, SK_WORD_ARRAY, 0, 2);
  Row("TBLH", TC_BYTE, SK_WORD_ARRAY_HIGH);
  for (const char* e : {"TBL#0", "TBL#0H", "TBL#1", "TBL#1H"}) Row(e, TC_BYTE, SK_WORD_ELEMENT);
  // Seven elements are one more than a line holds, so the last goes on a line of its own.
  Row("SEVEN", TC_BYTE_ARRAY, SK_BYTE_ARRAY, 0, 7);
  for (int i = 0; i < 7; ++i) Row("SEVEN#" + std::to_string(i), TC_BYTE, SK_BYTE_ELEMENT);
  Row("HIDDEN", TC_BYTE, SK_NO_LIST);
  Row("GEN", TC_BYTE, SK_SYSTEM_FIXED);
  Row("SPEED", TC_WORD, SK_ALIAS, 0, 0, "RATE");
  Row("SPEEDH", TC_WORD, SK_ALIAS, 0, 0, "RATEH");
  // For a bit alias the number after the address is the bit, giving TOTALH,1.
  Row("B9", TC_BIT, SK_ALIAS, 0, 1, "TOTALH");
  // A negative constant is written as its unsigned 32-bit value, so -1 becomes 4294967295.
  Row("NEG", TC_CONST, SK_CONSTANT, -1, 0, "-1");
  Row("QUIET", TC_CONST, SK_NO_LIST_CONSTANT, 5, 0, "5");
  Row("AT1", TC_BIT, SK_AT, 0, 0, "X");
  ASSERT_TRUE(AllocateRam());
  EXPECT_EQ(Definitions(), (std::vector<std::string>{
                               "ONE = 33",
                               " Variable ONE#0=33",
                               "TBL = 34",
                               "TBLH = 35",
                               " Variable TBL#0=34,TBL#0H=35,TBL#1=36,TBL#1H=37",
                               "SEVEN = 38",
                               " Variable SEVEN#0=38,SEVEN#1=39,SEVEN#2=40,SEVEN#3=41,SEVEN#4=42,SEVEN#5=43",
                               " Variable SEVEN#6=44",
                               "\t#Define AT1 X,0",
                               "\t#Define SPEED RATE",
                               "\t#Define SPEEDH RATEH",
                               "\t#Define B9 TOTALH,1",
                               "\t#Define NEG 4294967295",
                           }));
}

// An array is warned of when it starts above 255 and its last byte passes the end of its bank.
// Twenty bytes from 480 end at 499, beyond 495, while from 476 they end exactly at 495. Words
// count double: five from 360 end at 369, beyond 367, and four end at 367.
TEST(VariableDefinitions, WarnsOfArraysRunningOutOfTheUpperBanks) {
  struct Case {
    std::uint8_t kind;
    int address, count;
    bool warned;
  };
  // 16F877A: bank 2 is 272..367, bank 3 400..495.
  const Case cases[] = {
      {SK_BYTE_ARRAY_AT, 480, 20, true},  {SK_BYTE_ARRAY_AT, 476, 20, false},
      {SK_WORD_ARRAY_AT, 360, 5, true},   {SK_WORD_ARRAY_AT, 360, 4, false},
      {SK_BYTE_ARRAY_AT, 200, 100, false}, // below 256
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    UseDeviceRam("16F877A");
    Row("ARR", c.kind == SK_BYTE_ARRAY_AT ? TC_BYTE_ARRAY : TC_WORD_ARRAY, c.kind, c.address,
        static_cast<std::uint16_t>(c.count));
    // The addresses are given in the rows, so no RAM allocation is needed before writing.
    Definitions();
    if (c.warned) {
      ASSERT_EQ(State().MessageList.size(), 1u);
      EXPECT_EQ(State().MessageList[0],
                std::string("\tWarning!\t*** ") + (c.kind == SK_BYTE_ARRAY_AT ? "BYTE" : "WORD") +
                    " array ' ARR ' is declared at address " + std::to_string(c.address) +
                    ". Which is over the 255 RAM address boundary and crosses BANK3 boundary ***");
    } else {
      EXPECT_TRUE(State().MessageList.empty());
    }
  }
}

// The definitions assemble, and code using them reaches the addresses the
// lines give.
TEST(VariableDefinitions, AssembleAndAddressTheirVariables) {
  UseDeviceRam("16F877A");
  DeclareWorkedExample();
  State().CompilePass = 4;
  ASSERT_TRUE(AllocateRam());
  std::string text = "\tLIST P=16F877A\n\t#include \"P16F877A.kqd\"\n";
  // The definitions have to stand before the code that uses their names.
  for (const std::string& line : Definitions()) text += line + "\n";
  text += "\torg 0\n"
          "\tmovlw 7\n\tmovwf CNT\n"
          "\tmovlw 0x34\n\tmovwf TOTAL\n\tmovlw 0x12\n\tmovwf TOTALH\n"
          "\tmovlw 0x77\n\tmovwf BUF#7\n\tmovlw 0x70\n\tmovwf BUF#0\n"
          "\tbsf FLAG\n"
          "\tmovlw LIMIT\n\tmovwf BUF#1\n"
          "stop_here\n\tgoto stop_here\n\tEND\n";
  // The directory is declared first, so that it outlives the program and the run that work with
  // its files.
  rig::TempDir dir;
  rig::Assembly program = rig::AssembleText(dir, "DEFS.ASM", text);
  ASSERT_TRUE(program.Clean()) << program.ErrorText();
  rig::SimResult run = rig::RunToLabel(program, "stop_here", 1000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("CNT"), 7);
  EXPECT_EQ(run.Word("TOTAL"), 0x1234);
  // The bytes are read by number and not by name, so this tests the addresses themselves: BUF#7
  // must be 35 + 7 = 42.
  EXPECT_EQ(run.At(35 + 7), 0x77);
  EXPECT_EQ(run.At(35), 0x70);
  // The constant LIMIT has no RAM, so its value is seen through BUF#1 at 36.
  EXPECT_EQ(run.At(36), 10);
  // The one bit set in the holder byte is FLAG, bit 0, so the whole byte reads 1.
  EXPECT_EQ(run.At(43), 1);
}
