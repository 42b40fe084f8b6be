/*
 * Supports tests of the 16-bit library: it builds the writer's context, assembles a program around
 * the written library and collects result bytes from simulated RAM. A test program is put together
 * from Load16 and Keep16 lines and must reach the label stop_here. Keep16 stores results one after
 * another through FSR2, and RunForResults reads them back from kResults16 upward, so the program
 * has to point FSR2 there first.
 */
#include "tests/support/LibrarySim16.h"
#include "tests/support/Paths.h"

#include <fstream>
#include <sstream>

namespace {

// The "NAME = value" lines of the device file's register section.
std::vector<std::pair<std::string, std::uint32_t>> DeviceRegisters(const std::string& device) {
  std::ifstream in(std::string(TAVRIN_SOURCE_DIR) + "/inc/P" + device + ".INF");
  std::vector<std::pair<std::string, std::uint32_t>> rows;
  std::string line;
  bool registers = false;
  while (std::getline(in, line)) {
    // Collecting starts at this heading and goes on to the end of the file; lines that do not
    // parse as name, equals sign and number are skipped.
    if (line.find("HARDWARE REGISTERS") != std::string::npos) registers = true;
    std::istringstream fields(line);
    std::string name, eq;
    long value = 0;
    if (registers && fields >> name >> eq >> value && eq == "=") rows.emplace_back(name, value);
  }
  return rows;
}

} // namespace

LibraryContext MakeContext16(const rig::TempDir& dir, int xtal, const std::string& device) {
  LibraryContext ctx;
  ctx.libraryPath = dir.File("PROG.QMZ");
  ctx.compilerFolder = TAVRIN_BINARY_DIR;
  ctx.sourceFiles = {dir.File("PROG.BAS")};
  ctx.banner = ";**** test banner\n";
  ctx.deviceName = device;
  const auto facts = rig::DeviceFacts(device);
  ctx.maxRam = static_cast<std::uint32_t>(facts.at("AVAILABLE_RAM"));
  ctx.codeSize = static_cast<std::uint32_t>(facts.at("CODE_SPACE"));
  ctx.ramBanks = static_cast<int>(facts.at("RAM_BANKS"));
  // Only the banks the device has are read; there must be at least one, since ramEnd is taken from
  // the last.
  for (int n = 0; n < ctx.ramBanks; ++n) {
    ctx.bankStart[n] = static_cast<std::uint32_t>(facts.at("BANK" + std::to_string(n) + "_START"));
    ctx.bankEnd[n] = static_cast<std::uint32_t>(facts.at("BANK" + std::to_string(n) + "_END"));
  }
  // The lower part of the access bank covers RAM addresses 0 to 127.
  ctx.accessBankEnd = 127;
  ctx.ramEnd = ctx.bankEnd[ctx.ramBanks - 1];
  ctx.lfsr = true;
  ctx.flash = 1;
  ctx.usart = 1;
  ctx.eepromSize = 256;
  ctx.eepromDataAddress = 0xF00000;
  ctx.lowPinPort = "PORTB";
  ctx.highPinPort = "PORTC";
  ctx.xtal = xtal;
  for (const auto& [name, address] : DeviceRegisters(device))
    ctx.variables.push_back({name, address, 0, 0, 1, false});
  // Addresses follow list order, so the bytes of a wide value sit together, lowest first. With
  // bank 0 starting at 0, ZQ0 to ZQ0HHH occupy 13 to 16.
  std::uint32_t address = ctx.bankStart[0];
  for (const char* name :
       {"GPR",  "BPF",   "BPFH",   "GEN",   "GENH",  "GENL",   "GEN2",    "GEN2H", "GEN2L", "GEN3",
        "GEN3H", "GEN4", "GEN4H",  "ZQ0",   "ZQ0H",  "ZQ0HH",  "ZQ0HHH",  "ZQ1",   "ZQ1H",  "ZQ2",
        "ZQ2H", "ZQ2HH", "ZQ2HHH", "ZQ3",   "ZQ3H",  "ZQ4",    "ZQ4H",    "ZQ5",   "ZQ5H",  "ZQ6",
        "ZQ6H", "ZQ7",   "ZQ7H",   "ZQZ",   "ZQZH",  "ZQZHH",  "ZQZHHH"})
    ctx.variables.push_back({name, address++, 0, 0, kKindSystemVariable, false});
  return ctx;
}

// The library must already have been written to PROG.QMZ in this folder.
rig::Assembly AssembleWithLibrary16(const rig::TempDir& dir, const std::string& program) {
  return rig::AssembleText(dir, "PROG.ASM",
                           "\tNOLIST\n #include \"" + dir.File("PROG.QMZ") + "\"\n\tLIST\n" + program + "\n\tEND\n");
}

std::vector<std::uint8_t> RunForResults(const rig::Assembly& assembly, std::size_t count, std::uint64_t maxCycles) {
  const rig::SimResult run = rig::RunToLabel(assembly, "stop_here", maxCycles);
  std::vector<std::uint8_t> bytes;
  // A run that misses the label returns an empty list, so it cannot be mistaken for results when
  // any are expected.
  if (!run.reachedLabel) return bytes;
  for (std::size_t i = 0; i < count; ++i) bytes.push_back(run.At(kResults16 + static_cast<std::uint32_t>(i)));
  return bytes;
}

// Loads one byte and overwrites W. Higher bits are dropped, so 0x1234 loads 52; a wider value
// needs one shifted call per register.
std::string Load16(const std::string& reg, std::uint32_t value) {
  return "\tmovlw " + std::to_string(value & 255) + "\n\tmovwf " + reg + "\n";
}

// movff changes neither W nor the flags, so several results can be kept in a row without
// disturbing them. POSTINC2 advances FSR2 after each store.
std::string Keep16(const std::string& reg) { return "\tmovff " + reg + ",POSTINC2\n"; }
