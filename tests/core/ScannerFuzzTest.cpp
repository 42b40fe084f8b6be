// Feeds thousands of random and truncated lines through the scanner, the list
// helpers and the continuation. Run under the sanitizers this finds reads past
// the line, crashes and loops that make no progress.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lexicon.h"
#include "core/Lists.h"
#include "core/Scanner.h"
#include "core/SourceLine.h"

namespace {

// Characters that matter to the scanner, weighted towards the interesting ones.
const std::string kAlphabet =
    "AaBbXxZz09_$%#\"\"\"\\\\,,,,__[]()::;'.-~=+ \t\x01\x7f\xc3\xff\r\n" + std::string(1, '\0');

std::string RandomLine(std::mt19937& rng) {
  std::uniform_int_distribution<int> length(0, 300);
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::string line;
  const int n = length(rng);
  for (int i = 0; i < n; ++i) line += kAlphabet[pick(rng)];
  return line;
}

// A plausible statement cut at a random place.
std::string TruncatedLine(std::mt19937& rng) {
  static const char* const kStatements[] = {
      "LOOKUP X, [1, 2, \"ab\\\"c\", 4], Y",
      "HSEROUT [\"Value: \", DEC3 X, 13, 10] ' done",
      "DATA 1, 2, _",
      "PRINT AT 1, 1, \"Hello\\\\\" : GOTO LOOP",
      "DIM BUF[10] AS BYTE",
      "SEROUT PORTB.0, 84, (\"A\", B, C)",
  };
  const std::string s = kStatements[rng() % std::size(kStatements)];
  return s.substr(0, rng() % (s.size() + 1));
}

// Steps through the line as one of the statement forms would. Every form must
// end: each turn either consumes characters, loads a line or ends the line.
void WalkStatement(std::mt19937& rng) {
  StatementBuffer& sb = State().Statement;
  sb.itemCount = 0;
  int turns = 0;
  const int kMaxTurns = 100000;
  switch (rng() % 5) {
    case 0: {  // bracketed list
      if (!ExpectOpenBracket()) break;
      char peeked;
      bool ok;
      do {
        ReadTokenWithDots();
        peeked = SkipBlanksPeekChar();
        ok = ExpectCommaOrCloseBracket();
        ASSERT_LT(++turns, kMaxTurns);
      } while (ok && peeked != ']' && sb.InsideLine());
      if (CheckCloseBracket(peeked)) ++sb.cursor;
      CheckEndOfStatement();
      break;
    }
    case 1: {  // bare list
      bool ok;
      do {
        ReadToken();
        ok = ExpectCommaOrEnd();
        ASSERT_LT(++turns, kMaxTurns);
      } while (ok && sb.InsideLine() && !IsStatementEnd(SkipBlanksPeekChar()));
      break;
    }
    case 2:  // parenthesised list
      SkipOpenParen();
      while (sb.InsideLine() && ExpectCommaOrCloseParen() && sb.Current() != ')') {
        ReadToken();
        ASSERT_LT(++turns, kMaxTurns);
      }
      SkipCloseParen();
      CheckEndOfStatement();
      break;
    case 3:  // fixed arguments
      PeekWord();
      ReadLetterWord();
      if (ExpectComma()) ReadRestOfStatement();
      CheckEndOfStatement();
      break;
    default:  // the token readers one after another
      while (sb.InsideLine()) {
        const std::uint32_t before = sb.cursor;
        PeekToken();
        ASSERT_EQ(sb.cursor, before);
        LookupKeyword(sb.wordBuffer);
        ReadToken();
        if (sb.cursor == before) ++sb.cursor;  // what a caller does with an unknown character
        ASSERT_LT(++turns, kMaxTurns);
      }
  }
  EXPECT_LE(sb.cursor, sb.lineLength + 1);
}

TEST(FrontFuzz, RandomAndTruncatedLines) {
  std::mt19937 rng(20261214);
  for (int round = 0; round < 2000; ++round) {
    ResetCompilerState();
    CompilerState& st = State();
    st.CompilePass = static_cast<std::uint8_t>(1 + round % 4);
    st.FileNames.paths[1] = "F.BAS";
    const int lines = 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < lines; ++i) {
      std::string text = rng() % 2 ? RandomLine(rng) : TruncatedLine(rng);
      if (rng() % 3 == 0) text += ", _";
      std::string prefix = rng() % 10 ? "[1][" + std::to_string(i) + "]" : "[" + text.substr(0, 3);
      st.SourceList.push_back(prefix + text);
    }
    st.LineCount = static_cast<std::uint32_t>(st.SourceList.size());
    for (st.LineIndex = 0; st.LineIndex < st.LineCount; ++st.LineIndex) {
      st.Statement.lineHasError = false;
      if (!ReadSourceLine()) continue;
      st.Statement.cursor = 0;
      for (int statement = 0; statement < 3 && st.Statement.InsideLine(); ++statement)
        WalkStatement(rng);
      if (HasFatalFailure()) return;
    }
    EXPECT_LE(st.ErrorCount, kMaxRecordedErrors);
  }
}

}  // namespace
