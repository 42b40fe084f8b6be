// Interrupt handlers, CONTEXT, the software-interrupt poll and the statements
// the dispatcher compiles itself: exact text, and whole programs compiled by
// the built compiler and run in gpsim.
#include <gtest/gtest.h>

#include <string>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "driver/DispatcherStatements.h"
#include "declarations/Interrupts.h"
#include "tests/support/State.h"
#include "tests/support/Emit.h"
#include "tests/rig/Rig.h"

namespace {

using support::Lines;

void Begin(const std::string& device, int pass = 4) {
  support::UseDeviceAtLine5(device);
  State().CompilePass = static_cast<std::uint8_t>(pass);
}

std::string Compiled(const std::string& line, void (*compile)()) {
  support::Statement(line);
  compile();
  return support::TakeAssembledText();
}

TEST(DirsStatements, ContextRestoreOnTheFourteenBitCore) {
  Begin("16F877A");
  State().Dispatch.InterruptsOn = true;
  State().Declare.FSR_CONTEXT_SAVE = 1;
  // W is swapped back with no bank selection: after STATUS is restored the
  // interrupted code's bank is selected again, the bank the vector saved W in.
  EXPECT_EQ(Compiled("CONTEXT RESTORE", CompileContext),
            "~Movf PSAVE,W|~Movwf PCLATH|~Movf FSRSAVE,W|~Movwf FSR|~Movf SSAVE,W|~Movwf STATUS|"
            "~Swapf WSAVE,F|~Swapf WSAVE,W|~Retfie");
  EXPECT_EQ(Compiled("CONTEXT SAVE", CompileContext), "");
}

TEST(DirsStatements, ContextRestoreWithTheDebugger) {
  Begin("16F877A");
  CompilerState& st = State();
  st.Dispatch.InterruptsOn = true;
  st.Declare.ICD_REQ = 1;
  st.Declare.FSR_CONTEXT_SAVE = 1;
  st.Device.PIC_PAGES = 2;
  st.Device.BANK0_START = 36;
  // The interrupted bank is found first; each of the four ends then restores
  // PCLATH, FSR and the flags in bank 0, fetches W and sets its bank bits.
  const std::string common = "~Movfw 35|~Movwf PCLATH|~Movfw 34|~Movwf FSR|~Swapf 32,f|~Movfw 33|"
                             "~Andlw 159|~Movwf STATUS|~Swapf 32,w|";
  EXPECT_EQ(Compiled("CONTEXT RESTORE", CompileContext),
            "~set@page cr@lb2|~Btfsc 33,6|~Goto cr@lb2|~set@page cr@lb1|~Btfsc 33,5|~Goto cr@lb1|" +
                common + "~Retfie|cr@lb1|" + common + "~Bsf STATUS,5|~Retfie|cr@lb2|" +
                "~set@page cr@lb3|~Btfsc 33,5|~Goto cr@lb3|" + common + "~Bsf STATUS,6|~Retfie|cr@lb3|" +
                common + "~Bsf STATUS,5|~Bsf STATUS,6|~Retfie");
}

TEST(DirsStatements, ContextWithoutInterruptsIsIgnored) {
  Begin("16F877A");
  EXPECT_EQ(Compiled("CONTEXT RESTORE", CompileContext), "");
  EXPECT_EQ(State().MessageList,
            Lines{"Reminder! Line [5]\tIn file [/p/PROG.BAS]\t*** Context Save/Restore ignored because "
                  "interrupts have not been initialised! ***"});
}

TEST(DirsStatements, ContextOnTheSixteenBitCore) {
  Begin("18F452");
  State().Dispatch.InterruptsOn = true;
  State().Declare.FSR_CONTEXT_SAVE = 0;
  EXPECT_EQ(Compiled("CONTEXT SAVE", CompileContext),
            "~Movff STATUS,SSAVE|~Movwf WSAVE|~Movff BSR,BSRSAVE");
  EXPECT_EQ(Compiled("CONTEXT RESTORE", CompileContext),
            "~Movff BSRSAVE,BSR|~Movf WSAVE,W|~Movff SSAVE,STATUS|~Retfie");
}

TEST(DirsStatements, SwitchStatementsPerCore) {
  const struct {
    const char* device;
    const char* line;
    void (*compile)();
    const char* text;
  } cases[] = {
      {"16F877A", "PORTB_PULLUPS = ON", CompilePortbPullups, "~Bsf STATUS,5|ram_bank = 1|~Bcf OPTION_REG,7"},
      {"16F877A", "PORTB_PULLUPS OFF", CompilePortbPullups, "~Bsf STATUS,5|ram_bank = 1|~Bsf OPTION_REG,7"},
      {"16F877A", "PORTB_PULLUPS = MAYBE", CompilePortbPullups, ""},
      {"18F452", "PORTB_PULLUPS = 1", CompilePortbPullups, "~Bcf INTCON2,7"},
      {"12F509", "PORTB_PULLUPS = TRUE", CompilePortbPullups, "~Bcf OPTION_REG,6|~Movf OPTION_REG,W|~Option"},
      {"16F877A", "ALL_DIGITAL = ON", CompileAllDigital, "~Movlw 7|~Bsf STATUS,5|ram_bank = 1|~Movwf ADCON1"},
      {"16F877A", "ALL_DIGITAL = OFF", CompileAllDigital, "~Bsf STATUS,5|ram_bank = 1|~Clrf ADCON1"},
      {"18F452", "ALL_DIGITAL TRUE", CompileAllDigital, "~Movlw 7|~Movwf ADCON1"},
      {"12F509", "ALL_DIGITAL = ON", CompileAllDigital, ""},
  };
  for (const auto& c : cases) {
    Begin(c.device);
    State().Device.ONBOARD_ADC = 8;
    State().Device.portCount = 1;
    EXPECT_EQ(Compiled(c.line, c.compile), c.text) << c.device << ": " << c.line;
  }
}

TEST(DirsStatements, BusPrimitivesCheckTheMssp) {
  Begin("16F877A", 3);
  State().Device.MSSP_TYPE = 1;
  support::Statement("HBSTART");
  CompileBusPrimitive(123);
  EXPECT_FALSE(State().Requests.Requested("hbusout"));
  EXPECT_EQ(State().MessageList, Lines{support::ErrorLine("PICmicro Device only allows I2C Slave mode")});
  Begin("16F84");
  support::Statement("BSTOP");
  CompileBusPrimitive(119);
  EXPECT_TRUE(State().Requests.Requested("busout"));
  EXPECT_EQ(support::TakeText(), "~Call bus@stp");
}

TEST(DirsStatements, EnableDebugWithoutOnDebugIsALateError) {
  Begin("16F877A");
  support::Statement("ENABLE DEBUG");
  CompileEnableDisable(true);
  EXPECT_FALSE(State().Dispatch.DebugHookActive);
  EXPECT_EQ(State().MessageList,
            Lines{support::ErrorLine("ON DEBUG directive not issued in the BASIC program")});
}

// ------------------------------------------------------------ whole programs

rig::SimResult CompileAndRun(const std::string& source, const std::string& label) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
  EXPECT_TRUE(c.Succeeded()) << c.ResultText();
  return rig::RunToLabel(c.assembly, label, 200000);
}

// A Timer0 handler that counts its interrupts in $60; the main program
// follows at MAIN.
constexpr const char* kTimerHandler =
    "ON_INTERRUPT GOTO ISR\n"
    "JUMP MAIN\n"
    "ISR:\n"
    "  INCF $60, F\n"
    "  BCF INTCON, 2\n"
    "  CONTEXT RESTORE\n"
    "MAIN:\n";

// Timer0 overflows every 256 cycles; the handler counts in $60 while the main
// loop checks that W and the carry it set survive every interrupt ($63 counts
// failures).
TEST(DirsStatementsSim, HardwareInterruptHandlerKeepsWAndStatus) {
  const std::string source =
      "DEVICE 16F877A\n" + std::string(kTimerHandler) +
      "  CLRF $60 : CLRF $61 : CLRF $63\n"
      "  BSF STATUS, 5 : MOVLW $88 : MOVWF OPTION_REG : BCF STATUS, 5\n"
      "  MOVLW $A0 : MOVWF INTCON\n"
      "MAIN_LOOP:\n"
      "  INCF $61, F\n"
      "  MOVLW $55 : SETC : NOP : NOP : NOP\n"
      "  BTFSS STATUS, C : INCF $63, F\n"
      "  XORLW $55 : BTFSS STATUS, Z : INCF $63, F\n"
      "  MOVF $60, W : XORLW 5 : BTFSS STATUS, Z : JUMP MAIN_LOOP\n"
      "DONE:\n"
      "END\n";
  rig::SimResult run = CompileAndRun(source, "DONE");
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.At(0x60), 5);
  EXPECT_EQ(run.At(0x63), 0);
  EXPECT_GT(run.At(0x61), 20);
}

// With the in-circuit debugger the context lies in bank 0 below BANK0_START.
// The main loop runs in bank 1, so every interrupt comes from there: W, the
// carry and the bank must come back, and the program's bytes at the slots'
// offsets in bank 1 must stay as they are ($63 counts lost banks, $A4 lost W
// or carry). $A0, the byte the allocation keeps at the bottom of bank 1, may
// hold W on its way to bank 0 on a device of several code pages.
TEST(DirsStatementsSim, DebuggerContextComesBackToTheInterruptedBank) {
  for (const char* device : {"16F818", "16F877A"}) {
    SCOPED_TRACE(device);
    const std::string source =
        std::string("DEVICE ") + device + "\nDECLARE ICD_REQ ON\n" + kTimerHandler +
        "  CLRF $60 : CLRF $63\n"
        "  BSF STATUS, 5 : MOVLW $88 : MOVWF OPTION_REG : CLRF $A4\n"
        "  MOVLW $5A : MOVWF $A0 : MOVWF $A1 : MOVWF $A2 : MOVWF $A3 : BCF STATUS, 5\n"
        "  MOVLW $A0 : MOVWF INTCON\n"
        "MAIN_LOOP:\n"
        "  BSF STATUS, 5\n"
        "  MOVLW $55 : SETC : NOP : NOP : NOP : NOP : NOP : NOP\n"
        "  BTFSS STATUS, C : INCF $A4, F\n"
        "  XORLW $55 : BTFSS STATUS, Z : INCF $A4, F\n"
        "  BTFSS STATUS, 5 : INCF $63, F\n"
        "  BCF STATUS, 5\n"
        "  MOVF $60, W : XORLW 20 : BTFSS STATUS, Z : JUMP MAIN_LOOP\n"
        "DONE:\n"
        "END\n";
    rig::SimResult run = CompileAndRun(source, "DONE");
    ASSERT_TRUE(run.reachedLabel) << run.output;
    EXPECT_EQ(run.At(0x60), 20);
    EXPECT_EQ(run.At(0x63), 0);
    EXPECT_EQ(run.At(0xA4), 0);
    for (int a = 0xA1; a <= 0xA3; ++a) EXPECT_EQ(run.At(a), 0x5A) << a;
  }
}

// The poll routine called before the RESET_BANK statement of the loop finds
// the global enable clear (as an interrupt leaves it: the vector only returns;
// the loop clears it itself, since gpsim keeps it set when it takes an
// interrupt) and jumps to the handler, whose RESUME sets it and returns into
// the loop.
TEST(DirsStatementsSim, SoftwareInterruptPollReachesItsHandler) {
  const std::string source =
      "DEVICE 16F877A\n"
      "CLRF $60\n"
      "ON_SOFTWARE_INTERRUPT GOTO SWI\n"
      "MAIN_LOOP:\n"
      "  BCF INTCON, 7\n"
      "  RESET_BANK\n"
      "  MOVF $60, W : XORLW 3 : BTFSS STATUS, Z : JUMP MAIN_LOOP\n"
      "DONE:\n"
      "END\n"
      "SWI:\n"
      "  INCF $60, F\n"
      "  RESUME\n";
  rig::SimResult run = CompileAndRun(source, "DONE");
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.At(0x60), 3);
}

// PORTB_PULLUPS and ALL_DIGITAL leave their registers (the 16-bit and 12-bit
// cores: accept_switches_test.cpp).
TEST(DirsStatementsSim, PullupsAndDigitalPorts) {
  struct {
    const char* device;
    std::uint32_t pullupRegister;
    std::uint32_t adcon1;
  } cases[] = {{"16F877A", 0x81, 0x9F}};
  for (const auto& c : cases) {
    const std::string source = std::string("DEVICE ") + c.device +
                               "\nPORTB_PULLUPS = ON\nALL_DIGITAL = ON\nDONE:\nEND\n";
    rig::SimResult run = CompileAndRun(source, "DONE");
    ASSERT_TRUE(run.reachedLabel) << run.output;
    EXPECT_EQ(run.At(c.pullupRegister) & 0x80, 0) << c.device;
    EXPECT_EQ(run.At(c.adcon1) & 0x0F, 7) << c.device;
  }
}

}  // namespace
