#pragma once
// Steps between the arguments of a statement: commas, list separators,
// brackets, the end-of-statement check, and the continuation of a statement
// on the next source line after a comma followed by a lone "_"; and the one
// scanner that finds where an argument ends, stepping over quoted text and
// brackets.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
//
// All work on State().Statement and return true on success. The list steppers
// count their steps in itemCount, which the list's compiler sets to 0 first:
//   ExpectCommaOrEnd           list ending at the statement end, 32767 steps
//   ExpectCommaOrCloseBracket  list ending at ']', 255 steps
//   ExpectCommaOrCloseParen    list ending at ')', 255 steps
// None of them consumes the closing bracket or the statement end.

bool ExpectComma();               // a comma (error 3 otherwise)
bool ExpectCommaOrEnd();
bool ExpectCommaOrCloseBracket();
bool ExpectCommaOrCloseParen();
bool ExpectOpenBracket();         // '[' (error 4 otherwise)
bool CheckCloseBracket(char peeked); // peeked is ']' inside the line (error 5 otherwise)
bool SkipOpenParen();             // takes '(' or '[' when present; no report
bool SkipCloseParen();            // takes ')' or ']' when present; no report

// True when something other than a comment or the next statement is left,
// after reporting it as unrecognised; false when the statement is clean.
bool CheckEndOfStatement();

// Runs item() for each item of a comma-separated list, the cursor on the
// item and item() leaving it after it: up to the ']' of a bracketed list
// (its '[' already taken), which is taken too, or else up to the statement's
// end, which is left. The separators are stepped and counted as above (the
// list's own count set to 0 here). A comma ending an unbracketed list still
// runs item(), which reports its item missing. False as soon as an item
// fails or a separator is wrong (reported); the end of the statement is not
// checked.
template <typename Item> bool ReadListItems(bool bracketed, Item&& item);

// The same for a bracketed list that ends the statement: the statement's end
// is checked after the ']'. False after an error in the list.
template <typename Item> bool BracketList(Item&& item);

bool ReadListItemsBy(bool bracketed, bool (*call)(void*), void* item);

template <typename Item> bool ReadListItems(bool bracketed, Item&& item) {
  auto call = [&item]() -> bool { return item(); };
  return ReadListItemsBy(bracketed, [](void* f) -> bool { return (*static_cast<decltype(call)*>(f))(); }, &call);
}

template <typename Item> bool BracketList(Item&& item) {
  if (!ReadListItems(true, item)) return false;
  CheckEndOfStatement();
  return true;
}

// ---- the extent of list text

// Where the text from `from` stops at nesting depth 0, quoted text and
// parentheses, brackets and braces stepped over: at a character of `stops`
// (',' and '\\' are the ones lists use), after the first `commasInside`
// commas (an item that holds commas of its own, such as AT's), at a closing
// bracket that opens nothing, or at the statement's end.
struct ListScan {
  std::uint32_t at = 0;
  char stop = '\0';       // the character of stops or the closing bracket; '\0' at the statement's end
  bool openQuote = false; // a quote the line does not close (at is its '"')
};
ListScan ScanListText(std::uint32_t from, std::string_view stops, int commasInside = 0);

// Most steps of one list.
inline constexpr unsigned kMaxStatementListSteps = 32767;
inline constexpr unsigned kMaxBracketListSteps = 255;
