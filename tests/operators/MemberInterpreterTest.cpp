// The exact lines of the members other statements rely on, the label and
// byte-name helpers, and the interpreter's refusal of a row it cannot read.
#include <gtest/gtest.h>

#include "state/CompilerState.h"
#include "emit/Mnemonics.h"
#include "operators/Generator_names.h"
#include "operators/Member_table.h"
#include "tests/rig/Rig.h"
#include "tests/support/Emit.h"

namespace {

// BYTE CNT, WORD W16 and DWORD D32 in bank 0.
void Fresh(const char* device) {
  support::UseDevice(device);
  const int base = State().Device.CORE == CORE_14 ? 0x20 : 0x10;
  support::Define("CNT", base);
  support::DefineBytes("W16", base + 2, 2);
  support::DefineBytes("D32", base + 4, 4);
}

// Runs one member and takes its text away, so a second call in the same test starts from empty
// text.
std::string Lines(const char* member, const MemberOperand& x, const MemberOperand& y, const MemberOperand& d) {
  EXPECT_TRUE(RunOperatorMember(member, x, y, d)) << member;
  return support::TakeAssembledText();
}

TEST(MemberRows, IncrementAndDecrementInPlace) {
  struct Row {
    const char* device;
    const char* member;
    const char* variable;
    const char* lines;
  };
  // The carry into the high byte differs by core. On the 16F877A, Incf leaves the carry flag
  // alone, so a low byte that wraps to zero is the sign: 0x00FF becomes 0x0100. Decf gives no
  // borrow either, so 1 is subtracted with Subwf: 0x0100 leaves 0xFF with carry clear, W becomes 1
  // and the high byte drops to 0. The 12F509 has no Addlw and loads the 1 instead. On the 18F452,
  // Incf and Decf do set carry, which Addwfc and Subwfb pass on.
  const Row rows[] = {
      {"16F877A", "Add_BCB", "CNT", "~Incf CNT,F"},
      {"16F877A", "Sub_BCB", "CNT", "~Decf CNT,F"},
      {"16F877A", "Add_WCW", "W16", "~Incf W16,F|~Skpnz|~Incf W16H,F"},
      {"18F452", "Add_WCW", "W16", "~Incf W16,F|~Clrw|~Addwfc W16H,F"},
      {"16F877A", "Sub_WCW", "W16", "~Movlw 1|~Subwf W16,F|~Movlw 0|~Skpc|~Addlw 1|~Subwf W16H,F"},
      {"18F452", "Sub_WCW", "W16", "~Decf W16,F|~Movlw 0|~Subwfb W16H,F"},
      {"18F452", "Sub_DCD", "D32", "~Decf D32,F|~Movlw 0|~Subwfb D32H,F|~Subwfb D32HH,F|~Subwfb D32HHH,F"},
      {"12F509", "Sub_WCW", "W16", "~Movlw 1|~Subwf W16,F|~Movlw 0|~Btfss STATUS,0|~Movlw 1|~Subwf W16H,F"},
  };
  for (const Row& r : rows) {
    Fresh(r.device);
    // The same variable as first operand and destination makes the operation in place.
    EXPECT_EQ(Lines(r.member, {r.variable}, {"1"}, {r.variable}), r.lines) << r.device << " " << r.member;
  }
}

TEST(MemberRows, MirrorsExchangeOperandsAndBits) {
  Fresh("16F877A");
  const std::string direct = Lines("Add_CTT", {"3"}, {"CNT", 4}, {"W16", 6});
  // The constant and the bit operand change places, and the bit number 4 must move with CNT for
  // the text to stay equal.
  EXPECT_EQ(Lines("Add_TCT", {"CNT", 4}, {"3"}, {"W16", 6}), direct);
  EXPECT_NE(direct.find("Btfss CNT,4"), std::string::npos) << direct;
  EXPECT_NE(direct.find("Bsf W16,6"), std::string::npos) << direct;
}

TEST(MemberRows, ByteLiteralsNeverReachTheAssemblerWide) {
  Fresh("16F877A");
  // k1 + 1 of 255 is written 0, and a constant above 255 by its low byte.
  const std::string text = Lines("Add_BCW", {"CNT"}, {"65535"}, {"W16"}) + Lines("Add_CDA", {"257"}, {"D32"}, {});
  EXPECT_EQ(text.find("256"), std::string::npos) << text;
  EXPECT_EQ(text.find("257"), std::string::npos) << text;
}

TEST(MemberRows, AnUnreadableLineStopsTheAssembler) {
  Fresh("16F877A");
  const MemberRow row{"Add_BBB", "Frobnicate x"};
  // The row is built by hand and passed straight to RunMemberRow, so the member table is not
  // consulted.
  RunMemberRow(row, {"CNT"}, {"CNT"}, {"CNT"});
  rig::TempDir dir;
  const rig::Assembly program = rig::AssembleText(dir, "T.ASM", support::Program(State().AsmText));
  EXPECT_FALSE(program.Clean());
  EXPECT_NE(program.ErrorText().find("Add_BBB: Frobnicate x"), std::string::npos) << program.ErrorText();
  EXPECT_EQ(support::TakeText(), "~error \"Add_BBB: Frobnicate x\"");
}

TEST(GeneratorNames, LocalLabelsNumberFromTheSharedCounter) {
  Fresh("16F877A");
  GeneratorLabelCounter() = 17;
  // Three labels take 17 to 19 and leave the counter at 20; an entry beyond the requested count
  // keeps the bare prefix.
  const LocalLabels labels = MakeLocalLabels(3);
  EXPECT_EQ(labels[0], "E@LB17");
  EXPECT_EQ(labels[2], "E@LB19");
  EXPECT_EQ(labels[3], "E@LB");
  EXPECT_EQ(GeneratorLabelCounter(), 20u);
  EXPECT_EQ(MakeLocalLabels(9)[5], "E@LB25"); // at most six
}

TEST(GeneratorNames, ByteNamesAndSplitConstants) {
  EXPECT_EQ(MakeHighNameA("X"), "XH");
  EXPECT_EQ(MakeByteNames("QMZ#VAR1").HHH, "QMZ#VAR1HHH");
  // 70000 is 273 * 256 + 112, so the high part can exceed a byte. For -1 the 32-bit pattern
  // shifted right by 8 gives 16777215.
  const SplitConstant big = SplitConstantBytes("70000");
  EXPECT_EQ(big.highValue, 273u); // not masked
  EXPECT_EQ(big.lowText, "112");
  EXPECT_EQ(SplitConstantBytes("-1").highText, "16777215");
  EXPECT_EQ(ConstantPattern("1.5"), 1u);
}

} // namespace
