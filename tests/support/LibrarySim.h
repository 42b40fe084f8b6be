#pragma once
// Test support for the library writers: device records for a few 14-bit
// devices, a temporary INC folder, assembling a program that includes the
// written library and running it in gpsim, both through the rig.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "library/LibraryContext.h"
#include "tests/rig/Rig.h"

// A device as its device file describes it (the compiler's own facts).
struct TestDevice14 {
  std::string name;      // as the DEVICE statement writes it
  std::string gpsimName; // processor model
  std::uint32_t codeSize;
  int pages, ramBanks, actualBanks;
  std::uint32_t bankStart[4], bankEnd[4];
  int portClass; // 1 GPIO, 2 PORTB/PORTA, 3 PORTB/PORTC
  bool flash;
};

const TestDevice14& Device14(const std::string& name);

// A context for the device with its registers and the usual system
// variables declared from BANK0_START on; writes into `folder`/PROG.QMZ with
// an INC folder of the device include, REG_LD14.INC and FL14SC.INC.
LibraryContext MakeContext14(const TestDevice14& device, const std::string& folder, int xtal = 4);

// Writes PROG.ASM (config, the library include, then `program`) and
// assembles it with the rig, the include path being `folder`/INC.
rig::Assembly AssembleWithLibrary(const std::string& folder, const std::string& program);

// The whole text of a file ("" when it cannot be read).
std::string ReadFile(const std::string& path);

// Runs gpsim on the .cod with the given script lines (the rig's
// rig::RunScriptToBreaks: quit is added, the load is proved, and every "run"
// must stop at one of the script's "break e" addresses, not at its "break c"
// limit: a hang or a stop anywhere else is a test failure); returns the
// output. Numbers are read with the helpers below.
std::string RunGpsim(const rig::Assembly& assembled, const std::vector<std::string>& script);

// The values printed after each "echo @@@<tag>" marker, in order.
std::vector<std::uint64_t> MarkedValues(const std::string& output, const std::string& tag);

// Script lines: stop at the label, print the cycle counter after a marker.
std::vector<std::string> BreakAndPrintCycles(const std::vector<std::string>& labels);
