// 12-bit core: the port direction registers and OPTION cannot be addressed as
// RAM, so the program keeps RAM copies (TRISA, TRISB, TRISC, OPTION_REG) and
// every write to a copy is followed by the Tris or Option instruction that
// moves it into the real register.
#include <cstdlib>

#include "state/CompilerState.h"
#include "emit/Mnemonics.h"
#include "emit/Services.h"

namespace {

// The shadow byte that serves a port name, empty when none is in use.
std::string ShadowOfPort(const std::string& port) {
  const EmitState& emit = State().Emit;
  if (port == "PORTA" && emit.TrisAInUse) return "TRISA";
  if ((port == "PORTB" || port == "GPIO") && emit.TrisBInUse) return "TRISB";
  if (port == "PORTC" && emit.TrisCInUse) return "TRISC";
  return {};
}

// The port name the Tris instruction takes.
std::string TrisPort(const std::string& port) { return port == "GPIO" ? "PORTB" : port; }

long ValueOf(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

} // namespace

void EmitTrisShadowStep(const std::string& name, bool withReload) {
  if (!Core().Can(Capability::TrisInstruction)) return;
  const char* port = nullptr;
  if (name == "TRISA")
    port = "PORTA";
  else if (name == "TRISB" || name == "TRISIO")
    port = "PORTB";
  else if (name == "TRISC")
    port = "PORTC";
  else if (name != "OPTION_REG")
    return;
  if (withReload) EmitMovfToW(name);
  if (port)
    EmitTris(port);
  else
    EmitOption();
}

void WriteTrisConstant(const std::string& value, const std::string& port) {
  std::string shadow = ShadowOfPort(port);
  if (shadow.empty()) return;
  if (ValueOf(value) != 0) {
    EmitMovlw(value);
    EmitMovwf(shadow);
  } else {
    EmitClrf(shadow);
    EmitClrw();
  }
  EmitTris(TrisPort(port));
}

void WriteTrisBit(const std::string& value, const std::string& port, int bit) {
  std::string shadow = ShadowOfPort(port);
  if (shadow.empty()) return;
  if (ValueOf(value) & 1)
    EmitBsf(shadow, bit);
  else
    EmitBcf(shadow, bit);
  EmitMovfToW(shadow);
  EmitTris(TrisPort(port));
}
