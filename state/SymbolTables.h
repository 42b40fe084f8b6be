#pragma once
// Variable, label, macro and file-name tables, and the resolver's answer.
//
// The tables keep the order and the first-match rules of fixed-size slot
// tables; hash indexes behind them only speed up the lookups. The variable
// and the label tables share one index of names, so that a name is hashed
// once to learn both whether it is a label and which row it names.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Kind column of a VariableTable row: drives RAM allocation and the variable
// definitions.
enum SymbolKind : std::uint8_t {
  SK_PREDEFINED = 1,          // device register or reserved name
  SK_USER = 2,                // user variable that takes RAM
  SK_SYSTEM_FIXED = 3,        // fixed system variable, expression temporary
  SK_SYSTEM = 4,              // other compiler system variable
  SK_CONSTANT = 5,            // constant, EDATA label
  SK_ALIAS = 6,               // alias or bit of a variable; takes no RAM
  SK_BYTE_ARRAY = 8,          // BYTE array head row
  SK_WORD_ARRAY = 9,          // WORD array head row
  SK_WORD_ARRAY_HIGH = 10,    // WORD array high row nameH
  SK_BYTE_ELEMENT = 16,       // BYTE array element name#i
  SK_WORD_ELEMENT = 17,       // WORD array element name#i, name#iH
  SK_AT = 19,                 // variable at a fixed address, and its bytes
  SK_BYTE_ARRAY_AT = 21,      // BYTE array at a fixed address, head row
  SK_WORD_ARRAY_AT = 22,      // WORD array at a fixed address, head row
  SK_WORD_ARRAY_AT_HIGH = 23, // its high row
  SK_BYTE_ELEMENT_AT = 29,    // BYTE array at a fixed address, element rows
  SK_WORD_ELEMENT_AT = 30,    // WORD array at a fixed address, element rows
  SK_NO_LIST = 32,            // NO_LIST variable
  SK_NO_LIST_CONSTANT = 33,   // NO_LIST constant
  SK_CONTEXT = 59,            // context-save variable
  SK_USB = 60,                // USB variable
};

// What the shared index knows of one name.
struct SymbolEntry {
  std::int32_t variable = -1; // first VariableTable row carrying the name, or -1
  bool label = false;         // a LabelTable name
};

// Names to their SymbolEntry: open addressing over a power-of-two array of
// slots, names kept in the order they were first met. A name once added
// stays (its entry may hold nothing); the tables forget their part in place.
class SymbolIndex {
public:
  // The entry of the name, or nullptr when the name was never added.
  const SymbolEntry* Find(std::string_view name) const;
  // The entry of the name, added empty when missing; valid until the next add.
  SymbolEntry& Entry(std::string_view name);
  // Every entry's variable row, or label mark, cleared.
  void ForgetVariables();
  void ForgetLabels();
  static std::uint32_t Hash(std::string_view name) {
    // Eight bytes at a time, each step mixed by a multiply; names are short.
    // The bytes of a tail are read as they lie, lowest first.
    constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = name.size() * kMul;
    const char* p = name.data();
    std::size_t n = name.size();
    for (; n >= 8; p += 8, n -= 8) {
      h = (h ^ Bytes(p, 8)) * kMul;
      h ^= h >> 29;
    }
    if (n > 0) {
      h = (h ^ Bytes(p, n)) * kMul;
      h ^= h >> 29;
    }
    h *= kMul;
    return static_cast<std::uint32_t>(h >> 32);
  }
  // Names are short: compared in place rather than through the library.
  static bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }

private:
  // The n (1 to 8) bytes at p as a little-endian number, without reading
  // past them: two overlapping loads, or three single bytes.
  static std::uint64_t Bytes(const char* p, std::size_t n) {
    auto byte = [p](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])); };
    if (n >= 4) {
      std::uint32_t low, high;
      std::memcpy(&low, p, 4);
      std::memcpy(&high, p + n - 4, 4);
      return low | (static_cast<std::uint64_t>(high) >> (8 * (8 - n)) << 32);
    }
    return byte(0) | byte(n >> 1) << (8 * (n >> 1)) | byte(n - 1) << (8 * (n - 1));
  }
  struct Node {
    std::string name;
    std::uint32_t hash = 0;
    SymbolEntry entry;
  };
  // The slot holding the name, or the empty slot where it would go.
  std::size_t Probe(std::string_view name, std::uint32_t hash) const;
  void Grow();
  std::vector<Node> nodes_;
  std::vector<std::int32_t> slots_; // node index, -1 for an empty slot
};

// One symbol.
struct VariableRow {
  std::string name;        // as mangled
  std::string text;        // assembler name, alias target or constant text
  std::int32_t value = 0;  // RAM address, register address or constant value
  std::uint8_t type = 0;   // TypeCode
  std::uint16_t size = 0;  // element count, or bit number of a BIT row
  std::uint8_t kind = 0;   // SymbolKind
  std::uint8_t flag = 0;   // 1 on the main row of a user's declaration
  // A named integer constant's value as the program gives it, where `value`
  // keeps only its 32-bit pattern: SYMBOL BIG = 3000000000 is 3000000000
  // here (-1294967296 in `value`), SYMBOL NEG = -5 is -5 (as in `value`). A
  // value beyond 2^62 either way is held as 2^62 with its sign. Read only
  // for integer constant rows (TC_CONST); a row added without one takes its
  // `value`.
  std::int64_t exactValue = 0;
};

// Variables, constants, aliases, registers and system variables, in the order
// they were added (RAM allocation may reorder them through Rows()).
class VariableTable {
public:
  static constexpr std::size_t kCapacity = 5000;

  std::size_t Count() const { return rows_.size(); }
  bool Full() const { return rows_.size() >= kCapacity; }
  const VariableRow& operator[](std::size_t i) const { return rows_[i]; }
  // Row i for changing any column but the name (use Rename for that).
  VariableRow& Row(std::size_t i) { return rows_[i]; }
  void Rename(std::size_t i, const std::string& name);
  // All rows, for reordering; the name index is rebuilt on the next lookup.
  std::vector<VariableRow>& Rows();
  const std::vector<VariableRow>& Rows() const { return rows_; }

  // Appends a row; false (nothing added) when the table is full.
  bool Append(VariableRow row);
  // Index of the first row carrying exactly this name, or -1.
  int Find(const std::string& name) const;
  // The shared index's entry of the name with its variable row brought up to
  // date (as Find would give it), or nullptr when the index never held it.
  const SymbolEntry* Look(std::string_view name) const;
  // Empties the table (the pending declaration is left alone).
  void Clear();
  // The index this table and the label table share.
  const std::shared_ptr<SymbolIndex>& Index() const { return index_; }

  // The pending declaration: with the ResolvedOperand's type, size and text,
  // what AddVariable and AddFixedRow build a row from.
  std::uint32_t NextRamAddress = 0;  // next free RAM address
  std::int32_t PendingFixedValue = 0; // value of a row that takes no RAM

private:
  void Reindex() const;
  std::vector<VariableRow> rows_;
  std::shared_ptr<SymbolIndex> index_ = std::make_shared<SymbolIndex>();
  mutable bool indexStale_ = false;
};

// Where a label is defined: the file as the program or its INCLUDE names
// it, and the line in it (counted from 1).
struct LabelPlace {
  std::string file;
  std::uint32_t line = 0;
};

// A label defined again: where, and where it was first defined.
struct DuplicateLabel {
  std::string name;
  LabelPlace place, first;
};

// Program labels, collected in pass 1, each with the place of its
// definition, and the labels defined again with both places.
// A program may have kCapacity labels. The table holds those past it as
// well, so that the lines that name them find them and the one error is
// the capacity's, at the first label too many (FirstBeyondCapacity).
class LabelTable {
public:
  static constexpr std::size_t kCapacity = 1000;
  static constexpr std::size_t kDuplicateCapacity = 200;
  static constexpr std::size_t kMaxNameLength = 32;

  std::size_t Count() const { return names_.size(); }
  const std::string& operator[](std::size_t i) const { return names_[i]; }
  bool Contains(std::string_view name) const {
    const SymbolEntry* e = index_->Find(name);
    return e && e->label;
  }
  using Place = LabelPlace;
  using Duplicate = DuplicateLabel;
  // Adds a name not yet held, defined at the place given; false when it lies
  // past the capacity (it is held all the same).
  bool Add(const std::string& name, Place place = {});
  // The first label past the capacity, or null when the program's fit.
  const std::string* FirstBeyondCapacity() const {
    return names_.size() > kCapacity ? &names_[kCapacity] : nullptr;
  }
  // Records a label met again at the place given, with the place of its
  // first definition; false when full.
  bool AddDuplicate(const std::string& name, Place place);
  const std::vector<Duplicate>& Duplicates() const { return duplicates_; }
  void Clear();
  // Marks the labels in the given index from now on (an empty table only).
  void ShareIndex(std::shared_ptr<SymbolIndex> index) { index_ = std::move(index); }

private:
  std::vector<std::string> names_;
  std::vector<Place> places_;  // of the names, in the same order
  std::shared_ptr<SymbolIndex> index_ = std::make_shared<SymbolIndex>();
  std::vector<Duplicate> duplicates_;
};

// One macro name with its return type and called flag.
struct MacroEntry {
  std::string name;
  std::uint8_t returnType = 0; // TypeCode, set by the macro definition
  bool called = false;
  std::vector<std::size_t> calls; // slots of the macros its body calls, gathered over the passes
};

// Macro names, collected in pass 1.
class MacroTable {
public:
  static constexpr std::size_t kCapacity = 300;

  std::size_t Count() const { return entries_.size(); }
  bool Full() const { return entries_.size() >= kCapacity; }
  const MacroEntry& operator[](std::size_t i) const { return entries_[i]; }
  MacroEntry& Entry(std::size_t i) { return entries_[i]; }
  // Slot of the name, or -1.
  int Find(const std::string& name) const;
  // Adds a name not yet held; false when the table is full.
  bool Add(const std::string& name);
  void Clear();

  std::uint8_t CurrentMacroType = 1; // return type of the macro found last
  // Slots of the macros whose bodies are being compiled, innermost last.
  std::vector<std::size_t> defining;

  // Records that the body being compiled calls the macro in slot callee, and
  // tells whether that call closes a loop of calls (the callee reaches the
  // macro being defined), which the assembler would expand for ever.
  bool CallClosesLoop(std::size_t callee);

private:
  std::vector<MacroEntry> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

// Source file paths by file number (1 = main source; entry 0 holds nothing).
struct FileNameTable {
  static constexpr std::size_t kCapacity = 50;
  std::array<std::string, kCapacity> paths;
  // The path of a file number; empty for a number outside the table.
  const std::string& Get(std::size_t number) const;
  // Stores a path; false for a number outside the table.
  bool Set(std::size_t number, const std::string& path);
  void Clear() { paths.fill(std::string()); }
};

// What the operand resolver and the variable lookup leave for their caller;
// declarers also fill type, size and text before inserting a row.
struct ResolvedOperand {
  std::uint8_t type = 0;     // TypeCode
  std::int32_t value = 0;    // address or value of a row found
  std::uint32_t size = 0;    // element count, string length or bit number
  std::string text;          // assembler text or constant text
  std::string sourceName;    // table name of the row found last
  // A literal written with '-' or '~': the sign and the number after it, so
  // that the value can be sized by where it goes (text holds it sized by its
  // own width: -5 as 251).
  char literalSign = 0;
  std::uint32_t literalMagnitude = 0;
  // An integer constant's value as written (TC_CONST, set with it by the
  // resolver): a named constant's exactValue, a literal's value with its
  // sign ('~' as -magnitude - 1).
  std::int64_t exactValue = 0;
};

// Outputs of the literal converters, read right after the call.
struct LiteralValues {
  // The four bytes of the float constant encoded last, in Microchip's 32-bit
  // order: exponent; sign with mantissa bits 22-16; bits 15-8; bits 7-0.
  std::array<std::uint32_t, 4> floatBytes{};
  std::array<std::string, 4> floatByteTexts{"0", "0", "0", "0"};
  // ParseConstantValue's value in pieces.
  std::string ParsedValueText;        // decimal, negative when bit 31 is set
  std::uint32_t ParsedHighValue = 0;  // value >> 8
  std::uint32_t ParsedLowValue = 0;   // value & 255
  std::string ParsedHighText;
  std::string ParsedLowText;
  // Set when a number read did not fit in 32 bits (its value wrapped); only
  // set here, so a caller that needs to know clears it before reading.
  bool ParsedBeyond32Bits = false;
};

// What the array index parser found for the index it read last.
enum ArrayIndexKindCode : std::uint8_t {
  AIK_BYTE = 0,
  AIK_WORD = 1,
  AIK_DWORD = 4,
  AIK_BIT = 8,
  AIK_EXPRESSION = 9, // computed into W
  AIK_CONSTANT = 11,
  AIK_FLOAT = 22,
};

struct ArrayIndexState {
  std::string name = "ZQ0"; // ArrayIndexName
  std::uint8_t kind = AIK_BYTE;
  std::uint8_t bit = 0;
};
