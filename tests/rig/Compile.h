#pragma once
// Compiling a BASIC program with the built compiler, as a user would: the
// tavrin executable beside the INC folder, run on a .BAS file in a test's own
// folder. The result file tells the outcome; the assembler's outputs can then
// be simulated (Simulator.h).
#include <string>
#include <vector>

#include "tests/rig/Assembly.h"
#include "tests/rig/TempDir.h"

namespace rig {

// The built compiler.
std::string CompilerPath();

struct Compilation {
  bool ran = false;        // the compiler ran and ended by itself
  int exitStatus = -1;
  std::string basPath, resultPath;
  std::string statusLine;            // first line of the result file ("" when none)
  std::vector<std::string> messages; // the result file's further lines
  Assembly assembly;                 // the assembler's outputs (error file, symbols)

  // The status line has the success form: device, code used and variables
  // used, each followed by a comma ("16F84,12,3,").
  bool Succeeded() const;
  // The whole result file, for failure messages.
  std::string ResultText() const;
};

// Writes source as name (a .BAS name) in dir and compiles it. extraArguments
// go on the command line before the source path; compiler: another copy of
// the compiler (with its own INC folder beside it).
Compilation CompileBasic(const TempDir& dir, const std::string& name, const std::string& source,
                         const std::vector<std::string>& extraArguments = {},
                         const std::string& compiler = CompilerPath());

// The devices every compiled-program suite runs on: instantiate such a suite
// with ::testing::ValuesIn of this list so that each statement is proved on
// every core alike (the 12-bit core on a one-port device with two RAM banks
// and on one with ports B and C and four banks). A program with DWORD or
// FLOAT variables, which the 12-bit core refuses, takes the second list.
inline constexpr const char* kCompiledProgramDevices[] = {"16F877A", "18F452", "12F509", "16F505"};
inline constexpr const char* kCompiledProgramDevicesWide[] = {"16F877A", "18F452"};

} // namespace rig
