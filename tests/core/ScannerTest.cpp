// Line scanner: character classes, the token readers and loading a line.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "state/CompilerState.h"
#include "core/Scanner.h"
#include "core/SourceLine.h"

namespace {

// Puts a line into the buffer for pass 3 (where errors are recorded).
void Load(const std::string& text, std::uint32_t cursor = 0) {
  // Everything a case leaves behind is dropped first, above all its messages, so the checks on
  // MessageList see one line's work. The pass is set after the reset, so the reset cannot undo it,
  // and before the load, because loading a long line can itself record a warning.
  ResetCompilerState();
  State().CompilePass = 3;
  LoadStatementText(text);
  // Placed last, so a case starts at its own offset whatever the load does to the cursor.
  State().Statement.cursor = cursor;
}

// Gives ReadQuotedString the shape that ReaderCase::reader points to; anything it returns is
// dropped.
void Quoted() { ReadQuotedString(); }

struct ReaderCase {
  const char* name;
  std::string line;
  // Counts from the first character that is not blank, because the load trims the line before the
  // cursor is set.
  std::uint32_t start;
  void (*reader)();
  std::string word;
  // An offset in the trimmed line, not a count of characters read: "  movlw 5 ; load" is held as
  // "movlw 5 ; load", so the rest up to the semicolon ends at 8, not 10. The peeking readers must
  // leave it at start.
  std::uint32_t cursor;
  // Counts the characters after escapes are resolved, so "a\"b" takes six characters of the line
  // and has length 3.
  std::uint16_t quotedLength;
  // Tells an empty string from an unquoted word, since quotedLength is 0 for both.
  bool lastWasQuoted;
  const char* error;  // message recorded, or nullptr
};

// A negative n must not be passed: the cast would turn it into a huge length and the constructor
// would throw.
std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

TEST(FrontScanner, Readers) {
  // The two sides of the limit. At 201 the message is recorded but the word is still whole, and
  // the cursor stands at 203, past the text and both quotes.
  const std::string s200 = Repeat('x', 200), s201 = Repeat('x', 201);
  // ReadToken turns a string of one character into its decimal code and an empty one into 32, but
  // leaves longer strings as text in their own case. After a closing quote it also passes the
  // blanks: in "A" , 1 the string ends at 3 and the cursor goes to 4. ReadQuotedString stops right
  // behind the quote, as "Hi" X shows with 4. Unquoted words come back in upper case.
  const ReaderCase cases[] = {
      {"token stops at equals", "=5", 0, ReadToken, "", 0, 0, false, nullptr},
      {"token stops at dot", "PORTB.0", 0, ReadToken, "PORTB", 5, 0, false, nullptr},
      {"dotted token", "portb.0 ,", 0, ReadTokenWithDots, "PORTB.0", 7, 0, false, nullptr},
      {"peek token", "  PORTB.0", 0, PeekToken, "PORTB.0", 0, 0, false, nullptr},
      {"negative number", "-5", 0, ReadToken, "-5", 2, 0, false, nullptr},
      {"complement", "~5", 0, ReadToken, "~5", 2, 0, false, nullptr},
      {"minus inside", "A-1", 0, ReadToken, "A-1", 3, 0, false, nullptr},
      {"system name", "QMZ#VAR3+1", 0, ReadToken, "QMZ#VAR3", 8, 0, false, nullptr},
      {"hex literal", "$FF", 0, ReadToken, "$FF", 3, 0, false, nullptr},
      {"quote inside token", "A\"B", 0, ReadToken, "A\"B", 3, 0, false, nullptr},
      {"peek word", "B0", 0, PeekWord, "B", 0, 0, false, nullptr},
      {"peek word leading blanks", "   DEC3 X", 0, PeekWord, "DEC", 0, 0, false, nullptr},
      {"letter word", "TO_X", 0, ReadLetterWord, "TO", 2, 0, false, nullptr},
      {"letter word skips strings", "\"AB\"", 0, ReadLetterWord, "", 0, 0, false, nullptr},
      {"empty string", "\"\"  , 1", 0, ReadToken, "32", 4, 0, true, nullptr},
      {"one character", "\"A\" , 1", 0, ReadToken, "65", 4, 1, true, nullptr},
      {"escaped quote alone", "\"\\\"\"", 0, ReadToken, "34", 4, 1, true, nullptr},
      {"two characters", "\"AB\"X", 0, ReadToken, "AB", 4, 2, true, nullptr},
      {"escaped quote", "\"a\\\"b\"", 0, ReadToken, "a\"b", 6, 3, true, nullptr},
      {"escaped backslash", "\"C:\\\\X\"", 0, ReadToken, "C:\\X", 7, 4, true, nullptr},
      {"plain backslash", "\"a\\qb\"", 0, ReadToken, "a\\qb", 6, 4, true, nullptr},
      {"keeps case", "print \"Hello\"", 6, ReadToken, "Hello", 13, 5, true, nullptr},
      {"200 characters", "\"" + s200 + "\"", 0, ReadToken, s200, 202, 200, true, nullptr},
      {"201 characters", "\"" + s201 + "\"", 0, ReadToken, s201, 203, 201, true,
       "Too many characters in the quoted string. Maximum is 200"},
      {"end quote missing", "X = \"abc", 4, ReadToken, "abc", 8, 3, true, "End Quote missing"},
      {"escaped end quote", "\"abc\\\"", 0, ReadToken, "abc\"", 6, 4, true, "End Quote missing"},
      {"quoted string reader", "\"Hi\" X", 0, Quoted, "Hi", 4, 2, true, nullptr},
      {"not a string", "X", 0, Quoted, "", 0, 0, false, nullptr},
      {"rest of statement", "Hello World : X = 1", 0, ReadRestOfStatement, "Hello World ", 12,
       0, false, nullptr},
      {"rest stops at comment", "  movlw 5 ; load", 0, ReadRestOfStatement, "movlw 5 ", 8, 0,
       false, nullptr},
      {"rest as a string", "\"a:b\" ' c", 0, ReadRestOfStatement, "a:b", 5, 3, true, nullptr},
  };
  for (const ReaderCase& c : cases) {
    Load(c.line, c.start);
    c.reader();
    const StatementBuffer& sb = State().Statement;
    EXPECT_EQ(sb.wordBuffer, c.word) << c.name;
    EXPECT_EQ(sb.cursor, c.cursor) << c.name;
    EXPECT_EQ(sb.quotedLength, c.quotedLength) << c.name;
    EXPECT_EQ(sb.lastWasQuoted, c.lastWasQuoted) << c.name;
    if (c.error) {
      // The fatal form leaves the test when the count is wrong, so the index below is never used
      // on an empty list.
      ASSERT_EQ(State().MessageList.size(), 1u) << c.name;
      EXPECT_EQ(State().MessageList[0],
                std::string("Error at Line [1]\tIn file []\t*** ") + c.error + "! ***")
          << c.name;
    } else {
      EXPECT_TRUE(State().MessageList.empty()) << c.name;
    }
  }
}

struct PeekCase {
  const char* name;
  std::string line;
  std::uint32_t start;
  char result;
  std::uint32_t cursor;
};

// The cursor moves over the blanks but stays on the character returned. A cursor already past the
// end is left where it is, not pulled back to the length.
TEST(FrontScanner, SkipBlanksPeekChar) {
  // The blanks skipped here are a wider set than IsBlankChar, which takes only space and tab. When
  // nothing but blanks remains, the cursor rests on the last one and a space is returned, even if
  // that character is DEL, so the result differs from the '\0' of the line's end.
  const PeekCase cases[] = {
      {"at the end", "AB", 2, '\0', 2},
      {"past the end", "AB", 7, '\0', 7},
      {"no blank", "AB", 1, 'B', 1},
      {"tab, DEL and high characters are blanks", "A \t\x7f\xc3\xa9Z", 1, 'Z', 6},
      {"only blanks remain", "A \x7f", 1, ' ', 2},
  };
  for (const PeekCase& c : cases) {
    Load(c.line, c.start);
    EXPECT_EQ(SkipBlanksPeekChar(), c.result) << c.name;
    EXPECT_EQ(State().Statement.cursor, c.cursor) << c.name;
  }
}

// Both rules of quoted text on the same lines: a backslash takes a quote or a
// backslash after it as itself (Escaped, the token and list readers) or is a
// character like any other (Plain, the character-by-character readers). The
// statement buffer's form reads the line as written and agrees with the
// form on a line.
struct QuotedCase {
  const char* name;
  std::string line;
  // Offset of the opening quote itself.
  std::size_t at;
  QuoteRule rule;
  // One past the closing quote, or nullopt when the text is never closed; "abc" at 0 ends at 5.
  std::optional<std::size_t> end;
  // Expected even for an open text, which then runs to the end of the line.
  std::string text;
};

TEST(FrontScanner, QuotedTextEndsByItsRule) {
  using enum QuoteRule;
  const QuotedCase cases[] = {
      {"plain text", "\"abc\" X", 0, Escaped, 5, "abc"},
      {"plain text, plain rule", "\"abc\" X", 0, Plain, 5, "abc"},
      {"empty", "\"\"", 0, Escaped, 2, ""},
      {"escaped quote is a character", "\"a\\\"b\"", 0, Escaped, 6, "a\"b"},
      {"a backslash before a quote closes the plain text", "\"a\\\"b\"", 0, Plain, 4, "a\\"},
      {"two backslashes are one", "\"a\\\\\" X", 0, Escaped, 5, "a\\"},
      {"two backslashes stay two", "\"a\\\\\" X", 0, Plain, 5, "a\\\\"},
      {"a backslash before a letter stays", "\"a\\b\"", 0, Escaped, 5, "a\\b"},
      {"trailing backslash leaves the text open", "\"abc\\", 0, Escaped, std::nullopt, "abc\\"},
      {"trailing backslash, plain rule", "\"abc\\", 0, Plain, std::nullopt, "abc\\"},
      {"an escaped quote at the line's end closes nothing", "\"abc\\\"", 0, Escaped, std::nullopt, "abc\""},
      {"the same quote closes the plain text", "\"abc\\\"", 0, Plain, 6, "abc\\"},
      {"unterminated", "X = \"abc", 4, Escaped, std::nullopt, "abc"},
      {"unterminated, plain rule", "X = \"abc", 4, Plain, std::nullopt, "abc"},
      {"case kept", "A \"xY\" B", 2, Escaped, 6, "xY"},
  };
  for (const QuotedCase& c : cases) {
    std::string text;
    EXPECT_EQ(QuotedTextEnd(c.line, c.at, c.rule, &text), c.end) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
    // No line in the table begins or ends with a blank, so trimming does not shift the offset and
    // both forms can be held to the same end.
    Load(c.line);
    std::string buffered;
    // The cast selects the overload that reads the statement buffer instead of a line passed in.
    const std::optional<std::uint32_t> end = QuotedTextEnd(static_cast<std::uint32_t>(c.at), c.rule, &buffered);
    EXPECT_EQ(end ? std::optional<std::size_t>(*end) : std::nullopt, c.end) << c.name;
    EXPECT_EQ(buffered, c.text) << c.name;
    // The text argument may be left out, and the end must not depend on it.
    EXPECT_EQ(QuotedTextEnd(c.line, c.at, c.rule), c.end) << c.name << " (no text)";
  }
}

TEST(FrontScanner, CharacterClasses) {
  struct Class {
    const char* name;
    bool (*test)(char);
    // The complete set: a character missing here must be refused by the test function, not merely
    // left unchecked.
    std::string members;
  };
  std::string letters, digits;
  for (char c = 'A'; c <= 'Z'; ++c) letters += c;
  for (char c = 'a'; c <= 'z'; ++c) letters += c;
  for (char c = '0'; c <= '9'; ++c) digits += c;
  // IsStatementEnd needs its length spelled out, because the set starts with a NUL and would
  // otherwise be read as empty.
  const Class classes[] = {
      {"IsValueStart", IsValueStart, digits + "\"$%"},
      {"IsNameStart", IsNameStart, letters + "_"},
      {"IsNameChar", IsNameChar, letters + digits + "_\"$%"},
      {"IsStatementEnd", IsStatementEnd, std::string("\0\n\r':;", 6)},
      {"IsDelimiterChar", IsDelimiterChar, "[\\],;:="},
      {"IsBlankChar", IsBlankChar, " \t"},
      {"IsAddOperatorChar", IsAddOperatorChar, "+-"},
      {"IsMulOperatorChar", IsMulOperatorChar, "*/"},
      {"IsAndOperatorChar", IsAndOperatorChar, "&"},
      {"IsOrXorOperatorChar", IsOrXorOperatorChar, "|^"},
      {"IsShiftOperatorChar", IsShiftOperatorChar, "<>"},
      {"IsBitwiseOperatorChar", IsBitwiseOperatorChar, "&|^"},
      {"IsOperatorChar", IsOperatorChar, "+-*/&|^<>="},
  };
  for (const Class& cls : classes) {
    // Counted in an int, since a char could not reach 256 and the loop would not end. Where char
    // is signed, values from 128 up arrive as negative ones, and the functions must cope with
    // them.
    for (int i = 0; i < 256; ++i) {
      char c = static_cast<char>(i);
      bool member = cls.members.find(c) != std::string::npos;
      EXPECT_EQ(cls.test(c), member) << cls.name << " on " << i;
    }
  }
}

TEST(FrontScanner, LoadingALine) {
  Load("  \tDim x As Byte \t\r");
  const StatementBuffer& sb = State().Statement;
  EXPECT_EQ(sb.writtenText, "Dim x As Byte");
  EXPECT_EQ(sb.upperText, "DIM X AS BYTE");
  EXPECT_EQ(sb.lineLength, 13u);
  // Reading at or beyond the length yields NUL, which IsStatementEnd accepts, so a scan can stop
  // there without a bounds check of its own.
  EXPECT_EQ(sb.Upper(13), '\0');
  EXPECT_EQ(sb.Upper(400), '\0');
  // A NUL ends the line: five characters go in and two are kept.
  EXPECT_TRUE(LoadStatementText(std::string("AB\0CD", 5)));
  EXPECT_EQ(State().Statement.upperText, "AB");
  // False means that nothing was left after trimming.
  EXPECT_FALSE(LoadStatementText(" \t "));
  EXPECT_EQ(State().Statement.lineLength, 0u);
}

// Only a comment is cut with a warning; a cut into code is the line reader's
// error (tests/driver/LineLoopStatementEndProgramsTest.cpp).
TEST(FrontScanner, LongLinesAreCutWithAWarning) {
  const std::string warning =
      "Warning! Line [1]\tIn file []\t*** Line longer than 250 characters. Any characters "
      "after 250 will be ignored! ***";
  // Exactly 250 characters fit and give no warning.
  Load(Repeat('a', 250));
  EXPECT_EQ(State().Statement.lineLength, 250u);
  EXPECT_TRUE(State().MessageList.empty());
  // 240 + 3 + 60 + 3 makes 306 characters. The apostrophe stands at offset 241, so the cut at 250
  // falls inside the comment and costs no code.
  Load(Repeat('a', 240) + " ' " + Repeat('c', 60) + "   ");
  EXPECT_EQ(State().Statement.lineLength, 250u);
  EXPECT_EQ(State().Statement.rawText.size(), 306u);  // kept whole for pass-through text
  ASSERT_EQ(State().MessageList.size(), 1u);
  EXPECT_EQ(State().MessageList[0], warning);
  State().MessageList.clear();
  // Here the cut removes code. The line is shortened all the same, but the load stays silent.
  Load(Repeat('a', 300) + "   ");
  EXPECT_EQ(State().Statement.lineLength, 250u);
  EXPECT_TRUE(State().MessageList.empty());
}

TEST(FrontScanner, CodeBeyondTheCutIsToldFromAComment) {
  // 245 letters leave five places before the cut, so the text added to them decides each answer.
  const std::string code = Repeat('a', 245);
  EXPECT_FALSE(CutsCode(code + " ' " + Repeat('c', 40)));
  EXPECT_FALSE(CutsCode(code + Repeat(' ', 40) + "; c"));
  // The cut falls inside the word REM, whose M is at offset 250, so the whole line has to be
  // examined and not just the part that is kept.
  EXPECT_FALSE(CutsCode(code + " : REM " + Repeat('c', 40)));
  EXPECT_TRUE(CutsCode(code + " + b + c + d"));
  EXPECT_TRUE(CutsCode(code + " \"it's; a text\" ' c"));       // the quote holds the apostrophe
  EXPECT_TRUE(CutsCode(code + " \"a \\\" b ' c\" + " + Repeat('d', 9)));  // an escaped quote
  EXPECT_TRUE(CutsCode(code + " : REMARKS ON"));            // REMARKS is no REM
  EXPECT_FALSE(CutsCode(Repeat('a', 250)));
}

TEST(FrontScanner, ReadSourceLineUnpacksThePrefix) {
  ResetCompilerState();
  CompilerState& st = State();
  st.FileNames.paths[2] = "/src/INC.BAS";
  // Each entry is [file number][line number] and then the text; the file number is the index into
  // paths.
  st.SourceList = {"[1][0]FILE_REF S 1,/src/P.BAS", "[2][11]   High PortB.0  ", "[2][12]"};
  st.LineCount = 3;
  st.LineIndex = 1;
  EXPECT_TRUE(ReadSourceLine());
  EXPECT_EQ(st.CurrentFileNumber, 2u);
  EXPECT_EQ(st.CurrentFileName, "/src/INC.BAS");
  EXPECT_EQ(st.CurrentLineNumber, 11u);
  EXPECT_EQ(st.Statement.upperText, "HIGH PORTB.0");
  // The raw text loses its leading blanks but keeps the trailing ones.
  EXPECT_EQ(st.Statement.rawText, "High PortB.0  ");
  st.LineIndex = 2;
  // An empty line returns false, yet its prefix is still unpacked, so the line number moves on to
  // 12.
  EXPECT_FALSE(ReadSourceLine());
  EXPECT_EQ(st.CurrentLineNumber, 12u);
  // An index equal to LineCount is past the last entry and must give false with an empty
  // statement.
  st.LineIndex = 3;
  EXPECT_FALSE(ReadSourceLine());
  EXPECT_EQ(st.Statement.lineLength, 0u);
}

}  // namespace
