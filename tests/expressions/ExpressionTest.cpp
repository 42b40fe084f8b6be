// The expression compiler's steps: which operator member each step of an
// expression calls, with which operands and destination, in which order; the
// sizing of signed constants; the refusals; and the temporaries given back.
// Members are recorded instead of run, so the steps are seen whether or not
// their member is built.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "state/CompilerState.h"
#include "driver/StatementCompilers.h"
#include "expressions/Expression.h"
#include "expressions/OperatorDispatcher.h"
#include "tests/support/Emit.h"
#include "tests/support/State.h"

namespace {

// Feeds BASIC statements to the expression compiler and compares the operator member calls it
// makes with expected lists. The fixture declares variables of several types and swaps in a
// recorder for the member runner, so each compiled step lands in g_calls as text such as
// Add_BBB(_A,_B,_X). The letters after the underscore give the types of the two operands and the
// destination, in that order. Other tests skip the recorder and question the planner, the constant
// sizing or the type letters directly. Because g_calls is shared by the whole run, it has to be
// cleared before each statement whose calls are compared.
std::vector<std::string> g_calls;

// Has the signature the member runner expects. Returning true tells the dispatcher that the member
// was found, so compilation goes on as if its code had been emitted. An empty destination text
// leaves nothing after the last comma, as in Add_BCA(_A,1,).
bool Record(std::string_view name, const MemberOperand& x, const MemberOperand& y, const MemberOperand& d) {
  g_calls.push_back(std::string(name) + "(" + x.text + "," + y.text + "," + d.text + ")");
  return true;
}

// Pass 3 on a 14-bit device with variables of every type, the member runner
// recording its calls.
class ExprSteps : public ::testing::Test {
protected:
  // Declarations are compiled through the ordinary statement compilers before the recorder goes
  // in, so the operands carry the names and types a real program would give them.
  void SetUp() override {
    support::FreshWithPorts(3);
    for (const char* dim : {"DIM A AS BYTE", "DIM B AS BYTE", "DIM C AS BYTE", "DIM D AS BYTE", "DIM E AS BYTE",
                            "DIM X AS BYTE", "DIM WD AS WORD", "DIM WV AS WORD", "DIM DV AS DWORD",
                            "DIM FL AS FLOAT", "DIM BT AS BIT", "SYMBOL K = 5"}) {
      support::Statement(dim);
      // rfind with position 0 can match at the very start alone, which makes it a prefix test: DIM
      // lines go to CompileDim and the SYMBOL line to CompileSymbol.
      std::string(dim).rfind("DIM", 0) == 0 ? CompileDim() : CompileSymbol();
    }
    // A declaration that failed would turn up later as puzzling step differences, so the fixture
    // stops here instead.
    ASSERT_EQ(support::Messages(), "");
    // The old runner has to be saved before the next line overwrites it, since TearDown puts back
    // whatever is held here.
    saved_ = MemberRunner();
    MemberRunner() = &Record;
    g_calls.clear();
  }
  // The runner outlives the fixture, so leaving the recorder installed would make later tests
  // record calls where they expect the real runner.
  void TearDown() override { MemberRunner() = saved_; }

  // Compiles the assignment; the temporaries are all given back.
  std::vector<std::string> Steps(const std::string& statement) {
    g_calls.clear();
    // The depth is compared with its value on entry, not with zero, so the check also holds when a
    // caller already has temporaries in use. It covers refused statements too, as the refusal test
    // compiles through this method.
    const std::int32_t depth = State().TemporaryDepth;
    support::Statement(statement);
    CompileAssignment();
    EXPECT_EQ(State().TemporaryDepth, depth) << statement;
    return g_calls;
  }

  OperatorMemberRunner saved_ = nullptr;
};

using Calls = std::vector<std::string>;

// The order of the recorded calls shows the precedence, and the QMZ#VAR names show where each
// intermediate result is kept and when a temporary is used again.
TEST_F(ExprSteps, PrecedenceParenthesesAndTemporaries) {
  struct Case {
    const char* statement;
    Calls calls;
  };
  // In A + B & C the And comes first, while A & B * C runs left to right, so & and * share a
  // level. A << 1 + 2 adds before it shifts. Intermediates for a BYTE destination are WORDs here
  // unless a DWORD takes part: A + DV * B gives Mul_DBD and then Add_BDB. A symbol arrives as a
  // constant, so K becomes 5 with the letter C. REV is accepted with blanks between its letters,
  // whereas M AX is refused further down.
  const Case cases[] = {
      {"X = A + B", {"Add_BBB(_A,_B,_X)"}},
      {"X = A + 1", {"Add_BCB(_A,1,_X)"}},
      {"X = A + B * C", {"Mul_BBW(_B,_C,QMZ#VAR0)", "Add_BWB(_A,QMZ#VAR0,_X)"}},
      {"X = A * B + C", {"Mul_BBW(_A,_B,QMZ#VAR0)", "Add_WBB(QMZ#VAR0,_C,_X)"}},
      {"X = A - B - C", {"Sub_BBW(_A,_B,QMZ#VAR0)", "Sub_WBB(QMZ#VAR0,_C,_X)"}},
      {"X = A / B / C", {"Div_BBW(_A,_B,QMZ#VAR0)", "Div_WBB(QMZ#VAR0,_C,_X)"}},
      {"X = A + B & C", {"And_BBW(_B,_C,QMZ#VAR0)", "Add_BWB(_A,QMZ#VAR0,_X)"}},
      {"X = A & B * C", {"And_BBW(_A,_B,QMZ#VAR0)", "Mul_WBB(QMZ#VAR0,_C,_X)"}},
      {"X = A << 1 + 2", {"Add_CCW(1,2,QMZ#VAR0)", "Shl_BWB(_A,QMZ#VAR0,_X)"}},
      {"X = A + B + C + D",
       {"Add_BBW(_A,_B,QMZ#VAR0)", "Add_WBW(QMZ#VAR0,_C,QMZ#VAR0)", "Add_WBB(QMZ#VAR0,_D,_X)"}},
      {"X = (A + B) * (C + D)",
       {"Add_BBW(_A,_B,QMZ#VAR0)", "Add_BBW(_C,_D,QMZ#VAR1)", "Mul_WWB(QMZ#VAR0,QMZ#VAR1,_X)"}},
      {"X = A MAX B MIN C", {"Max_BBW(_A,_B,QMZ#VAR0)", "Min_WBB(QMZ#VAR0,_C,_X)"}},
      {"X = A R E V B", {"Rev_BBB(_A,_B,_X)"}},
      {"X = A ** B", {"MulHigh_BBB(_A,_B,_X)"}},
      {"X = A */ B", {"MulMid_BBB(_A,_B,_X)"}},
      {"X = A // B", {"Mod_BBB(_A,_B,_X)"}},
      {"X = A DIG 1", {"Dig_BCB(_A,1,_X)"}},
      {"X = A ^ B | C", {"Xor_BBW(_A,_B,QMZ#VAR0)", "Or_WBB(QMZ#VAR0,_C,_X)"}},
      {"X = A >> B", {"Shr_BBB(_A,_B,_X)"}},
      {"WD = A + BT", {"Add_BTW(_A,_B#VR1,WD)"}},
      {"DV = WD + A + B", {"Add_WBD(WD,_A,QMZ#VAR0)", "Add_DBD(QMZ#VAR0,_B,DV)"}},
      {"FL = A + B * C", {"Mul_BBF(_B,_C,QMZ#VAR0)", "Add_BFF(_A,QMZ#VAR0,FL)"}},
      {"X = A + DV * B", {"Mul_DBD(DV,_B,QMZ#VAR0)", "Add_BDB(_A,QMZ#VAR0,_X)"}},
      {"X = A + K", {"Add_BCB(_A,5,_X)"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Steps(c.statement), c.calls) << c.statement;
  EXPECT_EQ(support::Messages(), "");
}

// A constant written with a sign is sized by the destination of its step.
TEST_F(ExprSteps, SignedConstantsTakeTheDestinationsWidth) {
  // A DWORD destination keeps the signed text -1, while narrower ones get the wrapped unsigned
  // value.
  EXPECT_EQ(Steps("DV = A + -1"), Calls{"Add_BCD(_A,-1,DV)"});
  // The WORD destination decides: 65536 - 5 = 65531, although A is a BYTE.
  EXPECT_EQ(Steps("WD = A * -5"), Calls{"Mul_BCW(_A,65531,WD)"});
  // Here the destination is narrower than the other operand, and it still decides: 256 - 1 = 255,
  // not 65535.
  EXPECT_EQ(Steps("X = WD + -1"), Calls{"Add_WCB(WD,255,_X)"});
  EXPECT_EQ(Steps("WD = A + ~5"), Calls{"Add_BCW(_A,65530,WD)"});
  // The constant belongs to the first step, whose destination is the WORD temporary, so that width
  // gives 65531.
  EXPECT_EQ(Steps("WD = A + -5 * 3"), Calls({"Mul_CCW(65531,3,QMZ#VAR0)", "Add_BWW(_A,QMZ#VAR0,WD)"}));
  EXPECT_EQ(Steps("X = -5 * A"), Calls{"Mul_CBB(251,_A,_X)"});
  EXPECT_EQ(Steps("DV = -1 - A"), Calls{"Sub_CBD(-1,_A,DV)"});
  // Both operands signed: both sized alike; the negated BYTE is negated at
  // the steps' width, in a WORD temporary.
  EXPECT_EQ(Steps("WD = -A * -2 + -3"),
            std::vector<std::string>({"Mul_WCW(QMZ#VAR0,65534,QMZ#VAR0)", "Add_WCW(QMZ#VAR0,65533,WD)"}));
}

// The third argument is the destination's type letter. B, T and A wrap at 256, W wraps at 65536,
// and D and F keep a signed number. Complement follows ~n = -n - 1, so ~5 is -6, which becomes 250
// in a byte and 65530 in a word.
TEST(ExprSizing, SignedConstantText) {
  EXPECT_EQ(SizedSignedConstant('-', "5", 'B'), "251");
  EXPECT_EQ(SizedSignedConstant('-', "5", 'T'), "251");
  EXPECT_EQ(SizedSignedConstant('-', "5", 'A'), "251");
  EXPECT_EQ(SizedSignedConstant('-', "5", 'W'), "65531");
  EXPECT_EQ(SizedSignedConstant('-', "5", 'D'), "-5");
  EXPECT_EQ(SizedSignedConstant('-', "5", 'F'), "-5");
  // Zero has to stay 0; plain subtraction from 256 would give a value that does not fit a byte.
  EXPECT_EQ(SizedSignedConstant('-', "0", 'B'), "0");
  // A value wider than the destination is reduced as well: 300 modulo 256 is 44, and 256 - 44 =
  // 212.
  EXPECT_EQ(SizedSignedConstant('-', "300", 'B'), "212");
  EXPECT_EQ(SizedSignedConstant('~', "5", 'B'), "250");
  EXPECT_EQ(SizedSignedConstant('~', "5", 'W'), "65530");
  EXPECT_EQ(SizedSignedConstant('~', "5", 'D'), "-6");
}

// Negation is not an operator member, so it leaves no entry in the recorded calls. Its effect
// shows in the operand that follows: a WORD temporary stands where the BYTE variable was.
TEST_F(ExprSteps, SignedVariablesGoThroughATemporary) {
  // A negated BYTE goes into a temporary as wide as the steps (WORD).
  const Calls calls = Steps("X = -A + B");
  EXPECT_EQ(calls, Calls{"Add_WBB(QMZ#VAR0,_B,_X)"});
  // The parenthesis already has its result in QMZ#VAR0, and the next step reads that same
  // temporary, so its sign needs no second one.
  EXPECT_EQ(Steps("X = -(A + B) + C"), Calls({"Add_BBW(_A,_B,QMZ#VAR0)", "Add_WBB(QMZ#VAR0,_C,_X)"}));
  // The last step wrote the target, which the sign then negates in place.
  EXPECT_EQ(Steps("X = -(A + B)"), Calls{"Add_BBB(_A,_B,_X)"});
}

TEST_F(ExprSteps, RefusalsAndTheirTexts) {
  struct Case {
    const char* statement;
    const char* message;
  };
  // The first rows have four operands, one above the limit for DWORD and FLOAT destinations. With
  // a WORD destination the operand's own type is what gets refused, and a BIT destination has a
  // message of its own.
  const Case cases[] = {
      {"DV = A + B + C + D",
       "Cannot compile an expression containing more than 3 operands when the assignment is a DWORD or FLOAT"},
      {"FL = A + B + C + D",
       "Cannot compile an expression containing more than 3 operands when the assignment is a DWORD or FLOAT"},
      {"WD = A + B + DV + D",
       "DWORD type variables not supported in multi-part expressions. i.e. More than 3 operands. Split the "
       "expression into smaller pieces"},
      {"WD = A + B + 1.5 + D",
       "FLOAT type variables not supported in multi-part expressions. i.e. More than 3 operands. Split the "
       "expression into smaller pieces"},
      {"BT = A + B + C + D", "Unknown or Illegal Assignment variable type"},
      {"X = A // FL", "Unsupported MODULUS operation"},
      {"X = A & FL", "This type of expression not supported in BITWISE AND"},
      {"FL = A & B", "This type of expression not supported in BITWISE AND"},
      {"X = A ** DV", "Unsupported MULTIPLY HIGH operation"},
      {"X = A << FL", "Unsupported SHIFT LEFT operation"},
      {"X = -BT + A", "Cannot add a preceding sign to a BIT type variable"},
      {"X = ~FL + A", "Cannot complement a FLOAT type value or variable"},
      {"X = A + -K", "Cannot precede an alias with a sign"},
      {"X = A + ~1.5", "Cannot complement a FLOAT type value or variable"},
      {"X = A M AX B", "Syntax error"},
      {"X = A + ", "Value Expected"},
      {"X = A + \"AB\"", "A Quoted character string is not supported at this position"},
  };
  for (const Case& c : cases) {
    // Several rows expect the same text, so a message left over from an earlier row could satisfy
    // a later one.
    State().MessageList.clear();
    State().ErrorCount = 0;
    Steps(c.statement);
    const std::string messages = support::Messages();
    // This is a substring search, so the line and file prefix and any further messages do not
    // matter.
    EXPECT_NE(messages.find(std::string("*** ") + c.message + "! ***"), std::string::npos)
        << c.statement << "\n" << messages;
  }
}

// MULHIGH into a DWORD clears the upper word, then runs the WORD member.
TEST_F(ExprSteps, MultiplyHighIntoADwordClearsItsUpperWord) {
  // The fixture sets pass 3; the tests that read assembler text back raise it to 4 first.
  State().CompilePass = 4;
  // The type key changes from BBD to BBW while the destination stays DV. The recorder emits no
  // code, so the two Clrf lines checked below must come from the step handling itself.
  EXPECT_EQ(Steps("DV = A ** B"), Calls{"MulHigh_BBW(_A,_B,DV)"});
  const std::string text = support::AssembledAsmText();
  EXPECT_NE(text.find("\tClrf DVHH\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\tClrf DVHHH\n"), std::string::npos) << text;
}

// The remark line of every step, when both switches are on.
TEST_F(ExprSteps, RemarkLinesShowTheSteps) {
  State().CompilePass = 4;
  // The remarks use a short operator prefix, m_ or a_, in place of the member name, followed by
  // the same key and operands that the recorder sees.
  State().Declare.SHOW_EXPRESSION_PARTS = 1;
  Steps("X = A + B * C");
  const std::string text = support::AssembledAsmText();
  EXPECT_NE(text.find("; m_BBW _B,_C,QMZ#VAR0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("; a_BWB _A,QMZ#VAR0,_X\n"), std::string::npos) << text;
}

// A relation ends the expression: the caller finds "<" at the cursor.
TEST_F(ExprSteps, ALoneLessThanEndsTheExpression) {
  // The leading X takes the place of the statement's first word and is not counted as an operand.
  support::Statement("X A + B < 5");
  // The operands are counted before compiling, as CompileExpression is called here directly and
  // not through CompileAssignment. The 5 after the relation is left out of the count.
  EXPECT_EQ(CountExpressionOperands(), 2);
  CompileExpression(TC_BYTE, "_X", 0);
  EXPECT_EQ(State().Statement.Current(), '<');
  EXPECT_EQ(g_calls, Calls{"Add_BBB(_A,_B,_X)"});
}

TEST_F(ExprSteps, PreScanCountsAndFlags) {
  struct Case {
    const char* text;
    int count;
    bool integerFold, floatFold, dword, flt;
  };
  // A fold flag needs constants throughout: 2 + 3 and K + 1 set integerFold, while A + 1 does not.
  // 2.5 * 2 sets floatFold and floatOperand together. Parentheses add no operands, so (A + B) * (C
  // + D) counts 4.
  const Case cases[] = {
      {"X A + 1", 2, false, false, false, false},     {"X A + B * C", 3, false, false, false, false},
      {"X (A + B) * (C + D)", 4, false, false, false, false}, {"X A", 1, false, false, false, false},
      {"X 2 + 3", 2, true, false, false, false},      {"X 2.5 * 2", 2, false, true, false, true},
      {"X K + 1", 2, true, false, false, false},      {"X A + DV", 2, false, false, true, false},
      {"X FL + 1", 2, false, false, false, true},     {"X A < 5", 1, false, false, false, false},
  };
  for (const Case& c : cases) {
    support::Statement(c.text);
    // The scan is a look ahead and must put the cursor back, because compilation then reads the
    // same text from the start.
    const std::uint32_t cursor = State().Statement.cursor;
    EXPECT_EQ(CountExpressionOperands(), c.count) << c.text;
    const ExpressionScan& scan = State().Expr.Scan;
    EXPECT_EQ(scan.integerFold, c.integerFold) << c.text;
    EXPECT_EQ(scan.floatFold, c.floatFold) << c.text;
    EXPECT_EQ(scan.dwordOperand, c.dword) << c.text;
    EXPECT_EQ(scan.floatOperand, c.flt) << c.text;
    EXPECT_EQ(State().Statement.cursor, cursor) << c.text;
  }
}

// The operand pre-scan run again from the state it left finds and leaves the
// same, errors and all, so an expression counted once is compiled without a
// second count.
TEST_F(ExprSteps, PreScanAgainFromWhereItLeftChangesNothing) {
  // The array and the label join the fixture's variables because some of the expressions below use
  // them.
  support::Statement("DIM AR[5] AS BYTE");
  CompileDim();
  State().Labels.Add("LBL");
  // Everything the pre-scan may write, on one line each.
  const auto seen = [](int count) {
    // The count is an argument, so the scan has finished before this body reads any state. Putting
    // everything into one string lets a single comparison cover it all and print both states on a
    // mismatch.
    const CompilerState& st = State();
    const ExpressionScan& c = st.Expr.Scan;
    const ExpressionReader& reader = st.Expr.Reader;
    const StatementBuffer& sb = st.Statement;
    const LiteralValues& l = st.Literals;
    std::ostringstream out;
    out << count << " scan " << c.operandCount << c.integerFold << c.floatFold << c.dwordOperand << c.floatOperand
        << c.inlineFlag << c.loneInline << c.labelUsed << " " << c.integerConstants << " " << c.floatConstants << " "
        << c.ScanEndPosition << "\nreader '" << reader.CurrentChar << "' " << reader.ValueText << " '"
        << reader.OperandSign << "'\nstatement " << sb.cursor << " " << sb.wordBuffer << " " << sb.lastWasQuoted
        << sb.lineHasError << " " << sb.quotedLength << "\nresolved " << support::Described(st.Resolved)
        << "\nliterals " << l.ParsedValueText << "/" << l.ParsedHighText << "/" << l.ParsedLowText << "/"
        << l.ParsedHighValue << "/" << l.ParsedLowValue << "/" << l.ParsedBeyond32Bits << "\npending "
        << st.Variables.PendingFixedValue << "\nerrors " << st.ErrorCount << " " << st.ErrorsNotRecorded << " "
        << st.WarningsIssued << "\n";
    for (const std::string& m : st.MessageList) out << m << "\n";
    for (const auto& [line, file] : st.ErrorLines) out << line << " " << file << "\n";
    return out.str();
  };
  const char* const expressions[] = {
      "A + 1", "A + B * C", "(A + B) * (C + D)", "A", "2 + 3", "2.5 * 2", "K + 1", "A + DV", "FL + 1",
      "A < 5", "-A + 1", "~B * 2", "A + LBL", "LBL", "AR[2] + AR[A + 1]", "ABS A - B", "ABS(A - B) * 2",
      "SIN FL + 1", "READ + 1", "LOOKUP A, [1, 2, 3] + 1", "\"AB\" + 1", "\"A\" + 1", "A.0 + WD.15",
      "WD.HIGHBYTE + DV.BYTE3", "NOPE + 1", "A + NOPE * 3", "A +", "(A + 1", "AR[1 + 1", "A.9 + 1",
      "99999999999 + 1", "$FF + %101 + 0X10 + 0B11", "1.5E3 - 2", "A MAX B MIN 3", "A << 2 >> 1",
      "A // 3 + B ** 2", "WD */ WV", "K.HIGHBYTE + 1", "A + B, C", "A + B THEN", "DV * FL + A * B",
      "A + + B", "A ) + 1", "5 - - 3", "RANDOM * 2"};
  for (int pass = 2; pass <= 3; ++pass) {
    State().CompilePass = static_cast<std::uint8_t>(pass);
    for (const char* expression : expressions) {
      const std::string text = std::string("X ") + expression;
      for (bool errorAlready : {false, true}) {
        support::Statement(text);
        // Set after the statement is loaded, so that loading cannot undo it. Both values are tried
        // because a line that already has an error may be reported on differently.
        State().Statement.lineHasError = errorAlready;
        const std::string once = seen(CountExpressionOperands());
        // The statement is deliberately not loaded again, so the second scan starts from what the
        // first one left. Messages are not cleared either: an error reported twice would lengthen
        // the list and fail the comparison.
        EXPECT_EQ(seen(CountExpressionOperands()), once) << text << " pass " << pass;
      }
    }
  }
}

// Every operator with every known type combination: a member, a refusal with
// its error, or nothing for the codes no operator uses.
TEST(ExprDispatcher, EveryOperatorAndCombinationHasAnAction) {
  // The two sets differ in one letter: C, a constant, can be an operand but not a destination, and
  // A, the W register, the reverse. Six letters in each of three places give 6 * 6 * 6 = 216 keys
  // per operator.
  const std::string operands = "BCTWDF", destinations = "ABTWDF";
  struct Count {
    std::uint32_t op;
    int members, dwordRule;
  };
  // Whatever the two columns leave of 216 must be refusals: 216 - 140 = 76 for OP_AND, and 216 -
  // 64 - 16 = 136 for OP_MULHIGH. A change to the planner's rules has to be matched here.
  const Count expected[] = {{OP_ADD, 216, 0}, {OP_SUB, 216, 0},     {OP_DIV, 216, 0},     {OP_MUL, 216, 0},
                            {OP_MOD, 150, 0}, {OP_MULHIGH, 64, 16}, {OP_MULMID, 64, 16}, {OP_AND, 140, 0},
                            {OP_OR, 150, 0},  {OP_XOR, 150, 0},     {OP_SHL, 150, 0},    {OP_SHR, 150, 0},
                            {OP_MAX, 150, 0}, {OP_MIN, 150, 0},     {OP_REV, 150, 0},    {OP_DIG, 150, 0}};
  for (const Count& e : expected) {
    int members = 0, dwordRule = 0, refusals = 0;
    for (char x : operands)
      for (char y : operands)
        for (char d : destinations) {
          const std::string key{x, y, d};
          ASSERT_TRUE(IsKnownTypeCombination(key));
          // Planning returns the chosen action without running it, so all the combinations can be
          // tried without operands or a prepared statement.
          const StepAction a = PlanOperatorStep(e.op, key);
          switch (a.kind) {
          case StepActionKind::Member:
            ++members;
            EXPECT_EQ(a.member, OperatorMemberPrefix(e.op) + "_" + key);
            break;
          case StepActionKind::DwordResult: ++dwordRule; break;
          case StepActionKind::Refusal:
            ++refusals;
            // A refusal without text would leave the user with no reason, so each code must
            // produce a message.
            EXPECT_FALSE(ErrorMessage(a.code, a.text).empty()) << key;
            break;
          default: ADD_FAILURE() << e.op << " " << key;
          }
        }
    EXPECT_EQ(members, e.members) << e.op;
    EXPECT_EQ(dwordRule, e.dwordRule) << e.op;
    EXPECT_EQ(members + dwordRule + refusals, 216) << e.op;
  }
  for (std::uint32_t unused : {12u, 13u, 14u, 19u})
    EXPECT_EQ(PlanOperatorStep(unused, "BBB").kind, StepActionKind::Nothing);
  // ABB has a destination letter as an operand and BBC an operand letter as the destination. S and
  // N belong to neither set, and the last two keys have the wrong length.
  for (const char* key : {"ABB", "SBB", "BNB", "BBC", "BB", "BBBB"})
    EXPECT_EQ(PlanOperatorStep(OP_ADD, key).kind, StepActionKind::UnknownKey) << key;
  // The operand types matter as well as the destination: a BIT with a BYTE into a FLOAT has a
  // member, while two BYTEs into a FLOAT are refused for the same operator.
  EXPECT_EQ(PlanOperatorStep(OP_AND, "TBF").kind, StepActionKind::Member);
  EXPECT_EQ(PlanOperatorStep(OP_DIG, "BWF").member, "Dig_BWF");
}

// A combination no member answers is reported, and nothing is emitted.
TEST(ExprDispatcher, AMemberNotBuiltIsReported) {
  support::FreshWithPorts(3);
  support::Statement("X");
  // A reference to the shared step record, which DispatchOperator reads; filling it by hand stands
  // in for the parser and allows a key that no statement here produces.
  ExpressionTriple& t = CurrentTriple();
  t.operand1 = StepSlot{"A", 0, 0, "F"};
  t.operand2 = StepSlot{"B", 0, 0, "F"};
  t.destination = StepSlot{"X", 0, 0, "Q"}; // a type no member delivers into
  t.op = OP_MUL;
  t.key = "FFQ";
  DispatchOperator();
  EXPECT_TRUE(State().AsmText.empty());
  EXPECT_NE(support::Messages().find("*** Unrecognised, or Unsupported Expression type! ***"),
            std::string::npos)
      << support::Messages();
}

TEST(ExprStepRecord, TypeLetters) {
  // TypeLetterOf remembers its last letter between calls, so the test starts from a reset state
  // and the order of the lines below matters.
  ResetCompilerState();
  EXPECT_EQ(TypeLetterOf(20), "B");
  EXPECT_EQ(TypeLetterOf(21), "W");
  // Code 3 has no letter of its own and repeats the W just returned for 21; placed after the first
  // call it would give B.
  EXPECT_EQ(TypeLetterOf(3), "W"); // the letter of the call before
  EXPECT_EQ(TypeLetterOf(14), "S");
  EXPECT_EQ(TypeLetterOf(255), "S");
  EXPECT_EQ(TypeLetterOf(12), "A");
}

} // namespace

namespace {

// POKE's value goes into W; every statement kind gives its temporaries back.
TEST_F(ExprSteps, PokeValueIntoWAndTemporariesGivenBack) {
  struct Case {
    const char* statement;
    void (*compile)();
    Calls calls;
  };
  // A key ending in A with an empty destination text means the result is left in W. POKE X, 5 and
  // X = -A need no operator member, so their lists are empty. In the last row the result moves
  // from QMZ#VAR0 to QMZ#VAR1 and back, so two temporaries are enough for five operands.
  const Case cases[] = {
      {"POKE X, A + B * C", &CompilePoke, {"Mul_BBW(_B,_C,QMZ#VAR0)", "Add_BWA(_A,QMZ#VAR0,)"}},
      {"POKE 12, A + 1", &CompilePoke, {"Add_BCA(_A,1,)"}},
      {"POKE X, 5", &CompilePoke, {}},
      {"X = -A", &CompileAssignment, {}},
      {"X = -(A * B) + -C", &CompileAssignment, {"Mul_BBW(_A,_B,QMZ#VAR0)", "Add_WWB(QMZ#VAR0,QMZ#VAR1,_X)"}},
      {"WD = A + B * C - D + E", &CompileAssignment,
       {"Mul_BBW(_B,_C,QMZ#VAR0)", "Add_BWW(_A,QMZ#VAR0,QMZ#VAR1)", "Sub_WBW(QMZ#VAR1,_D,QMZ#VAR0)",
        "Add_WBW(QMZ#VAR0,_E,WD)"}},
  };
  for (const Case& c : cases) {
    g_calls.clear();
    // With two already held, the compiler has to name its own from QMZ#VAR2 upwards and return to
    // a depth of 2, not 0.
    State().TemporaryDepth = 2; // inside a statement that holds two of its own
    support::Statement(c.statement);
    c.compile();
    EXPECT_EQ(State().TemporaryDepth, 2) << c.statement;
    // Shifts the names down by two so the expected lists can be written as if nothing were held.
    // Both names are 8 characters long, and the replacement does not contain the text searched
    // for, so the inner loop ends.
    for (std::string& call : g_calls) // the temporaries begin above the two held
      for (auto [from, to] : {std::pair{"QMZ#VAR2", "QMZ#VAR0"}, {"QMZ#VAR3", "QMZ#VAR1"}})
        for (std::size_t at; (at = call.find(from)) != std::string::npos;) call.replace(at, 8, to);
    EXPECT_EQ(g_calls, c.calls) << c.statement;
  }
  EXPECT_EQ(support::Messages(), "");
}

} // namespace
