// The generated-code benchmark: words of code and cycles in gpsim of single
// statements and of whole programs of the kind users write, on the three
// cores. It checks nothing beyond that the programs run; it prints a table
// (tests/README.md keeps its figures). Run it by hand:
//
//   build/tavrin_tests --gtest_also_run_disabled_tests --gtest_filter='*GeneratedCodeBenchmark*'
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/rig/Rig.h"

namespace {

// A statement measured between two labels: its words and the cycles of one
// run (divided by `passes` for a loop's pass).
struct StatementRow {
  const char* operation;
  const char* device;
  const char* declarations;
  const char* code;
  const char* setup;  // values set before the measured code
  int passes;
};

const StatementRow kStatements[] = {
    {"FOR IX = 1 TO 100 : VRB = VRB + IX : NEXT, per pass", "16F877A", "DIM IX AS BYTE\nDIM VRB AS BYTE\n",
     "FOR IX = 1 TO 100 : VRB = VRB + IX : NEXT\n", "", 100},
    {"FOR IX = 1 TO 100 : VRB = VRB + IX : NEXT, per pass", "18F452", "DIM IX AS BYTE\nDIM VRB AS BYTE\n",
     "FOR IX = 1 TO 100 : VRB = VRB + IX : NEXT\n", "", 100},
    {"FOR IX = 1 TO 100 : VRB = VRB + IX : NEXT, per pass", "12F509", "DIM IX AS BYTE\nDIM VRB AS BYTE\n",
     "FOR IX = 1 TO 100 : VRB = VRB + IX : NEXT\n", "", 100},
    {"IF VXW > VYW THEN VRB = 1 ENDIF (true)", "16F877A", "DIM VXW AS WORD\nDIM VYW AS WORD\nDIM VRB AS BYTE\n",
     "IF VXW > VYW THEN\nVRB = 1\nENDIF\n", "VXW = 300 : VYW = 200\n", 1},
    {"IF VXW > VYW THEN VRB = 1 ENDIF (true, high bytes equal)", "16F877A",
     "DIM VXW AS WORD\nDIM VYW AS WORD\nDIM VRB AS BYTE\n", "IF VXW > VYW THEN\nVRB = 1\nENDIF\n",
     "VXW = 300 : VYW = 299\n", 1},
    {"IF VXW > VYW THEN VRB = 1 ENDIF (false)", "16F877A", "DIM VXW AS WORD\nDIM VYW AS WORD\nDIM VRB AS BYTE\n",
     "IF VXW > VYW THEN\nVRB = 1\nENDIF\n", "VXW = 200 : VYW = 300\n", 1},
    {"IF VXW > VYW THEN VRB = 1 ENDIF (true)", "18F452", "DIM VXW AS WORD\nDIM VYW AS WORD\nDIM VRB AS BYTE\n",
     "IF VXW > VYW THEN\nVRB = 1\nENDIF\n", "VXW = 300 : VYW = 200\n", 1},
    {"IF VXW > VYW THEN VRB = 1 ENDIF (true)", "12F509", "DIM VXW AS WORD\nDIM VYW AS WORD\nDIM VRB AS BYTE\n",
     "IF VXW > VYW THEN\nVRB = 1\nENDIF\n", "VXW = 300 : VYW = 200\n", 1},
};

// A program of `blocks` blocks that each run once: loops, conditions, a
// selection, subroutine calls, array elements and library arithmetic.
std::string MixedProgram(const std::string& device, int blocks) {
  std::string s = "DEVICE " + device + "\n";
  if (device.rfind("18F", 0) != 0 && device != "12F509" && device != "16F57") s += "CONFIG HS_OSC, WDT_OFF, LVP_OFF\n";
  s += "DIM B0 AS BYTE\nDIM B1 AS BYTE\nDIM B2 AS BYTE\nDIM IX AS BYTE\nDIM W0 AS WORD\nDIM W1 AS WORD\n"
       "DIM ARR[8] AS BYTE\n";
  for (int b = 0; b < blocks; ++b) {
    const std::string n = std::to_string(b % 50 + 3);
    switch (b % 6) {
      case 0: s += "FOR IX = 0 TO 7\n  ARR[IX] = IX + B0\nNEXT\n"; break;
      case 1: s += "IF B0 > B1 THEN\n  B2 = B2 + " + n + "\nELSE\n  W0 = W0 + B1\nENDIF\n"; break;
      case 2: s += "SELECT B2\n  CASE 1\n    B0 = 2\n  CASE 2 TO 9\n    B0 = B1 + 1\n  CASE ELSE\n    B0 = 0\nENDSELECT\n"; break;
      case 3: s += "GOSUB SUB" + std::to_string(b % 4) + "\nB1 = ARR[" + std::to_string(b % 8) + "] + B2\n"; break;
      case 4: s += "W1 = W0 * " + n + " + B1\nWHILE B1 < 20\n  INC B1\nWEND\n"; break;
      default: s += "IF W1 >= " + n + " THEN B0 = B0 + 1\nREPEAT\n  DEC B2\nUNTIL B2 = 0\n"; break;
    }
  }
  s += "FINISH:\nSTOP\n";
  for (int i = 0; i < 4; ++i)
    s += "SUB" + std::to_string(i) + ":\n  B0 = B0 + " + std::to_string(i + 1) + "\n  IF B0 > 100 THEN B0 = 0\n  RETURN\n";
  return s;
}

struct ProgramRow {
  const char* name;
  const char* device;
  int blocks;
  bool runs;  // gpsim has a model of the device
};

const ProgramRow kPrograms[] = {
    {"small program", "16F877A", 8, true},       {"program near 2K words", "16F877A", 98, true},
    {"program into pages 1 and 2", "16F877A", 260, true}, {"program of two pages", "12F509", 40, true},
    {"program of four pages", "16F57", 60, false},  {"program", "18F452", 200, true},
};

TEST(GeneratedCodeBenchmark, DISABLED_PrintsTheTable) {
  std::printf("| operation | device | words | cycles |\n|---|---|---|---|\n");
  for (const StatementRow& r : kStatements) {
    rig::TempDir dir;
    const std::string source = std::string("DEVICE ") + r.device + "\n" + r.declarations + r.setup +
                               "BENCH_A:\n" + r.code + "BENCH_B:\nSTOP\n";
    const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    rig::SimRequest request;
    request.marks = {"BENCH_A", "BENCH_B"};
    request.stopAtLabel = "BENCH_B";
    const rig::SimResult run = rig::Simulate(c.assembly, request);
    const std::uint64_t words =
        (c.assembly.symbols.Value("BENCH_B") - c.assembly.symbols.Value("BENCH_A")) / (r.device[0] == '1' && r.device[1] == '8' ? 2 : 1);
    std::printf("| `%s` | %s | %llu | %.1f |\n", r.operation, r.device, static_cast<unsigned long long>(words),
                static_cast<double>(run.CyclesBetween("BENCH_A", "BENCH_B")) / r.passes);
  }
  for (const ProgramRow& p : kPrograms) {
    rig::TempDir dir;
    const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", MixedProgram(p.device, p.blocks));
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    const std::string used = c.statusLine.substr(c.statusLine.find(',') + 1);
    std::string cycles = "-";
    if (p.runs) cycles = std::to_string(rig::RunToLabel(c.assembly, "FINISH", 2'000'000).cycles);
    std::printf("| %s | %s | %s | %s |\n", p.name, p.device, used.substr(0, used.find(',')).c_str(), cycles.c_str());
  }
}

} // namespace
