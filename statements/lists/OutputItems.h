#pragma once
// The items of output and input lists that the list statements share (RSOUT,
// PRINT, SEROUT, BUSOUT, STR$ ...): numbers shown as text (HEX, DEC, BIN, their
// signed and I-prefixed forms, FLOAT values), BYTE arrays (STR), repeated
// characters (REP), strings in code memory (CSTR) and data EEPROM (ESTR), the
// raw character of PRINT, and the numeric input modifiers.
//
// Each item compiler starts with the cursor on the item's first word, leaves
// it after the item and returns true; after an error it returns false (the
// error reported) and the list statement ends.
#include <cstdint>
#include <functional>
#include <string>

#include "expressions/ArrayAccess.h"

enum class ListItemKind : std::uint8_t;  // statements/lists/ListStatement.h
struct ListItem;

// What every output item takes from its statement.
struct OutputItemContext {
  bool jumpFlag = false;          // after every routine call: a clear carry jumps to jumpLabel
  std::string jumpLabel;
  std::string deviceCode = "64";  // the statement's device code (BPFH), written again after a macro call
  // Run right before each call of a number routine, once its registers and W
  // hold what it takes; it must keep W and the registers (STR$ on the 16-bit
  // core points FSR0 at its text here, after the value's own array reads).
  std::function<void()> beforeCall;
  // The sender of a 14-bit STR array that crosses a RAM bank: SEROUT's keeps
  // its pace (GEN3H), which mb@strout's element reads take.
  const char* multiBankSender = "mb@strout";
};

// The digit count of an item written without one.
inline constexpr int kNoDigitCount = 255;

// ---- numbers as text
bool CompileHexItem(const OutputItemContext& item);
bool CompileShexItem(const OutputItemContext& item);
bool CompileBinItem(const OutputItemContext& item);
bool CompileSbinItem(const OutputItemContext& item);
bool CompileDecItem(const OutputItemContext& item);
bool CompileSdecItem(const OutputItemContext& item);
// The value after '@' or '#' (the list statement has stepped over it).
bool CompileDecPrefixItem(const OutputItemContext& item);
// base: "out@dec", "out@hex", "out@bin", "out@sdec", "out@shex", "out@sbin";
// count 1..32, or kNoDigitCount.
bool CompileNumericItem(const std::string& base, const OutputItemContext& item, int count);
// The I-prefixed words: the prefix character ('$', '%', '#') of IHEX ...
// ISDEC and the word without its I; 0 for any other word.
char NumericPrefixOf(const std::string& word, std::string& plainWord);
// Runs the item compiler of a modifier word (HEX ... SDEC, without I).
bool CompileModifierItem(const std::string& word, const OutputItemContext& item);

// ---- STR's array: "array[\count[\end]]" after the word STR (and the
// source of an array copy). The array must be a BYTE array (errors 22, 26),
// the count and the end character constants (errors 15, 27); the count is
// the array's length where none is written. False after an error (reported).
struct StrArrayItem {
  ArrayRef array;
  std::uint32_t count = 0;
  bool counted = false;
  bool hasEnd = false;          // an end character was written (input lists)
  std::uint32_t end = 0;
  std::string word;             // the array's name as written
};
bool ReadStrArrayItem(StrArrayItem& item, bool endAllowed);

// A list that writes the item's elements takes no count beyond the array
// (word: its name as written): false after reporting one.
bool StrCountWithinArray(std::uint32_t count, const ArrayRef& array, const std::string& word);
inline bool StrCountWithinArray(const StrArrayItem& item) {
  return StrCountWithinArray(item.count, item.array, item.word);
}

// ---- arrays and repeated characters (the cursor on STR or REP)
// STR array[\count]: the array's bytes, or count of them, through ch@snd
// (sb@strout; mb@strout for a 14-bit array that crosses a RAM bank). A
// count of 0 sends nothing.
bool CompileStrOutputItem(const OutputItemContext& item);
// REP c\n: the character c sent n times through ch@snd (rep).
bool CompileRepItem(const OutputItemContext& item);

// CSTR address: the 0-ended text at a code-memory address through ch@snd
// (c@strout, c@stroutW); a bare label in a list is the same item.
bool CompileCstrItem(const OutputItemContext& item);
bool CompileCstrLabelItem(const std::string& label, const OutputItemContext& item);
// ESTR address: the 0-ended text at a data EEPROM address (e@strout).
bool CompileEstrItem(const OutputItemContext& item);

// ---- the items the output lists share (SharedOutputItems.cpp)
// Numbers as text (plain, I-prefixed, after '@' or '#'), STR, REP, CSTR and
// ESTR: true for those kinds.
bool IsSharedOutputItem(ListItemKind kind);
// Generates an item of a shared kind, the cursor on its first word, once the
// statement has written its device code. An I-prefixed number sends its
// prefix character through ch@snd first (and takes the statement's time-out
// jump after it).
bool CompileSharedOutputItem(const ListItem& item, const OutputItemContext& context);

// ---- numeric input modifiers (HEX, DEC, BIN before a variable)
struct InputItemContext {
  bool timeoutFlag = false;
  std::string timeoutLabel;
  bool parityFlag = false;
  std::string parityLabel;
};
bool CompileHexInputItem(const InputItemContext& input);
bool CompileDecInputItem(const InputItemContext& input);
bool CompileBinInputItem(const InputItemContext& input);
bool CompileNumericInputItem(const std::string& routine, const InputItemContext& input, int count);

// STR and STRN: a BYTE array filled with text, values and converted numbers.
void CompileStr();
void CompileStrn();
