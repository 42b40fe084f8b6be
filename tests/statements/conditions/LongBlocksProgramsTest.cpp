// Every condition form and every block statement ahead of a long block,
// through the compiler, the assembler and gpsim on a device of each core:
// each relation (=, <>, >, <, >=, <=) between every pair of BIT, BYTE, WORD,
// DWORD and FLOAT variables and constants (the constants at the values where
// the comparison code changes its form: 0, 1, 254, 255, 256, 65535, a power
// of two, a negative ...), in IF / ELSE, ELSEIF, WHILE, REPEAT / UNTIL and
// SELECT CASE, CASE ranges (TO) and lists of values, and FOR over every pair
// of loop variable and end value in both directions. The 12-bit core takes
// the forms without DWORD and FLOAT.
//
// The blocks nest: each holds the next, and the innermost holds 150 lines,
// so that every block's jumps (forward to its end or ELSE, back to a loop's
// top) pass more code than a flag's branch of the 16-bit core reaches (127
// words), the outer blocks' more than a Bra reaches (1023), and on the other
// cores cross code pages. The program runs the chain once: both paths of a
// block lead on to the next block, and each counts as right or wrong by what
// the condition must give, so one run checks every form:
//
//   IF c THEN             WHILE c              GOTO Enter        FOR V = s TO e
//     (c holds)             (c holds)          REPEAT              (one trip)
//     Next:                 Next:                (c fails)         Next:
//     <next block>          <next block>         GOTO Out          <next block>
//   ELSE                    GOTO Out             Enter:          NEXT
//     (c fails)           WEND                   <next block>    IF V = s THEN
//     GOTO Next           (c fails)            UNTIL c             (no trip)
//   ENDIF                 GOTO Next            (c holds)           GOTO Next
//                         Out:                 Out:
//
// SELECT CASE is written as IF (CASE ELSE the ELSE). A path adds to PASSES
// where it is the one the condition gives, else to FAILS, leaving its form's
// number in LASTK, whose BASIC the failure names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/support/TestNames.h"

namespace {

// ------------------------------------------------------------ operands

struct Operand {
  std::string text;
  double value;
};

// The variables of each type letter, with their values, and the constants a
// comparison with that type is written with.
struct TypeRow {
  char letter;
  const char* type;
  std::vector<Operand> variables;
  std::vector<std::string> constants;
};

const std::vector<TypeRow>& Types() {
  static const std::vector<TypeRow> rows = {
      {'T', "BIT", {{"XT0", 0}, {"XT1", 1}}, {"0", "1", "2"}},
      {'B', "BYTE", {{"XB0", 0}, {"XB1", 1}, {"XB2", 100}, {"XB3", 255}}, {"0", "1", "100", "254", "255", "300"}},
      {'W',
       "WORD",
       {{"XW0", 0}, {"XW1", 255}, {"XW2", 4660}, {"XW3", 65535}},
       {"0", "1", "254", "255", "256", "511", "4660", "65280", "65534", "65535", "70000"}},
      {'D',
       "DWORD",
       {{"XD0", 0}, {"XD1", -1}, {"XD2", 70000}, {"XD3", -70000}},
       {"0", "1", "255", "4660", "70000", "305419896", "-1", "-70000"}},
      {'F',
       "FLOAT",
       {{"XF0", 0}, {"XF1", -2.5}, {"XF2", 1.5}, {"XF3", 4}},
       {"0", "0.5", "1", "4", "3", "-0.5", "-2.5", "-4", "1.5"}},
  };
  return rows;
}

const TypeRow& TypeOf(char letter) {
  for (const TypeRow& row : Types())
    if (row.letter == letter) return row;
  return Types().front();
}

std::vector<char> Letters(bool wide) { return wide ? std::vector<char>{'T', 'B', 'W', 'D', 'F'} : std::vector<char>{'T', 'B', 'W'}; }

// The constants of a type that the compiler takes beside it in any relation:
// a negative constant against an unsigned operand is refused in an ordering.
std::vector<Operand> ConstantsOf(char letter) {
  std::vector<Operand> out;
  for (const std::string& c : TypeOf(letter).constants)
    if (!(c[0] == '-' && (letter == 'T' || letter == 'B' || letter == 'W'))) out.push_back({c, std::atof(c.c_str())});
  return out;
}

struct Relation {
  const char* code;
  const char* text;
};
constexpr Relation kRelations[] = {{"E", "="}, {"NE", "<>"}, {"G", ">"}, {"L", "<"}, {"GE", ">="}, {"LE", "<="}};

// Every value compares as the number it stands for: BYTE, WORD and BIT
// unsigned, DWORD signed, FLOAT and constants as written.
bool Holds(double a, const Relation& r, double b) {
  const std::string code = r.code;
  if (code == "E") return a == b;
  if (code == "NE") return a != b;
  if (code == "G") return a > b;
  if (code == "L") return a < b;
  if (code == "GE") return a >= b;
  return a <= b;
}

// ------------------------------------------------------------ the blocks

enum class Block { If, ElseIf, While, Until, Case, Range, List, For };

const char* BlockName(Block b) {
  switch (b) {
  case Block::If: return "IF";
  case Block::ElseIf: return "ELSEIF";
  case Block::While: return "WHILE";
  case Block::Until: return "UNTIL";
  case Block::Case: return "CASE";
  case Block::Range: return "CASE TO";
  case Block::List: return "CASE list";
  case Block::For: return "FOR";
  }
  return "";
}

// What one block tests, before its operands are chosen.
struct Form {
  Block block = Block::If;
  const Relation* relation = nullptr;  // relations; a list's
  char x = 0, y = 0;                   // the operands' letters (C: a constant)
  std::string cx, cy;                  // a constant's text
  bool listTrue = false;               // a list whose first value matches
  std::string step;                    // FOR: " STEP ..." or ""
  bool up = true;
};

// One block of a program, ready to write.
struct Unit {
  Block block = Block::If;
  std::string left;   // the condition; the SELECT operand; the FOR variable's type letter
  std::string test;   // the CASE line's values; the FOR line after its variable
  std::string start;  // FOR: the variable's start value
  std::string end;    // FOR: the end value's variable, or ""
  bool holds = false;
  std::string Basic() const {
    switch (block) {
    case Block::Case:
    case Block::Range:
    case Block::List: return "SELECT " + left + " / CASE " + test;
    case Block::For: return "FOR V" + left + test;
    default: return std::string(BlockName(block)) + " " + left;
    }
  }
};

std::vector<Operand> Candidates(char letter, const std::string& constant) {
  if (letter == 'C') return {{constant, std::atof(constant.c_str())}};
  return TypeOf(letter).variables;
}

// The relation forms: every pair of operand types, constants on either side,
// and three pairs of constants; the block each goes in rotates.
std::vector<Form> RelationForms(bool wide) {
  std::vector<Form> forms;
  for (const Relation& r : kRelations) {
    for (char x : Letters(wide)) {
      for (char y : Letters(wide)) forms.push_back({.relation = &r, .x = x, .y = y});
      for (const Operand& c : ConstantsOf(x)) {
        forms.push_back({.relation = &r, .x = x, .y = 'C', .cy = c.text});
        forms.push_back({.relation = &r, .x = 'C', .y = x, .cx = c.text});
      }
    }
    for (const auto& [a, b] : {std::pair{"3", "5"}, {"5", "3"}, {"4", "4"}})
      forms.push_back({.relation = &r, .x = 'C', .y = 'C', .cx = a, .cy = b});
  }
  constexpr Block kRotation[] = {Block::If, Block::ElseIf, Block::While, Block::Until, Block::Case};
  for (std::size_t i = 0; i < forms.size(); ++i) {
    Form& f = forms[i];
    f.block = kRotation[i % std::size(kRotation)];
    // A SELECT's own constant is compared as written only without a sign.
    if (f.block == Block::Case && f.x == 'C' && f.cx[0] == '-') f.block = Block::If;
  }
  return forms;
}

// The other blocks: a range of each pair of types, lists of values after
// each type, the FOR loops.
std::vector<Form> OtherForms(bool wide) {
  std::vector<Form> forms;
  for (char x : Letters(wide)) {
    for (char y : Letters(wide)) forms.push_back({.block = Block::Range, .x = x, .y = y});
    forms.push_back({.block = Block::Range, .x = x, .y = 'C'});
    forms.push_back({.block = Block::List, .x = x, .listTrue = true});
    forms.push_back({.block = Block::List, .x = x, .listTrue = false});
  }
  const std::vector<char> variables = wide ? std::vector<char>{'B', 'W', 'D'} : std::vector<char>{'B', 'W'};
  const std::vector<char> ends = wide ? std::vector<char>{'B', 'W', 'D', 'C'} : std::vector<char>{'B', 'W', 'C'};
  const std::pair<const char*, bool> steps[] = {{"", true}, {" STEP 3", true}, {" STEP XS", true}, {" STEP -1", false}, {" STEP -3", false}};
  for (char v : variables)
    for (char e : ends)
      for (const auto& [step, up] : steps) forms.push_back({.block = Block::For, .x = v, .y = e, .step = step, .up = up});
  return forms;
}

// The other blocks spread evenly among the relations, so that each program
// takes its share of FOR variables.
std::vector<Form> AllForms(bool wide) {
  const std::vector<Form> relations = RelationForms(wide), others = OtherForms(wide);
  std::vector<Form> all;
  std::size_t o = 0;
  for (std::size_t i = 0; i < relations.size(); ++i) {
    all.push_back(relations[i]);
    while (o < others.size() && o * relations.size() < (i + 1) * others.size()) all.push_back(others[o++]);
  }
  while (o < others.size()) all.push_back(others[o++]);
  return all;
}

// The items of a CASE list after `left`: for every type and relation one
// that holds and one that does not, where there is such a value.
std::vector<std::pair<std::string, bool>> ListItems(const Operand& left, bool wide) {
  std::vector<std::pair<std::string, bool>> items;
  for (char y : Letters(wide)) {
    std::vector<Operand> rights = TypeOf(y).variables;
    for (const Operand& c : ConstantsOf(y)) rights.push_back(c);
    for (const Relation& r : kRelations)
      for (bool wanted : {false, true})
        for (const Operand& right : rights)
          if (right.text != left.text && Holds(left.value, r, right.value) == wanted) {
            items.push_back({std::string(r.text) + " " + right.text, wanted});
            break;
          }
  }
  return items;
}

// Of the candidates (each a text and whether the form holds with it), the
// first that holds as wanted, else the first.
std::pair<std::string, bool> Choose(const std::vector<std::pair<std::string, bool>>& candidates, bool wanted) {
  for (const auto& c : candidates)
    if (c.second == wanted) return c;
  return candidates.front();
}

// The unit of a form, its operands chosen so that its condition holds as
// `wanted` where they can.
Unit Resolve(const Form& f, bool wanted, bool wide) {
  Unit u;
  u.block = f.block;
  switch (f.block) {
  case Block::For: {
    // One trip from the end value, none from beyond it.
    const long end = f.x == 'B' || f.y == 'B' ? 200 : f.x == 'W' || f.y == 'W' ? 1000 : 100000;
    const long start = end + (wanted ? 0 : f.up ? 1 : -1);
    if (f.y != 'C') u.end = std::string("E") + f.y + std::to_string(end);
    u.left = std::string(1, f.x);
    u.start = std::to_string(start);
    u.test = " = " + u.start + " TO " + (f.y == 'C' ? std::to_string(end) : u.end) + f.step;
    u.holds = wanted;
    return u;
  }
  case Block::List: {
    // The value that holds, when one does, first: the rest do not.
    const Operand left = TypeOf(f.x).variables[f.x == 'T' ? 1 : 2];
    std::vector<std::string> values;
    for (const auto& [item, truth] : ListItems(left, wide))
      if (truth && f.listTrue && values.empty()) values.push_back(item);
    for (const auto& [item, truth] : ListItems(left, wide)) {
      std::size_t length = 0;
      for (const std::string& v : values) length += v.size() + 2;
      if (!truth && length + item.size() < 200) values.push_back(item);
    }
    u.left = left.text;
    for (const std::string& v : values) u.test += (u.test.empty() ? "" : ", ") + v;
    u.holds = f.listTrue;
    return u;
  }
  case Block::Range: {
    std::vector<std::pair<std::string, bool>> candidates;
    const std::vector<Operand> bounds = f.y == 'C' ? ConstantsOf(f.x) : TypeOf(f.y).variables;
    for (const Operand& left : TypeOf(f.x).variables)
      for (const Operand& lo : bounds)
        for (const Operand& hi : bounds)
          if (lo.value <= hi.value)
            candidates.push_back({left.text + "\n" + lo.text + " TO " + hi.text,
                                  lo.value <= left.value && left.value <= hi.value});
    const auto [text, truth] = Choose(candidates, wanted);
    u.left = text.substr(0, text.find('\n'));
    u.test = text.substr(text.find('\n') + 1);
    u.holds = truth;
    return u;
  }
  default: {
    std::vector<std::pair<std::string, bool>> candidates;
    const std::vector<Operand> lefts = Candidates(f.x, f.cx), rights = Candidates(f.y, f.cy);
    for (const Operand& l : lefts)
      for (const Operand& r : rights)
        if (l.text != r.text || lefts.size() == 1)
          candidates.push_back({l.text + "\n" + f.relation->text + " " + r.text, Holds(l.value, *f.relation, r.value)});
    const auto [text, truth] = Choose(candidates, wanted);
    u.left = text.substr(0, text.find('\n'));
    u.test = text.substr(text.find('\n') + 1);
    u.holds = truth;
    if (f.block != Block::Case) u.left += " " + u.test;
    return u;
  }
  }
}

// ------------------------------------------------------------ the programs

struct Target {
  const char* device;
  const char* header;
  bool wide;                  // DWORD and FLOAT
  std::size_t formsPerProgram;
  std::size_t chainDepth;     // blocks nested around one long body
};

constexpr int kLongBodyLines = 150;

// The program of the units, in chains of target.chainDepth blocks, each
// around a long body; a unit's number is its place in `units`, from 1.
std::string Write(const Target& target, const std::vector<Unit>& units) {
  std::string declarations = std::string(target.header) +
                             "DIM PASSES AS WORD\nDIM LASTK AS WORD\nDIM FAILS AS BYTE\nDIM PAD AS BYTE\nDIM XS AS BYTE\n";
  std::string start = "PASSES = 0\nLASTK = 0\nFAILS = 0\nPAD = 0\nXS = 2\n";
  for (char letter : Letters(target.wide))
    for (const Operand& v : TypeOf(letter).variables) {
      declarations += "DIM " + v.text + " AS " + TypeOf(letter).type + "\n";
      char value[32];
      std::snprintf(value, sizeof value, "%g", v.value);
      start += v.text + " = " + value + "\n";
    }
  std::vector<std::string> ends;
  std::string body;
  for (int i = 0; i < kLongBodyLines; ++i) body += "PAD = PAD + 1\n";
  std::string code;
  int loops = 0;
  for (std::size_t first = 0; first < units.size(); first += target.chainDepth) {
    std::string open, close;
    for (std::size_t n = first; n < std::min(units.size(), first + target.chainDepth); ++n) {
      const Unit& u = units[n];
      const std::string k = std::to_string(n + 1);
      const std::string right = "PASSES = PASSES + 1\n", wrong = "FAILS = FAILS + 1 : LASTK = " + k + "\n";
      const std::string& whenTrue = u.holds ? right : wrong;
      const std::string& whenFalse = u.holds ? wrong : right;
      const std::string next = "LBN" + k, out = "LBO" + k;
      switch (u.block) {
      case Block::If:
        open += "IF " + u.left + " THEN\n" + whenTrue + next + ":\n";
        close = "ELSE\n" + whenFalse + "GOTO " + next + "\nENDIF\n" + close;
        break;
      case Block::ElseIf:
        open += "IF XS = 0 THEN\nXS = 2\nELSEIF " + u.left + " THEN\n" + whenTrue + next + ":\n";
        close = "ELSE\n" + whenFalse + "GOTO " + next + "\nENDIF\n" + close;
        break;
      case Block::While:
        open += "WHILE " + u.left + "\n" + whenTrue + next + ":\n";
        close = "GOTO " + out + "\nWEND\n" + whenFalse + "GOTO " + next + "\n" + out + ":\n" + close;
        break;
      case Block::Until:
        open += "GOTO " + next + "\nREPEAT\n" + whenFalse + "GOTO " + out + "\n" + next + ":\n";
        close = "UNTIL " + u.left + "\n" + whenTrue + out + ":\n" + close;
        break;
      case Block::Case:
      case Block::Range:
      case Block::List:
        open += "SELECT " + u.left + "\nCASE " + u.test + "\n" + whenTrue + next + ":\n";
        close = "CASE ELSE\n" + whenFalse + "GOTO " + next + "\nENDSELECT\n" + close;
        break;
      case Block::For: {
        // Each loop of a program has a variable of its own.
        const std::string variable = "V" + u.left + std::to_string(++loops);
        declarations += "DIM " + variable + " AS " + TypeOf(u.left[0]).type + "\n";
        if (!u.end.empty() && std::find(ends.begin(), ends.end(), u.end) == ends.end()) {
          ends.push_back(u.end);
          declarations += "DIM " + u.end + " AS " + TypeOf(u.end[1]).type + "\n";
          start += u.end + " = " + u.end.substr(2) + "\n";
        }
        open += "FOR " + variable + u.test + "\n" + whenTrue + next + ":\n";
        // Back at the start value: the loop ran no trip.
        std::string none = whenFalse;
        none.pop_back();
        close = "NEXT\nIF " + variable + " = " + u.start + " THEN " + none + " : GOTO " + next + "\n" + close;
        break;
      }
      }
    }
    code += open + body + close;
  }
  return declarations + start + code + "FINISH:\nSTOP\n";
}

void PrintTo(const Target& target, std::ostream* os) { *os << target.device; }

// The source lines a result file's messages name ("Line [12]"), for a
// failure message: the forms are written by the test, not read from a file.
std::string NamedLines(const rig::Compilation& c, const std::string& source) {
  std::vector<std::string> lines(1);
  for (char ch : source) {
    if (ch == '\n')
      lines.emplace_back();
    else
      lines.back().push_back(ch);
  }
  std::string out;
  const std::string text = c.ResultText();
  for (std::size_t at = text.find("Line ["); at != std::string::npos; at = text.find("Line [", at + 1)) {
    const std::size_t n = std::strtoul(text.c_str() + at + 6, nullptr, 10);
    if (n >= 1 && n <= lines.size()) out += "line " + std::to_string(n) + ": " + lines[n - 1] + "\n";
  }
  return out;
}

class LongBlocks : public ::testing::TestWithParam<Target> {};

TEST_P(LongBlocks, EveryFormReachesItsLabelAndRunsTheRightPath) {
  const Target target = GetParam();
  const std::vector<Form> forms = AllForms(target.wide);
  std::vector<Unit> units;
  bool wanted = true;
  for (const Form& f : forms) {
    units.push_back(Resolve(f, wanted, target.wide));
    wanted = !wanted;
  }
  for (std::size_t first = 0; first < units.size(); first += target.formsPerProgram) {
    const std::vector<Unit> part(units.begin() + static_cast<std::ptrdiff_t>(first),
                                 units.begin() + static_cast<std::ptrdiff_t>(std::min(units.size(), first + target.formsPerProgram)));
    const std::string source = Write(target, part);
    rig::TempDir dir;
    rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", target.device, source);
    ASSERT_TRUE(c.Succeeded()) << c.ResultText() << NamedLines(c, source);
    rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 5'000'000);
    ASSERT_TRUE(run.reachedLabel) << run.output;
    EXPECT_FALSE(run.wasReset);
    const unsigned last = run.Word("LASTK");
    EXPECT_EQ(run.Byte("FAILS"), 0) << "the last wrong path: " << (last >= 1 && last <= part.size() ? part[last - 1].Basic() : "none");
    EXPECT_EQ(last, 0u) << "the last wrong path: " << (last >= 1 && last <= part.size() ? part[last - 1].Basic() : "none");
    EXPECT_EQ(run.Word("PASSES"), part.size()) << "forms " << first + 1 << " to " << first + part.size();
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, LongBlocks,
                         ::testing::Values(Target{"18F452", "DEVICE 18F452\n", true, 360, 120},
                                           Target{"16F877A", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n", true, 160, 80},
                                           Target{"12F509", "DEVICE 12F509\n", false, 28, 28}),
                         support::DeviceName{});

} // namespace
