// Lists, brackets, the end of a statement and the continuation after ", _".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/CompilerState.h"
#include "core/Lists.h"
#include "core/Scanner.h"
#include "core/SourceLine.h"

namespace {

using Lines = std::vector<std::string>;

// Loads source lines (file 1, numbered from 0) and reads the first, in pass 3.
void LoadSource(const Lines& lines) {
  // Clears what an earlier case left, messages and item count included; each test in this file
  // goes through here before it reads anything.
  ResetCompilerState();
  CompilerState& st = State();
  st.CompilePass = 3;
  st.FileNames.paths[1] = "F.BAS";
  // Each stored line carries a prefix of file number and 0-based line number, so "A B" alone is
  // stored as "[1][0]A B". Messages count from 1: an error on this line is expected as Error(1,
  // ...).
  for (std::size_t i = 0; i < lines.size(); ++i)
    st.SourceList.push_back("[1][" + std::to_string(i) + "]" + lines[i]);
  st.LineCount = static_cast<std::uint32_t>(st.SourceList.size());
  st.LineIndex = 0;
  ReadSourceLine();
  st.Statement.cursor = 0;
}

// Builds the whole message, because the tests compare MessageList entry by entry and not by
// substring. The line is 1-based, one more than the LineIndex of the same source line.
std::string Error(int line, const std::string& message) {
  return "Error at Line [" + std::to_string(line) + "]\tIn file [F.BAS]\t*** " + message +
         "! ***";
}

// The statement forms that use the helpers; each returns the items it read.
std::vector<std::string> BracketList() {
  std::vector<std::string> items;
  StatementBuffer& sb = State().Statement;
  // Without the opening bracket nothing is read: "1,2]" yields no items and the one message about
  // the missing '['.
  if (!ExpectOpenBracket()) return items;
  // The count has to start at zero for each list, since it limits the length: 255 items pass and
  // the 256th ends in "Command terminated incorrectly".
  sb.itemCount = 0;
  char peeked;
  bool ok;
  do {
    ReadToken();
    items.push_back(sb.wordBuffer);
    // Taken before the next call, which may move the cursor past the separator or on to a
    // continuation line. Both the loop condition and the bracket check below need the character
    // that followed this item.
    peeked = SkipBlanksPeekChar();
    ok = ExpectCommaOrCloseBracket();
  } while (ok && peeked != ']' && sb.InsideLine());
  // The cursor still stands on the ']' here, so it is stepped over first; otherwise
  // CheckEndOfStatement would meet the bracket as leftover text.
  if (CheckCloseBracket(peeked)) {
    ++sb.cursor;
    CheckEndOfStatement();
  }
  return items;
}

std::vector<std::string> BareList() {
  std::vector<std::string> items;
  StatementBuffer& sb = State().Statement;
  sb.itemCount = 0;
  bool ok;
  bool ends;
  do {
    // In "1, 2," the reader is at the end of the line after the second comma and still reads once
    // more, which gives the empty third item that the table expects.
    ReadToken();
    items.push_back(sb.wordBuffer);
    // Only the statement's end after an item ends the list: after a comma
    // another item is read, even at the end of the line.
    ends = IsStatementEnd(SkipBlanksPeekChar()) || !sb.InsideLine();
    // Runs after the end test because it moves past the comma. Were the end tested afterwards, "1,
    // 2," would look finished after the 2 and its empty last item would be lost.
    ok = ExpectCommaOrEnd();
  } while (ok && !ends);
  return items;
}

std::vector<std::string> TwoArguments() {
  std::vector<std::string> items;
  StatementBuffer& sb = State().Statement;
  ReadToken();
  items.push_back(sb.wordBuffer);
  // Stops at the first fault so that one mistake gives one message: "A B" returns only A, and the
  // leftover B is not reported a second time.
  if (!ExpectComma()) return items;
  ReadToken();
  items.push_back(sb.wordBuffer);
  // Reports text after the second argument, while a colon or a remark there ends the statement
  // without a message.
  CheckEndOfStatement();
  return items;
}

// A bracketed list of n single-digit items, 50 to a line, continued with ", _".
Lines ItemLines(int n) {
  Lines lines(1, "[");
  for (int i = 0; i < n; ++i) {
    // The line before the break already ends in a comma, so adding " _" makes the continuation
    // mark. Breaks come before items 50, 100, 150, 200 and 250, so 255 and 256 items both take six
    // lines and end at LineIndex 5.
    if (i > 0 && i % 50 == 0) lines.back() += " _", lines.emplace_back();
    // Each item is the last digit of its index, and the final one is followed by the closing
    // bracket in place of a comma.
    lines.back() += std::to_string(i % 10) + (i + 1 < n ? "," : "]");
  }
  return lines;
}

// One source text with the reader to run on it and all that must come out. The form is a plain
// function pointer, so that a test can compare it and swap in another reader for the same row.
struct ListCase {
  const char* name;
  Lines source;
  std::vector<std::string> (*form)();
  std::vector<std::string> items;
  // Complete messages in the order they are raised; an empty list means that the statement must
  // pass without any.
  std::vector<std::string> messages;
  // Counted from 0 and moved on by continuations: a statement spread over two lines ends at 1.
  std::uint32_t lineIndex;  // where the statement ends
};

// The same lists read by the statements' one list reader (ReadListItems,
// BracketList), each item a token.
std::vector<std::string> SharedBracketList() {
  std::vector<std::string> items;
  // The opening bracket is taken here, before the shared reader starts. That reader is called with
  // a leading :: because the plain name would find the function of the same name in this
  // namespace.
  if (!ExpectOpenBracket()) return items;
  ::BracketList([&] {
    ReadToken();
    items.push_back(State().Statement.wordBuffer);
    return true;
  });
  return items;
}

std::vector<std::string> SharedBareList() {
  std::vector<std::string> items;
  // The callback reads one item per call and leaves separators, the end of the list and
  // continuations to ReadListItems, which is the part being compared with the loop in BareList.
  ReadListItems(false, [&] {
    ReadToken();
    items.push_back(State().Statement.wordBuffer);
    return true;
  });
  return items;
}

std::vector<ListCase> Cases() {
  std::vector<std::string> ten(255);
  // The digits that ItemLines writes, worked out in the same way from the index.
  for (int i = 0; i < 255; ++i) ten[static_cast<std::size_t>(i)] = std::to_string(i % 10);
  std::vector<std::string> ten256 = ten;
  // The 256th item has index 255, and 255 % 10 is 5. It is expected among the items even though
  // the list is then refused, because the token is read before the count is checked.
  ten256.push_back("5");
  // In the leftover rows the wording follows the length of the rest: "L2" has two characters and
  // gives "character", while "L2 " before a remark has three and gives "characters". The blank
  // before the remark therefore counts.
  const ListCase cases[] = {
      {"two arguments", {"A , B"}, TwoArguments, {"A", "B"}, {}, 0},
      {"comma missing", {"A B"}, TwoArguments, {"A"},
       {Error(1, "Comma missing, or command terminated incorrectly")}, 0},
      {"leftover text", {"A, B L2 X"}, TwoArguments, {"A", "B"},
       {Error(1, "Unrecognised characters ' L2 X '")}, 0},
      {"leftover pair", {"A, B L2"}, TwoArguments, {"A", "B"},
       {Error(1, "Unrecognised character ' L2 '")}, 0},
      {"leftover with a blank", {"A, B L2 ' c"}, TwoArguments, {"A", "B"},
       {Error(1, "Unrecognised characters ' L2  '")}, 0},
      {"comment after the last", {"A, B ' note"}, TwoArguments, {"A", "B"}, {}, 0},
      {"next statement", {"A, B : C = 1"}, TwoArguments, {"A", "B"}, {}, 0},
      {"bracketed", {"[1, 2 ,3]"}, BracketList, {"1", "2", "3"}, {}, 0},
      {"extra comma", {"[1,2,]"}, BracketList, {"1", "2"}, {Error(1, "Extra Comma found")}, 0},
      {"blank only between items", {"[1 2]"}, BracketList, {"1"},
       {Error(1, "Comma missing, or command terminated incorrectly")}, 0},
      {"open bracket missing", {"1,2]"}, BracketList, {},
       {Error(1, "Square opening bracket '[' missing")}, 0},
      {"close bracket missing", {"[1,2"}, BracketList, {"1", "2"},
       {Error(1, "Square closing bracket ']' missing")}, 0},
      {"255 items", ItemLines(255), BracketList, ten, {}, 5},
      {"256 items", ItemLines(256), BracketList, ten256,
       {Error(6, "Command terminated incorrectly")}, 5},
      {"bare list to a colon", {"1, 2 : X"}, BareList, {"1", "2"}, {}, 0},
      {"bare list to a semicolon", {"1, 2 ; X"}, BareList, {"1", "2"}, {}, 0},
      {"bare list to a comment", {"1, 2 ' X"}, BareList, {"1", "2"}, {}, 0},
      {"continued", {"A, _", "B"}, TwoArguments, {"A", "B"}, {}, 1},
      {"continued after a blank", {"A , _  ' more", "  B"}, TwoArguments, {"A", "B"}, {}, 1},
      {"underscore name is no continuation", {"A, _B"}, TwoArguments, {"A", "_B"}, {}, 0},
      {"unrecognised after underscore", {"A, _ Z", "B"}, TwoArguments, {"A", "B"},
       {Error(1, "Unrecognised character ' Z '")}, 1},
      {"empty line after underscore", {"A, _", "", "B", "C"}, TwoArguments, {"A"},
       {Error(1, "Command continuation error")}, 2},
      {"no line after underscore", {"A, _"}, TwoArguments, {"A"},
       {Error(1, "Command continuation error")}, 0},
      {"continued bracketed list", {"[1, _", "2, _", "3]"}, BracketList, {"1", "2", "3"}, {}, 2},
      {"continued bare list", {"1, _", "2"}, BareList, {"1", "2"}, {}, 1},
      {"bare list ending in a comma", {"1, 2,"}, BareList, {"1", "2", ""}, {}, 0},
      {"bare list ending in a comma before a remark", {"1, 2, ' X"}, BareList, {"1", "2", ""}, {}, 0},
  };
  return std::vector<ListCase>(std::begin(cases), std::end(cases));
}

TEST(FrontLists, StatementForms) {
  for (const ListCase& c : Cases()) {
    // Loads afresh for each row, so messages and line position cannot carry over from the row
    // before.
    LoadSource(c.source);
    // The reader has to run before the two checks below, which look at the state it leaves behind.
    EXPECT_EQ(c.form(), c.items) << c.name;
    EXPECT_EQ(State().MessageList, c.messages) << c.name;
    EXPECT_EQ(State().LineIndex, c.lineIndex) << c.name;
  }
}

// The statements' one list reader takes every list as the steps above do:
// the same items, the same messages, the statement ending on the same line.
TEST(FrontLists, TheSharedListReaderReadsEveryListAlike) {
  std::size_t lists = 0;
  for (const ListCase& c : Cases()) {
    // Picks the shared counterpart by comparing function pointers. Rows read by TwoArguments are
    // no lists, get a null pointer and are skipped.
    const auto form = c.form == BracketList ? SharedBracketList : c.form == BareList ? SharedBareList : nullptr;
    if (!form) continue;
    ++lists;
    LoadSource(c.source);
    EXPECT_EQ(form(), c.items) << c.name;
    EXPECT_EQ(State().MessageList, c.messages) << c.name;
    EXPECT_EQ(State().LineIndex, c.lineIndex) << c.name;
  }
  // Eight bracketed and six bare rows. The fixed count keeps the test from passing when rows are
  // skipped by mistake, and it must be raised when a list row is added.
  EXPECT_EQ(lists, 14u);
}

TEST(FrontLists, ErrorsAfterAContinuationNameTheNewLine) {
  LoadSource({"A, _", "B C"});
  ReadToken();
  EXPECT_TRUE(ExpectComma());
  ReadToken();
  // The result is true although a message is added, so it does not mean that the statement ended
  // properly; MessageList has to be looked at for that.
  EXPECT_TRUE(CheckEndOfStatement());
  EXPECT_EQ(State().MessageList, std::vector<std::string>{Error(2, "Unrecognised character ' C '")});
}

TEST(FrontLists, BareListStepLimit) {
  LoadSource({"1"});
  StatementBuffer& sb = State().Statement;
  // Sets the count just below the limit instead of reading tens of thousands of items. Every call
  // adds one, also at the end of the line, where the cursor stands here.
  sb.itemCount = 32766;
  sb.cursor = 1;
  EXPECT_TRUE(ExpectCommaOrEnd());  // step 32767
  EXPECT_TRUE(State().MessageList.empty());
  // Puts the cursor back so that both calls start from the same place and differ only in the
  // count.
  sb.cursor = 1;
  EXPECT_FALSE(ExpectCommaOrEnd());  // step 32768
  EXPECT_EQ(State().MessageList,
            std::vector<std::string>{Error(1, "Command terminated incorrectly")});
}

TEST(FrontLists, StatementEndsAreLeftForTheSplitter) {
  for (const char* line : {"1 : X", "1 ; X", "1 ' X"}) {
    LoadSource({line});
    // Index 1 is the blank after the item. The call skips it and stops at index 2, on the
    // separator itself, which is still there for whoever splits the statements.
    State().Statement.cursor = 1;
    EXPECT_TRUE(ExpectCommaOrEnd()) << line;
    EXPECT_EQ(State().Statement.cursor, 2u) << line;
    EXPECT_EQ(State().Statement.itemCount, 1u) << line;
  }
}

// Each function takes either kind of bracket, round or square. When there is none, it returns
// false, leaves the cursor at 0 and reports nothing.
TEST(FrontLists, OptionalParentheses) {
  struct Case {
    const char* line;
    bool (*skip)();
    bool taken;
    // Leading blanks do not count in it: "  (X" and "]" both end at 1.
    std::uint32_t cursor;
  };
  const Case cases[] = {
      {"  (X", SkipOpenParen, true, 1}, {" [X", SkipOpenParen, true, 1},
      {"X)", SkipOpenParen, false, 0},  {"  )", SkipCloseParen, true, 1},
      {"]", SkipCloseParen, true, 1},   {"  X", SkipCloseParen, false, 0},
  };
  for (const Case& c : cases) {
    LoadSource({c.line});
    EXPECT_EQ(c.skip(), c.taken) << c.line;
    EXPECT_EQ(State().Statement.cursor, c.cursor) << c.line;
    EXPECT_TRUE(State().MessageList.empty()) << c.line;
  }
}

}  // namespace
