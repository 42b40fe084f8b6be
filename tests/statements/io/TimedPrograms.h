#pragma once
// Programs whose statements are timed one by one: each statement stands
// behind a label of its own (MK0, MK1 ...), and the run to FINISH stops at
// every label to read the cycle counter, so statement i took
// CyclesBetween(Mark(i), Mark(i + 1)).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace timed {

inline std::string Mark(std::size_t i) { return "MK" + std::to_string(i); }

// head: the device, declarations and set-up; statements: the timed ones; the
// closing statement ends the last one's span (a label needs an instruction to
// stop at).
inline rig::SimResult Run(const std::string& device, const std::string& head,
                          const std::vector<std::string>& statements, const std::string& closing,
                          std::uint64_t maxCycles, const std::vector<std::string>& setup = {}) {
  std::string source = head;
  rig::SimRequest request;
  for (std::size_t i = 0; i <= statements.size(); ++i) {
    request.marks.push_back(Mark(i));
    source += Mark(i) + ": " + (i < statements.size() ? statements[i] : closing) + "\n";
  }
  source += "FINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", device, source);
  EXPECT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  if (!compiled.Succeeded()) return {};
  request.stopAtLabel = "FINISH";
  request.maxCycles = maxCycles;
  request.setup = setup;
  rig::SimResult run = rig::Simulate(compiled.assembly, request);
  EXPECT_TRUE(run.reachedLabel) << run.output;
  return run;
}

} // namespace timed
