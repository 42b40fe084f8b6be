/*
 * Tests 12-bit library routines by letting the simulated program check itself and count its own
 * failures. Context lays out registers and variables for the device, and CaseProgram turns a list
 * of cases into assembly that uses those names. Build writes the library first and then assembles
 * it together with that program. RunCases simulates to the end label and reads back the two result
 * bytes, ERRS and LAST.
 */
#include "tests/support/LibrarySim12.h"
#include "tests/support/Paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "state/Types.h"
#include "library/Library_12.h"

namespace lib12 {

namespace {

// The register section of the device file: "NAME = value" lines.
std::vector<std::pair<std::string, std::uint32_t>> Registers(const std::string& device) {
  std::vector<std::pair<std::string, std::uint32_t>> rows;
  std::ifstream in(rig::IncFolder() + "/P" + device + ".INF");
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    // Rows are taken only between the HARDWARE and BITNAMES headings.
    if (line.rfind("** HARDWARE", 0) == 0) inside = true;
    else if (line.rfind("** BITNAMES", 0) == 0) break;
    else if (inside) {
      std::istringstream fields(line);
      std::string name, equals;
      std::uint32_t value = 0;
      // An instruction of the 12-bit core holds a five-bit register address, so rows at 32 and
      // above are dropped.
      if (fields >> name >> equals >> value && equals == "=" && value < 32) rows.push_back({name, value});
    }
  }
  return rows;
}

} // namespace

LibraryContext Context(const rig::TempDir& dir, const std::string& device, bool gosubStack) {
  // Each at() below throws if the device file lacks that fact, so an unknown device fails here and
  // not later in the writer.
  const auto facts = rig::DeviceFacts(device);
  LibraryContext ctx;
  ctx.libraryPath = dir.File("PROG.QMZ");
  ctx.compilerFolder = std::string(TAVRIN_BINARY_DIR);
  ctx.sourceFiles = {dir.File("PROG.BAS")};
  ctx.banner = ";**** test banner\n";
  ctx.deviceName = device;
  ctx.codeSize = static_cast<std::uint32_t>(facts.at("CODE_SPACE"));
  ctx.maxRam = static_cast<std::uint32_t>(facts.at("AVAILABLE_RAM"));
  ctx.pages = static_cast<int>(facts.at("PIC_PAGES"));
  ctx.actualBanks = static_cast<int>(facts.at("ACTUAL_BANKS"));
  ctx.ramBanks = static_cast<int>(facts.at("RAM_BANKS"));
  for (int n = 0; n < 4; ++n) {
    ctx.bankStart[n] = static_cast<std::uint32_t>(facts.at("BANK" + std::to_string(n) + "_START"));
    ctx.bankEnd[n] = static_cast<std::uint32_t>(facts.at("BANK" + std::to_string(n) + "_END"));
  }
  const long ports = facts.at("PORT_COUNT");
  if (ports == 1) ctx.lowPinPort = ctx.highPinPort = "GPIO";
  else if (ports >= 3) ctx.highPinPort = "PORTC";
  for (const auto& [name, address] : Registers(device)) ctx.variables.push_back({name, address, TC_BYTE, 0, 1, false});

  // The order of this list decides the addresses, and each optional row shifts all that follow.
  // With bank 0 starting at 7, two ports and no GOSUB stack, TRISB is 7, ZQ4 8, TRISA 9,
  // OPTION_REG 10 and GEN 11.
  std::vector<std::string> rows = {"TRISB", "ZQ4"};
  if (ports >= 2) rows.push_back("TRISA");
  if (ports >= 3) rows.push_back("TRISC");
  rows.push_back("OPTION_REG");
  if (gosubStack)
    for (const char* name : {"S@ST", "S@ST1", "S@ST2", "S@ST3", "S@STP"}) rows.push_back(name);
  for (const char* name : {"GEN", "GENH", "ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ2", "ZQ2H", "ZQ3", "ZQ3H", "GPR", "BPF"})
    rows.push_back(name);
  std::uint32_t address = ctx.bankStart[0];
  for (const std::string& name : rows) ctx.variables.push_back({name, address++, TC_BYTE, 0, kKindSystemVariable, false});
  // The test's own bytes come after the system variables, so they never overlap the library's;
  // kind 2 is how Build recognises them.
  for (const char* name : {"CASENO", "ERRS", "LAST", "SPARE"})
    ctx.variables.push_back({name, address++, TC_BYTE, 0, 2, true});
  return ctx;
}

Built Build(const rig::TempDir& dir, LibraryContext& ctx, const std::string& program) {
  Built built;
  // Must come before assembly, because the program text includes the file written here.
  built.words = WriteLibrary12Bit(ctx);
  std::string text = "\tNOLIST\n #include \"" + ctx.libraryPath + "\"\n\tLIST\n";
  // The test bytes get their equ lines here, for example "ERRS equ 30" for a row at address 30.
  for (const LibraryVariable& row : ctx.variables)
    if (row.kind == 2) text += row.name + " equ " + std::to_string(row.address) + "\n";
  text += program + "\n\tEND\n";
  built.assembly = rig::AssembleText(dir, "PROG.ASM", text);
  return built;
}

std::string CaseProgram(const std::vector<Case>& cases, const LibraryContext& ctx, const std::string& extra) {
  // 96 masks FSR bits 5 and 6, 32 masks bit 5 alone, and 0 leaves the check out for a device with
  // no bank bits.
  const int bankBits = ctx.actualBanks >= 2 ? 96 : ctx.actualBanks == 1 ? 32 : 0;
  // The goto skips the fail routine and the extra code, so both run only when called. In fail,
  // incf takes 255 to 0 and sets Z, and the decf then restores 255; in other cases Z is clear and
  // the decf is skipped.
  std::string text = "\tclrf ERRS\n\tclrf LAST\n\tgoto cases\n"
                     "fail\tincf ERRS,f\n\tbtfsc STATUS,Z\n\tdecf ERRS,f\n\tmovf CASENO,w\n\tmovwf LAST\n\tretlw 0\n" +
                     extra + "cases\n";
  int number = 0;
  for (const Case& c : cases) {
    // Numbering starts at 1 and wraps at a byte, so case 257 is reported as 1 again. The number is
    // stored before the case runs, so that fail can copy it to LAST.
    text += "\tmovlw " + std::to_string(++number & 255) + "\n\tmovwf CASENO\n";
    std::istringstream lines(c.lines);
    std::string line;
    // The semicolon separates instructions here, so a case cannot contain assembler comments.
    while (std::getline(lines, line, ';')) {
      while (!line.empty() && line.front() == ' ') line.erase(0, 1);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      if (line.empty()) continue;
      // A trailing colon marks a label: "loop:" goes out as "loop" in the first column, while an
      // instruction gets a leading tab.
      text += (line.back() == ':' ? line.substr(0, line.size() - 1) : "\t" + line) + "\n";
    }
    // The flags first: the value checks change Z.
    for (const Check& check : c.checks)
      if (check.what == "Z") text += check.value ? "\tbtfss STATUS,Z\n\tcall fail\n" : "\tbtfsc STATUS,Z\n\tcall fail\n";
    // andlw sets Z only when all the masked bits are clear, so any bank bit left set counts as one
    // failure.
    if (bankBits) text += "\tmovf FSR,w\n\tandlw " + std::to_string(bankBits) + "\n\tbtfss STATUS,Z\n\tcall fail\n";
    // xorwf gives zero only for equal bytes and leaves the RAM byte unchanged. The expected value
    // is cut to a byte, so -1 checks for 255.
    for (const Check& check : c.checks)
      if (check.what != "Z")
        text += "\tmovlw " + std::to_string(check.value & 255) + "\n\txorwf " + check.what +
                ",w\n\tbtfss STATUS,Z\n\tcall fail\n";
  }
  // The program ends by looping on the label at which RunCases stops.
  return text + "cases_end\n\tgoto cases_end\n";
}

Outcome RunCases(const Built& built, std::uint64_t maxCycles, const std::vector<std::string>& queries,
                 rig::SimResult* result) {
  Outcome outcome;
  rig::SimRequest request;
  request.stopAtLabel = "cases_end";
  request.maxCycles = maxCycles;
  request.queries = queries;
  rig::SimResult run = rig::Simulate(built.assembly, request);
  outcome.finished = run.reachedLabel;
  outcome.output = run.output;
  // Without the label, errors and last stay at -1, so a run that hit the cycle limit cannot pass
  // for one with no failures.
  if (run.reachedLabel) {
    outcome.errors = run.Byte("ERRS");
    outcome.last = run.Byte("LAST");
  }
  if (result) *result = run;
  return outcome;
}

} // namespace lib12
