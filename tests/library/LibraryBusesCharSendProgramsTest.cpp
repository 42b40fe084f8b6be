// The characters of a number or other text item reach an I2C bus through
// ch@snd, whose carry the number routines read after each character: set,
// it went out and the next follows; clear, the routine stops (a timed SEROUT
// that timed out). A program with a timed SEROUT and a bus must still send a
// number whole when the bus acknowledges every byte, and stop it (the
// statement seeing the missing acknowledge) when the device does not answer.
// A character whose device code no device of the program takes goes
// nowhere: ch@snd returns at once.
#include <gtest/gtest.h>

#include <string>

#include "tests/rig/I2cEeprom.h"
#include "tests/rig/Rig.h"

namespace {

struct Bus {
  const char* prefix;  // "" for the software bus, "H" for the MSSP
};

// The timed SEROUT is never run: it only brings its routine, and the carry
// rule, into the library. RBUF then holds what the EEPROM took from 16 on.
std::string CharSendProgram(const std::string& device, const std::string& h) {
  return "DEVICE " + device + "\n" + (device == "16F877A" ? "CONFIG HS_OSC, WDT_OFF, LVP_OFF\n" : "") +
         "DECLARE SDA_PIN PORTC.4\nDECLARE SCL_PIN PORTC.3\n"
         "DIM B AS BYTE\nDIM W1 AS WORD\nDIM RBUF[12] AS BYTE\nDIM OKDEC AS BYTE\nDIM NAKDEC AS BYTE\n"
         "B = 123 : W1 = 4567 : OKDEC = 7 : NAKDEC = 7\n"
         "GOTO PAST\n"
         "SEROUT PORTB.0\\PORTB.1, 84, 5, 500, PAST, [\"X\"]\n"
         "PAST:\n" +
         h + "BUSOUT $A0, 16, [DEC B, HEX2 B, \"!\", DEC W1, REP \"Z\"\\2]\n"
         "OKDEC = STATUS & 1\n"
         "DELAYMS 10\n" +
         h + "BUSOUT $A2, 0, [DEC W1]\n"
         "NAKDEC = STATUS & 1\n" +
         h + "BUSOUT $A0, 16, []\n" + h +
         "BUSIN $A0, [STR RBUF]\n"
         "FINISH:\nGOTO FINISH\n";
}

TEST(LibraryBusesCharSend, TimedSeroutAndABusSendNumbersWhole) {
  const std::string expected = "1237B!4567ZZ";
  for (const char* device : {"16F877A", "18F452"}) {
    for (const char* h : {"", "H"}) {
      SCOPED_TRACE(std::string(device) + " " + h + "BUSOUT");
      rig::TempDir dir;
      rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", CharSendProgram(device, h));
      ASSERT_TRUE(c.Succeeded()) << c.ResultText();
      rig::SimRequest request;
      request.stopAtLabel = "FINISH";
      request.maxCycles = 2'000'000;
      request.setup = rig::I2cEepromSetup(4000000, "portc4", "portc3");
      rig::SimResult run = rig::Simulate(c.assembly, request);
      ASSERT_TRUE(run.reachedLabel) << run.output;
      const unsigned rbuf = run.symbols.Value("RBUF");
      std::string got;
      for (unsigned i = 0; i < expected.size(); ++i) got += static_cast<char>(run.At(rbuf + i));
      EXPECT_EQ(got, expected) << "every character of the items reaches the EEPROM";
      EXPECT_EQ(run.Byte("OKDEC"), 0) << "an acknowledged transfer ends with the carry clear";
      EXPECT_EQ(run.Byte("NAKDEC"), 1) << "no acknowledge during a number: the carry is set after the statement";
    }
  }
}

// ch@snd called with device codes that no device of a bus-only program
// takes (0, and 2, the text store of STR$, which the program does not have):
// it returns within a few cycles instead of running on into the routine
// written after it.
TEST(LibraryBusesCharSend, ACodeNoDeviceTakesReturnsAtOnce) {
  for (const char* device : {"16F877A", "18F452"}) {
    for (const char* h : {"", "H"}) {
      SCOPED_TRACE(std::string(device) + " " + h + "BUSOUT");
      rig::TempDir dir;
      const std::string source = std::string("DEVICE ") + device +
                                 "\nDECLARE SDA_PIN PORTC.4\nDECLARE SCL_PIN PORTC.3\nDIM B AS BYTE\nDIM KEEP AS BYTE\n"
                                 "KEEP = 99\nGOTO PAST\n" +
                                 h +
                                 "BUSOUT $A0, 0, [DEC B]\n"
                                 "PAST:\n"
                                 "ASM\n"
                                 "  clrf BPFH\n  movlw 65\nCH0\n  call ch@snd\nCH1\n"
                                 "  movlw 2\n  movwf BPFH\n  movlw 65\nCH2\n  call ch@snd\nCH3\n"
                                 "ENDASM\n"
                                 "FINISH:\nGOTO FINISH\n";
      rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
      ASSERT_TRUE(c.Succeeded()) << c.ResultText();
      rig::SimRequest request;
      request.stopAtLabel = "FINISH";
      request.marks = {"CH0", "CH1", "CH2", "CH3"};
      rig::SimResult run = rig::Simulate(c.assembly, request);
      ASSERT_TRUE(run.reachedLabel) << run.output;
      EXPECT_LE(run.CyclesBetween("CH0", "CH1"), 40u) << "code 0";
      EXPECT_LE(run.CyclesBetween("CH2", "CH3"), 40u) << "code 2";
      EXPECT_EQ(run.Byte("KEEP"), 99);
    }
  }
}

}  // namespace
