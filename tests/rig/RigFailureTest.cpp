// The rig's failure paths: a run that must fail the test does. A program that
// hangs or stops on its way, one gpsim cannot load, a label that does not
// exist, an error line of gpsim's, a gpsim that does not end, and counters
// of failing checks that have wrapped round to 0 are each a test failure,
// never a pass.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Files.h"
#include "state/CompilerState.h"
#include "tests/rig/Rig.h"
#include "tests/support/Emit.h"
#include "tests/support/LibrarySim.h"
#include "tests/support/LibrarySim12.h"
#include "tests/support/MemberSim.h"

namespace {

// A 16F84 program: `body`, then the label stop_here.
std::string Program(const std::string& body) {
  return "\tLIST P=16F84\n\t#include \"p16f84.inc\"\n\t__config _XT_OSC & _WDT_OFF\n"
         "\tCBLOCK 0x0C\n\tcount\n\tENDC\n\torg 0\n\tclrf count\n" +
         body + "stop_here\n\tgoto stop_here\n\tEND\n";
}

rig::Assembly Assemble(const rig::TempDir& dir, const std::string& name, const std::string& body) {
  rig::Assembly assembly = rig::AssembleText(dir, name, Program(body));
  EXPECT_TRUE(assembly.Clean()) << assembly.ErrorText();
  return assembly;
}

// The bodies that never reach stop_here: an endless loop, and a sleep with
// no watchdog to end it (a stop on the way).
const char* const kNeverThere[] = {"loop\n\tgoto loop\n", "\tincf count,f\n\tsleep\n"};

TEST(RigFailures, AHangOrAStopOnTheWayFailsARunToALabel) {
  rig::TempDir dir;
  for (const char* body : kNeverThere) {
    SCOPED_TRACE(body);
    const rig::Assembly program = Assemble(dir, "HANG.ASM", body);
    EXPECT_NONFATAL_FAILURE(rig::RunToLabel(program, "stop_here", 5000), "did not reach 'stop_here'");
    // A test of the limit itself says so, and then no failure is reported.
    rig::SimRequest request;
    request.stopAtLabel = "stop_here";
    request.maxCycles = 5000;
    request.labelMayBeMissed = true;
    EXPECT_FALSE(rig::Simulate(program, request).reachedLabel);
  }
  const rig::Assembly fine = Assemble(dir, "FINE.ASM", "\tincf count,f\n");
  EXPECT_EQ(rig::RunToLabel(fine, "stop_here", 5000).Byte("count"), 1);
}

// The library tests' own scripts: every run must stop at one of the
// script's breakpoints.
TEST(RigFailures, AHangOrAStopOnTheWayFailsALibraryScript) {
  rig::TempDir dir;
  for (const char* body : kNeverThere) {
    SCOPED_TRACE(body);
    const rig::Assembly program = Assemble(dir, "HANG.ASM", body);
    EXPECT_NONFATAL_FAILURE(
        RunGpsim(program, {"break c 5000", "break e stop_here", "run", "echo @@@ram", "ramData[12]"}),
        "did not stop at one of its breakpoints");
    // A script with nothing to stop at cannot tell a hang from an end.
    EXPECT_NONFATAL_FAILURE(RunGpsim(program, {"break c 5000", "run"}), "no \"break e\"");
  }
  const rig::Assembly fine = Assemble(dir, "FINE.ASM", "\tincf count,f\n");
  EXPECT_EQ(MarkedValues(RunGpsim(fine, {"break c 5000", "break e stop_here", "run", "echo @@@ram",
                                              "ramData[12]"}),
                         "ram"),
            std::vector<std::uint64_t>{1});
}

// With a .cod it cannot read gpsim runs a blank device and exits with 0; with
// another program's .cod it runs that one. Both are failures of the rig.
TEST(RigFailures, AProgramGpsimDidNotLoadFailsTheRun) {
  rig::TempDir dir;
  const rig::Assembly program = Assemble(dir, "PROG.ASM", "\tincf count,f\n");
  const rig::Assembly other = rig::AssembleText(
      dir, "OTHER.ASM", "\tLIST P=16F84\n\t#include \"p16f84.inc\"\n\torg 0\n\tnop\nstop_here\n\tgoto stop_here\n\tEND\n");
  ASSERT_TRUE(other.Clean()) << other.ErrorText();
  const std::string cod = platform::ReadWholeFile(program.codPath).value_or("");
  ASSERT_GT(cod.size(), 300u);

  dir.Write("PROG.cod", cod.substr(0, 300));
  EXPECT_NONFATAL_FAILURE(rig::RunToLabel(program, "stop_here", 5000), "gpsim");
  EXPECT_NONFATAL_FAILURE(rig::RunCycles(program, 100), "gpsim");

  std::filesystem::copy_file(other.codPath, program.codPath, std::filesystem::copy_options::overwrite_existing);
  EXPECT_NONFATAL_FAILURE(rig::RunCycles(program, 100), "did not load");

  std::filesystem::remove(program.codPath);
  EXPECT_NONFATAL_FAILURE(rig::RunCycles(program, 100), "no .cod");
}

TEST(RigFailures, AMissingLabelFailsTheRun) {
  rig::TempDir dir;
  const rig::Assembly program = Assemble(dir, "PROG.ASM", "");
  EXPECT_NONFATAL_FAILURE(rig::RunToLabel(program, "no_such_label", 5000), "not in the listing");
  rig::SimRequest request;
  request.stopAtLabel = "stop_here";
  request.marks = {"no_such_mark"};
  EXPECT_NONFATAL_FAILURE(rig::Simulate(program, request), "not in the listing");
  EXPECT_NONFATAL_FAILURE(RunGpsim(program, {"break c 5000", "break e no_such_label", "run"}),
                          "not in the listing");
}

TEST(RigFailures, AnErrorOfGpsimOrARunThatDoesNotEndFailsTheRun) {
  rig::TempDir dir;
  const rig::Assembly program = Assemble(dir, "PROG.ASM", "");
  rig::SimRequest request;
  request.stopAtLabel = "stop_here";
  request.setup = {"no_such_command 12"};
  EXPECT_NONFATAL_FAILURE(rig::Simulate(program, request), "***ERROR");

  const rig::Assembly hang = Assemble(dir, "HANG.ASM", kNeverThere[0]);
  rig::ScriptRequest script;
  script.commands = {"break c 2000000000", "run"};
  script.timeLimitSeconds = 1;
  EXPECT_NONFATAL_FAILURE(rig::RunScript(hang, script), "did not run to its end");
}

// 256 failing checks: a byte counter alone reads 0. The 12-bit library's case
// programs count to 255 and stop there.
TEST(RigFailures, TwoHundredFiftySixFailuresInATwelveBitCaseProgramAreNotNone) {
  rig::TempDir dir;
  LibraryContext ctx = lib12::Context(dir, "12F509");
  const lib12::Case failing{"clrf SPARE; again:; call fail; decfsz SPARE,f; goto again", {}};
  const lib12::Built built = lib12::Build(dir, ctx, lib12::CaseProgram({failing}, ctx));
  ASSERT_TRUE(built.assembly.Clean()) << built.assembly.ErrorText();
  const lib12::Outcome outcome = lib12::RunCases(built);
  ASSERT_TRUE(outcome.finished);
  EXPECT_EQ(outcome.errors, 255);
  EXPECT_EQ(outcome.last, 1);
}

// The operator members' runner: 128 cases whose two result bytes are both
// wrong make 256 failing checks; FAILS wraps to 0, FAIL names the last case.
TEST(RigFailures, TwoHundredFiftySixFailuresInAMemberProgramAreNotNone) {
  support::members::Family family;
  family.compute = [](const support::members::Case& c) { return c.x + c.y + 0x101u; }; // both bytes off
  family.registers = [](int system) {
    for (const char* name : {"ZQ0", "ZQ0H"}) support::Define(name, system++);
    support::DefineBytes("ZQ2", system, 4);
    support::Define("ZQ4H", system + 4);
  };
  family.budget = 12000; // all 128 cases in one program
  std::vector<support::members::Case> cases;
  for (std::uint32_t i = 0; i < 128; ++i) cases.push_back({"Add_WWW", i * 500, i});
  EXPECT_NONFATAL_FAILURE(support::members::RunCases(family, "18F452", cases), "0 failing checks (modulo 256), the last in case Add_WWW x=63500");
}

// One wrong byte in a case amid right ones: the count is 1 and the case the
// member runner names is that case, not a later one.
TEST(RigFailures, OneFailingCheckAmidPassingCasesIsNamed) {
  struct Probe {
    const char* device;
    std::uint32_t wrongX;
    const char* message;
  };
  for (const Probe& probe : {Probe{"18F452", 1000, "1 failing checks (modulo 256), the last in case Add_WWW x=1000 "},
                             Probe{"16F877A", 0, "1 failing checks (modulo 256), the last in case Add_WWW x=0 "}}) {
    SCOPED_TRACE(probe.device);
    support::members::Family family;
    const std::uint32_t wrongX = probe.wrongX;
    family.compute = [wrongX](const support::members::Case& c) { return c.x + c.y + (c.x == wrongX ? 0x100u : 0u); };
    family.registers = [](int system) {
      for (const char* name : {"ZQ0", "ZQ0H"}) support::Define(name, system++);
      support::DefineBytes("ZQ2", system, 4);
      support::Define("ZQ4H", system + 4);
    };
    std::vector<support::members::Case> cases;
    for (std::uint32_t i = 0; i < 8; ++i) cases.push_back({"Add_WWW", i * 500, i});
    EXPECT_NONFATAL_FAILURE(support::members::RunCases(family, probe.device, cases), probe.message);
  }
}

} // namespace
