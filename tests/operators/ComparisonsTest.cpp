// The comparison dispatcher's choices and messages, and the exact lines of
// the comparison members where the text itself matters: the folds of
// constants, the label series, the truth-value tail.
#include <gtest/gtest.h>

#include <string>

#include "operators/Comparisons.h"
#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "tests/support/Emit.h"
#include "tests/support/State.h"

namespace {

// A device in pass 4 at line 5, with the BYTE _A, the WORD W1 and the DWORD D1.
void Fresh(const std::string& device = "16F84") {
  support::UseDeviceAtLine5(device);
  support::DefineBytes("_A", 0x20, 1);
  support::DefineBytes("W1", 0x22, 2);
  support::DefineBytes("D1", 0x24, 4);
}

// ------------------------------------------------------------ dispatcher

TEST(CompileComparison, UnknownKeysAreRefusedWithoutCode) {
  for (const char* key : {"EQC", "ELB", "GZC", "XBB", "E"}) {
    Fresh();
    State().CompilePass = 3;
    CompileComparison(2, key, "_A", 0, "5", 0, "L");
    EXPECT_EQ(support::Messages(), support::ErrorLine("Unknown or Unsupported Comparison") + "\n") << key;
    EXPECT_TRUE(State().AsmText.empty()) << key;
  }
}

TEST(CompileComparison, FormsPickTheFamilies) {
  // IF A = 5: the jump to the false label when A differs.
  Fresh();
  CompileComparison(2, "EBC", "_A", 0, "5", 0, "F1");
  EXPECT_EQ(support::TakeAssembledText(), "~Movlw 5|~Subwf _A,W|~Btfss STATUS,2|~Goto F1");
  // A non-last CASE value: the jump when equal; any form but 1 and 2 acts as 3.
  for (int form : {0, 3, 4}) {
    Fresh();
    CompileComparison(form, "EBC", "_A", 0, "5", 0, "T1");
    EXPECT_EQ(support::TakeAssembledText(), "~Movlw 5|~Subwf _A,W|~Btfsc STATUS,2|~Goto T1") << form;
  }
  // A string function's result against a constant is compared as a byte.
  Fresh();
  CompileComparison(3, "EZC", "_A", 0, "5", 0, "T1");
  EXPECT_EQ(support::TakeAssembledText(), "~Movlw 5|~Subwf _A,W|~Btfsc STATUS,2|~Goto T1");
  // Form 1: the value in W.
  Fresh();
  CompileComparison(1, "GEBC", "_A", 0, "5", 0, "");
  EXPECT_EQ(support::TakeAssembledText(), "~Movlw 5|~Subwf _A,W|~Clrw|~Btfsc STATUS,0|~Movlw 1");
}

TEST(CompileComparison, NegativeConstants) {
  // Against a BYTE in an equality: a reminder and the byte's two's complement.
  Fresh();
  CompileComparison(2, "EBC", "_A", 0, "1", 0, "F1", '-');
  EXPECT_EQ(support::TakeAssembledText(), "~Incf _A,W|~Btfss STATUS,2|~Goto F1");
  EXPECT_NE(support::Messages().find("SIGN comparison on an unsigned variable. Two's compliment values will be "
                                     "operated on"),
            std::string::npos);
  // In an ordering: error 77 and no code.
  Fresh();
  State().CompilePass = 3;
  CompileComparison(2, "GEBC", "_A", 0, "1", 0, "F1", '-');
  EXPECT_EQ(support::Messages(), support::ErrorLine("SIGN comparison on an unsigned variable") + "\n");
  EXPECT_TRUE(State().AsmText.empty());
  // A WORD takes 65534 for -2, whatever side the constant stands on.
  Fresh();
  CompileComparison(3, "NECW", "2", 0, "W1", 0, "T1", '-');
  const std::string text = support::TakeText();
  EXPECT_NE(text.find("Xorlw 255"), std::string::npos) << text;
  EXPECT_NE(text.find("Movlw 254"), std::string::npos) << text;
  // A constant beyond a WORD after the minus is its pattern at 16 bits: -70000 is 61072.
  Fresh();
  CompileComparison(3, "EWC", "W1", 0, "70000", 0, "T1", '-');
  EXPECT_NE(support::TakeText().find("Xorlw 238"), std::string::npos);
  // A DWORD: the signed text, no message.
  Fresh();
  CompileComparison(3, "GDC", "D1", 0, "7", 0, "T1", '-');
  EXPECT_NE(support::TakeText().find("Movlw 249"), std::string::npos);
  EXPECT_EQ(support::Messages(), "");
}

TEST(CompileComparison, ZeroInALessRelationDrawsTheReminder) {
  Fresh();
  CompileComparison(2, "LCB", "0", 0, "_A", 0, "F1");
  EXPECT_NE(support::Messages().find("Reminder!"), std::string::npos);
  Fresh();
  CompileComparison(2, "GCB", "0", 0, "_A", 0, "F1");
  EXPECT_EQ(support::Messages(), "");
  Fresh();
  CompileComparison(2, "LCD", "0", 0, "D1", 0, "F1");
  EXPECT_EQ(support::Messages(), "");
}

TEST(FloatComparisons, RequestTheirRoutines) {
  Fresh("16F877A");
  ASSERT_TRUE(RunComparisonMember("CompareLess_FF", {"F1"}, {"F2"}));
  EXPECT_TRUE(State().Requests.Requested("TALTB@32"));
  EXPECT_GE(support::ValueOf("_FP_TEMPB0"), 0);
  Fresh("16F877A");
  ASSERT_TRUE(RunComparisonMember("BranchIfEqual_FF", {"F1"}, {"F2"}, "L"));
  EXPECT_TRUE(State().Requests.Requested("TAEQB@32"));
  EXPECT_LT(support::ValueOf("_FP_TEMPB0"), 0);
  // A zero constant tests the exponent byte alone.
  Fresh("16F84");
  ASSERT_TRUE(RunComparisonMember("BranchIfEqual_CF", {"0.0"}, {"F1"}, "L"));
  EXPECT_EQ(support::TakeAssembledText(), "~Movf F1,W|~Btfsc STATUS,2|~Goto L");
  EXPECT_FALSE(State().Requests.Requested("TAEQB@32"));
}

// FLOAT against a constant: zero and positive powers of two test the sign
// and exponent bytes on every core, the 16-bit core orders the four bytes of
// any other constant inline for >=, everything else calls the library.
TEST(FloatComparisons, ConstantShortcutsCallNothing) {
  struct Row {
    const char* device;
    const char* member;
    const char* constant;
    bool calls;
  };
  const Row rows[] = {
      {"16F877A", "BranchIfGreaterOrEqual_FC", "0.0", false}, {"16F877A", "BranchIfGreaterOrEqual_FC", "4.0", false},
      {"18F452", "BranchIfGreaterOrEqual_FC", "4.0", false},  {"16F877A", "BranchIfGreaterOrEqual_FC", "3.0", true},
      {"18F452", "BranchIfGreaterOrEqual_FC", "3.0", false},  {"18F452", "BranchIfGreaterOrEqual_FC", "-3.0", false},
      {"16F877A", "BranchIfGreater_FC", "0", false},          {"16F877A", "BranchIfGreater_FC", "0.5", true},
      {"16F877A", "BranchIfLessOrEqual_CF", "4.0", false},    {"16F877A", "BranchIfLess_CF", "-0.0", false},
      {"18F452", "CompareGreaterOrEqual_FC", "2.5", true},
  };
  for (const Row& r : rows) {
    Fresh(r.device);
    support::DefineBytes("F1", 0x30, 4);
    const bool constantFirst = std::string(r.member).back() == 'F';
    ASSERT_TRUE(RunComparisonMember(r.member, {constantFirst ? r.constant : "F1"}, {constantFirst ? "F1" : r.constant},
                                    "L"));
    const std::string text = support::TakeText();
    EXPECT_EQ(text.find("TAGEB@32") != std::string::npos || text.find("TAGTB@32") != std::string::npos, r.calls)
        << r.device << " " << r.member << " " << r.constant << ": " << text;
    EXPECT_EQ(State().Requests.Requested("TAGEB@32") || State().Requests.Requested("TAGTB@32"), r.calls) << r.member << " " << r.constant;
  }
  // A negative constant whose pattern plus one carries into the exponent byte
  // (-1.99999988: 127, 255, 255, 255) is compared against 128, 0, 0, 0.
  Fresh("18F452");
  support::DefineBytes("F1", 0x30, 4);
  ASSERT_TRUE(RunComparisonMember("BranchIfGreaterOrEqual_FC", {"F1"}, {"-1.99999988079071044921875"}, "L"));
  const std::string text = support::TakeText();
  EXPECT_NE(text.find("~Movlw 0|~Subwf F1HHH,W"), std::string::npos) << text;
  EXPECT_NE(text.find("~Movlw 128|~Subwfb F1,W"), std::string::npos) << text;
}

// A FLOAT's partner written in another base is read as its value.
TEST(FloatComparisons, ConstantsInOtherBasesAreTheirValue) {
  Fresh("16F877A");
  support::DefineBytes("F1", 0x30, 4);
  CompileComparison(3, "GEFC", "F1", 0, "$10", 0, "L");
  // 16 is 2^4: the exponent byte against 131.
  EXPECT_NE(support::TakeText().find("131"), std::string::npos);
  EXPECT_EQ(support::Messages(), "");
}

// --------------------------------------------------------------- members

struct Golden {
  const char* device;
  const char* member;
  const char* x;
  int xBit;
  const char* y;
  int yBit;
  const char* lines;
};

class ComparisonLines : public ::testing::TestWithParam<Golden> {};

TEST_P(ComparisonLines, AreExact) {
  const Golden& g = GetParam();
  Fresh(g.device);
  support::DefineBytes("B1", 0x2C, 1);
  ASSERT_TRUE(RunComparisonMember(g.member, {g.x, static_cast<std::uint8_t>(g.xBit)},
                                  {g.y, static_cast<std::uint8_t>(g.yBit)}, "L"));
  EXPECT_EQ(support::TakeAssembledText(), g.lines);
}

const Golden kGoldens[] = {
    // Unsigned everywhere: x >= 0 always holds, x < 0 never, 0 <= y always.
    {"16F84", "BranchIfGreaterOrEqual_BC", "_A", 0, "0", 0, "~Goto L"},
    {"16F84", "BranchIfLess_BC", "_A", 0, "0", 0, ""},
    {"16F84", "BranchIfLessOrEqual_CB", "0", 0, "_A", 0, "~Goto L"},
    {"16F84", "BranchIfGreater_CW", "0", 0, "W1", 0, ""},
    // x > 0 is x <> 0; x <= 0 is x = 0.
    {"16F84", "BranchIfGreater_BC", "_A", 0, "0", 0, "~Movf _A,W|~Btfss STATUS,2|~Goto L"},
    {"16F84", "BranchIfLessOrEqual_BC", "_A", 0, "0", 0, "~Movf _A,W|~Btfsc STATUS,2|~Goto L"},
    // A constant beyond the operand's range decides the relation.
    {"16F84", "BranchIfEqual_BC", "_A", 0, "300", 0, ""},
    {"16F84", "BranchIfNotEqual_BC", "_A", 0, "300", 0, "~Goto L"},
    {"16F84", "BranchIfEqual_CW", "70000", 0, "W1", 0, ""},
    {"16F84", "BranchIfGreater_CW", "70000", 0, "W1", 0, "~Goto L"},
    {"16F84", "BranchIfGreaterOrEqual_WC", "W1", 0, "65536", 0, ""},
    {"16F84", "BranchIfEqual_CT", "5", 0, "B1", 3, ""},
    {"16F84", "BranchIfGreater_WC", "W1", 0, "65535", 0, ""},
    {"16F84", "CompareEqual_BC", "_A", 0, "256", 0, "~Clrw"},
    {"16F84", "CompareNotEqual_BC", "_A", 0, "256", 0, "~Movlw 1"},
    {"16F84", "CompareLess_WC", "W1", 0, "0", 0, "~Clrw"},
    {"16F84", "CompareGreaterOrEqual_BC", "_A", 0, "0", 0, "~Movlw 1"},
    // Two constants, compared as numbers while compiling.
    {"16F84", "BranchIfGreaterOrEqual_CC", "1.5", 0, "1.5", 0, "~Goto L"},
    {"16F84", "BranchIfLess_CC", "2", 0, "10", 0, "~Goto L"},
    {"16F84", "CompareGreater_CC", "3", 0, "2", 0, "~Movlw 1"},
    {"16F84", "CompareLessOrEqual_CC", "3", 0, "2", 0, "~Clrw"},
    // BIT with BIT: the skip label is a comparison label, never a P@LB one.
    {"16F84", "BranchIfGreater_TT", "_A", 1, "B1", 2, "~Btfss _A,1|~Goto cp@lb2|~Btfss B1,2|~Goto L|cp@lb2"},
    {"16F84", "BranchIfEqual_TT", "_A", 3, "B1", 3, "~Clrw|~Btfsc _A,3|~Addlw 1|~Btfsc B1,3|~Sublw 1|~Btfsc STATUS,2|~Goto L"},
    // A DWORD against a constant that fills only byte 1.
    {"16F84", "BranchIfEqual_CD", "512", 0, "D1", 0,
     "~Movf D1H,W|~Xorlw 2|~Iorwf D1,W|~Iorwf D1HH,W|~Iorwf D1HHH,W|~Btfsc STATUS,2|~Goto L"},
    {"16F84", "BranchIfEqual_CD", "200", 0, "D1", 0,
     "~Movf D1,W|~Xorlw 200|~Iorwf D1H,W|~Iorwf D1HH,W|~Iorwf D1HHH,W|~Btfsc STATUS,2|~Goto L"},
    {"16F84", "BranchIfEqual_CD", "305419896", 0, "D1", 0,
     "~Movf D1HHH,W|~Xorlw 18|~Movlw 120|~Btfss STATUS,2|~Goto cp@lb2|~Xorwf D1,W|cp@lb2|~Movlw 86|"
     "~Btfss STATUS,2|~Goto cp@lb3|~Xorwf D1H,W|cp@lb3|~Movlw 52|~Btfss STATUS,2|~Goto cp@lb4|~Xorwf D1HH,W|"
     "cp@lb4|~Btfsc STATUS,2|~Goto L"},
    // The truth value through a branch member: the tail, a skip on one page...
    {"16F84", "CompareGreaterOrEqual_WB", "W1", 0, "_A", 0,
     "~Movf W1H,W|~Btfss STATUS,2|~Goto cp@lb2|~Movf _A,W|~Subwf W1,W|~Btfsc STATUS,0|~Goto cp@lb2|~Clrw|"
     "~Goto $ + 2|cp@lb2|~Movlw 1"},
    // ... and a page-safe jump on a device with several pages.
    {"16F877A", "CompareGreaterOrEqual_WB", "W1", 0, "_A", 0,
     "~Movf W1H,W|~set@page cp@lb2|~Btfss STATUS,2|~Goto cp@lb2|~Movf _A,W|~Subwf W1,W|~set@page cp@lb2|"
     "~Btfsc STATUS,0|~Goto cp@lb2|~Clrw|~F@Jump cp@lb3|cp@lb2|~Movlw 1|cp@lb3"},
};

INSTANTIATE_TEST_SUITE_P(Members, ComparisonLines, ::testing::ValuesIn(kGoldens),
                         [](const ::testing::TestParamInfo<Golden>& info) {
                           return std::string(info.param.member) + "_" + std::to_string(info.index);
                         });

TEST(EmitTruthValueTail, OnePageSkipsTheOne) {
  Fresh();
  EmitTruthValueTail("N");
  EXPECT_EQ(support::TakeAssembledText(), "~Clrw|~Goto $ + 2|N|~Movlw 1");
}

TEST(CompareRoutines, DeclareTheirScratchAndRequestTheRoutine) {
  Fresh("18F452");
  ASSERT_TRUE(RunComparisonMember("CompareGreater_TW", {"_A", 2}, {"W1", 0}));
  EXPECT_TRUE(State().Requests.Requested("t@gt"));
  EXPECT_NE(support::TakeText().find("~F@Call t@gt"), std::string::npos);
  for (const char* name : {"GPR", "ZQ0", "ZQ0H", "ZQ1", "ZQ1H"}) EXPECT_GE(support::ValueOf(name), 0) << name;
}

} // namespace
