#pragma once
// Test support for the instruction emitter: a pass-4 state on a real device
// (its numbered facts and registers read from INC/P<device>.INF), variables at
// chosen addresses, the emitted lines, and a complete program around them for
// the simulation rig.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/State.h"

namespace support {

// Fresh state in pass 4 for the device ("16F877A").
void UseDevice(const std::string& device);
// A BYTE variable row at an address (also for system variables, so that the
// emitters find them where the test wants them).
void Define(const std::string& name, int address);
// Rows name, nameH ... for a variable of `bytes` bytes from an address.
void DefineBytes(const std::string& name, int address, int bytes);
// The device's fresh state (UseDevice) at line 5 of /p/PROG.BAS, with
// warnings and reminders recorded.
void UseDeviceAtLine5(const std::string& device);

// The lines emitted so far, taken out of the output.
std::vector<std::string> TakeLines();
// The same lines joined with "|" and tabs written as "~", for compact goldens.
std::string TakeText();

// A complete program for the current device: the device include (and the
// 16-bit page macros), the variable definitions of every non-register row,
// page macros for 12- and 14-bit tests, the body at address 0 followed by the
// label "stop_here". `extra` is placed after the stop loop (subroutines),
// `before` ahead of the code (macros the body calls). A state without a
// device (a made-up core) is assembled for a real device of its core:
// 12F509, 16F877A or 18F452, where the device's own names win over rows.
std::string Program(const std::vector<std::string>& body, const std::vector<std::string>& extra = {},
                    const std::vector<std::string>& before = {});

// The golden lines of a test, taken out of the output like TakeText, after
// proving that they assemble: they are placed in Program(), every name they
// use that the test gave no row (a routine, a jump target) defined as a
// label after the stop loop, and gpasm must take them without an error (a
// golden of lines the assembler refuses would pass a compiler whose output
// never builds).
std::string TakeAssembledText();

// Fails the test when the lines do not assemble in Program(), with `before`
// ahead of them and a label for each routine or jump target they name that
// the test gave no row.
void ExpectAssembles(const std::vector<std::string>& lines, const std::vector<std::string>& before = {});

// Every assembler line written so far, one per line of the text (as
// support::AsmText), after proving that they assemble (ExpectAssembles).
std::string AssembledAsmText(const std::vector<std::string>& before = {});

// A table row of exact lines: what the emitters write on a device.
struct Golden {
  const char* device;
  const char* what;
  std::function<void()> emit;
  const char* lines; // "|" between lines, "~" for a tab
};

inline void PrintTo(const Golden& g, std::ostream* os) { *os << g.device << ": " << g.what; }

} // namespace support
