// Exact lines of the instruction emitters, RAM bank selection, jumps, TRIS
// writes and bit index loops on the three cores.
#include <functional>

#include <gtest/gtest.h>

#include "state/CompilerState.h"
#include "core/DeviceFile.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "tests/support/Emit.h"
#include "tests/support/TestNames.h"

using support::Define;
using support::Golden;
using support::TakeAssembledText;
using support::TakeText;
using support::UseDevice;

namespace {

// Variables used by the cases: XX in bank 0, YY in bank 1, ZZ in bank 2, VV
// in bank 3 (14-bit); on the 12-bit core XX at 20 and YY at 50 (bank 1); on
// the 16-bit core XX in the access bank, YY at 0x2C5.
void StandardVariables() {
  // The core comes from the selected device, so UseDevice has to run before this function. The
  // addresses are chosen for the bank they fall in, and moving a variable to another bank changes
  // the expected text of the rows that use it.
  switch (State().Device.CORE) {
  case CORE_12:
    // Banks here are 32 registers long and picked by bit 5 of FSR: 20 stays in bank 0, while 50 is
    // 32 + 18 and lies in bank 1, so the rows that clear YY expect ~Bsf FSR,5.
    Define("XX", 20), Define("YY", 50), Define("GEN", 10), Define("ZQ0", 11), Define("ZQ0H", 12);
    break;
  case CORE_14:
    // The bank is the address divided by 0x80: 0xA0 gives 1, 0x120 gives 2 and 0x1A0 gives 3. YY2
    // shares bank 1 with YY, so clearing one after the other shows that no second selection is
    // written. SS at 0x7A lies in RAM that the 16F877A mirrors in its banks, yet it is treated as
    // bank 0 while BANK_SELECT_SWITCH is off. GEN and the ZQ0 bytes stay in bank 0 to keep bank
    // lines out of the bit loops.
    Define("XX", 0x20), Define("YY", 0xA0), Define("YY2", 0xB0), Define("ZZ", 0x120), Define("VV", 0x1A0),
        Define("SS", 0x7A), Define("GEN", 0x30), Define("ZQ0", 0x31), Define("ZQ0H", 0x32);
    break;
  default:
    // The high byte of the address is the bank, so 0x2C5 needs ~Movlb 2. 0x60 is below 0x80, in
    // the access bank, and is reached whatever the bank register holds; a clear of XX after YY
    // therefore adds no ram_bank line.
    Define("XX", 0x60), Define("YY", 0x2C5), Define("GEN", 0x10), Define("ZQ0", 0x11), Define("ZQ0H", 0x12),
        Define("ZQ0HH", 0x13), Define("ZQ0HHH", 0x14);
  }
}

// In the expected text | separates lines, and labels and ram_bank assignments lack the leading ~.
// The comma operator runs the calls of a lambda left to right, so their order is fixed. It
// matters, because a clear writes just the bank bits that differ from the bank selected before it:
// bank 0 to 1 takes one ~Bsf, bank 1 to 2 takes ~Bcf STATUS,5 and ~Bsf STATUS,6. A label number
// can be used up without a line being written: the debug hook alone gets db@lb2, but db@lb3 after
// the guard.
const Golden kGolden[] = {
    // Line forms.
    {"16F84", "file register with destination", [] { EmitIncf("XX", 1), EmitMovf("XX", 0), EmitSwapf("XX", 1); },
     "~Incf XX,F|~Movf XX,W|~Swapf XX,F"},
    {"16F84", "rotates", [] { EmitRlf("XX", 1), EmitRrf("XX", 0); }, "~Rlf XX,F|~Rrf XX,W"},
    {"18F452", "rotates on the 16-bit core", [] { EmitRlf("XX", 1), EmitRrf("XX", 0); }, "~Rlcf XX,F|~Rrcf XX,W"},
    {"16F84", "bit forms", [] { EmitBsf("XX", 3), EmitBtfscNoBank("STATUS", 2); }, "~Bsf XX,3|~Btfsc STATUS,2"},
    {"16F84", "literals stay as written", [] { EmitMovlw("low (TBL)"), EmitAddlw("$ - 4"), EmitRetlw("0"); },
     "~Movlw low (TBL)|~Addlw $ - 4|~Retlw 0"},
    {"18F452", "table read and Lfsr", [] { EmitTblrd("*+"), EmitLfsr("1", "300"), EmitLfsr("3", "1"); },
     "~Tblrd*+|~Lfsr 1,300"},
    {"16F84", "no operand", [] { EmitNop(), EmitClrw(), EmitRetfie(), EmitClrwdt(); }, "~Nop|~Clrw|~Retfie"},
    {"16F84", "Clrwdt with WATCHDOG on", [] { State().Declare.WATCHDOG = 1, EmitClrwdt(); }, "~Clrwdt"},
    {"16F84", "flag pseudo-instructions",
     [] { EmitClrc(), EmitSetc(), EmitClrdc(), EmitSetdc(), EmitClrz(), EmitSetz(), EmitSkpc(), EmitSkpnc(),
          EmitSkpdc(), EmitSkpndc(), EmitSkpz(), EmitSkpnz(); },
     "~Clrc|~Setc|~Clrdc|~Setdc|~Clrz|~Setz|~Skpc|~Skpnc|~Skpdc|~Skpndc|~Skpz|~Skpnz"},
    {"12F509", "flags as STATUS bits on the 12-bit core",
     [] { EmitClrc(), EmitSetc(), EmitClrdc(), EmitSetdc(), EmitClrz(), EmitSetz(), EmitSkpc(), EmitSkpnc(),
          EmitSkpdc(), EmitSkpndc(), EmitSkpz(), EmitSkpnz(); },
     "~Bcf STATUS,0|~Bsf STATUS,0|~Bcf STATUS,1|~Bsf STATUS,1|~Bcf STATUS,2|~Bsf STATUS,2|~Btfss STATUS,0|"
     "~Btfsc STATUS,0|~Btfss STATUS,1|~Btfsc STATUS,1|~Btfss STATUS,2|~Btfsc STATUS,2"},
    {"16F877A", "Setf on a 14-bit core changes W", [] { EmitSetf("YY"); },
     "~Bsf STATUS,5|ram_bank = 1|~Movlw 255|~Movwf YY"},
    {"18F452", "Setf on the 16-bit core", [] { EmitSetf("XX"); }, "~Setf XX"},
    {"18F452", "Movff and its routes through W",
     [] { EmitMovff("WREG", "PCL"), EmitMovff("XX", "TOSL"), EmitMovff("XX", "PORTB"); },
     "~Movwf PCL|~Movf XX,W|~Movwf TOSL|~Movff XX,PORTB"},
    {"16F877A", "bit number above 7 is refused", [] { EmitBsf("XX", 8); }, ""},

    // RAM banks.
    {"16F877A", "bank 1 selected once", [] { EmitClrf("YY"), EmitClrf("YY2"); },
     "~Bsf STATUS,5|ram_bank = 1|~Clrf YY|~Clrf YY2"},
    {"16F877A", "bank 3 back to bank 0", [] { EmitClrf("VV"), EmitClrf("XX"); },
     "~Bsf STATUS,5|~Bsf STATUS,6|ram_bank = 3|~Clrf VV|~Bcf STATUS,5|~Bcf STATUS,6|ram_bank = 0|~Clrf XX"},
    {"16F877A", "bank 2 from bank 1", [] { EmitClrf("YY"), EmitClrf("ZZ"); },
     "~Bsf STATUS,5|ram_bank = 1|~Clrf YY|~Bcf STATUS,5|~Bsf STATUS,6|ram_bank = 2|~Clrf ZZ"},
    {"16F84", "a bank above the device's is ignored", [] { Define("QQ", 0x120), EmitClrf("QQ"); }, "~Clrf QQ"},
    {"16F877A", "unbanked registers by name", [] { EmitClrf("YY"), EmitClrf("PCLATH"), EmitMovf("STATUS", 0); },
     "~Bsf STATUS,5|ram_bank = 1|~Clrf YY|~Clrf PCLATH|~Movf STATUS,W"},
    {"16F877A", "shared RAM only with BANK_SELECT_SWITCH",
     [] { EmitClrf("YY"), EmitClrf("SS"), State().Declare.BANK_SELECT_SWITCH = 1, EmitClrf("SS"); },
     "~Bsf STATUS,5|ram_bank = 1|~Clrf YY|~Bcf STATUS,5|ram_bank = 0|~Clrf SS|~Clrf SS"},
    {"18F452", "Movlb outside the access bank", [] { EmitClrf("YY"), EmitClrf("XX"), EmitClrf("PORTB"); },
     "~Movlb 2|ram_bank = 2|~Clrf YY|~Clrf XX|~Clrf PORTB"},
    {"12F509", "FSR bank bits on the 12-bit core", [] { EmitClrf("YY"), ResetRamBank(); },
     "~Bsf FSR,5|ram_bank = 1|~Clrf YY|~Bcf FSR,5|ram_bank = 0"},
    {"16F877A", "reset with bank 0 writes nothing", [] { ResetRamBank(); }, ""},
    {"16F877A", "SET_BANK writes both bits always", [] { EmitClrf("YY"), CompileSetBank("YY"); },
     "~Bsf STATUS,5|ram_bank = 1|~Clrf YY|~Bsf STATUS,5|~Bcf STATUS,6|ram_bank = 1"},
    {"18F452", "forced reset", [] { ForceResetRamBank(); }, "~Movlb 0|ram_bank = 0"},
    {"12F509", "FSR bank assumed", [] { AssumeFsrRamBank("YY"); }, "ram_bank = 1"},

    // Jumps and calls.
    {"16F84", "call on one page", [] { EmitClrf("YY"), EmitCall("sub"); }, "~Bsf STATUS,5|ram_bank = 1|~Clrf YY|~Bcf STATUS,5|ram_bank = 0|~Call sub"},
    {"16F877A", "call and jump on four pages", [] { EmitClrf("YY"), EmitCall("sub"), EmitJump("lab"); },
     "~Bsf STATUS,5|ram_bank = 1|~Clrf YY|~Bcf STATUS,5|ram_bank = 0|~F@Call sub|~F@Jump lab"},
    {"18F452", "call on the 16-bit core, a mark of its form", [] { EmitCall("sub"); }, "~F@Call sub"},
    {"16F84", "bit-test jump on an unbanked register", [] { EmitBitTestJump(1, "STATUS", 2, "L"); },
     "~Btfsc STATUS,2|~Goto L"},
    {"16F877A", "bit-test jump carried in DC",
     [] { EmitBitTestJump(0, "YY", 0, "L"); },
     "~set@page L|~Bsf STATUS,5|ram_bank = 1|~Clrdc|~Btfss YY,0|~Setdc|~Bcf STATUS,5|ram_bank = 0|~Skpndc|~Goto L"},
    {"16F877A", "bit-test jump carried in DC even when optimised",
     [] { State().Declare.OPTIMISE_BIT_TEST = 1, EmitBitTestJump(0, "YY", 0, "L"); },
     "~set@page L|~Bsf STATUS,5|ram_bank = 1|~Clrdc|~Btfss YY,0|~Setdc|~Bcf STATUS,5|ram_bank = 0|~Skpndc|~Goto L"},
    {"12F509", "12-bit bit-test jump in bank 0", [] { EmitBitTestJump(1, "XX", 1, "L"); },
     "~set@page L|~Btfsc XX,1|~Goto L"},
    {"12F509", "12-bit bit-test jump in bank 1", [] { EmitBitTestJump(1, "YY", 1, "L"); },
     "~set@page L|~Bsf FSR,5|ram_bank = 1|~Bcf STATUS,1|~Btfsc YY,1|~Bsf STATUS,1|~Bcf FSR,5|ram_bank = 0|"
     "~Btfsc STATUS,1|~Goto L"},
    {"18F452", "16-bit bit-test jump with the watchdog",
     [] { State().Declare.WATCHDOG = 1, EmitBitTestJump(1, "XX", 0, "L"); }, "~Clrwdt|~Btfsc XX,0|~Go@to L"},
    {"18F452", "16-bit bit-test jump on a banked register", [] { EmitBitTestJump(0, "YY", 7, "L"); },
     "~Bcf STATUS,3|~Movlb 2|ram_bank = 2|~Btfss YY,7|~Bsf STATUS,3|~Movlb 0|ram_bank = 0|~Btfsc STATUS,3|~Go@to L"},
    {"18F452", "16-bit optimised bit-test jump",
     [] { State().Declare.OPTIMISE_BIT_TEST = 1, EmitBitTestJump(0, "YY", 7, "L"); },
     "~Movlb 2|ram_bank = 2|~Btfss YY,7|~Go@to L"},
    {"18F452", "increment and jump on zero", [] { EmitIncfJumpIfZero("XX", "L", 1); }, "~Incf XX,F|~Bz L"},
    {"16F84", "decrement and jump on not zero", [] { EmitDecfJumpIfNotZero("XX", "L", 1); },
     "~Decf XX,F|~Btfss STATUS,2|~Goto L"},
    {"16F84", "debug hook", [] { EmitOnDebugHook("dbg"); },
     "~Movlw db@lb2 & 255|~Movwf DBG#ADDR|~Movlw db@lb2 >> 8|~Movwf DBG#ADDRH|~Goto dbg|db@lb2"},
    {"16F84", "page-crossing guard",
     [] { EmitPageCrossingGuard("20"); },
     "~if($ >> 8) != (($ + 20) >> 8)|~Goto so@lb1|~Org (($ + 255) & 65280)|so@lb1|~endif"},
    {"18F452", "no guard on the 16-bit core but a label number used",
     [] { EmitPageCrossingGuard("20"), EmitOnDebugHook("dbg"); },
     "~Movlw db@lb3 & 255|~Movwf DBG#ADDR|~Movlw db@lb3 >> 8|~Movwf DBG#ADDRH|~F@Jump dbg|db@lb3"},
    {"12F509", "512-word alignment", [] { EmitAlignTo512Words(); },
     "~if(($ & 256) != 0)|~Org (($ + 511) & 65024)|~endif"},

    // 12-bit TRIS writes (12F509: GPIO only, served by TRISB).
    {"12F509", "TRIS constant", [] { Define("TRISB", 8), MarkTrisShadows(), WriteTrisConstant("5", "GPIO"); },
     "~Movlw 5|~Movwf TRISB|~Tris PORTB"},
    {"12F509", "TRIS constant 0", [] { Define("TRISB", 8), MarkTrisShadows(), WriteTrisConstant("0", "PORTB"); },
     "~Clrf TRISB|~Clrw|~Tris PORTB"},
    {"12F509", "no TRISA shadow on a one-port device",
     [] { MarkTrisShadows(), WriteTrisConstant("5", "PORTA"); }, ""},
    {"12F509", "TRIS bit by bit 0 of the value",
     [] { Define("TRISB", 8), MarkTrisShadows(), WriteTrisBit("3", "GPIO", 2), WriteTrisBit("2", "GPIO", 2); },
     "~Bsf TRISB,2|~Movf TRISB,W|~Tris PORTB|~Bcf TRISB,2|~Movf TRISB,W|~Tris PORTB"},
    {"16F57", "TRISA and TRISC on a three-port device",
     [] {
       // The shadows are defined first, then marked, and written last. A write changes the shadow
       // as well as the port's direction register, so both steps come before it.
       Define("TRISB", 8), Define("TRISA", 9), Define("TRISC", 10), MarkTrisShadows();
       // The 12-bit core cannot read a TRIS register back, so a single bit is changed in the
       // shadow and the whole byte then goes out through W. The value "1" has bit 0 set and gives
       // ~Bsf TRISC,7; an even value such as "2" gives ~Bcf, as in the GPIO row. Constant 0 clears
       // the shadow and W instead of loading a literal.
       WriteTrisConstant("0", "PORTA"), WriteTrisBit("1", "PORTC", 7);
     },
     "~Clrf TRISA|~Clrw|~Tris PORTA|~Bsf TRISC,7|~Movf TRISC,W|~Tris PORTC"},
    {"12F509", "stores into the TRISIO and OPTION copies reach their registers",
     [] { Define("OPTION_REG", 9), MoveByteToByte("XX", "TRISIO"), MoveWToBit("OPTION_REG", 5); },
     "~Movf XX,W|~Movwf TRISIO|~Tris PORTB|~Andlw 1|~Btfsc STATUS,2|~Bcf OPTION_REG,5|~Btfss STATUS,2|"
     "~Bsf OPTION_REG,5|~Movf OPTION_REG,W|~Option"},
    {"16F877A", "no TRIS or OPTION lines off the 12-bit core",
     [] { MoveByteToByte("XX", "TRISB"), LoadConstantToBit("1", "OPTION_REG", 5); },
     "~Movf XX,W|~Bsf STATUS,5|ram_bank = 1|~Movwf TRISB|~Bsf OPTION_REG,5"},

    // Bit index loops.
    {"16F84", "SETBIT on one page", [] { SetVariableBitByte("XX"); },
     "~Clrf ZQ0|~Incf GEN,F|~Setc|~Rlf ZQ0,F|~Decfsz GEN,F|~Goto $ - 2|~Movf ZQ0,W|~Iorwf XX,F"},
    {"16F877A", "SETBIT on four pages",
     [] { SetVariableBitByte("XX"); },
     "~Clrf ZQ0|~Incf GEN,F|~Setc|P@LB1|~Rlf ZQ0,F|~Decf GEN,F|~set@page P@LB1|~Btfss STATUS,2|~Goto P@LB1|"
     "~Movf ZQ0,W|~Iorwf XX,F"},
    {"18F452", "CLEARBIT of a WORD on the 16-bit core",
     [] { ClearVariableBitWord("XX"); },
     "~Clrf ZQ0|~Clrf ZQ0H|~Incf WREG,F|~Setc|~Rlcf ZQ0,F|~Rlcf ZQ0H,F|~Decfsz WREG,F|~Bra $ - 6|"
     "~Movf ZQ0H,W|~Xorlw 255|~Andwf XXH,F|~Movf ZQ0,W|~Xorlw 255|~Andwf XX,F"},
    {"16F84", "GETBIT with a constant index", [] { GetVariableBitWord(TC_CONST); },
     "~Rrf ZQ0H,F|~Rrf ZQ0,F|~Decfsz GEN,F|~Goto $ - 3|~Movlw 1|~Btfss STATUS,0|~Clrw"},
    {"12F509", "GETBIT on two pages",
     [] { GetVariableBitByte(TC_BYTE); },
     "~Incf GEN,F|GB@LB1|~Rrf ZQ0,F|~Decf GEN,F|~set@page GB@LB1|~Btfss STATUS,2|~Goto GB@LB1|~Movlw 1|"
     "~Btfss STATUS,0|~Clrw"},
};

// Holds no state of its own. The plain TESTs below share its name but derive from ::testing::Test;
// the parameterised suite is registered as AllCores/EmitterLines, so the two do not collide.
class EmitterLines : public ::testing::TestWithParam<Golden> {};

TEST_P(EmitterLines, MatchTheirForm) {
  const Golden& g = GetParam();
  // Rows rely on a fresh start here: some set options in State().Declare and never put them back,
  // and expected texts count labels from the beginning and assume bank 0 is selected.
  UseDevice(g.device);
  StandardVariables();
  g.emit();
  // The row's device and description are added to the message because a mismatch would otherwise
  // show two long strings without saying which row failed.
  EXPECT_EQ(TakeAssembledText(), g.lines) << g.device << ": " << g.what;
}

// GoogleTest needs the names made by the last argument to be unique within the suite, so give a
// new row a description not yet used for its device.
INSTANTIATE_TEST_SUITE_P(AllCores, EmitterLines, ::testing::ValuesIn(kGolden),
                         support::DeviceWhatName{});

TEST(EmitterLines, BitNumberAboveSevenIsAnError) {
  UseDevice("16F877A");
  // Set after UseDevice and before the emitter, so that the error count and message are checked in
  // pass 3. The table's row for bit 8 leaves the pass alone and checks just that no line is
  // written.
  State().CompilePass = 3;
  Define("XX", 0x20);
  EmitBtfsc("XX", 9);
  EXPECT_EQ(State().ErrorCount, 1u);
  // An ASSERT, since back() on an empty list is undefined behaviour and the test has to stop
  // before it.
  ASSERT_FALSE(State().MessageList.empty());
  EXPECT_NE(State().MessageList.back().find("Bit number out of range"), std::string::npos);
}

TEST(EmitterLines, PageLoopLabelsNeverRepeat) {
  // Bit-index loops and comparisons both make P@LB labels; they share one series.
  UseDevice("16F877A");
  // SetVariableBitByte needs GEN and ZQ0 as well as XX. The device matters too: with one page, as
  // on the 16F84, the loop jumps by ~Goto $ - 2 and takes no label.
  StandardVariables();
  // Takes number 1 from the series, so the loop emitted next has to move on to 2 and the final
  // call to 3.
  std::string first = NewPageLoopLabel();
  // The loop builds a mask by rotating a set carry into ZQ0, index + 1 times. Index 3 makes GEN 4,
  // and four rotates leave the one in bit 3, a mask of 8.
  SetVariableBitByte("XX");
  std::string text = TakeText();
  EXPECT_EQ(first, "P@LB1");
  EXPECT_NE(text.find("P@LB2"), std::string::npos);
  EXPECT_EQ(NewPageLoopLabel(), "P@LB3");
}

} // namespace

namespace {

// Every emitter once, on each core (variables in the access bank or bank 0).
void EveryEmitter() {
  // The calls follow the order of kCommon and then of each core's rest, so a new call needs its
  // text at the same place. A second argument of 1 writes the result to the register (,F) and 0 to
  // W.
  EmitAndwf("XX", 1), EmitComf("XX", 0), EmitSwapf("XX", 1), EmitSubwf("XX", 0), EmitIncf("XX", 1);
  EmitIncfsz("XX", 0), EmitIncfszToF("XX"), EmitDecf("XX", 0), EmitDecfToF("XX"), EmitDecfsz("XX", 0);
  EmitDecfszToF("XX"), EmitMovf("XX", 1), EmitMovfToF("XX"), EmitMovfToW("XX"), EmitXorwf("XX", 1);
  EmitXorwfToF("XX"), EmitXorwfToW("XX"), EmitIorwf("XX", 0), EmitIorwfToF("XX"), EmitIorwfToW("XX");
  EmitAddwf("XX", 1), EmitAddwfToF("XX"), EmitAddwfToW("XX"), EmitRrf("XX", 1), EmitRlf("XX", 0);
  // Bits 0 and 7 are the two ends of the accepted range.
  EmitClrf("XX"), EmitMovwf("XX"), EmitBtfss("XX", 0), EmitBtfsc("XX", 1), EmitBsf("XX", 2), EmitBcf("XX", 7);
  EmitMovlw("1"), EmitAndlw("2"), EmitIorlw("3"), EmitXorlw("4"), EmitRetlw("5"), EmitGoto("L1"), EmitTris("PORTB");
  // EmitSetf comes near the end because its text depends on the core: one ~Setf on the 16-bit
  // core, ~Movlw 255 and ~Movwf elsewhere.
  EmitNop(), EmitClrw(), EmitRetfie(), EmitOption(), EmitSetf("XX"), EmitMovlwMovwf("6", "XX");
}

// Covers the calls up to EmitAddwfToW, whose text is the same on the three cores. Repeated entries
// are intended: EmitMovf with 1 and EmitMovfToF both give ~Movf XX,F. The closing | joins it to
// the core's rest.
const char* const kCommon =
    "~Andwf XX,F|~Comf XX,W|~Swapf XX,F|~Subwf XX,W|~Incf XX,F|~Incfsz XX,W|~Incfsz XX,F|~Decf XX,W|"
    "~Decf XX,F|~Decfsz XX,W|~Decfsz XX,F|~Movf XX,F|~Movf XX,F|~Movf XX,W|~Xorwf XX,F|~Xorwf XX,F|"
    "~Xorwf XX,W|~Iorwf XX,W|~Iorwf XX,F|~Iorwf XX,W|~Addwf XX,F|~Addwf XX,F|~Addwf XX,W|";

TEST(EmitterLines, EveryEmitterOnEachCore) {
  struct Core {
    const char* device;
    std::string rest;
  };
  // The stretch between the rotates and EmitSetf, again equal on the three cores and ending in |
  // for what follows.
  const std::string tail = "~Clrf XX|~Movwf XX|~Btfss XX,0|~Btfsc XX,1|~Bsf XX,2|~Bcf XX,7|~Movlw 1|~Andlw 2|"
                           "~Iorlw 3|~Xorlw 4|~Retlw 5|~Goto L1|~Tris PORTB|~Nop|~Clrw|~Retfie|~Option|";
  // The cores differ in two places: the 16-bit core names its rotates Rrcf and Rlcf, and it has a
  // Setf instruction.
  for (const Core& core : {Core{"12F509", "~Rrf XX,F|~Rlf XX,W|" + tail + "~Movlw 255|~Movwf XX|~Movlw 6|~Movwf XX"},
                           Core{"16F877A", "~Rrf XX,F|~Rlf XX,W|" + tail + "~Movlw 255|~Movwf XX|~Movlw 6|~Movwf XX"},
                           Core{"18F452", "~Rrcf XX,F|~Rlcf XX,W|" + tail + "~Setf XX|~Movlw 6|~Movwf XX"}}) {
    UseDevice(core.device);
    // 0x20 is 32, the first address of bank 1 on the 12-bit core, and would bring in bank
    // selection lines; 0x10 keeps XX in bank 0.
    Define("XX", State().Device.CORE == CORE_12 ? 0x10 : 0x20);
    EveryEmitter();
    // Every emitter's form, the core's own instructions or not: text only.
    EXPECT_EQ(TakeText(), kCommon + core.rest) << core.device;
  }
  // Selects the device again to start the second half, which takes emitters that EveryEmitter
  // leaves out, among them the carry arithmetic, compare-and-skip and conditional branches of the
  // 16-bit core.
  UseDevice("18F452");
  Define("XX", 0x20);
  EmitAddwfc("XX", 1), EmitAddwfcToF("XX"), EmitAddwfcToW("XX"), EmitSubwfb("XX", 1), EmitSubwfbToW("XX");
  EmitSubfwb("XX", 0), EmitInfsnzToW("XX"), EmitMulwf("XX"), EmitTstfsz("XX"), EmitCpfseq("XX"), EmitCpfsgt("XX");
  EmitCpfslt("XX"), EmitBtg("XX", 4), EmitMullw("7"), EmitMovlb("1"), EmitBra("L"), EmitBz("L"), EmitBnz("L");
  EmitBc("L"), EmitBnc("L"), EmitTblrd("*"), EmitSublw("8"), EmitAddlw("9");
  // The 16-bit core has each of these instructions, so this text is taken with TakeAssembledText,
  // unlike the mixed text in the loop. The table read mode is joined to its mnemonic without a
  // space, as ~Tblrd*.
  EXPECT_EQ(TakeAssembledText(), "~Addwfc XX,F|~Addwfc XX,F|~Addwfc XX,W|~Subwfb XX,F|~Subwfb XX,W|~Subfwb XX,W|"
                        "~Infsnz XX,W|~Mulwf XX|~Tstfsz XX|~Cpfseq XX|~Cpfsgt XX|~Cpfslt XX|~Btg XX,4|~Mullw 7|"
                        "~Movlb 1|~Bra L|~Bz L|~Bnz L|~Bc L|~Bnc L|~Tblrd*|~Sublw 8|~Addlw 9");
}

} // namespace
