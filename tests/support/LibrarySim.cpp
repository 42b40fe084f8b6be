/*
 * Carries a library test for a 14-bit device from its device facts to numbers read out of gpsim.
 * Device14 loads the facts and MakeContext14 turns them into a folder and a writer context. The
 * library writer has to fill PROG.QMZ before AssembleWithLibrary includes it. RunGpsim runs the
 * result with a script such as the one from BreakAndPrintCycles, and MarkedValues picks the
 * numbers out of the output by the markers that script echoes.
 */
#include "tests/support/LibrarySim.h"
#include "tests/support/Paths.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "platform/Files.h"
#include "state/Types.h"
#include "tests/rig/Rig.h"

namespace fs = std::filesystem;

namespace {

// Adds a byte-sized row; the callers pass kind 1 for hardware registers and kKindSystemVariable
// for the library's working bytes.
void AddRow(LibraryContext& ctx, const std::string& name, std::uint32_t address, std::uint8_t kind) {
  ctx.variables.push_back({name, address, TC_BYTE, 0, kind, false});
}

} // namespace

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const TestDevice14& Device14(const std::string& name) {
  // Read once per device from its device file, as the compiler reads it.
  static std::map<std::string, TestDevice14> devices;
  // Guards the cache during lookup and insertion. The returned reference outlives the lock because
  // std::map never moves its elements when others are added.
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  if (auto found = devices.find(name); found != devices.end()) return found->second;
  const std::map<std::string, long> facts = rig::DeviceFacts(name);
  // The empty test must come first, since at() on an empty map would throw a less helpful
  // exception.
  if (facts.empty() || facts.at("CORE") != 14) throw std::runtime_error("no 14-bit device file for " + name);
  TestDevice14 d;
  d.name = name;
  // Builds the simulator's name, so 16F877 becomes p16f877. The cast matters because tolower is
  // undefined for negative char values.
  d.gpsimName = "p";
  for (char c : name) d.gpsimName += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  d.codeSize = static_cast<std::uint32_t>(facts.at("CODE_SPACE"));
  d.pages = static_cast<int>(facts.at("PIC_PAGES"));
  d.ramBanks = static_cast<int>(facts.at("RAM_BANKS"));
  d.actualBanks = static_cast<int>(facts.at("ACTUAL_BANKS"));
  for (int n = 0; n < 4; ++n) {
    d.bankStart[n] = static_cast<std::uint32_t>(facts.at("BANK" + std::to_string(n) + "_START"));
    d.bankEnd[n] = static_cast<std::uint32_t>(facts.at("BANK" + std::to_string(n) + "_END"));
  }
  const long ports = facts.at("PORT_COUNT");
  // Three or more ports all count as class 3, so a five-port device is treated like a three-port
  // one.
  d.portClass = ports == 1 ? 1 : ports >= 3 ? 3 : 2;
  d.flash = facts.at("FLASH_CAPABLE") != 0;
  return devices.emplace(name, d).first->second;
}

LibraryContext MakeContext14(const TestDevice14& d, const std::string& folder, int xtal) {
  const std::string inc = folder + "/INC";
  fs::create_directories(inc);
  {
    std::ofstream kqd(inc + "/P" + d.name + ".kqd");
    kqd << " NOLIST\n #include \"" << d.gpsimName << ".inc\"\n LIST\n";
  }
  const fs::path source = fs::path(TAVRIN_SOURCE_DIR) / "inc";
  // Includes absent from the source folder are skipped. copy_file throws when the target already
  // exists, so each context needs a fresh folder.
  for (const char* name : {"REG_LD14.INC", "FL14SC.INC", "FP32_CORE.INC", "FP32_CMP.INC", "FP32_ADD.INC",
                           "FP32_MUL.INC", "FP32_DIV.INC", "FP32_RND.INC", "FP32_FLO.INC", "FP32_INT.INC",
                           "DIV32_SRC.INC"})
    if (fs::exists(source / name)) fs::copy_file(source / name, fs::path(inc) / name);

  LibraryContext ctx;
  ctx.libraryPath = folder + "/PROG.QMZ";
  ctx.compilerFolder = folder;
  ctx.sourceFiles = {folder + "/PROG.BAS"};
  ctx.banner = ";**** test banner\n";
  ctx.deviceName = d.name;
  ctx.codeSize = d.codeSize;
  ctx.pages = d.pages;
  ctx.ramBanks = d.ramBanks;
  ctx.actualBanks = d.actualBanks;
  for (int i = 0; i < 4; ++i) {
    ctx.bankStart[i] = d.bankStart[i];
    ctx.bankEnd[i] = d.bankEnd[i];
  }
  ctx.flash = d.flash;
  ctx.xtal = xtal;
  // Class 2 sets neither port name and keeps the defaults of LibraryContext.
  if (d.portClass == 1) {
    ctx.lowPinPort = ctx.highPinPort = "GPIO";
  } else if (d.portClass >= 3) {
    ctx.highPinPort = "PORTC";
  }
  // These are the registers' fixed data addresses; OPTION_REG at 129 (0x81) is the one that lies
  // in bank 1.
  for (auto [name, address] : {std::pair{"INDF", 0}, {"TMR0", 1}, {"PCL", 2}, {"STATUS", 3},
                               {"FSR", 4}, {"PCLATH", 10}, {"INTCON", 11}, {"OPTION_REG", 129}})
    AddRow(ctx, name, address, 1);
  if (d.portClass == 1) {
    AddRow(ctx, "GPIO", 5, 1);
  } else {
    AddRow(ctx, "PORTA", 5, 1);
    AddRow(ctx, "PORTB", 6, 1);
    if (d.portClass >= 3) AddRow(ctx, "PORTC", 7, 1);
  }
  // System variables take consecutive addresses in list order, which keeps each high byte right
  // after its low byte. With bank 0 starting at 32, GEN is 32, GENH is 33 and QMZ#RNDH is 44.
  std::uint32_t address = d.bankStart[0];
  for (const char* name : {"GEN", "GENH", "GEN2", "GEN2H", "ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ3",
                           "ZQ3H", "ZQ4", "QMZ#RND", "QMZ#RNDH"})
    AddRow(ctx, name, address++, kKindSystemVariable);
  return ctx;
}

rig::Assembly AssembleWithLibrary(const std::string& folder, const std::string& program) {
  const std::string asmPath = folder + "/PROG.ASM";
  // A failed write is recorded as a test failure but does not stop the function. The watchdog is
  // turned off so that it cannot reset a long run.
  EXPECT_TRUE(platform::WriteWholeFile(asmPath, "\tNOLIST\n #include \"" + folder + "/PROG.QMZ\"\n\tLIST\n"
                                                "\t__config _WDT_OFF\n" + program + "\n\tEND\n"))
      << asmPath;
  return rig::AssembleFile(asmPath, folder + "/INC");
}

std::string RunGpsim(const rig::Assembly& assembled, const std::vector<std::string>& script) {
  rig::ScriptRequest request;
  request.commands = script;
  return rig::RunScriptToBreaks(assembled, request).output;
}

std::vector<std::uint64_t> MarkedValues(const std::string& output, const std::string& tag) {
  std::vector<std::uint64_t> values;
  std::istringstream in(output);
  std::string line;
  bool armed = false;
  const std::string marker = "@@@" + tag;
  while (std::getline(in, line)) {
    // The marker can also appear in an echoed script line; a line containing the word echo is
    // ignored, so only the printed marker arms the search.
    if (line.find(marker) != std::string::npos && line.find("echo") == std::string::npos) {
      armed = true;
      continue;
    }
    // Once armed, lines without an assignment are passed over until a value turns up.
    if (!armed || line.find(" = ") == std::string::npos) continue;
    // The value is the last word of the line: "x = 0x1F" and "x = $1F" both give 31, and "x = 31"
    // is read as decimal. stoull throws if that word is not a number.
    std::string value = line.substr(line.rfind(' ') + 1);
    int base = 10;
    if (value.rfind("0x", 0) == 0) {
      value = value.substr(2);
      base = 16;
    } else if (!value.empty() && value[0] == '$') {
      value = value.substr(1);
      base = 16;
    }
    values.push_back(std::stoull(value, nullptr, base));
    // One marker yields one value, so further assignments are ignored until the next marker.
    armed = false;
  }
  return values;
}

std::vector<std::string> BreakAndPrintCycles(const std::vector<std::string>& labels) {
  std::vector<std::string> script = {"break c 50000000"};
  // All breakpoints are set before the first run, so the runs stop in the order the program
  // reaches the labels, not in list order. The values must be matched to labels accordingly.
  for (const std::string& label : labels) script.push_back("break e " + label);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    script.push_back("run");
    script.push_back("echo @@@cyc");
    script.push_back("cycles");
  }
  return script;
}
