#pragma once
// A host model of the 12-bit (baseline) core, for devices that gpsim has no
// model of: the 16F57 and its four code pages. It runs an assembled program
// from its reset vector to a label, instruction by instruction: W, the file
// registers with their banks through FSR, STATUS with its flags and page bits,
// the two-level return stack, and the program memory from the hex file.
// Timers, pins, sleep and the watchdog are not modelled (the programs that
// run on it use none of them).
#include <cstdint>
#include <string>

#include "tests/rig/Assembly.h"

namespace support {

struct BaselineRun {
  bool reachedLabel = false;
  std::uint64_t steps = 0;
  std::uint8_t ram[128] = {};  // by the address the program's symbols give

  std::uint8_t Byte(const rig::SymbolTable& symbols, const std::string& name) const;
  std::uint16_t Word(const rig::SymbolTable& symbols, const std::string& name) const;
};

// Runs the program of `words` words of program memory to `label`, at most
// `maxSteps` instructions.
BaselineRun RunBaseline(const rig::Assembly& program, std::uint32_t words, const std::string& label,
                        std::uint64_t maxSteps = 1'000'000);

} // namespace support
