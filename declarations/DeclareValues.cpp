// The value readers DECLARE shares with other statements, and REMARKS.
#include <array>
#include <string>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Scanner.h"
#include "core/Operands.h"
#include "core/SystemVariables.h"
#include "declarations/Declare.h"
#include "declarations/DeclareRules.h"

namespace declare {
namespace {
// ParseSwitchValue compares whole words exactly, so only these upper-case spellings match.
constexpr Choice kSwitches[] = {{"ON", 1}, {"OFF", 0}, {"TRUE", 1}, {"FALSE", 0}, {"0", 0}, {"1", 1}};
} // namespace
const std::span<const Choice> kSwitchWords = kSwitches;
} // namespace declare

// Both failures report an error and return 0, the same value as OFF, so a caller cannot tell a bad
// word from OFF by the result alone.
int ParseSwitchValue(std::string_view word) {
  if (word.empty()) {
    ReportErrorCode(ERR_MISSING_VALUE);
    return 0;
  }
  for (const declare::Choice& choice : declare::kSwitchWords)
    if (choice.word == word) return static_cast<int>(choice.value);
  ReportError(ERR_TEXT, "Invalid switch");
  return 0;
}

bool ReadPortPin() {
  CompilerState& st = State();
  ReadTokenWithDots();
  ResolveOperand(true, st.Statement.wordBuffer);
  if (st.Resolved.type == TC_BIT) {
    // For a TC_BIT operand the size field is checked as a bit number: 7 passes, 8 gives
    // ERR_BIT_RANGE.
    if (st.Resolved.size < 8) return true;
    ReportErrorCode(ERR_BIT_RANGE);
    return false;
  }
  ReportError(ERR_TEXT, "Not a valid Port/Bit combination");
  return false;
}

bool CheckPortName(std::string_view name) {
  // A port exists when the device has at least this many ports; GPIO only on
  // a device with a single port.
  struct Port {
    std::string_view name;
    int minimum;
  };
  static constexpr std::array<Port, 9> kPorts{{{"PORTA", 2}, {"PORTB", 0}, {"PORTC", 3},
                                              {"PORTD", 4}, {"PORTE", 5}, {"PORTF", 6},
                                              {"PORTG", 7}, {"PORTH", 8}, {"PORTJ", 9}}};
  const int count = State().Device.portCount;
  if (name == "GPIO") {
    if (count < 2) return true;
    ReportErrorCode(ERR_INVALID_PORT);
    return false;
  }
  for (const Port& port : kPorts) {
    if (port.name != name) continue;
    // With a count of 3, PORTC (3) passes and PORTD (4) is refused. PORTB has minimum 0, so no
    // count refuses it, while PORTA needs 2 and is therefore refused on the single-port devices
    // that accept GPIO.
    if (count >= port.minimum) return true;
    ReportErrorCode(ERR_INVALID_PORT);
    return false;
  }
  ReportError(ERR_TEXT, "Unknown port Definition");
  return false;
}

void CompileRemarks() {
  CompilerState& st = State();
  if (SkipBlanksPeekChar() == '=') ++st.Statement.cursor;
  const std::optional<std::string> word = ReadRequiredToken(false);
  // Cleared before the word is tested, so a missing word or one other than ON, TRUE or 1 leaves
  // REMARKS at 0.
  st.Declare.REMARKS = 0;
  if (!word) return;
  if (*word == "ON" || *word == "TRUE" || *word == "1") st.Declare.REMARKS = 1;
  CheckEndOfStatement();
}
