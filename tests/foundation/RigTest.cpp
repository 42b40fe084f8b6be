// The simulation rig proves itself on hand-written programs, one per core.
#include <gtest/gtest.h>

#include "platform/Assembler.h"
#include "tests/rig/Rig.h"

namespace {

// One program per core: count to ten, add 100 ten times into a two-byte total,
// then drive pins 0 and 2 of a port high. "include" names the definition file.
struct CoreProgram {
  const char* device;
  const char* include;
  const char* text; // with %INCLUDE% for the include line
  std::uint64_t cycles;
  const char* port;
};

const char* const kProgram14 = R"(	LIST P=16F84
	#include "%INCLUDE%"
	__config _XT_OSC & _WDT_OFF & _PWRTE_OFF
	CBLOCK 0x0C
	count
	loops
	total
	totalH
	ENDC
	org 0
	clrf count
	clrf total
	clrf totalH
	movlw 10
	movwf loops
again
	incf count,F
	movlw 100
	addwf total,F
	btfsc STATUS,C
	incf totalH,F
	decfsz loops,F
	goto again
	bsf STATUS,RP0
	clrf TRISB
	bcf STATUS,RP0
	movlw 5
	movwf PORTB
stop_here
	goto stop_here
	END
)";

const char* const kProgram12 = R"(	LIST P=12F509
	#include "%INCLUDE%"
	__config _IntRC_OSC & _WDT_OFF & _CP_OFF
	CBLOCK 0x07
	count
	loops
	total
	totalH
	ENDC
	org 0
	clrf count
	clrf total
	clrf totalH
	movlw 10
	movwf loops
again
	incf count,F
	movlw 100
	addwf total,F
	btfsc STATUS,C
	incf totalH,F
	decfsz loops,F
	goto again
	movlw 0
	tris GPIO
	movlw 5
	movwf GPIO
stop_here
	goto stop_here
	END
)";

const char* const kProgram16 = R"(	LIST P=18F452
	#include "%INCLUDE%"
	CONFIG OSC = HS, WDT = OFF, LVP = OFF
	CBLOCK 0x00
	count
	loops
	total
	totalH
	ENDC
	CBLOCK 0x120
	far
	farH
	ENDC
	org 0
	clrf count
	clrf total
	clrf totalH
	movlw 10
	movwf loops
again
	incf count,F
	movlw 100
	addwf total,F
	btfsc STATUS,C
	incf totalH,F
	decfsz loops,F
	bra again
	movff total, far
	movff totalH, farH
	clrf TRISB
	movlw 5
	movwf LATB
stop_here
	bra stop_here
	END
)";

// Set-up 5 cycles; nine loop turns of 8 and a last one of 7; then the port.
const CoreProgram kPrograms[] = {
    {"16F84", "p16f84.inc", kProgram14, 5 + 79 + 5, "PORTB"},
    // a 12-bit core starts at its last word and wraps to 0: one cycle more
    {"12F509", "p12f509.inc", kProgram12, 1 + 5 + 79 + 4, "GPIO"},
    {"18F452", "p18f452.inc", kProgram16, 5 + 79 + 4 + 3, "PORTB"},
};

std::string WithInclude(const CoreProgram& program) {
  std::string text = program.text;
  text.replace(text.find("%INCLUDE%"), 9, program.include);
  return text;
}

TEST(SimulationRig, ReadsRamCyclesWAndPinsOnEveryCore) {
  for (const CoreProgram& program : kPrograms) {
    SCOPED_TRACE(program.device);
    rig::TempDir dir;
    rig::Assembly assembly = rig::AssembleText(dir, "PROG.ASM", WithInclude(program));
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
    if (std::string(program.device) == "18F452") {
      EXPECT_EQ(run.Word("far"), 1000); // banked RAM above the access bank
    }
  }
}

} // namespace

namespace {

const char* const kIdleLoop = "\tLIST P=16F84\n\t#include \"p16f84.inc\"\n%CONFIG%\torg 0\nloop\n\tgoto loop\nstop_here\n\tgoto stop_here\n\tEND\n";

std::string IdleProgram(const std::string& config) {
  std::string text = kIdleLoop;
  return text.replace(text.find("%CONFIG%"), 8, config);
}

TEST(SimulationRig, StopsAtTheCycleLimitAndSeesAWatchdogReset) {
  rig::TempDir dir;
  rig::Assembly quiet = rig::AssembleText(dir, "QUIET.ASM", IdleProgram("\t__config _XT_OSC & _WDT_OFF\n"));
  ASSERT_TRUE(quiet.Clean()) << quiet.ErrorText();
  rig::SimResult limit = rig::RunToLabel(quiet, "stop_here", 5000);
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

TEST(SimulationRig, RunsADeviceWithoutAGpsimModelOnItsStandIn) {
  EXPECT_EQ(rig::GpsimProcessor("16F54"), "pic16c54");
  EXPECT_EQ(rig::GpsimProcessor("16f877a"), "pic16f877a");
  rig::TempDir dir;
  std::string text = std::string(kPrograms[1].text);
  text.replace(text.find("%INCLUDE%"), 9, "p16f54.inc");
  text.replace(text.find("P=12F509"), 8, "P=16F54");
  text.replace(text.find("_IntRC_OSC"), 10, "_RC_OSC");
  text.replace(text.find("GPIO"), 4, "PORTB");
  text.replace(text.find("GPIO"), 4, "PORTB");
  rig::Assembly assembly = rig::AssembleText(dir, "P54.ASM", text);
  ASSERT_TRUE(assembly.Clean()) << assembly.ErrorText();
  rig::SimResult run = rig::RunToLabel(assembly, "stop_here", 10'000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.cycles, kPrograms[1].cycles);
  EXPECT_EQ(run.Word("total"), 1000);
  EXPECT_TRUE(run.Pin("PORTB", 2));
}

} // namespace
