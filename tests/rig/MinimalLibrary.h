#pragma once
// A minimal run-time library, placed beside a source by tests that prove the
// compiler never assembles a library it did not write: every core's writer
// now writes its own file, and the driver removes a placed one first.
//
// The minimal library holds what the generated .ASM relies on and nothing
// more, in the order a written library has it:
// - LIST with the device and decimal radix, the include of P<device>.kqd;
// - "ram_bank = 0" (the bank the generated code's bank tracking starts from);
// - 12-bit: the TRIS and OPTION copies (the fixed system variables from the
//   first address of bank 0 upward: TRISB, ZQ4, TRISA and TRISC where the port
//   count calls for them, OPTION_REG), TRISIO defined as TRISB on a device
//   whose only port is GPIO, and the page macros F@Call, F@Jump and set@page;
// - 16-bit: the include of REG_LD16.INC (its page and register-load macros);
// - the test's own extra lines (equates of further system variables, a
//   __CONFIG line ...);
// - "org 0" and the jump to Start@ (12-bit: the reset vector's nop at the
//   last code word as well); the label Start@; on the 12-bit core the
//   start-up code that sets the TRIS and OPTION copies to their registers'
//   reset value (255).
// No run-time routine is in it: a program that calls one does not assemble.
#include <map>
#include <string>
#include <vector>

#include "tests/rig/Compile.h"
#include "tests/rig/TempDir.h"

namespace rig {

// The facts of the device file P<device>.INF in the built INC folder: the
// "NAME = value" lines ahead of its register section ("CORE" -> 12). Empty
// when there is no such file.
std::map<std::string, long> DeviceFacts(const std::string& device);

// The core of a device (12, 14 or 16) by its device file; 0 when unknown.
int DeviceCore(const std::string& device);

// A 12-bit device restarts when the watchdog ends its sleep; gpsim instead
// runs on after the sleep instruction (into the start-up code, where the
// 12-bit library puts its sleep). Given as the SimRequest's markCommands of
// the start-up label, these gpsim commands do what the reset does besides:
// OPTION and the direction register of each port the device file names back
// to all ones.
std::vector<std::string> WakeResetCommands(const std::string& device);

// The text of the minimal library for the device; extraLines (each ending in
// a line end) go ahead of the reset vector.
std::string MinimalLibraryText(const std::string& device, const std::string& extraLines = "");

// Writes the minimal library beside the source basName in dir (the same
// name with .QMZ) and returns its path.
std::string PlaceMinimalLibrary(const TempDir& dir, const std::string& basName, const std::string& device,
                                const std::string& extraLines = "");

// CompileBasic for a program of the device, which gets the library the
// compiler writes for its core. A source without a DEVICE line is compiled
// for the device given (the extra lines are no longer needed).
Compilation CompileWithLibrary(const TempDir& dir, const std::string& name, const std::string& device,
                               const std::string& source, const std::vector<std::string>& extraArguments = {},
                               const std::string& extraLines = "");

} // namespace rig
