#pragma once
// Test support for the 16-bit library writer: a context for the 18F452 with
// its registers (from the device file) and the system variables in bank 0,
// and assembling a hand-written program that includes the written library.
#include <cstdint>
#include <string>
#include <vector>

#include "library/LibraryContext.h"
#include "tests/support/LibrarySim.h"
#include "tests/rig/Rig.h"

// Where results are stored: the programs of these tests write them through
// FSR2 from this address on, one byte each.
inline constexpr std::uint32_t kResults16 = 0x200;

// A context for the 18F452 writing dir/PROG.QMZ; the library includes the
// built INC folder's files.
LibraryContext MakeContext16(const rig::TempDir& dir, int xtal = 20, const std::string& device = "18F452");

// Writes PROG.ASM: the library's include, then `program` (which follows the
// start-up code), then END; assembles it.
rig::Assembly AssembleWithLibrary16(const rig::TempDir& dir, const std::string& program);

// Runs to "stop_here" and returns `count` result bytes from kResults16.
std::vector<std::uint8_t> RunForResults(const rig::Assembly& assembly, std::size_t count,
                                        std::uint64_t maxCycles = 5'000'000);

// Program lines that load a literal byte into a register by name.
std::string Load16(const std::string& reg, std::uint32_t value);
// Program lines that store a register into the next result byte.
std::string Keep16(const std::string& reg);
