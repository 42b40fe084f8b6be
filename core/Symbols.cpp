#include "core/Symbols.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lexicon.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Suggestions.h"
#include "core/SystemVariables.h"
#include "core/DeclarationPlaces.h"

namespace {

bool IsGapFreeKind(std::uint8_t kind) {
  switch (kind) {
  case SK_CONSTANT: case SK_ALIAS: case SK_AT: case SK_BYTE_ARRAY_AT:
  case SK_WORD_ARRAY_AT: case SK_BYTE_ELEMENT_AT: case SK_WORD_ELEMENT_AT:
    return true;
  default:
    return false;
  }
}

// Moves one address past the unusable addresses between banks 0 to 3.
std::uint32_t PastBankGap(std::uint32_t v) {
  const DeviceInfo& d = State().Device;
  auto u = [](std::int32_t x) { return static_cast<std::uint32_t>(x); };
  if (v > u(d.BANK0_END) && v < u(d.BANK1_START)) v = u(d.BANK1_START);
  if (v > u(d.BANK1_END) && v <= u(d.BANK2_START)) v = u(d.BANK2_START);
  if (v > u(d.BANK2_END) && v <= u(d.BANK3_START)) v = u(d.BANK3_START);
  return v;
}

void ReportTableFull() {
  ReportError(ERR_TEXT, "Too many variables, constants and registers. The maximum is " +
                            std::to_string(VariableTable::kCapacity));
}

bool InRange(std::uint32_t v, std::int32_t start, std::int32_t end) {
  return v >= static_cast<std::uint32_t>(start) && v <= static_cast<std::uint32_t>(end);
}

// Bank number of an address: 1 to 4 for banks 0 to 3, on the 16-bit core 5 to
// 16 for banks 4 to 15 and 17 for the access bank (which counts as bank 0 when
// 17 itself lies inside bank 0's range); 0 for an address outside every bank.
std::uint32_t BankNumber(std::uint32_t address) {
  DeviceInfo& d = State().Device;
  const bool core16 = IsCore16();
  std::uint32_t v = address;
  bool mapped = false;
  if (core16 && InRange(v, d.BANKA_START, d.BANKA_END)) {
    v = 17;
    mapped = true;
  }
  const int lastBank = core16 ? 15 : 3;
  for (int bank = 0; bank <= lastBank; ++bank) {
    // A value already mapped is a bank number: only the access bank's 17 is
    // looked at again, and only against bank 0.
    if (mapped && !(bank == 0 && v == 17)) continue;
    if (InRange(v, BankStart(d, bank), BankEnd(d, bank))) {
      v = static_cast<std::uint32_t>(bank + 1);
      mapped = true;
    }
  }
  return mapped ? v : 0;
}

} // namespace

namespace {
std::uint8_t g_declarationPlacesPass = 2;
}

void NoteDeclarationPlacesIn(std::uint8_t pass) { g_declarationPlacesPass = pass; }

void MangleName(std::string& name) {
  const bool oneLetter = name.size() == 1 && IsNameStart(name[0]) && FindLabel(false, name) == -1;
  const bool hashSecond = name.size() >= 2 && name[1] == '#';
  if (oneLetter || hashSecond) name.insert(name.begin(), '_');
}

void SkipBankGap() {
  VariableTable& t = State().Variables;
  t.NextRamAddress = PastBankGap(t.NextRamAddress);
  t.PendingFixedValue = static_cast<std::int32_t>(PastBankGap(static_cast<std::uint32_t>(t.PendingFixedValue)));
}

void AddVariable(bool allocate, std::string name, std::uint8_t kind, std::uint8_t flag) {
  CompilerState& st = State();
  const bool full = st.CompilePass >= 3 && static_cast<std::uint32_t>(st.UserRamBytes + st.SystemRamBytes) >=
                                                static_cast<std::uint32_t>(st.Device.AVAILABLE_RAM);
  if (full) st.RamOverflowFlag = true;
  // A round laid out past the end of RAM (RamOverflowProbe) declares the
  // variable all the same: it only learns which system rows go unused.
  if (full && !st.RamOverflowProbe) {
    ReportError(ERR_FREE_TEXT, "Too Many Variables used for this device");
    if (allocate) ++st.RamBytesRefused;  // the RAM-full error tells how many bytes were wanted
    return;
  }
  if (st.Variables.Full()) {
    ReportTableFull();
    return;
  }
  if (IsSystemVariableName(name)) kind = SK_SYSTEM_FIXED;
  if (!IsGapFreeKind(kind)) SkipBankGap();
  MangleName(name);
  MangleName(st.Resolved.text);
  std::int32_t value = st.Variables.PendingFixedValue;
  if (allocate) {
    value = static_cast<std::int32_t>(st.Variables.NextRamAddress);
    st.UserRamBytes += 1;
  }
  if (st.CompilePass == g_declarationPlacesPass)
    st.DeclarationPlaces.try_emplace(name,
                                     CompilerState::DeclarationPlace{st.CurrentFileName, st.CurrentLineNumber + 1});
  st.Variables.Append(VariableRow{std::move(name), st.Resolved.text, value, st.Resolved.type,
                                  static_cast<std::uint16_t>(st.Resolved.size), kind,
                                  static_cast<std::uint8_t>(flag == 1 ? 1 : 0), value});
}

void AddFixedRow(const std::string& name, std::uint8_t kind) {
  CompilerState& st = State();
  const auto address = static_cast<std::int32_t>(st.Variables.NextRamAddress);
  if (!st.Variables.Append(VariableRow{name, name, address, st.Resolved.type,
                                       static_cast<std::uint16_t>(st.Resolved.size), kind, 0, address}))
    ReportTableFull();
}

namespace {

// Why a name is not found: declared on a line further down (as the table is
// built line by line, a name is declared above the lines that use it), or
// misspelt, offering the nearest name of the kind the place takes.
std::string NotFoundCause(const std::string& name, const std::string& written) {
  const CompilerState& st = State();
  if (const auto place = st.DeclarationPlaces.find(name); place != st.DeclarationPlaces.end()) {
    const CompilerState::DeclarationPlace& at = place->second;
    const std::string file = at.file == st.CurrentFileName ? std::string() : " of " + at.file;
    return " (it is declared further down, at line " + std::to_string(at.line) + file +
           ": declare it above the lines that use it)";
  }
  const NamePlace kind = st.LookingUpDestination ? NamePlace::Destination : NamePlace::Value;
  std::vector<std::string_view> names = DeclaredNames(kind);
  if (kind == NamePlace::Value)
    for (const KeywordSpelling& k : KeywordSpellings())
      if (k.keywordClass == KC_FUNCTION) names.push_back(k.spelling);
  return DidYouMean(written, names);
}

}  // namespace

NameLookup LookUpName(std::string_view name) {
  const CompilerState& st = State();
  NameLookup found;
  const SymbolEntry* e = st.Variables.Look(name);
  if (e && e->label && !name.empty() && st.CompilePass != 1) {
    found.label = true;
    return found;
  }
  // The names MangleName changes (a one-letter name is no label here).
  const bool oneLetter = name.size() == 1 && IsNameStart(name[0]);
  const bool hashSecond = name.size() >= 2 && name[1] == '#';
  if (oneLetter || hashSecond) {
    std::string mangled;
    mangled.reserve(name.size() + 1);
    mangled += '_';
    mangled += name;
    found.row = st.Variables.Find(mangled);
  } else {
    found.row = e ? e->variable : -1;
  }
  return found;
}

void LoadFoundRow(int i) {
  CompilerState& st = State();
  ResolvedOperand& r = st.Resolved;
  const VariableRow& row = st.Variables[static_cast<std::size_t>(i)];
  r.type = row.type;
  r.size = row.size;
  r.value = row.value;
  r.exactValue = row.exactValue;
  r.text = row.text;
  r.sourceName = row.name;
  st.Variables.PendingFixedValue = row.value;
}

bool FindVariable(bool report, std::string& name) {
  CompilerState& st = State();
  ResolvedOperand& r = st.Resolved;
  r.sourceName.clear();
  MangleName(name);
  const int i = st.Variables.Find(name);
  if (i >= 0) {
    LoadFoundRow(i);
    return true;
  }
  if (report) {
    const bool mangledLetter = name.size() == 2 && name[0] == '_';
    const std::string written = mangledLetter ? name.substr(1) : name;
    // The cause is looked for only where the error is listed.
    std::string cause;
    if (ErrorWouldBeListed()) cause = NotFoundCause(name, written);
    ReportError(ERR_TEXT, " Variable ' " + written + " ' not found" + cause);
  }
  return false;
}

bool FindVariable(bool report, const std::string& name) {
  std::string copy = name;
  return FindVariable(report, copy);
}

bool CheckDuplicateVariable(const std::string& name) {
  std::string mangled = name;
  if (!FindVariable(false, mangled)) return CheckNameNotAssemblers(mangled);
  // Pass 4 keeps the table pass 3 built, so a declaration meets its own row
  // there: no fault, and no reason to end the line before its next statement.
  if (State().CompilePass == 4) return true;
  ReportError(ERR_TEXT, "Duplicate Variable '" + mangled + "' ");
  return true;
}

bool CheckNameNotAssemblers(const std::string& name) {
  if (IsAssemblerDirective(name)) {
    ReportError(ERR_PROTECTED_WORD, name);
    return true;
  }
  if (State().Device.bitNames.count(name) != 0) {
    ReportError(ERR_TEXT, "The name '" + name + "' is already a bit name of the " + State().DeviceName);
    return true;
  }
  return false;
}

bool CheckNameNotLabel(std::string& name) {
  FindVariable(false, name);
  if (!State().Labels.Contains(name)) return false;
  ReportError(ERR_TEXT, "The variable name '" + name + "' is already being used as a LABEL");
  return true;
}

void AddLabel(const std::string& name) {
  CompilerState& st = State();
  LabelTable& labels = st.Labels;
  if (st.CompilePass == 1) {
    LabelTable::Place place{st.CurrentFileName, st.CurrentLineNumber + 1};
    if (labels.Contains(name))
      labels.AddDuplicate(name, std::move(place));
    else
      labels.Add(name, std::move(place)); // past the capacity too: later passes report it
    return;
  }
  if (FindVariable(false, name)) {
    ReportError(ERR_TEXT, "Duplicate LABEL and VARIABLE name found '" + name + "' ");
    return;
  }
  if (CheckNameNotAssemblers(name)) return;
  if (name.size() > LabelTable::kMaxNameLength) {
    ReportError(ERR_TEXT, "LABEL '" + name + "' name is longer than the maximum 32 characters allowed");
  } else if (const std::string* first = labels.FirstBeyondCapacity(); first != nullptr && *first == name) {
    ReportError(ERR_TEXT, "Too many labels. The maximum is " + std::to_string(LabelTable::kCapacity));
  }
}

int FindLabel(bool report, const std::string& name) {
  const CompilerState& st = State();
  if (name.empty() || st.CompilePass == 1) return -1;
  if (st.Labels.Contains(name)) return 1;
  if (report) {
    std::string nearest;
    if (ErrorWouldBeListed()) {
      std::vector<std::string_view> labels;
      for (std::size_t i = 0; i < st.Labels.Count(); ++i) labels.push_back(st.Labels[i]);
      nearest = DidYouMean(name, labels);
    }
    ReportError(ERR_TEXT, "Label '" + name + "' not found" + nearest);
  }
  return -1;
}

void AddMacroName(const std::string& name) {
  CompilerState& st = State();
  MacroTable& macros = st.Macros;
  if (st.CompilePass == 1) {
    macros.Add(name); // a full table drops the name; later passes report it
    return;
  }
  if (FindVariable(false, name)) {
    ReportError(ERR_TEXT, "Duplicate MACRO and VARIABLE name found '" + name + "'");
  } else if (macros.Find(name) < 0 && macros.Full()) {
    ReportError(ERR_TEXT, "Too many macros. The maximum is " + std::to_string(MacroTable::kCapacity));
  }
}

int FindMacro(bool report, const std::string& name) {
  CompilerState& st = State();
  MacroTable& macros = st.Macros;
  macros.CurrentMacroType = 1;
  if (st.CompilePass == 1 || name.empty()) return 0;
  const int slot = macros.Find(name);
  if (slot >= 0) {
    macros.CurrentMacroType = macros[static_cast<std::size_t>(slot)].returnType;
    return 1;
  }
  if (report) ReportError(ERR_TEXT, "Macro '" + name + "' not found");
  return 0;
}

std::int32_t GetVariableAddress(const std::string& name) {
  CompilerState& st = State();
  ResolvedOperand& r = st.Resolved;
  // A plain name, the common case, looked up in place: the same answer and
  // the same traces in the resolver's state as the general path below, which
  // resolves the name and puts the operand back as it was.
  if (!name.empty() && IsNameStart(name[0]) && name.find('.') == std::string::npos) {
    const NameLookup found = LookUpName(name);
    if (found.label) { // a label has no address
      r.literalSign = 0;
      r.literalMagnitude = 0;
      return 0;
    }
    if (const int i = found.row; i >= 0) {
      const VariableRow& row = st.Variables[static_cast<std::size_t>(i)];
      r.literalSign = 0;
      r.literalMagnitude = 0;
      r.sourceName = row.name;
      st.Variables.PendingFixedValue = row.value;
      return row.value;
    }
    // Not found: the general path reports it.
  }
  const std::uint8_t type = r.type;
  const std::int32_t value = r.value;
  const std::uint32_t size = r.size;
  const std::string text = r.text;
  r.value = 0; // a literal or a name found nowhere has no address
  // A quoted text the statement peeked at is for the statement's own reader:
  // this lookup of a register never takes it for the name, nor uses it up.
  StatementBuffer& sb = State().Statement;
  const bool peekedQuote = sb.lastWasQuoted;
  sb.lastWasQuoted = false;
  ResolveOperand(true, name);
  sb.lastWasQuoted = peekedQuote;
  const std::int32_t address = r.value;
  r.type = type;
  r.value = value;
  r.size = size;
  r.text = text;
  return address;
}

std::int32_t FileRegisterAddress(const std::string& name) {
  const bool number = !name.empty() && name.size() <= 9 &&
                      std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
  return number ? std::stoi(name) : GetVariableAddress(name);
}

bool IsSameRamBank(const std::string& name1, const std::string& name2) {
  const std::uint32_t bank1 = BankNumber(static_cast<std::uint32_t>(GetVariableAddress(name1)));
  const std::uint32_t bank2 = BankNumber(static_cast<std::uint32_t>(GetVariableAddress(name2)));
  const std::uint32_t highest = IsCore16() ? 17 : 4;
  return bank1 == bank2 && bank1 >= 1 && bank1 <= highest;
}

char SkipSign() {
  const char c = SkipBlanksPeekChar();
  if (c == '-' || c == '~') State().Statement.cursor += 1;
  return c;
}
