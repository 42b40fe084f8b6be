#pragma once
// Programs a serial statement must refuse, each with the message it gives.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "tests/rig/Rig.h"

namespace serialtest {

struct Refusal {
  const char* device;
  const char* program;
  const char* message;
};

inline void ExpectRefusals(std::span<const Refusal> refusals) {
  for (const Refusal& r : refusals) {
    rig::TempDir dir;
    const rig::Compilation c =
        rig::CompileBasic(dir, "PROG.BAS", std::string("DEVICE ") + r.device + "\n" + r.program + "\n");
    EXPECT_FALSE(c.Succeeded()) << r.program;
    EXPECT_NE(c.ResultText().find(r.message), std::string::npos) << r.program << "\n" << c.ResultText();
  }
}

} // namespace serialtest
