// The messages of a beginner's mistakes name the cause and the BASIC line: a
// misspelt statement or name (with the nearest word a letter or two away), an
// index on a variable that is no array, quoted text where a number goes, a
// bracket left open or never opened, a keyword declared as a variable (one
// error, not the errors of every line that uses it; also one assigned to),
// a word operator between values (with the symbol to write), a name used
// above the line that declares it, a line whose code goes on beyond the 250
// characters the compiler reads, the file of an INCLUDE named as written, and
// the count of errors beyond those listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "state/CompilerState.h"
#include "tests/rig/Rig.h"
#include "tests/support/CompileHere.h"

namespace {

const char* const kDeclarations =
    "DIM X AS BYTE\nDIM Y AS BYTE\nDIM W AS WORD\nDIM TALLY AS BYTE\nSYMBOL SPEED = 100\n";

struct MistakeCase {
  const char* statement;
  const char* message;  // the text between "*** " and "! ***"
};

const MistakeCase kMistakes[] = {
    {"HIHG PORTB.0", "'HIHG' is neither a statement nor a declared name (did you mean HIGH?)"},
    {"TOGLE PORTB.1", "'TOGLE' is neither a statement nor a declared name (did you mean TOGGLE?)"},
    {"HSEROT [X]", "'HSEROT' is neither a statement nor a declared name (did you mean HSEROUT?)"},
    {"TALY PORTB.1", "'TALY' is neither a statement nor a declared name (did you mean TALLY?)"},
    {"FROBNICATE 1", "'FROBNICATE' is neither a statement nor a declared name"},
    {"X = ABZ Y", " Variable ' ABZ ' not found (did you mean ABS?)"},
    {"X = TALY + 1", " Variable ' TALY ' not found (did you mean TALLY?)"},
    {"X = Q + 1", " Variable ' Q ' not found"},
    {"GOTO FNI", "Label 'FNI' not found (did you mean FIN?)"},
    {"X[2] = 1", "'X' is not an array"},
    {"Y = X[2]", "'X' is not an array"},
    {"X = W[1] + 1", "'W' is not an array"},
    {"DELAYMS W[1]", "'W' is not an array"},
    {"X = \"12\"", "A Quoted character string is not supported at this position"},
    {"W = \"12\"", "A Quoted character string is not supported at this position"},
    {"X = (Y + 3 * 2", "Closing parenthasis ')' missing"},
    {"X = ABS(Y", "Closing parenthasis ')' missing"},
    {"W = ABS(W + 1", "Closing parenthasis ')' missing"},
    {"X = Y + 1)", "Leading parenthasis '(' missing"},
    {"DELAYMS 10)", "Leading parenthasis '(' missing"},
};

const MistakeCase kMoreMistakes[] = {
    {"X = Y]", "Square opening bracket '[' missing"},
    {"HSEROUT [X]]", "Square opening bracket '[' missing"},
    {"X = GETBIT(Y, 1", "Closing parenthasis ')' missing"},
};

// A word operator in an expression names the symbol; a name found nowhere is
// offered only names of the kind its place takes (a variable to store into,
// never the compiler's XTAL); a statement keyword as a variable is refused as
// a name, as DIM refuses it.
const MistakeCase kCauseMistakes[] = {
    {"X = X XOR 1", "Unrecognised characters ' XOR 1 ' (XOR joins conditions; between values write ^)"},
    {"X = Y AND 3", "Unrecognised characters ' AND 3 ' (AND joins conditions; between values write &)"},
    {"W = W OR X", "Unrecognised characters ' OR X ' (OR joins conditions; between values write |)"},
    {"X = TOTAL + 1", " Variable ' TOTAL ' not found"},
    {"TOTAL = 1", " Variable ' TOTAL ' not found"},
    {"TALY = 1", " Variable ' TALY ' not found (did you mean TALLY?)"},
    {"SPED = 1", " Variable ' SPED ' not found"},
    {"X = SPED", " Variable ' SPED ' not found (did you mean SPEED?)"},
    {"COUNTER = X + 1",
     "'COUNTER' is a PROTECTED keyword used by the compiler or assembler, and cannot be used at this position"},
    {"HIGH = 1",
     "'HIGH' is a PROTECTED keyword used by the compiler or assembler, and cannot be used at this position"},
};

void ExpectEachOnItsLine(const MistakeCase* cases, std::size_t count) {
  rig::TempDir dir;
  std::string source = std::string("DEVICE 16F877A\n") + kDeclarations;
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t line = static_cast<std::size_t>(std::count(source.begin(), source.end(), '\n')) + 1;
    expected.push_back("Error at Line [" + std::to_string(line) + "]\tIn file [" + dir.File("PROG.BAS") +
                       "]\t*** " + cases[i].message + "! ***");
    source += std::string(cases[i].statement) + "\n";
  }
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source + "STOP\nFIN:\nSTOP\n");
  EXPECT_EQ(compiled.statusLine, "ERROR");
  EXPECT_EQ(compiled.messages.size(), count) << compiled.ResultText();
  for (std::size_t i = 0; i < count; ++i)
    EXPECT_NE(std::find(compiled.messages.begin(), compiled.messages.end(), expected[i]), compiled.messages.end())
        << cases[i].statement << "\n" << compiled.ResultText();
}

TEST(MistakeMessages, NameTheCauseOnTheLine) {
  ExpectEachOnItsLine(kMistakes, std::size(kMistakes));
  ExpectEachOnItsLine(kMoreMistakes, std::size(kMoreMistakes));
  ExpectEachOnItsLine(kCauseMistakes, std::size(kCauseMistakes));
}

// A name used above the line that declares it says where that line is, in
// the program or in an INCLUDE file; the file is named as the INCLUDE wrote it.
TEST(MistakeMessages, ANameDeclaredFurtherDownSaysWhere) {
  rig::TempDir dir;
  dir.Write("PARTS.INC", "DIM LATER2 AS BYTE\n");
  const std::string source =
      "DEVICE 16F877A\nDIM X AS BYTE\nX = LATER + 1\nX = LATER2\nDIM LATER AS BYTE\nINCLUDE \"PARTS.INC\"\nSTOP\n";
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
  const std::string at = "]\tIn file [" + dir.File("PROG.BAS") + "]\t*** ";
  const std::vector<std::string> expected = {
      "Error at Line [3" + at +
          " Variable ' LATER ' not found (it is declared further down, at line 5: declare it above the lines "
          "that use it)! ***",
      "Error at Line [4" + at +
          " Variable ' LATER2 ' not found (it is declared further down, at line 1 of PARTS.INC: declare it above "
          "the lines that use it)! ***"};
  EXPECT_EQ(compiled.messages, expected) << compiled.ResultText();
}

// A line of an INCLUDE file is named as the INCLUDE wrote the file, as the
// program is named as the command line gave it; -z names both by their full
// paths.
TEST(MistakeMessages, AnIncludeFileIsNamedAsTheIncludeWroteIt) {
  rig::TempDir dir;
  std::filesystem::create_directories(dir.File("sub"));
  dir.Write("sub/MINE.INC", "DIM A AS BYTE\nA = Q\n");
  const std::string source = "DEVICE 16F877A\nINCLUDE \"sub/MINE.INC\"\nSTOP\n";
  for (const bool full : {false, true}) {
    const rig::Compilation compiled =
        rig::CompileBasic(dir, "PROG.BAS", source, full ? std::vector<std::string>{"-z"} : std::vector<std::string>{});
    const std::string file = full ? dir.File("sub/MINE.INC") : "sub/MINE.INC";
    EXPECT_EQ(compiled.messages, std::vector<std::string>{"Error at Line [2]\tIn file [" + file +
                                                          "]\t***  Variable ' Q ' not found! ***"});
  }
}

// Only the first 21 errors are listed; the result says how many more the
// compile found, one a line.
TEST(MistakeMessages, ErrorsBeyondTheListAreCounted) {
  for (const int errors : {21, 22, 150}) {
    rig::TempDir dir;
    std::string source = "DEVICE 16F877A\nDIM X AS BYTE\n";
    for (int i = 0; i < errors; ++i) source += "X = X XOR 1\n";
    rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source + "STOP\n");
    ASSERT_EQ(compiled.statusLine, "ERROR");
    const std::size_t listed = std::min(errors, 21);
    const bool more = errors > 21;
    ASSERT_EQ(compiled.messages.size(), listed + (more ? 1 : 0)) << compiled.ResultText();
    if (more) {
      const int rest = errors - 21;
      const std::string more = std::to_string(rest) + (rest == 1 ? " more error" : " more errors");
      EXPECT_EQ(compiled.messages.back(), "\t*** " + more + " not listed: only the first 21 are ***");
    }
  }
}

// The nearest name is worked out for the errors listed alone: a program with
// a thousand misspelt names beyond the 21 listed compares misspelt words with
// names as often as the same program with the 21 alone, and its listed
// messages offer the same names.
TEST(MistakeMessages, SuggestionsAreWorkedOutForTheListedErrorsAlone) {
  const auto program = [](int misspelt) {
    std::string source = "DEVICE 16F877A\nDIM B AS BYTE\n";
    for (int i = 0; i < 300; ++i) source += "SYMBOL SPEED" + std::to_string(1000 + i) + " = 1\n";
    for (int i = 0; i < 200; ++i) source += "LABEL" + std::to_string(1000 + i) + ":\n";
    for (int i = 0; i < misspelt; ++i) {
      const std::string n = std::to_string(1000 + i % 200);
      source += i % 3 == 0 ? "B = SPEDD" + n + "\n" : i % 3 == 1 ? "GOTO LABLE" + n + "\n" : "TOGLE PORTB.0\n";
    }
    return source + "STOP\n";
  };
  rig::TempDir dir;
  const std::string listed = support::CompileHere(dir, "PROG.BAS", program(21));
  const std::uint64_t compared = State().SuggestionDistances;
  const std::string many = support::CompileHere(dir, "PROG.BAS", program(1200));
  EXPECT_EQ(State().SuggestionDistances, compared);
  EXPECT_GT(compared, 0u);
  EXPECT_EQ(many, listed + "\t*** 1179 more errors not listed: only the first 21 are ***\r\n");
  const std::vector<std::string> expected = {"(did you mean SPEED1000?)", "(did you mean LABEL1001?)",
                                             "(did you mean TOGGLE?)", "(did you mean SPEED1003?)"};
  std::size_t at = 0;
  for (const std::string& suggestion : expected) {
    at = listed.find(suggestion, at);
    EXPECT_NE(at, std::string::npos) << suggestion << "\n" << listed;
  }
  std::size_t offered = 0;
  for (std::size_t from = 0; (from = listed.find("(did you mean ", from)) != std::string::npos; ++from) ++offered;
  EXPECT_EQ(offered, 21u) << listed;
}

// A keyword declared as a variable is the one error: the lines that use the
// word (as the statement, an operand, a list item) add none of their own.
TEST(MistakeMessages, AKeywordDeclaredAsAVariableIsOneError) {
  const char* const declarations[] = {"DIM COUNT AS BYTE", "SYMBOL COUNT = 5", "DIM X2 AS BYTE, COUNT AS WORD"};
  for (const char* declaration : declarations) {
    rig::TempDir dir;
    const std::string source = std::string("DEVICE 16F877A\nDIM X AS BYTE\nX = COUNT + 1\n") + declaration +
                               "\nCOUNT = 5\nX = COUNT\nHSEROUT [COUNT]\nSTOP\n";
    rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
    const std::vector<std::string> expected = {
        "Error at Line [4]\tIn file [" + dir.File("PROG.BAS") +
        "]\t*** 'COUNT' is a PROTECTED keyword used by the compiler or assembler, and cannot be used at this "
        "position! ***"};
    EXPECT_EQ(compiled.messages, expected) << declaration;
  }
}

// Code cut at the 250th character would be another program: an error. A
// comment cut there only warns, and the program compiles.
TEST(MistakeMessages, ALongLineIsCutOnlyInItsComment) {
  std::string sum = "X = Y";
  while (sum.size() < 260) sum += " + Y";
  const std::string comment = "X = Y + 1 ' " + std::string(260, 'c');
  const std::string remark = "X = Y + 1 : REM " + std::string(260, 'c');
  const std::string text = "HSEROUT [\"" + std::string(250, 'a') + "\"]";
  std::string items = "2";
  while (items.size() < 260) items += ", 2";
  const std::string list = "LOOKUP X, [1, _\n" + items + "], Y";
  struct LongCase {
    std::string statement;
    bool compiles;
    std::size_t line;  // of the message
  };
  const LongCase cases[] = {{sum, false, 4}, {text, false, 4}, {list, false, 5}, {comment, true, 4}, {remark, true, 4}};
  for (const LongCase& c : cases) {
    rig::TempDir dir;
    rig::Compilation compiled =
        rig::CompileBasic(dir, "PROG.BAS", "DEVICE 16F877A\nDIM X AS BYTE\nDIM Y AS BYTE\n" + c.statement + "\nSTOP\n");
    const std::string where = "Line [" + std::to_string(c.line) + "]\tIn file [" + dir.File("PROG.BAS") + "]\t*** ";
    if (c.compiles) {
      EXPECT_TRUE(compiled.Succeeded()) << c.statement.substr(0, 40) << compiled.ResultText();
      EXPECT_EQ(compiled.messages.front(), "Warning! " + where +
                                               "Line longer than 250 characters. Any characters after 250 will be "
                                               "ignored! ***");
    } else {
      EXPECT_EQ(compiled.messages, std::vector<std::string>{"Error at " + where +
                                                            "Line longer than 250 characters. Only a comment may go "
                                                            "on beyond the 250th character! ***"})
          << c.statement.substr(0, 40);
    }
  }
}

} // namespace
