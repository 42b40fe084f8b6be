#pragma once
// Runs an assembled program in gpsim (batch mode, one short process per run)
// and reads back what the program left: RAM bytes by name, W, the cycle
// counter, the program counter and port pins.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/rig/Assembly.h"
#include "tests/rig/TimeLimits.h"

namespace rig {

struct SimRequest {
  // Stop when execution reaches this label (before its instruction runs).
  // Empty: run until maxCycles.
  std::string stopAtLabel;
  // Safety limit (and the end of a run without a label).
  std::uint64_t maxCycles = 1'000'000;
  // gpsim processor to load the program into; empty: the program's own
  // device, or its stand-in when gpsim has no model of it (16F54 -> 16C54).
  std::string processor;
  // gpsim commands run after loading and before the run (stimuli, nodes,
  // attach, frequency ...).
  std::vector<std::string> setup;
  // gpsim symbols whose values are read after the run, for registers outside
  // the file-register dump ("option", the 12-bit core's OPTION register).
  std::vector<std::string> queries;
  // Labels at which the cycle counter is read on the way: the run stops at
  // each in this order (before stopAtLabel) and goes on. A label may stand
  // more than once, for as many arrivals; markCycles keeps its last.
  std::vector<std::string> marks;
  // gpsim commands run at every stop at the mark of that label, before the
  // run goes on: a reset gpsim does not model (WakeResetCommands).
  std::map<std::string, std::vector<std::string>> markCommands;
  // A run that ends without reaching stopAtLabel is a test failure, unless
  // this is set (the rig's own tests of its limits, programs that must hang).
  bool labelMayBeMissed = false;
};

struct SimResult {
  bool ran = false;          // gpsim ran and answered the queries
  bool reachedLabel = false; // the run stopped at stopAtLabel
  bool wasReset = false;     // the device reset during the run (watchdog ...)
  std::uint64_t cycles = 0;  // instruction cycles executed
  unsigned w = 0;            // the W register
  std::uint32_t pc = 0;
  std::map<std::uint32_t, std::uint8_t> registers; // every implemented file register
  std::map<std::string, std::uint64_t> values;      // the queried symbols that gpsim answered
  std::map<std::string, std::uint64_t> markCycles;  // the cycle counter at each mark the run stopped at
  SymbolTable symbols;
  std::string output; // gpsim's whole output, for failure messages

  // The byte at a file-register address; an unimplemented one is a test failure.
  std::uint8_t At(std::uint32_t address) const;
  // RAM by the names the program defines, lowest byte at name, the higher
  // ones at name + "H", "HH", "HHH" (the compiler's layout) or, when those
  // names do not exist, at the following addresses.
  std::uint8_t Byte(const std::string& name) const;
  std::uint16_t Word(const std::string& name) const;
  std::uint32_t Dword(const std::string& name) const;
  // The level of one pin as the port register reads it.
  bool Pin(const std::string& port, int bit) const;
  // A queried symbol's value; one gpsim did not answer is a test failure.
  std::uint64_t Value(const std::string& symbol) const;
  // The cycles from one mark to another; a mark not reached is a test failure.
  std::uint64_t CyclesBetween(const std::string& from, const std::string& to) const;

private:
  std::uint32_t Wide(const std::string& name, int bytes) const;
};

// Simulates an assembled program. A failure to run gpsim, a program gpsim
// could not load, an error line of gpsim's and (with stopAtLabel) a run that
// ends elsewhere (a hang, a stop on the way) are test failures.
SimResult Simulate(const Assembly& program, const SimRequest& request);

// gpsim run on a script of one's own: the layer under Simulate.
struct ScriptRun {
  bool ok = false;    // gpsim ran to the end of the script without an error
  std::string output; // its whole output
};
struct ScriptRequest {
  std::vector<std::string> commands; // run after the program is loaded ("quit" is added)
  std::string processor;             // as SimRequest::processor
  // A guard against a hang, generous enough for a machine loaded by parallel
  // builds and test runs (tests/rig/TimeLimits.h).
  double timeLimitSeconds = kGpsimTimeLimit;
};
// Loads the program, proves that gpsim loaded it (an unreadable .cod makes
// gpsim run a blank device and still exit with 0), runs the commands and
// quits. A failure to start, a time-out, a non-zero exit status, an
// "***ERROR" line or a program not loaded is a test failure (ok false).
ScriptRun RunScript(const Assembly& program, const ScriptRequest& request);

// RunScript for scripts whose every "run" must stop at one of the script's
// own "break e" addresses (labels or numbers): a run that ends at the cycle
// limit ("break c") or anywhere else (a hang, a reset loop, an early stop)
// is a test failure, and so is a script that runs with nothing to stop at.
ScriptRun RunScriptToBreaks(const Assembly& program, const ScriptRequest& request);

// Shorthands: run to a label, or for a number of cycles.
SimResult RunToLabel(const Assembly& program, const std::string& label, std::uint64_t maxCycles = 1'000'000);
SimResult RunCycles(const Assembly& program, std::uint64_t cycles);

// The folders where gpsim's answers are kept and taken from
// (TAVRIN_SIM_RECORD and TAVRIN_SIM_REPLAY set them when a test process
// starts; tests/README.md); empty: none.
void SetAnswerFolders(const std::string& record, const std::string& replay);

// The gpsim processor name for a device name ("16F84" -> "pic16f84"),
// with stand-ins for devices gpsim has no model of.
std::string GpsimProcessor(const std::string& device);

} // namespace rig
