/*
 * Walks the variable table once, in row order, and sends the assembler definitions to the line
 * sink. Rows of array elements are gathered into shared lines; any other row gets a line of its
 * own, or none if its kind is not defined here, and is then checked as a possible array that
 * overruns its bank.
 */
#include "core/VariableDefinitions.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/RamAllocation.h"

namespace {

// Printed as unsigned: a value of -1 comes out as 4294967295, without a minus sign.
std::string Number(std::int32_t value) { return std::to_string(static_cast<std::uint32_t>(value)); }

bool IsElementKind(std::uint8_t kind) {
  return kind == SK_BYTE_ELEMENT || kind == SK_WORD_ELEMENT || kind == SK_BYTE_ELEMENT_AT ||
         kind == SK_WORD_ELEMENT_AT;
}

bool IsAddressKind(std::uint8_t kind) {
  switch (kind) {
  case SK_USER: case SK_BYTE_ARRAY: case SK_WORD_ARRAY: case SK_WORD_ARRAY_HIGH:
  case SK_AT: case SK_BYTE_ARRAY_AT: case SK_WORD_ARRAY_AT: case SK_WORD_ARRAY_AT_HIGH:
    return true;
  default:
    return false;
  }
}

// In a bit's row the text names the byte that holds it and the size is the bit number, not a
// length.
std::string BitDefinition(const VariableRow& row) {
  return "\t#Define " + row.name + " " + row.text + "," + std::to_string(row.size);
}

// The line of a row that is not an array element; empty for rows defined
// elsewhere.
std::string DefinitionLine(const VariableRow& row) {
  if (IsAddressKind(row.kind))
    return row.type == TC_BIT ? BitDefinition(row) : row.name + " = " + Number(row.value);
  if (row.kind == SK_ALIAS)
    return row.type == TC_BIT ? BitDefinition(row) : "\t#Define " + row.name + " " + row.text;
  if (row.kind == SK_CONSTANT) return "\t#Define " + row.name + " " + Number(row.value);
  return {};
}

// An array above address 255 whose last byte lies past the end of bank 2 or
// bank 3 is warned of (12- and 14-bit cores).
void CheckArrayExtent(const VariableRow& row) {
  DeviceInfo& d = State().Device;
  if (IsCore16()) return;
  const char* typeName = nullptr;
  std::uint32_t bytes = row.size;
  if (row.kind == SK_BYTE_ARRAY || row.kind == SK_BYTE_ARRAY_AT) {
    typeName = "BYTE";
  } else if (row.kind == SK_WORD_ARRAY || row.kind == SK_WORD_ARRAY_AT) {
    typeName = "WORD";
    // The size counts elements, and a WORD takes two bytes.
    bytes *= 2;
  } else {
    return;
  }
  const std::uint32_t value = static_cast<std::uint32_t>(row.value);
  if (value <= 255) return;
  // The last byte used, inclusive: 10 WORDs at 350 take 20 bytes and end at 369, so a bank that
  // ends at 367 is overrun, while 10 BYTEs end at 359 and fit.
  const std::uint32_t last = value + bytes - 1;
  const std::string text = std::string(typeName) + " array ' " + row.name + " ' is declared at address " +
                           Number(row.value) +
                           ". Which is over the 255 RAM address boundary and crosses BANK3 boundary";
  for (int bank : {2, 3}) {
    const std::uint32_t start = static_cast<std::uint32_t>(BankStart(d, bank));
    const std::uint32_t end = static_cast<std::uint32_t>(BankEnd(d, bank));
    if (start <= value && value <= end && end < last) AddPositionFreeWarning(text);
  }
}

} // namespace

void WriteVariableDefinitions() {
  const VariableTable& table = State().Variables;
  const std::size_t count = std::min(table.Count(), VariableTable::kCapacity);
  constexpr std::size_t kEntriesPerLine = 6;
  // The first row without a name ends the table, even below the count.
  for (std::size_t i = 0; i < count && !table[i].name.empty();) {
    const VariableRow& row = table[i];
    if (!IsElementKind(row.kind)) {
      const std::string line = DefinitionLine(row);
      if (!line.empty()) EmitLine(line);
      CheckArrayExtent(row);
      ++i;
      continue;
    }
    // A run of element rows of one kind, six entries to a line.
    std::string line;
    std::size_t entries = 0;
    // The first row of the run always passes this test, so the outer loop moves on. Neighbouring
    // arrays of one element kind share a run, and so may share a line.
    for (; i < count && table[i].kind == row.kind && !table[i].name.empty(); ++i) {
      line += (entries == 0 ? " Variable " : ",") + table[i].name + "=" + Number(table[i].value);
      if (++entries == kEntriesPerLine) {
        EmitLine(line);
        line.clear();
        entries = 0;
      }
    }
    // Writes what is left of a run: 8 elements give lines of six and two, while 12 leave nothing
    // over and no empty line.
    if (entries != 0) EmitLine(line);
  }
}
