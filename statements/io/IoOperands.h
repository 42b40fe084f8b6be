#pragma once
// Operand reading shared by the I/O statements.
#include <cstdint>
#include <optional>
#include <string>

#include "state/CompilerState.h"
#include "core/Lists.h"
#include "core/Scanner.h"
#include "statements/flow/StatementOperand.h"  // ReadResolvedOperand: a token with dots (PORTB.3)

// A macro name where an operand stands is refused with error 34 (true).
bool RefuseMacroOperand();

// The variable a measuring statement stores its result in: a BYTE, WORD,
// DWORD, FLOAT, BIT or array element. A constant, label or string keeps no
// result and is refused; nothing after an error.
std::optional<ResolvedOperand> ReadResultVariable();

// A port register: GPIO or PORTA to PORTK (a register whose direction
// register the pin routines can find from its address).
bool IsPortRegister(const std::string& name);

// The pin of a statement whose library routine keeps it in GEN (GENL on the
// 16-bit core) and GENH: a port bit (PORTB.3) is loaded there directly; a pin
// number (a constant or a variable of any type) goes in W to p@gen, which
// finds its port and mask when the program runs. The routine makes the pin an
// input or output through the port's direction register, so a bit of a RAM
// variable is refused: that register would be another RAM byte. False after
// an error, which ends the statement. A port bit is also given in portBit
// (the port's name and the bit), a pin number leaves it empty.
struct PortBit {
  std::string port;
  int bit = 0;
};
bool LoadGenFormPin(std::optional<PortBit>* portBit = nullptr);
// The second pin of a two-pin statement, the same way into GEN2 (GEN2L) and
// GEN2H, a pin number through p@gen2.
bool LoadGen2FormPin();

// The 14-bit routines that take a pin in GEN or GEN2 reach the port through
// FSR with IRP clear, and its direction register as the port's address plus
// 128: a port above 255 (PORTF and PORTG of the 16F946, whose direction
// registers lie elsewhere) is out of their reach. Looks at the pin operand
// at the cursor without taking it; false after reporting "<port> is out of
// reach of the <routines> routines".
bool PortWithinRoutinesReach(const std::string& routines);
