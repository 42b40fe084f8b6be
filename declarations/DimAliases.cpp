// The DIM declarers of aliases, bit aliases, modifier aliases and constants.
#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "declarations/Dim.h"
#include "declarations/DimRows.h"

namespace {


// The suffixes of a variable's bytes above its first.
constexpr const char* kByteSuffix[4] = {"", "H", "HH", "HHH"};

bool IsWide(std::uint8_t type) { return type == TC_DWORD || type == TC_FLOAT; }

// The address of the byte n above a row's: wrapping, never a signed overflow,
// whatever value the row holds.
std::int32_t ByteAddress(std::int32_t value, std::uint32_t n) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + n);
}

// The alias rows of a variable or constant found last: the name, and for a
// wider target the names of its upper bytes, each a copy of the target's row
// with the byte's text and address.
void AddAliasRows(const std::string& name) {
  const ResolvedOperand target = State().Resolved;
  const int bytes = target.type == TC_WORD ? 2 : IsWide(target.type) ? 4 : 1;
  for (int i = 0; i < bytes; ++i)
    AddDimRow(name + kByteSuffix[i], target.type, target.text + kByteSuffix[i], SK_ALIAS, 0, RowRam::None,
              ByteAddress(target.value, static_cast<std::uint32_t>(i)), target.size);
}

// A bit row named by the byte (0 to 3 above the target) that holds bit n.
void AddBitRow(const std::string& name, const ResolvedOperand& target, std::uint32_t n, std::uint8_t flag) {
  const std::uint32_t byte = n / 8;
  AddDimRow(name, TC_BIT, target.text + kByteSuffix[byte], SK_ALIAS, flag, RowRam::None,
            ByteAddress(target.value, byte), n % 8);
}

// What a named modifier makes of a target: the main row's type and the byte
// it starts at; a WORD main row brings an H row for the byte above it.
struct Modifier {
  const char* names[2];
  std::uint8_t mainType; // TC_NOT_FOUND: like the modifier's own type word
  std::uint8_t firstByte;
  bool wideOnly;     // DWORD and FLOAT targets only
  bool notOnByte;    // refused on a BYTE target
  bool highRowFlag;  // the H row's flag
  bool highRowIfAbsent;
};
constexpr Modifier kModifiers[] = {
    {{"WORD", nullptr}, TC_WORD, 0, false, false, true, true},
    {{"DWORD", nullptr}, TC_DWORD, 0, false, false, true, true},
    {{"FLOAT", nullptr}, TC_FLOAT, 0, false, false, true, true},
    {{"LOWBYTE", "BYTE0"}, TC_BYTE, 0, false, false, false, false},
    {{"HIGHBYTE", "BYTE1"}, TC_BYTE, 1, false, true, false, false},
    {{"BYTE2", nullptr}, TC_BYTE, 2, true, true, false, false},
    {{"BYTE3", nullptr}, TC_BYTE, 3, true, true, false, false},
    {{"LOWWORD", "WORD0"}, TC_WORD, 0, false, false, false, false},
    {{"HIGHWORD", "WORD1"}, TC_WORD, 2, true, true, false, false},
};

const Modifier* FindModifier(const std::string& word) {
  for (const Modifier& m : kModifiers)
    if (word == m.names[0] || (m.names[1] && word == m.names[1])) return &m;
  return nullptr;
}

// The rows of name AS target.modifier for a named modifier.
void AddModifierRows(const std::string& name, const ResolvedOperand& target, const Modifier& m) {
  if ((m.wideOnly && !IsWide(target.type)) || (m.notOnByte && target.type == TC_BYTE)) {
    ReportErrorCode(ERR_INVALID_CAST);
    return;
  }
  auto add = [&](const std::string& row, std::uint8_t type, int byte, std::uint8_t flag) {
    AddDimRow(row, type, target.text + kByteSuffix[byte], SK_ALIAS, flag, RowRam::None,
              ByteAddress(target.value, static_cast<std::uint32_t>(byte)));
  };
  auto addIfAbsent = [&](const std::string& row, std::uint8_t type, int byte, std::uint8_t flag) {
    if (!m.highRowIfAbsent || !FindVariable(false, row)) add(row, type, byte, flag);
  };
  add(name, m.mainType, m.firstByte, 1);
  const int upper = m.mainType == TC_WORD ? 1 : IsWide(m.mainType) ? 3 : 0;
  for (int i = 1; i <= upper; ++i) addIfAbsent(name + kByteSuffix[i], TC_BYTE, m.firstByte + i, m.highRowFlag);
}

} // namespace

void DeclareAlias(const std::string& name, const std::string& target) {
  const std::string option = PeekOption();
  if (option == "AT" || option == "SYSTEM" || option == "NO_LIST") {
    ReadToken();
    ReportErrorCode(ERR_UNSUPPORTED_EXTENSION);
    return;
  }
  bool existing = false;
  if (option == "SHARED") {
    existing = FindVariable(false, name);
    ReadToken();
  } else if (CheckDuplicateVariable(name)) {
    return;
  }
  std::string checked = name;
  if (CheckNameNotLabel(checked)) return;
  if (FindLabel(false, target) == 1) {
    AddDimRow(name, TC_LABEL, target, SK_ALIAS, 0, RowRam::None);
    return;
  }
  if (!FindVariable(true, target) || existing) return;
  AddAliasRows(name);
}

void DeclareBitAlias(const std::string& name, const std::string& variable, const std::string& bitText) {
  if (CheckDuplicateVariable(name)) return;
  const std::uint32_t n = ParseConstantValue(bitText);
  if (n >= 32) {
    ReportErrorCode(ERR_BIT_RANGE);
    return;
  }
  if (!FindVariable(true, variable)) return;
  const ResolvedOperand target = State().Resolved;
  const std::uint32_t limit = target.type == TC_BYTE ? 8 : target.type == TC_WORD ? 16 : IsWide(target.type) ? 32 : 0;
  if (limit == 0) { // a BIT, a constant, an array or a label has no bits to name
    ReportErrorCode(ERR_INVALID_CAST);
    return;
  }
  if (n >= limit) {
    ReportErrorCode(ERR_BIT_RANGE);
    return;
  }
  AddBitRow(name, target, n, target.type == TC_BYTE ? 1 : 0);
}

void DeclareModifierAlias(const std::string& name, const std::string& variable, const std::string& modifier) {
  std::string checked = name;
  if (CheckDuplicateVariable(name) || CheckNameNotLabel(checked)) return;
  if (!FindVariable(true, variable)) return;
  const ResolvedOperand target = State().Resolved;
  if (target.type == TC_BIT || target.type == TC_CONST) {
    ReportErrorCode(ERR_INVALID_CAST);
    return;
  }
  if (const Modifier* m = FindModifier(modifier)) {
    AddModifierRows(name, target, *m);
    return;
  }
  // Any other word names a bit number through a constant.
  ResolveOperand(true, modifier);
  if (State().Resolved.type != TC_CONST) {
    ReportErrorCode(ERR_INVALID_CAST);
    return;
  }
  const std::uint32_t n = ParseConstantValue(State().Resolved.text);
  if (n >= 32) {
    ReportErrorCode(ERR_BIT_RANGE);
    return;
  }
  // The byte row that holds the bit must exist.
  ResolvedOperand byteRow = target;
  if (n >= 8) {
    if (!FindVariable(true, target.text + kByteSuffix[n / 8])) return;
    byteRow = State().Resolved;
  }
  AddDimRow(name, TC_BIT, byteRow.text, SK_ALIAS, 1, RowRam::None, byteRow.value, n % 8);
}

void DeclareConstant(const std::string& name, const std::string& valueText, std::optional<std::int64_t> exact) {
  CompilerState& st = State();
  const std::uint8_t type = st.Resolved.type;
  if (st.Statement.cursor > 0) st.Statement.cursor -= 1;
  const bool noList = PeekOption() == "NO_LIST";
  if (noList) ReadToken();
  std::string checked = name;
  if (CheckDuplicateVariable(name) || CheckNameNotLabel(checked)) return;
  const std::uint8_t kind = noList ? SK_NO_LIST_CONSTANT : SK_CONSTANT;

  std::uint32_t bytes[3];
  if (type == TC_FLOAT_CONST) {
    const std::int32_t whole = ConvertFloatConstant(valueText);
    for (int i = 0; i < 3; ++i) bytes[i] = st.Literals.floatBytes[static_cast<std::size_t>(i + 1)];
    AddDimRow(name, TC_FLOAT_CONST, valueText, kind, 1, RowRam::None, whole);
    for (int i = 0; i < 3; ++i)
      AddDimRow(name + kByteSuffix[i + 1], TC_CONST, std::to_string(bytes[i]), kind, 0, RowRam::None,
                static_cast<std::int32_t>(bytes[i]));
    return;
  }
  const std::uint32_t v = ParseConstantValue(valueText);
  const std::size_t row = st.Variables.Count();
  AddDimRow(name, TC_CONST, ConstantText(v), kind, 1, RowRam::None, static_cast<std::int32_t>(v));
  if (exact && st.Variables.Count() > row) st.Variables.Row(row).exactValue = *exact;
  const int upper = v >= 65536 ? 3 : v > 255 ? 1 : 0;
  for (int i = 1; i <= upper; ++i) {
    const std::uint32_t byte = i == 3 ? v >> 24 : (v >> (8 * i)) & 255u;
    AddDimRow(name + kByteSuffix[i], TC_CONST, std::to_string(byte), kind, 0, RowRam::None,
              static_cast<std::int32_t>(byte));
  }
}
