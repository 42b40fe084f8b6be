// The simulation rig proves itself on hand-written programs, one per core.
#include <gtest/gtest.h>

#include "tests/rig/Rig.h"

namespace {

// One program per core: count to ten, add 100 ten times into a two-byte total,
// then drive pins 0 and 2 of a port high. The rows hold what differs. Each
// program includes the compiler's own definition file, whose default fuses
// leave the watchdog off.
struct CoreProgram {
  const char* device;
  const char* ramStart;   // first general-purpose register
  const char* extraRam;   // more CBLOCKs
  const char* jump;       // unconditional jump
  const char* portSetup;  // makes the port an output and writes 5 to it
  const char* port;
  std::uint64_t cycles;   // cycles up to stop_here
};

// Set-up 5 cycles; nine loop turns of 8 and a last one of 7; then the port.
// A 12-bit core starts at its last word and wraps to 0: one cycle more.
const CoreProgram kPrograms[] = {
    {"16F84", "0x0C", "", "goto", "\tbsf STATUS,RP0\n\tclrf TRISB\n\tbcf STATUS,RP0\n\tmovlw 5\n\tmovwf PORTB\n",
     "PORTB", 5 + 79 + 5},
    {"12F509", "0x07", "", "goto", "\tmovlw 0\n\ttris GPIO\n\tmovlw 5\n\tmovwf GPIO\n", "GPIO", 1 + 5 + 79 + 4},
    // the banked copy checks RAM above the access bank
    {"18F452", "0x00", "\tCBLOCK 0x120\n\tfar\n\tfarH\n\tENDC\n", "bra",
     "\tmovff total, far\n\tmovff totalH, farH\n\tclrf TRISB\n\tmovlw 5\n\tmovwf LATB\n", "PORTB", 5 + 79 + 4 + 3},
    // gpsim has no 16F54: the rig runs it on the 16C54
    {"16F54", "0x07", "", "goto", "\tmovlw 0\n\ttris PORTB\n\tmovlw 5\n\tmovwf PORTB\n", "PORTB", 1 + 5 + 79 + 4},
};

std::string ProgramText(const CoreProgram& p) {
  std::string jump = std::string("\t") + p.jump + " ";
  return std::string("\tLIST P=") + p.device + "\n\t#include \"P" + p.device + ".kqd\"\n" + p.extraRam +
         "\tCBLOCK " + p.ramStart + "\n\tcount\n\tloops\n\ttotal\n\ttotalH\n\tENDC\n"
         "\torg 0\n\tclrf count\n\tclrf total\n\tclrf totalH\n\tmovlw 10\n\tmovwf loops\n"
         "again\n\tincf count,F\n\tmovlw 100\n\taddwf total,F\n\tbtfsc STATUS,C\n\tincf totalH,F\n"
         "\tdecfsz loops,F\n" + jump + "again\n" + p.portSetup +
         "stop_here\n" + jump + "stop_here\n\tEND\n";
}

TEST(SimulationRig, ReadsRamCyclesWAndPinsOnEveryCore) {
  for (const CoreProgram& program : kPrograms) {
    SCOPED_TRACE(program.device);
    rig::TempDir dir;
    rig::Assembly assembly = rig::AssembleText(dir, "PROG.ASM", ProgramText(program));
    ASSERT_TRUE(assembly.Clean()) << assembly.ErrorText();
    EXPECT_EQ(assembly.symbols.Device(), program.device);

    rig::SimResult run = rig::RunToLabel(assembly, "stop_here", 10'000);
    ASSERT_TRUE(run.reachedLabel) << run.output;
    EXPECT_FALSE(run.wasReset);
    EXPECT_EQ(run.cycles, program.cycles);
    EXPECT_EQ(run.Byte("count"), 10);
    EXPECT_EQ(run.Byte("loops"), 0);
    EXPECT_EQ(run.Word("total"), 1000);
    EXPECT_EQ(run.w, 5u);
    EXPECT_TRUE(run.Pin(program.port, 0));
    EXPECT_FALSE(run.Pin(program.port, 1));
    EXPECT_TRUE(run.Pin(program.port, 2));
    if (assembly.symbols.Find("far")) {
      EXPECT_EQ(run.Word("far"), 1000);
    }
  }
  EXPECT_EQ(rig::GpsimProcessor("16F54"), "pic16c54");
  EXPECT_EQ(rig::GpsimProcessor("16f877a"), "pic16f877a");
}

std::string IdleProgram(const std::string& config) {
  return "\tLIST P=16F84\n\t#include \"p16f84.inc\"\n" + config +
         "\torg 0\nloop\n\tgoto loop\nstop_here\n\tgoto stop_here\n\tEND\n";
}

TEST(SimulationRig, StopsAtTheCycleLimitAndSeesAWatchdogReset) {
  rig::TempDir dir;
  rig::Assembly quiet = rig::AssembleText(dir, "QUIET.ASM", IdleProgram("\t__config _XT_OSC & _WDT_OFF\n"));
  ASSERT_TRUE(quiet.Clean()) << quiet.ErrorText();
  rig::SimRequest toLabel;
  toLabel.stopAtLabel = "stop_here";
  toLabel.maxCycles = 5000;
  toLabel.labelMayBeMissed = true;
  rig::SimResult limit = rig::Simulate(quiet, toLabel);
  EXPECT_TRUE(limit.ran);
  EXPECT_FALSE(limit.reachedLabel);
  EXPECT_FALSE(limit.wasReset);
  EXPECT_GE(limit.cycles, 5000u);

  // Without a configuration word the watchdog runs; at 4 MHz it bites after
  // 18 ms x 128 and the run ends there.
  rig::Assembly barking = rig::AssembleText(dir, "WDT.ASM", IdleProgram(""));
  ASSERT_TRUE(barking.Clean()) << barking.ErrorText();
  rig::SimRequest request;
  request.maxCycles = 3'000'000;
  request.setup = {"frequency 4000000"};
  rig::SimResult reset = rig::Simulate(barking, request);
  EXPECT_TRUE(reset.wasReset);
  EXPECT_LT(reset.cycles, 3'000'000u);
}

} // namespace

#include <gtest/gtest-spi.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Files.h"

namespace {

// A 16F84 program that counts `steps` times up (or down), then stops.
std::string Counting(int steps, const char* step = "incf") {
  std::string text = "\tLIST P=16F84\n\t#include \"p16f84.inc\"\n\t__config _XT_OSC & _WDT_OFF\n"
                     "\tCBLOCK 0x0C\n\tcount\n\tENDC\n\torg 0\n\tclrf count\n";
  for (int i = 0; i < steps; ++i) text += std::string("\t") + step + " count,f\n";
  return text + "stop_here\n\tgoto stop_here\n\tEND\n";
}

// The folders the process was started with come back at the end.
struct AnswerFolders {
  ~AnswerFolders() {
    const char* record = std::getenv("TAVRIN_SIM_RECORD");
    const char* replay = std::getenv("TAVRIN_SIM_REPLAY");
    rig::SetAnswerFolders(record ? record : "", replay ? replay : "");
  }
};

struct PathWithoutGpsim {
  explicit PathWithoutGpsim(const std::string& empty) : saved(std::getenv("PATH") ? std::getenv("PATH") : "") {
    setenv("PATH", empty.c_str(), 1);
  }
  ~PathWithoutGpsim() { setenv("PATH", saved.c_str(), 1); }
  std::string saved;
};

// An answer recorded by one run serves a later run only for the same program
// (the same .hex, .cod and symbols, wherever it was assembled) and script:
// with no gpsim to start, the same program still runs from its answer, and
// one that differs in an instruction, or whose .cod is another's, does not.
TEST(SimulationRig, RecordedAnswersServeOnlyTheSameProgramAndScript) {
  AnswerFolders restore;
  rig::TempDir dir;
  const std::string store = dir.File("answers"), noGpsim = dir.File("nothing");
  std::filesystem::create_directories(dir.File("a"));
  std::filesystem::create_directories(dir.File("b"));
  std::filesystem::create_directories(noGpsim);
  const rig::Assembly recorded = rig::AssembleFile(dir.Write("a/P.ASM", Counting(3)));
  const rig::Assembly same = rig::AssembleFile(dir.Write("b/P.ASM", Counting(3)));
  const rig::Assembly other = rig::AssembleText(dir, "Q.ASM", Counting(4));
  const rig::Assembly unrecorded = rig::AssembleText(dir, "R.ASM", Counting(5));
  ASSERT_TRUE(recorded.Clean() && same.Clean() && other.Clean() && unrecorded.Clean());

  rig::SetAnswerFolders(store, "");
  EXPECT_EQ(rig::RunToLabel(recorded, "stop_here", 5000).Byte("count"), 3);
  EXPECT_EQ(rig::RunToLabel(other, "stop_here", 5000).Byte("count"), 4);

  rig::SetAnswerFolders("", store);
  {
    PathWithoutGpsim path(noGpsim);
    const rig::SimResult replayed = rig::RunToLabel(same, "stop_here", 5000);
    EXPECT_TRUE(replayed.reachedLabel);
    EXPECT_EQ(replayed.Byte("count"), 3);
    // Another script (a later stop) or another program is not answered.
    EXPECT_NONFATAL_FAILURE(rig::RunToLabel(same, "stop_here", 6000), "gpsim");
    EXPECT_NONFATAL_FAILURE(rig::RunToLabel(unrecorded, "stop_here", 5000), "gpsim");
  }
  EXPECT_TRUE(std::filesystem::exists(store + "/misses"));

  // The .cod is part of the program: with another's of the same length and
  // first word beside the recorded .hex, gpsim runs the one it loads.
  const rig::Assembly down = rig::AssembleText(dir, "S.ASM", Counting(3, "decf"));
  ASSERT_TRUE(down.Clean());
  std::filesystem::copy_file(down.codPath, same.codPath, std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(rig::RunToLabel(same, "stop_here", 5000).Byte("count"), 0xFD);
}

// A .cod keeps the first 63 characters of a source file's path: the same
// program in two folders whose names differ within them (a test's folder is
// named after it) is still the same program. The device file, found in the
// INC folder where gpasm runs, is named without a folder after it.
TEST(SimulationRig, LongFolderNames) {
  AnswerFolders restore;
  rig::TempDir dir;
  const std::string store = dir.File("answers"), noGpsim = dir.File("nothing");
  const std::string first = "1" + std::string(40, 'x'), second = "2" + std::string(40, 'x');
  for (const std::string& folder : {first, second}) std::filesystem::create_directories(dir.File(folder));
  std::filesystem::create_directories(noGpsim);
  ASSERT_LT(dir.Path().size() + 2, 63u) << "the folders must differ within the .cod's names";
  // The device file sets the configuration word itself.
  const std::string header = "\t#include \"p16f84.inc\"\n\t__config _XT_OSC & _WDT_OFF\n";
  std::string program = Counting(6);
  program.replace(program.find(header), header.size(), "\t#include \"P16F84.kqd\"\n");
  const rig::Assembly recorded = rig::AssembleFile(dir.Write(first + "/P.ASM", program));
  const rig::Assembly same = rig::AssembleFile(dir.Write(second + "/P.ASM", program));
  ASSERT_TRUE(recorded.Clean() && same.Clean()) << recorded.ErrorText();
  rig::SetAnswerFolders(store, "");
  EXPECT_EQ(rig::RunToLabel(recorded, "stop_here", 5000).Byte("count"), 6);
  rig::SetAnswerFolders("", store);
  PathWithoutGpsim path(noGpsim);
  EXPECT_EQ(rig::RunToLabel(same, "stop_here", 5000).Byte("count"), 6);
}

} // namespace
