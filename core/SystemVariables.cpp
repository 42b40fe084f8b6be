#include "core/SystemVariables.h"

#include <cctype>
#include <initializer_list>
#include <unordered_set>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Symbols.h"

namespace {

// The fixed system-variable names, 185 in all.
std::unordered_set<std::string> MakeFixedNames() {
  std::unordered_set<std::string> names = {
      "GEN", "GENH", "GEN2", "GEN2H", "GEN3", "GEN3H", "GENL", "GEN2L", "GPR", "GEN4", "GEN4H",
      "BPF", "BPFH", "RPFH",
      "_GLCD_XPOS", "_GLCD_FONT", "_GLCD_FLAG", "_GLCD_YPOS",
      "QMZ_AARG", "QMZ_AARGH", "QMZ_AARGHH", "QMZ_AARGHHH",
      "QMZ_BARG", "QMZ_BARGH", "QMZ_BARGHH", "QMZ_BARGHHH",
      "_AARGB4", "_AARGB5", "_BARGB4", "_SIGN", "_FP_FLAGS", "_FP_TEMP",
      "_FP_TEMPB0", "_FP_TEMPB1", "_FP_TEMPB2", "_FP_TEMPB3",
      "QMZ#RND", "QMZ#RNDH",
      "_GLCD_YPOS#TEMP", "_PFONT#HT", "_PSHIFT#LEFT", "_PPRINT#DATA", "_PPRINT#TEMP2",
      "_PPRINT#TEMP3",
      "_PFONT_TBL#ADDRS", "_PFONT_TBL#ADDRSH", "_PFONT_CHR#ADDRS", "_PFONT_CHR#ADDRSH", "CSTR@CT"};
  auto withBytes = [&names](const std::string& base) {
    for (const char* suffix : {"", "H", "HH", "HHH"}) names.insert(base + suffix);
  };
  for (int i = 0; i <= 12; ++i) withBytes("ZQ" + std::to_string(i));
  withBytes("ZQZ");
  for (int i = 0; i <= 6; ++i) withBytes("QMZ#VAR" + std::to_string(i));
  withBytes("_PCHAR#DATA");
  withBytes("_OVERWRITE#MASK");
  for (int i = 1; i <= 16; ++i) names.insert("_B#VR" + std::to_string(i));
  for (int i = 8; i <= 15; ++i) names.insert("SP#P" + std::to_string(i));
  for (int i = 0; i < kFloatDigitBytes; ++i) names.insert(FloatDigitByteName(i));
  return names;
}

// The resolver fields that declaring a variable disturbs.
struct SavedResolved {
  SavedResolved() : saved(State().Resolved) {}
  ~SavedResolved() { State().Resolved = saved; }
  ResolvedOperand saved;
};

std::uint8_t SystemKind(const std::string& name) {
  return IsSystemVariableName(name) ? SK_SYSTEM_FIXED : SK_SYSTEM;
}

// Adds one RAM row of the type unless the name exists; the row's text is its
// name and the next RAM address moves on.
void AddSystemRow(std::uint8_t typeCode, const std::string& name, std::uint8_t kind) {
  std::string lookup = name;
  CompilerState& st = State();
  st.Resolved.type = typeCode;
  if (FindVariable(false, lookup)) return;
  st.Resolved.type = typeCode;
  st.Resolved.size = 0;
  st.Resolved.text = lookup;
  AddVariable(true, lookup, kind, 0);
  st.Variables.NextRamAddress += 1;
}

// The byte rows of a wider variable: H for a WORD; H, HH (WORD) and HHH for a
// DWORD or FLOAT.
template <typename AddRow>
void AddByteRows(std::uint8_t typeCode, const std::string& name, AddRow add) {
  if (typeCode == TC_WORD || typeCode == TC_DWORD || typeCode == TC_FLOAT) add(TC_BYTE, name + "H");
  if (typeCode == TC_DWORD || typeCode == TC_FLOAT) {
    add(TC_WORD, name + "HH");
    add(TC_BYTE, name + "HHH");
  }
}

} // namespace

std::string FloatDigitByteName(int index) {
  return std::string("FP#BCD") + static_cast<char>('0' + index / 10) + static_cast<char>('0' + index % 10);
}

bool IsSystemVariableName(const std::string& name) {
  static const std::unordered_set<std::string> kNames = MakeFixedNames();
  return kNames.count(name) != 0;
}

namespace {

// The compiler runs in the "C" locale: the letters and digits are ASCII's.
void UpperInPlace(std::string& text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

bool IsAsmWordChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '#' ||
         c == '@';
}

// Calls `take(at, word)` for each word of the line outside its comment, upper
// case; `word` is a buffer the next word overwrites.
template <typename Take> void ForEachAsmWord(std::string_view line, Take&& take) {
  line = line.substr(0, line.find(';'));
  std::string name;
  for (std::size_t i = 0; i < line.size();) {
    if (!IsAsmWordChar(line[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && IsAsmWordChar(line[end])) ++end;
    name.assign(line.substr(i, end - i));
    UpperInPlace(name);
    take(i, name);
    i = end;
  }
}

} // namespace

std::vector<AsmWord> AsmLineWords(std::string_view line) {
  std::vector<AsmWord> words;
  ForEachAsmWord(line, [&](std::size_t at, const std::string& name) { words.push_back({at, name}); });
  return words;
}

void AsmLineWords(std::string_view line, std::vector<AsmWord>& words) {
  std::size_t count = 0;
  ForEachAsmWord(line, [&](std::size_t at, const std::string& name) {
    if (count == words.size()) {
      words.push_back({at, name});
    } else {
      words[count].at = at;
      words[count].word = name;
    }
    ++count;
  });
  words.resize(count);
}

std::string SystemRowFamily(std::string_view name) {
  std::string family(name);
  UpperInPlace(family);
  while (family.size() > 1 && family.back() == 'H') family.pop_back();
  return family;
}

namespace {

template <typename Names> void AddReferredNamesTo(std::string_view line, Names& names) {
  bool first = true;
  ForEachAsmWord(line, [&](std::size_t at, const std::string& name) {
    const bool defined = first && at == 0 && line.substr(name.size(), 3) == " = ";
    first = false;
    // Most names are there already: looked up first, copied only when new.
    if (!defined && names.find(name) == names.end()) names.insert(name);
  });
}

} // namespace

void AddReferredNames(std::string_view line, std::set<std::string>& names) { AddReferredNamesTo(line, names); }

void AddReferredNames(std::string_view line, std::unordered_set<std::string>& names) {
  AddReferredNamesTo(line, names);
}

void EnsureSystemVariable(const std::string& name) {
  // A row already there, the common case: the lookup's one lasting trace is
  // the pending value (the operand is put back as it was).
  CompilerState& st = State();
  std::string lookup = name;
  MangleName(lookup);
  if (const int i = st.Variables.Find(lookup); i >= 0) {
    st.Variables.PendingFixedValue = st.Variables[static_cast<std::size_t>(i)].value;
    return;
  }
  SavedResolved keep;
  AddSystemRow(TC_BYTE, name, SystemKind(name));
}

void EnsureSystemVariables(std::initializer_list<const char*> names) {
  for (const char* name : names) EnsureSystemVariable(name);
}

void DeclareVariableWithParts(std::uint8_t typeCode, const std::string& name) {
  SavedResolved keep;
  std::string lookup = name;
  if (FindVariable(false, lookup)) return;
  auto add = [](std::uint8_t type, const std::string& row) { AddSystemRow(type, row, SystemKind(row)); };
  add(typeCode, name);
  AddByteRows(typeCode, name, add);
}

void DeclareCarriedSystemRows() {
  SavedResolved keep;
  for (const VariableRow& row : State().CarriedSystemRows) AddSystemRow(row.type, row.name, row.kind);
}

bool IsCarriedSystemKind(std::uint8_t kind) { return kind == SK_SYSTEM || kind == SK_SYSTEM_FIXED; }

namespace {

// Declares a temporary's row and its byte rows, fixed like the system's own.
void DeclareTemporaryRows(std::uint8_t typeCode, const std::string& name) {
  SavedResolved keep;
  auto add = [](std::uint8_t type, const std::string& row) { AddSystemRow(type, row, SK_SYSTEM_FIXED); };
  add(typeCode, name);
  AddByteRows(typeCode, name, add);
}

} // namespace

std::string AllocTemporary(std::uint8_t typeCode) {
  CompilerState& st = State();
  const std::string name = "QMZ#VAR" + std::to_string(st.TemporaryDepth);
  DeclareTemporaryRows(typeCode, name);
  st.TemporaryName = name;
  st.TemporaryDepth += 1;
  return name;
}

std::string AllocHeldTemporary(std::uint8_t typeCode) {
  CompilerState& st = State();
  const std::string name = "QMZ#HLD" + std::to_string(st.HeldTemporaryCount);
  DeclareTemporaryRows(typeCode, name);
  st.HeldTemporaryCount += 1;
  return name;
}

void ReleaseHeldTemporary() {
  CompilerState& st = State();
  if (st.HeldTemporaryCount > 0) st.HeldTemporaryCount -= 1;
}

void ReleaseTemporary() {
  CompilerState& st = State();
  st.TemporaryDepth -= 1;
  if (st.TemporaryDepth < -1) {
    ReportError(ERR_TEXT, "Compiler's internal STACK underflow. Please contact the tavrin maintainers");
    st.TemporaryDepth = 0;
  }
}
