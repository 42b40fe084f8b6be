/*
 * Assembles a float test program, runs it in the simulator with writes to OUTB logged, and turns
 * the log into pairs of cycle and value. The small formatters print float bytes and single bytes
 * for failure messages.
 */
#include "tests/support/FloatLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "tests/rig/Rig.h"

namespace floatlog {

std::vector<Write> ReadOutbLog(const std::string& path) {
  std::vector<Write> writes;
  std::ifstream in(path);
  std::string line;
  // A line that starts with 0x sets the cycle, and the writes below it take that cycle until the
  // next such line.
  std::uint64_t cycle = 0;
  while (std::getline(in, line)) {
    if (line.rfind("0x", 0) == 0) {
      cycle = std::stoull(line.substr(0, line.find(' ')), nullptr, 16);
    } else if (auto at = line.find("Wrote: 0x"); at != std::string::npos && line.find(" to OUTB") != std::string::npos) {
      // Skips the seven characters of "Wrote: " and reads up to six: "Wrote: 0x0041 to OUTB" gives
      // 0x41.
      writes.push_back({cycle, static_cast<unsigned>(std::stoul(line.substr(at + 7, 6), nullptr, 16))});
    }
  }
  return writes;
}

std::optional<std::vector<Write>> RunLogged(const std::string& program, std::uint64_t maxCycles) {
  rig::TempDir dir;
  rig::Assembly assembly = rig::AssembleText(dir, "FPTEST.ASM", program);
  if (!assembly.Clean()) {
    ADD_FAILURE() << assembly.ErrorText();
    // No value means a failed run; an empty vector means a run that finished without writing to
    // OUTB.
    return std::nullopt;
  }
  rig::SimRequest request;
  request.stopAtLabel = "tst@end";
  request.maxCycles = maxCycles;
  const std::string log = dir.File("fp.log");
  request.setup = {"log on " + log, "log w OUTB"};
  rig::SimResult run = rig::Simulate(assembly, request);
  if (!run.reachedLabel) {
    ADD_FAILURE() << run.output.substr(0, 2000);
    return std::nullopt;
  }
  // The log lies in the temporary folder, so it is read before dir goes out of scope.
  return ReadOutbLog(log);
}

std::string Show(const fpmodel::Bytes& f) {
  char text[64];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X (%.9g)", f[0], f[1], f[2], f[3], fpmodel::ToDouble(f));
  return text;
}

std::string Hex(unsigned v) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", v & 0xFF);
  return text;
}

} // namespace floatlog
