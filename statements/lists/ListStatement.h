#pragma once
// The shape every list statement shares (the serial outputs first; PRINT,
// SEROUT and BUSOUT take it too): the statement's items are read into a
// record first, each classified by its first word, and only then generated,
// one item after another, by the statement's own generators. A statement
// whose list is malformed (a missing bracket or separator) is reported
// before any of its code is written.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/ErrorCodes.h"

enum class ListItemKind : std::uint8_t {
  Text,            // "quoted text"
  Number,          // HEX, SHEX, BIN, SBIN, DEC, SDEC (with a digit count)
  PrefixedNumber,  // IHEX, ISHEX, IBIN, ISBIN, IDEC, ISDEC
  DecPrefix,       // a value after '@' or '#'
  Str,             // STR array[\count]
  Rep,             // REP c\n
  Cstr,            // CSTR address
  Estr,            // ESTR address
  Cls,             // CLS
  At,              // AT line, column
  Substring,       // LEFT$, RIGHT$, MID$
  Value,           // any other value: constant, variable, element, expression, macro call
};
// The number of kinds (Value stays last).
inline constexpr std::size_t kListItemKinds = static_cast<std::size_t>(ListItemKind::Value) + 1;

struct ListItem {
  ListItemKind kind = ListItemKind::Value;
  std::string word;        // the item's first word as classified (DEC, IHEX, STR ...); empty for text and values
  std::uint32_t begin = 0; // cursor on the item's first character
  std::uint32_t end = 0;   // cursor after the item's last character (before its separator)
  std::size_t line = 0;    // the record's line that holds it
};

// A source line of a list continued over several ("_" after a comma): its
// text, kept so that each item is generated on the line it was read from.
struct ListLine {
  std::string upperText, writtenText;
  std::uint32_t lineLength = 0;
  std::uint32_t fileNumber = 0, lineNumber = 0;
  std::string fileName;
};

struct ListRecord {
  std::vector<ListItem> items;
  std::uint32_t after = 0;  // cursor after the list (and its closing bracket), on the last line
  std::vector<ListLine> lines;
  std::size_t shown = 0;    // the line the statement buffer holds
};

// Reports `code` with `text` and gives up the rest of the statement (the
// cursor goes to the end of the line); false, for `return Fail(...)`.
bool Fail(ErrorCode code, const std::string& text);

// The quoted text that begins at the cursor (on its '"'); a backslash takes a
// following quote or backslash as itself. The cursor moves past the closing
// quote; a missing one is error ERR_END_QUOTE_MISSING naming `keyword`.
bool ReadQuotedText(const std::string& keyword, std::string& text);

// Sends the characters of a quoted text. On the 16-bit core a text of six
// characters or more becomes a table in code memory, its address in TBLPTR,
// and sendTable (when the statement has one) sends it; otherwise each
// character is loaded into W (once for a run of the same character) and
// sendW sends it.
void SendQuotedText(const std::string& text, const std::function<void()>& sendTable,
                    const std::function<void()>& sendW);

// Reads the operand word at the cursor (a constant, variable, element or
// label) and resolves it; false when there is none (error ERR_MISSING_VALUE
// reported).
bool ReadListOperand(std::string& token, struct ResolvedOperand& value);

// Classifies the item at the cursor by its first word.
ListItem ClassifyListItem();

// Reads the items from the cursor: a plain comma-separated list, or one in
// square brackets, through the list steppers (core/Lists.h), so a list may
// go on over lines. False after an error (reported); nothing is emitted.
// The statement buffer is left on the line of the list's first item.
bool ReadList(bool brackets, ListRecord& record);

// Runs generate for each item with the cursor on its first character (on
// its own line); the generator leaves the cursor after the item and takes
// (item) or (item, last), last telling the list's last item. Stops at the
// first item that fails or leaves text of its own behind (error 3); true
// when every item was generated, with the cursor after the list.
template <typename Generate>
bool GenerateList(ListRecord& record, Generate&& generate);

// The cursor is put on an item and checked after it (ListStatement.cpp).
void PlaceCursorOn(ListRecord& record, const ListItem& item);
bool ItemFullyTaken(const ListItem& item);
void PlaceCursorAfter(ListRecord& record);

template <typename Generate>
bool GenerateList(ListRecord& record, Generate&& generate) {
  for (std::size_t i = 0; i < record.items.size(); ++i) {
    const ListItem& item = record.items[i];
    PlaceCursorOn(record, item);
    bool generated;
    if constexpr (std::is_invocable_v<Generate, const ListItem&, bool>)
      generated = generate(item, i + 1 == record.items.size());
    else
      generated = generate(item);
    if (!generated || !ItemFullyTaken(item)) return false;
  }
  PlaceCursorAfter(record);
  return true;
}
