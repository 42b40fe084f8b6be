// Stand-ins for symbol-table services until the core provides them.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/CompilerState.h"
#include "emit/Services.h"

// An unknown name gives 0, which is also a possible address; VariableExists tells the two apart.
std::int32_t GetVariableAddress(const std::string& name) {
  int row = State().Variables.Find(name);
  return row < 0 ? 0 : State().Variables[row].value;
}

// Asking again for a name already in the table changes nothing; a new one takes the next single
// RAM address.
void EnsureSystemVariable(const std::string& name) {
  VariableTable& table = State().Variables;
  if (table.Find(name) >= 0) return;
  VariableRow row;
  row.name = row.text = name;
  row.value = static_cast<std::int32_t>(table.NextRamAddress++);
  row.kind = SK_SYSTEM;
  table.Append(row);
}

bool VariableExists(const std::string& name) { return State().Variables.Find(name) >= 0; }

// Puts the whole exponent in the first byte and the sign on top of the high mantissa byte: -2.5 is
// 0xC0200000 and gives {0x80, 0xA0, 0, 0}.
std::array<std::uint8_t, 4> FloatConstantBytesOf(const std::string& text) {
  float v = static_cast<float>(std::strtod(text.c_str(), nullptr));
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  // The mask drops the sign, so minus zero also gives four zero bytes.
  if ((bits & 0x7FFFFFFFu) == 0) return {0, 0, 0, 0};
  std::uint8_t exponent = static_cast<std::uint8_t>((bits >> 23) & 0xFF);
  std::uint8_t high = static_cast<std::uint8_t>(((bits >> 16) & 0x7F) | ((bits >> 24) & 0x80));
  return {exponent, high, static_cast<std::uint8_t>((bits >> 8) & 0xFF), static_cast<std::uint8_t>(bits & 0xFF)};
}
