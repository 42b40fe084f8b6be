#pragma once
// Every statement that takes a list is a row of one table, found by its
// keyword: whether its list stands in brackets, the device it talks to, the
// routines that move a byte (the list's last byte, a byte alone, with a
// time-out), the routines around the transfer, the device code the shared
// output items send by, the order a value's bytes go in, the library blocks
// it asks for, the system variables it works in and the item kinds its list
// takes. The statements' generators read their row; the list interpreter
// (GenerateList) hands an item of a kind the row does not take to the row's
// refusal, so a statement's own generator meets only the kinds it takes.
//
// The table statements (LOOKUP, LOOKDOWN and their long forms, BRANCH,
// BRANCHL, ON ... GOTO) are rows too: their items are entries of a table
// written after the statement's code, one entry per item (a character of a
// text each), in the core's form the row's `entry` column gives. A keyword
// may have a row per set of cores, where the cores differ in the system
// variables it works in; ListRow finds the row of the device's core.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <type_traits>

#include "core/ErrorCodes.h"
#include "core/Lists.h"
#include "core/Scanner.h"
#include "state/CompilerState.h"
#include "statements/lists/ListStatement.h"
#include "statements/lists/ValueItems.h"

enum class ListDevice : std::uint8_t {
  SoftwareSerial,  // the pin DECLAREd for RSOUT and RSIN
  SerialPin,       // a pin and a mode written in the statement (SEROUT, SERIN)
  Usart1,
  Usart2,
  TextLcd,
  GraphicLcd,
  SoftwareI2c,
  Mssp,
  OneWire,
  ShiftPins,
  X10Pins,
  DataEeprom,
  ProgramMemory,
  TonePin,
  CodeTable,  // entries in code memory, read by number or searched (LOOKUP, LOOKDOWN ...)
  JumpTable,  // labels jumped to by number (BRANCH, BRANCHL, ON ... GOTO)
};

// A set of item kinds, one bit a kind.
using ListItemKinds = std::uint16_t;

constexpr ListItemKinds KindsOf(std::initializer_list<ListItemKind> kinds) {
  ListItemKinds set = 0;
  for (ListItemKind kind : kinds) set = static_cast<ListItemKinds>(set | (1u << static_cast<unsigned>(kind)));
  return set;
}

// How a statement refuses an item of a kind it does not take (the message's
// code and what the message names), one entry a kind.
struct ItemRefusal {
  enum Names : std::uint8_t { Word, KeywordAndWord, Fixed };
  ErrorCode code;
  Names names;
  const char* text = "";  // Fixed: the text the message names
};
using ListRefusals = std::array<ItemRefusal, kListItemKinds>;

// A statement's refusals: `otherwise` for every kind but those named.
struct KindRefusal {
  ListItemKind kind;
  ItemRefusal refusal;
};
constexpr ListRefusals RefusalsOf(ItemRefusal otherwise, std::initializer_list<KindRefusal> named) {
  ListRefusals refusals{};
  refusals.fill(otherwise);
  for (const KindRefusal& k : named) refusals[static_cast<std::size_t>(k.kind)] = k.refusal;
  return refusals;
}

struct ListStatementRow {
  const char* keyword;
  CoreSet cores = kAllCores;  // the cores the row serves
  bool brackets = false;
  ListDevice device;
  const char* byteRoutine = "";      // a byte of the list (sent, received or read)
  const char* lastByteRoutine = "";  // the list's last byte, where it ends the transfer
  const char* aloneRoutine = "";     // a byte alone, outside a transfer
  const char* timedRoutine = "";     // a byte received with a time-out
  const char* startRoutine = "";     // before the transfer
  const char* endRoutine = "";       // after it, or to end it early
  const char* ackRoutine = "";       // the acknowledge after a byte read alone
  const char* countedRoutine = "";   // a value of a given count of bits or frames (the count in W)
  const char* textRoutine = "";      // the 16-bit core's sender of a text in code memory
  const char* parityRoutine = "";    // asked for with a parity label
  const char* searchRoutine = "";    // a table's test of an entry against the value searched for
  const char* deviceCode = "";       // the shared output items' destination (BPFH), or the receive code (RPFH)
  const char* timedDeviceCode = "";  // the receive code with a time-out
  ByteOrder byteOrder = ByteOrder::LowFirst;
  const char* request = "";          // the library block of the byte routine
  const char* aloneRequest = "";     // the library block of a byte alone
  std::span<const char* const> variables = {};  // the system variables the statement works in
  ListItemKinds items = 0;
  ListItemKinds notOnCore12 = 0;  // kinds it takes on the 14- and 16-bit cores only
  const ListRefusals* refusals = nullptr;
  // A table's entry for an item, per core: lines separated by ';', each an
  // instruction and its operands, written by WriteTableEntry (statements/flow/
  // JumpTableCode.h), in which `v` stands for the entry's value, `lo`, `hi`
  // and `d` for its bytes and descriptor (long tables), and `L` for its label.
  ByCore<const char*> entry = "";

  bool Takes(ListItemKind kind) const { return (items >> static_cast<unsigned>(kind)) & 1u; }
  int Usart() const { return device == ListDevice::Usart1 ? 1 : device == ListDevice::Usart2 ? 2 : 0; }
};

// The row of a list statement for the device's core; the table holds every
// keyword the compiler asks it for on the cores it asks for it (an unknown one
// is a fault of the compiler, not of a program).
const ListStatementRow& ListRow(std::string_view keyword);

// True after refusing the statement on a core none of its rows serves (as
// the keyword table refuses one).
bool RefusedOnRowCores(std::string_view keyword);

// Declares the system variables the row's statement works in.
void EnsureRowVariables(const ListStatementRow& row);

// The table, in its order (for tests that go over every row).
std::span<const ListStatementRow> ListRows();

// True when the row takes the item on this core; otherwise the item is
// reported as the row refuses it (and the statement ends).
bool RowTakesItem(const ListStatementRow& row, const ListItem& item);

// GenerateList for a statement's row: an item the row does not take is
// refused before generate sees it.
template <typename Generate>
bool GenerateList(const ListStatementRow& row, ListRecord& record, Generate&& generate);

// The items of a table statement's list, read in one pass: each item, at its
// first character, is a text (it opens with a quote) or a value (a table
// takes no modifier words: DEC or AT in one is a name), refused as the row
// says when the row does not take its kind, else handed to take(item), which
// reads it and leaves the cursor after it. The list's brackets as the row
// says; false after an error (reported).
template <typename Take> bool ReadTableItems(const ListStatementRow& row, Take&& take);

// The whole list of a statement whose row holds all it needs: read (in
// brackets when the row says so), then generated item by item. False after
// an error (reported), with the rest of the statement given up.
template <typename Generate> bool CompileList(const ListStatementRow& row, Generate&& generate) {
  ListRecord record;
  if (ReadList(row.brackets, record) && GenerateList(row, record, generate)) return true;
  State().Statement.cursor = State().Statement.lineLength;
  return false;
}

template <typename Generate>
bool GenerateList(const ListStatementRow& row, ListRecord& record, Generate&& generate) {
  if constexpr (std::is_invocable_v<Generate, const ListItem&, bool>)
    return GenerateList(record, [&](const ListItem& item, bool last) {
      return RowTakesItem(row, item) && generate(item, last);
    });
  else
    return GenerateList(record, [&](const ListItem& item) { return RowTakesItem(row, item) && generate(item); });
}

template <typename Take> bool ReadTableItems(const ListStatementRow& row, Take&& take) {
  return ReadListItems(row.brackets, [&] {
    ListItem item;
    item.kind = SkipBlanksPeekChar() == '"' ? ListItemKind::Text : ListItemKind::Value;
    item.begin = State().Statement.cursor;
    return RowTakesItem(row, item) && take(item);
  });
}
