// Stand-ins for core services until the core provides them.
#include "core/CompilerState.h"
#include "emit/Services.h"

void EmitLine(const std::string& line) {
  if (State().CompilePass == 4) State().AsmText.push_back(line);
}

std::int32_t GetVariableAddress(const std::string& name) {
  auto& table = State().Emit.InterimAddresses;
  auto it = table.find(name);
  return it == table.end() ? 0 : it->second;
}

void EnsureSystemVariable(const std::string& name) {
  auto& table = State().Emit.InterimAddresses;
  if (!table.count(name)) table[name] = State().Emit.InterimNextAddress++;
}

bool VariableExists(const std::string& name) { return State().Emit.InterimAddresses.count(name) != 0; }

void ReportError(int code, const std::string& text) {
  if (State().CompilePass == 3) State().MessageList.push_back("E" + std::to_string(code) + " " + text);
  State().ErrorCount++;
}
void ReportWarning(int code, const std::string& text) {
  if (State().CompilePass == 3) State().MessageList.push_back("W" + std::to_string(code) + " " + text);
}
void ReportReminder(int code, const std::string& text) {
  if (State().CompilePass == 4) State().MessageList.push_back("R" + std::to_string(code) + " " + text);
}

#include <cmath>
#include <cstdlib>
#include <cstring>

std::array<std::uint8_t, 4> FloatConstantBytesOf(const std::string& text) {
  float v = static_cast<float>(std::strtod(text.c_str(), nullptr));
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  if ((bits & 0x7FFFFFFFu) == 0) return {0, 0, 0, 0};
  std::uint8_t exponent = static_cast<std::uint8_t>((bits >> 23) & 0xFF);
  std::uint8_t high = static_cast<std::uint8_t>(((bits >> 16) & 0x7F) | ((bits >> 24) & 0x80));
  return {exponent, high, static_cast<std::uint8_t>((bits >> 8) & 0xFF), static_cast<std::uint8_t>(bits & 0xFF)};
}
