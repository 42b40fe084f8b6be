#pragma once
// DECLARE, REMARKS and the small value readers other statements share.
//
// DECLARE name [=] value sets one of the settings of DeclareSettings; a name
// that is no setting becomes a "#Define" line for the assembler. Most settings
// are taken once per pass (a repeat is a warning and ignored).
#include <optional>
#include <string_view>

// The DECLARE statement. nameRead: the setting's name follows on the line
// (DECLARE XTAL 20); otherwise the statement keyword itself is the name
// (XTAL 20). In pass 1 only FSR_CONTEXT_SAVE and ICD_REQ are taken, so the
// RAM placed before pass 2 already follows them. The first crystal it meets
// is noted aside, for a compile that may go from pass 1 straight to pass 3
// (driver/PassCarry.h); the passes themselves do not use it.
void CompileDeclare(int nameRead);
std::optional<int> PassOneCrystal();
void ForgetPassOneCrystal();

// 1 for ON, TRUE or 1; 0 for OFF, FALSE or 0; anything else is reported
// (an empty word as a missing value) and gives 0.
int ParseSwitchValue(std::string_view word);

// Reads a port bit (PORTB.3, or any BIT operand) at the cursor. True when it
// is usable; the register name and bit number are then in State().Resolved.
bool ReadPortPin();

// True when name is a port the current device has; reports otherwise.
bool CheckPortName(std::string_view name);

// The REMARKS statement.
void CompileRemarks();
