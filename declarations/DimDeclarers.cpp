// The DIM declarers of variables and arrays.
#include <algorithm>
#include <array>
#include <optional>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/RamAllocation.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "declarations/Dim.h"
#include "declarations/DimRows.h"
#include "emit/Mnemonics.h"
#include "expressions/Interpreter.h"

namespace {


// The byte rows of a scalar variable: the name's own row, then H, HH, HHH.
// A DWORD's HH row is a WORD row, unlike its neighbours and unlike FLOAT's.
struct ScalarPart {
  const char* suffix;
  std::uint8_t type;
};
struct ScalarLayout {
  std::uint8_t type;
  std::array<ScalarPart, 3> parts; // suffix nullptr ends the list
};
constexpr ScalarLayout kLayouts[] = {
    {TC_BYTE, {{{nullptr, 0}, {nullptr, 0}, {nullptr, 0}}}},
    {TC_WORD, {{{"H", TC_BYTE}, {nullptr, 0}, {nullptr, 0}}}},
    {TC_DWORD, {{{"H", TC_BYTE}, {"HH", TC_WORD}, {"HHH", TC_BYTE}}}},
    {TC_FLOAT, {{{"H", TC_BYTE}, {"HH", TC_BYTE}, {"HHH", TC_BYTE}}}},
};

void AddScalarRows(const std::string& name, std::uint8_t type, std::uint8_t kind) {
  AddDimRow(name, type, name, kind, 1, RowRam::Take);
  for (const ScalarLayout& layout : kLayouts) {
    if (layout.type != type) continue;
    for (const ScalarPart& part : layout.parts)
      if (part.suffix) AddDimRow(name + part.suffix, part.type, name + part.suffix, kind, 0, RowRam::Take);
  }
}

// The type of an existing row of the name, or TC_NOT_FOUND.
std::uint8_t ExistingType(const std::string& name) {
  return FindVariable(false, name) ? State().Resolved.type : static_cast<std::uint8_t>(TC_NOT_FOUND);
}

// A variable placed on a byte the compiler keeps for itself would be
// overwritten behind the program's back (the interrupt's saved W at every
// interrupt): an error naming what lives there. The reserved bytes are final
// in pass 3, the pass that records errors. False after an error.
bool ClearOfReservedBytes(const std::string& name, std::uint32_t address, std::uint64_t bytes) {
  if (State().CompilePass != 3) return true;
  for (std::uint64_t a = address; a < address + bytes; ++a) {
    const std::string owner = ReservedByteOwner(static_cast<std::uint32_t>(a));
    if (owner.empty()) continue;
    ReportError(ERR_TEXT, "'" + name + "' cannot be placed AT " + std::to_string(address) + ": address " +
                              std::to_string(a) + " is kept by the compiler for " + owner);
    return false;
  }
  return true;
}

std::uint32_t ScalarBytes(std::uint8_t type) {
  return type == TC_WORD ? 2 : type == TC_DWORD || type == TC_FLOAT ? 4 : 1;
}

void DeclareScalar(const std::string& name, std::uint8_t type) {
  CompilerState& st = State();
  const std::string option = PeekOption();
  if (option == "AT") {
    if (CheckDuplicateVariable(name)) return;
    const std::uint32_t saved = ReadAtAddress();
    // Declared all the same after the error, so that its uses report nothing more.
    ClearOfReservedBytes(name, st.Variables.NextRamAddress, ScalarBytes(type));
    AddScalarRows(name, type, SK_AT);
    st.Variables.NextRamAddress = saved;
  } else if (option == "NO_LIST") {
    if (CheckDuplicateVariable(name)) return;
    ReadToken();
    AddScalarRows(name, type, SK_NO_LIST);
  } else if (option == "SYSTEM") {
    const std::uint8_t existing = ExistingType(name);
    if (existing != TC_NOT_FOUND && existing != type) {
      ReportError(ERR_DIFFERENT_TYPE, name);
      return;
    }
    ReadToken();
    DeclareVariableWithParts(type, name);
  } else if (option == "SHARED") {
    const std::uint8_t existing = ExistingType(name);
    if (existing == TC_NOT_FOUND) {
      AddScalarRows(name, type, SK_USER);
    } else if (existing != type) {
      ReportError(ERR_DIFFERENT_TYPE, name);
      return;
    }
    ReadToken();
  } else {
    if (CheckDuplicateVariable(name)) return;
    AddScalarRows(name, type, SK_USER);
  }
}

// An array's head, or a WORD array's high row: it takes its place in RAM but
// owns no byte of its own, so it is not counted against the device's RAM
// while the elements are declared either.
void AddRowOwningNoByte(const std::string& name, std::uint8_t type, std::uint8_t kind, std::uint8_t flag, RowRam ram,
                        std::uint32_t size = 0) {
  CompilerState& st = State();
  const std::size_t before = st.Variables.Count();
  AddDimRow(name, type, name, kind, flag, ram, 0, size);
  if (st.Variables.Count() != before) st.UserRamBytes -= 1;
}

std::string ElementName(const std::string& name, std::uint32_t i) { return name + "#" + std::to_string(i); }

// An element row taking one byte; false when the table refused it (full, or
// the device's RAM used up): then no further element is tried, which also
// keeps a huge count from running on and on.
bool AddElementRow(const std::string& name, std::uint8_t type, std::uint8_t kind) {
  const VariableTable& table = State().Variables;
  const std::size_t before = table.Count();
  AddDimRow(name, type, name, kind, 0, RowRam::Take);
  return table.Count() != before;
}

// An array whose element the RAM could not take declares no more of them;
// the bytes it still wanted go into the count the RAM-full error gives.
void CountBytesNotDeclared(std::uint64_t bytes) {
  CompilerState& st = State();
  if (st.RamOverflowFlag) st.RamBytesRefused += bytes;
}

void AddArrayRows(const std::string& name, std::uint32_t count, bool word) {
  const auto n = count;
  if (!word) {
    AddRowOwningNoByte(name, TC_BYTE_ARRAY, SK_BYTE_ARRAY, 1, RowRam::TakeStay, n);
    for (std::uint32_t i = 0; i < n; ++i)
      if (!AddElementRow(ElementName(name, i), TC_BYTE, SK_BYTE_ELEMENT)) return CountBytesNotDeclared(n - i - 1);
    return;
  }
  AddRowOwningNoByte(name, TC_WORD_ARRAY, SK_WORD_ARRAY, 1, RowRam::Take, n);
  AddRowOwningNoByte(name + "H", TC_BYTE, SK_WORD_ARRAY_HIGH, 0, RowRam::TakeStay);
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::string element = ElementName(name, i);
    if (!AddElementRow(element, TC_WORD, SK_WORD_ELEMENT)) return CountBytesNotDeclared(2ull * (n - i) - 1);
    if (!AddElementRow(element + "H", TC_BYTE, SK_WORD_ELEMENT)) return CountBytesNotDeclared(2ull * (n - i - 1));
  }
}

// The rows of an array AT the next RAM address, at consecutive addresses
// (FitsAt has made sure they all lie in RAM). A WORD array's elements are
// declared one address higher; RAM allocation brings them down.
void AddArrayRowsAt(const std::string& name, std::uint32_t count, bool word) {
  if (!word) {
    AddRowOwningNoByte(name, TC_BYTE_ARRAY, SK_BYTE_ARRAY_AT, 1, RowRam::TakeStay, count);
    for (std::uint32_t i = 0; i < count; ++i)
      if (!AddElementRow(ElementName(name, i), TC_BYTE, SK_BYTE_ELEMENT_AT)) return;
    return;
  }
  AddRowOwningNoByte(name, TC_WORD_ARRAY, SK_WORD_ARRAY_AT, 1, RowRam::Take, count);
  AddRowOwningNoByte(name + "H", TC_BYTE, SK_WORD_ARRAY_AT_HIGH, 0, RowRam::TakeStay);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::string element = ElementName(name, i);
    if (!AddElementRow(element, TC_WORD, SK_WORD_ELEMENT_AT)) return;
    if (!AddElementRow(element + "H", TC_BYTE, SK_WORD_ELEMENT_AT)) return;
  }
}

// The RAM bank (or the 16-bit core's access bank, -1) whose general-purpose
// RAM holds the address; nullopt outside every one of them.
std::optional<int> RamBankOf(std::uint64_t address) {
  const DeviceInfo& d = State().Device;
  const int banks = std::clamp(d.RAM_BANKS, 1, 16);
  for (int bank = 0; bank < banks; ++bank)
    if (address >= static_cast<std::uint64_t>(BankStart(d, bank)) &&
        address <= static_cast<std::uint64_t>(BankEnd(d, bank)) && BankEnd(d, bank) > 0)
      return bank;
  if (Core().Is16() && address >= static_cast<std::uint64_t>(d.BANKA_START) &&
      address <= static_cast<std::uint64_t>(d.BANKA_END))
    return -1;
  return std::nullopt;
}

// Every byte of an AT array must be the program's RAM: the gaps between banks
// hold the device's registers. A NON_BANKED array is reached without bank
// selection, so it must also stay within one bank. False after an error.
bool FitsAt(const std::string& name, std::uint32_t address, std::uint32_t count, bool word,
            bool nonBanked) {
  const std::uint64_t bytes = static_cast<std::uint64_t>(count) * (word ? 2 : 1);
  std::optional<int> first;
  for (std::uint64_t a = address; a < address + bytes; ++a) {
    const std::optional<int> bank = RamBankOf(a);
    if (a == address) first = bank;
    if (nonBanked && a != address && bank != first) {
      ReportError(ERR_TEXT, "NON_BANKED array '" + name + "' placed AT " + std::to_string(address) +
                                " would cross a RAM bank boundary");
      return false;
    }
    if (!bank) {
      ReportError(ERR_TEXT, "Array '" + name + "' placed AT " + std::to_string(address) +
                                " does not fit: address " + std::to_string(a) + " is not general-purpose RAM");
      return false;
    }
  }
  return true;
}

void DeclareArray(const std::string& name, std::uint32_t count, bool word) {
  CompilerState& st = State();
  const std::string option = PeekOption();
  if (option == "SYSTEM" || option == "NO_LIST") {
    ReadToken();
    ReportErrorCode(ERR_UNSUPPORTED_EXTENSION);
    return;
  }
  std::string label = name;
  if (option == "AT") {
    if (CheckDuplicateVariable(name) || CheckNameNotLabel(label)) return;
    const std::uint32_t saved = ReadAtAddress();
    const std::uint32_t address = st.Variables.NextRamAddress;
    const bool nonBanked = PeekOption() == "NON_BANKED";
    if (nonBanked) ReadToken();
    // Declared all the same on a reserved byte (the error is made), so that
    // its uses report nothing more.
    if (!ClearOfReservedBytes(name, address, static_cast<std::uint64_t>(count) * (word ? 2 : 1)) ||
        FitsAt(name, address, count, word, nonBanked))
      AddArrayRowsAt(name, count, word);
    st.Variables.NextRamAddress = saved;
  } else if (option == "SHARED") {
    if (FindVariable(false, name)) {
      if (st.Resolved.size != count) {
        std::string message = "Lengths do not match for SHARED ";
        message += word ? "Word" : "Byte";
        message += " Array ";
        message += name;
        ReportError(ERR_TEXT, message);
        return;
      }
      if (st.Resolved.type != (word ? TC_WORD_ARRAY : TC_BYTE_ARRAY)) {
        ReportError(ERR_DIFFERENT_TYPE, name);
        return;
      }
    } else {
      AddArrayRows(name, count, word);
    }
    ReadToken();
  } else {
    if (CheckDuplicateVariable(name) || CheckNameNotLabel(label)) return;
    AddArrayRows(name, count, word);
  }
}

} // namespace

std::int32_t AddDimRow(const std::string& name, std::uint8_t type, const std::string& text,
                       std::uint8_t kind, std::uint8_t flag, RowRam ram, std::int32_t value,
                       std::uint32_t size) {
  CompilerState& st = State();
  VariableTable& table = st.Variables;
  st.Resolved.type = type;
  st.Resolved.size = size;
  st.Resolved.text = text;
  table.PendingFixedValue = value;
  const std::size_t before = table.Count();
  AddVariable(ram != RowRam::None, name, kind, flag);
  std::int32_t given = static_cast<std::int32_t>(table.NextRamAddress);
  if (table.Count() != before) {
    VariableRow& row = table.Row(before);
    // The holding bytes of BIT variables bear fixed system names, yet DIM
    // declares them as the program's own variables.
    if (kind == SK_USER && row.kind == SK_SYSTEM_FIXED) row.kind = SK_USER;
    given = row.value;
  }
  if (ram == RowRam::Take) table.NextRamAddress += 1;
  return given;
}

std::uint32_t ReadAtAddress() {
  CompilerState& st = State();
  ReadToken(); // AT
  const std::uint32_t saved = st.Variables.NextRamAddress;
  const std::uint32_t address = EvaluateConstantExpression();
  st.Variables.NextRamAddress = address;
  if (st.Statement.cursor > 0) st.Statement.cursor -= 1;
  if (!DataAddressWithinDevice(address))
    st.Variables.NextRamAddress = 0;  // the refused declaration's rows carry no wild address
  return saved;
}

std::string PeekOption() {
  PeekWord();
  return State().Statement.wordBuffer;
}

void DeclareByteVariable(const std::string& name) { DeclareScalar(name, TC_BYTE); }
void DeclareWordVariable(const std::string& name) { DeclareScalar(name, TC_WORD); }
void DeclareDwordVariable(const std::string& name) { DeclareScalar(name, TC_DWORD); }
void DeclareFloatVariable(const std::string& name) { DeclareScalar(name, TC_FLOAT); }

void DeclareBitVariable(const std::string& name) {
  const std::string option = PeekOption();
  if (option == "AT" || option == "SYSTEM" || option == "SHARED" || option == "NO_LIST") {
    ReadToken();
    ReportErrorCode(ERR_UNSUPPORTED_EXTENSION);
    return;
  }
  if (CheckDuplicateVariable(name)) return;
  DimState& bits = State().Dim;
  if (bits.BitIndex == 0 || bits.BitIndex > 7) {
    bits.BitIndex = 0;
    bits.BitByteNumber += 1;
    const std::string holder = "_B#VR" + std::to_string(bits.BitByteNumber);
    bits.BitByteAddress = AddDimRow(holder, TC_BYTE, holder, SK_USER, 1, RowRam::Take);
  }
  AddDimRow(name, TC_BIT, "_B#VR" + std::to_string(bits.BitByteNumber), SK_ALIAS, 1, RowRam::None,
            bits.BitByteAddress, bits.BitIndex);
  bits.BitIndex += 1;
}

void DeclareByteArray(const std::string& name, std::uint32_t count) { DeclareArray(name, count, false); }
void DeclareWordArray(const std::string& name, std::uint32_t count) { DeclareArray(name, count, true); }

void DeclareStringVariable(const std::string& name, std::uint32_t length) {
  // The text of a STRING is kept in a BYTE array, which STR fills. A
  // one-letter name is kept with a leading '_'; the advice names it as written.
  const std::string written = name.size() == 2 && name[0] == '_' ? name.substr(1) : name;
  ReportError(ERR_TEXT, ErrorMessage(ERR_NOT_IN_THIS_VERSION, "STRING VARIABLE Declaration") +
                            " (STRING variables are not built in this compiler: use a BYTE array, DIM " + written +
                            "[" + std::to_string(length) + "] AS BYTE, with STR)");
}
