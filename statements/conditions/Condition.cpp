#include "statements/conditions/Condition.h"

#include <string_view>

#include "core/Diagnostics.h"
#include "core/Operands.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "operators/Comparisons.h"
#include "state/CompilerState.h"
#include "statements/conditions/BlockLabels.h"
#include "statements/conditions/ConditionOperands.h"

namespace {

ConditionContext& Context() { return State().Condition; }

// Truth values wait in "SP#P<n>"; the grammar has no nesting, so two at most
// are ever pending.
constexpr std::uint8_t kFirstEvalEntry = 9;
constexpr std::uint8_t kEvalEntries = 20;

std::string EvalEntry(std::uint8_t n) { return "SP#P" + std::to_string(n); }

bool TokenIs(std::string_view word) { return Context().CurrentToken == word; }

bool ContinuesCombined() {
  for (std::string_view w : {"OR", "XOR", "NOR", "AND", "NAND"})
    if (TokenIs(w)) return true;
  return false;
}

// Before every combined term: fresh operand slots and the temporaries given
// back.
void NextTerm() {
  ConditionContext& c = Context();
  c.OperandSlot = 1;
  c.OperandTexts[1] = c.OperandTexts[2] = " ";
  State().TemporaryDepth = c.SavedTemporaryDepth;
}

void PushTruthValue() {
  ConditionContext& c = Context();
  if (c.EvalStackPointer >= kEvalEntries) {
    ReportError(ERR_TEXT, "Condition too complex");
    return;
  }
  const std::string entry = EvalEntry(c.EvalStackPointer++);
  EnsureSystemVariable(entry);
  EmitMovwf(entry);
  c.ParserStep = 2;
}

void PopCombine(std::string_view op) {
  ConditionContext& c = Context();
  if (c.EvalStackPointer <= kFirstEvalEntry) return;
  const std::string entry = EvalEntry(--c.EvalStackPointer);
  if (op == "AND") EmitAndwf(entry, 0);
  else if (op == "OR") EmitIorwfToW(entry);
  else EmitXorwfToW(entry);
  c.OperandSlot = 1;
}

// Reads a relation operator whose first character is CurrentToken; the two
// characters of ==, <>, !=, <= and >= may stand apart.
std::string ReadRelationOperator() {
  const std::string first = Context().CurrentToken;
  NextConditionToken();
  auto takeIf = [](std::string_view second) {
    if (!TokenIs(second)) return false;
    NextConditionToken();
    return true;
  };
  if (first == "=") {
    takeIf("=");
    return "E";
  }
  if (first == "<") {
    if (takeIf("=")) return "LE";
    if (takeIf(">")) return "NE";
    return "L";
  }
  if (first == ">") return takeIf("=") ? "GE" : "G";
  takeIf("=");  // ! and !=
  return "NE";
}

std::uint8_t RelationStep(const std::string& code) {
  if (code == "E") return 23;
  if (code == "NE") return 24;
  if (code == "G") return 25;
  if (code == "L") return 26;
  if (code == "LE") return 27;
  return 28;
}

void CompileRelation(const std::string& code, ConditionOperand left, ConditionOperand right,
                     const std::string& falseLabel) {
  ConditionContext& c = Context();
  const int form = !ContinuesCombined() && c.RelationCount < 2 && c.NotFlag == 0 ? 2 : 1;
  c.CompareLetters[1] = std::string(1, left.letter);
  c.CompareLetters[2] = std::string(1, right.letter);
  c.CompareLetters[3] = code;
  c.CompareKey = code + left.letter + right.letter;
  // A constant beside a DWORD lies in the DWORD's range, however it is
  // written: a number, a named constant or a constant expression, by its
  // value as written.
  const auto fitsDword = [&code](const ConditionOperand& constant) {
    if (IsFloatLiteralText(constant.text)) return DwordConstantInRange(code, constant.text, constant.sign);
    return DwordConstantInRange(code, constant.value);
  };
  if ((left.letter == 'D' && right.letter == 'C' && !fitsDword(right)) ||
      (left.letter == 'C' && right.letter == 'D' && !fitsDword(left))) {
    c.Failed = true;
    c.ParserStep = RelationStep(code);
    return;
  }
  // A sign written before a constant belongs to that constant alone.
  const char signMark = ApplyConstantSigns(left, right);
  // A refused comparison ends the line like every error.
  const std::uint32_t before = State().Statement.cursor;
  CompileComparison(form, c.CompareKey, left.text, left.bit, right.text, right.bit, falseLabel, signMark);
  if (State().Statement.cursor != before) c.Failed = true;
  c.ParserStep = RelationStep(code);
}

// relation := operand [relation-operator operand]; an operand alone means
// "operand not 0".
void ParseRelation(const std::string& falseLabel) {
  ConditionContext& c = Context();
  ConditionOperand left, right;
  const bool leftRead = ReadConditionOperand(left);
  std::string code = "NE";
  if (TokenIs("!") || TokenIs("=") || TokenIs("<") || TokenIs(">")) {
    c.ParserStep = 15;
    code = ReadRelationOperator();
    ++c.RelationCount;
    if (!ReadConditionOperand(right) || !leftRead) {
      c.Failed = true;
      return;
    }
  } else {
    ++c.RelationCount;
    if (!leftRead) {
      c.Failed = true;
      return;
    }
    right = {"0", 0, 'C', ' '};
  }
  c.OperandSlot = 1;
  CompileRelation(code, left, right, falseLabel);
}

// factor := [cast] [NOT | !] relation
void ParseFactor(const std::string& falseLabel) {
  ConditionContext& c = Context();
  c.CastType = 255;
  const std::string word = c.CurrentToken;
  if (word == "BYTE" || word == "WORD" || word == "DWORD" || word == "FLOAT") {
    c.CastType = word == "BYTE" ? TC_BYTE : word == "WORD" ? TC_WORD : word == "DWORD" ? TC_DWORD : TC_FLOAT;
    NextConditionToken();
  } else if (word == "BIT" || word == "STRING") {
    NextConditionToken();
    ReportError(ERR_TEXT, "Invalid Expression CAST");
    c.Failed = true;
    return;
  }
  if (TokenIs("NOT") || TokenIs("!")) {
    c.NotFlag = 1;
    NextConditionToken();
    ParseRelation(falseLabel);
    // The relation's value is in W; the final test reads the zero flag, and
    // W keeps its 1 or 0 so that the whole condition is negated.
    EmitIorlw("0");
    c.ParserStep = 1;
    return;
  }
  ParseRelation(falseLabel);
}

void ParseAndTerm(const std::string& falseLabel) {
  ParseFactor(falseLabel);
  while (TokenIs("AND")) {
    NextTerm();
    PushTruthValue();
    NextConditionToken();
    ParseFactor(falseLabel);
    PopCombine("AND");
  }
}

void ParseCondition(const std::string& falseLabel) {
  ParseAndTerm(falseLabel);
  while (TokenIs("OR") || TokenIs("XOR")) {
    const std::string op = Context().CurrentToken;
    NextTerm();
    PushTruthValue();
    NextConditionToken();
    ParseAndTerm(falseLabel);
    PopCombine(op);
  }
}

} // namespace

void BeginCondition(const std::string& fileName, std::uint32_t lineNumber) {
  ConditionContext& c = Context();
  c.StatementFileName = fileName;
  c.StatementLineNumber = lineNumber;
  c.OperandTexts = {" ", " ", " "};
  c.OperandSlot = 1;
  c.RelationCount = 0;
  c.OperandCount = 0;
  c.NotFlag = 0;
  c.CastType = 255;
  c.EvalStackPointer = kFirstEvalEntry;
}

void CompileConditionTo(const std::string& falseLabel) {
  ConditionContext& c = Context();
  CompilerState& st = State();
  c.RelationCount = 0;
  c.OperandCount = 0;
  c.NotFlag = 0;
  c.Failed = false;
  c.OperandSlot = 1;
  c.OperandTexts[1] = c.OperandTexts[2] = " ";
  c.SavedTemporaryDepth = st.TemporaryDepth;
  ReadConditionChar();
  NextConditionToken();
  ParseCondition(falseLabel);
  st.TemporaryDepth = c.SavedTemporaryDepth;
  if (c.RelationCount > 1 || c.NotFlag == 1) {
    if (c.NotFlag == 1)
      JumpIfNotZero(falseLabel);
    else
      JumpIfZero(falseLabel);
  }
}

void ResumeAfterCondition() { State().Statement.cursor = Context().TokenMark; }
