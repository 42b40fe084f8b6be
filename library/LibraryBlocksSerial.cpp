// Routine blocks of the serial statements (RSOUT, RSIN, HRSOUT, HRSIN and
// the second USART's, CSTR and ESTR), the cores side by side (see
// LibraryBlocks.h); LibrarySerial.cpp works out their values (bit-time
// counts, pins, the USART's registers) and puts them in their place.
//
// The software routines keep every bit of a frame the same number of
// cycles long: rso@bit and rsi@bit write or read the pin at the same point of
// each pass and spend the rest of the bit in sr@dly (9 cycles a pass of
// ZQ0H:ZQ0, 8 for the last; {PAD} the cycles the division leaves). The
// received byte comes back in W and ZQ1, the carry set (clear after a
// time-out).
#include "library/LibraryBlocks.h"

#include <iterator>

namespace {

constexpr LibraryBlockRow kRows[] = {
    // RSOUT's equates, and those of a #DISABLE RSOUT.
    {"rsout/equates", k12 | k14 | k16, {}, {}, {},
     "RSOUT_PORT = {PORT}\n"
     "RSOUT_PIN = {BIT}\n"
     "RSOUT_MODE = {MODE}\n"
     "SERIAL_BAUD = {BAUD}"},
    {"rsout/disabled", k14 | k16, {}, {}, {},
     "RSOUT#PACE = {PACE}\n"
     "RSOUT#REQ = 1"},

    // rsout: the byte in W, nine bits (the start bit a clear carry), then
    // the stop bit. {TRIS} makes the pin an output, {SETUP} points FSR at a
    // port outside bank 0 ({PIN} is then INDF,n); {PACE} the pause after the
    // byte; {ZERO} and {ONE} the instructions that drive a 0 and a 1 bit.
    // The 12-bit entries rsoutd and rsoutb serve its decimal numbers (r@dec).
    // Both paths of rso@bit write the pin on their third cycle and reach
    // sr@dly on their sixth (fifth on the 16-bit core).
    {"rsout", k12 | k14 | k16, {}, {}, {},
     "12: rsout\n"
     "12: {if:DEC}\tbcf {GPR},5\n"
     "12: {if:DEC}rsoutd\n"
     "12: \tmovwf {ZQ1}\n"
     "12: rsoutb\n"
     "14/16: rsout movwf {GPR}\n"
     "14/16: \tmovwf {ZQ1}\n"
     "{TRIS}\n"
     "{SETUP}\n"
     "\tmovlw 9\n"
     "\tmovwf {ZQ1H}\n"
     "\tbcf {STATUS},0\n"
     "12: rso@lp call rso@bit\n"
     "14/16: rso@lp\t{rcall} rso@bit\n"
     "\t{rrf} {ZQ1},f\n"
     "\tdecfsz {ZQ1H},f\n"
     "\t{bra} rso@lp\n"
     "\tbsf {STATUS},0\n"
     "\t{rcall} rso@bit\n"
     "{PACE}\n"
     "14/16: \tmovf {GPR},w\n"
     "14/16: {if:TIMED}\tbsf {STATUS},0\n"
     "12: {if:DEC}\tbtfsc {GPR},5\n"
     "12: {if:DEC}\tgoto rs@g\n"
     "\tgoto i@nt\n"
     "16: rso@bit bc rso@bh\n"
     "12/14: rso@bit btfsc {STATUS},0\n"
     "12/14: \tgoto rso@bh\n"
     "\t{WD}\n"
     "\t{ZERO} {PIN}\n"
     "\t{bra} sr@dly\n"
     "rso@bh\t{ONE} {PIN}\n"
     "\t{bra} sr@dly"},
    // The pin's lines: {OP} (bsf, bcf) on {PIN} after {SETUP}; on the
    // 14-bit core a direction register by its bank ({REG}: the port's name
    // where TRIS answers at its address in bank 1, else TRIS's address in
    // its bank), and FSR pointed at a port outside bank 0 ({FSR_VALUE}; IRP
    // set for banks 2 and 3, {LOW_IRP} cleared where only the port is
    // there); on the 12-bit core the direction copy {COPY} in RAM and the
    // tris instruction.
    {"rsout/pin", k12 | k14 | k16, {}, {}, {},
     "{SETUP}\n"
     "\t{OP} {PIN}"},
    {"rsout/direction", k14, {}, {}, {},
     "{if:RP0}\tbsf {STATUS},5\n"
     "{if:RP1}\tbsf {STATUS},6\n"
     "\t{OP} {REG},{BIT}\n"
     "{if:RP0}\tbcf {STATUS},5\n"
     "{if:RP1}\tbcf {STATUS},6"},
    {"rsout/direction", k12, {}, {}, {},
     "\t{OP} {COPY},{BIT}\n"
     "\tmovf {COPY},w\n"
     "\ttris {PORT}"},
    {"rsout/fsr", k14, {}, {}, {},
     "\tmovlw {FSR_VALUE}\n"
     "\tmovwf FSR\n"
     "{if:IRP}\tbsf {STATUS},7\n"
     "{if:LOW_IRP}\tbcf {STATUS},7"},

    // A count of sr@lp's passes into ZQ0H:ZQ0 and the call: RSOUT's pause.
    {"sr@lp/pause", k12 | k14 | k16, {}, {}, {},
     "\tmovlw {PACE_LO}\n"
     "\tmovwf {ZQ0}\n"
     "\tmovlw {PACE_HI}\n"
     "\tmovwf {ZQ0H}\n"
     "\t{rcall} sr@lp"},

    // sr@dly: one bit time; sr@lp counts down a count its caller loaded.
    {"sr@dly", k12 | k14 | k16, {}, {}, {},
     "sr@dly\tmovlw {LO}\n"
     "\tmovwf {ZQ0}\n"
     "\tmovlw {HI}\n"
     "\tmovwf {ZQ0H}\n"
     "sr@lp movlw 1\n"
     "\tsubwf {ZQ0},f\n"
     "\tbtfss {STATUS},0\n"
     "\tdecf {ZQ0H},f\n"
     "\tmovf {ZQ0},w\n"
     "\tiorwf {ZQ0H},w\n"
     "\tbtfss {STATUS},2\n"
     "\t{bra} sr@lp\n"
     "{PAD}\n"
     "\t{return}"},

    // RSIN's equates, and those of a #DISABLE RSINTO.
    {"rsin2/equates", k12 | k14 | k16, {}, {}, {},
     "RSIN_PORT = {PORT}\n"
     "RSIN_PIN = {BIT}\n"
     "RSIN_MODE = {MODE}"},
    {"rsin2/disabled", k12 | k14 | k16, {}, {}, {},
     "RSIN#TIMEOUT = {TIMEOUT}\n"
     "RSINTO#REQ = 1"},

    // rsin2: RSIN_TIMEOUT milliseconds for the start bit ({SKIP} skips
    // while the pin shows none), rsin: as long as it takes. {INPUT} makes
    // the pin an input, {SETUP} points FSR at its port.
    {"rsin2", k12 | k14 | k16, {}, {}, {},
     "rsin2\n"
     "{INPUT}\n"
     "{SETUP}\n"
     "\tmovlw {LO}\n"
     "\tmovwf {ZQ0}\n"
     "\tmovlw {HI}\n"
     "\tmovwf {ZQ0H}\n"
     "{WAIT}"},
    {"rsin", k12 | k14 | k16, {}, {}, {},
     "rsin\n"
     "{INPUT}\n"
     "{SETUP}\n"
     "rsi@wt\t{WD}\n"
     "\t{SKIP} {PIN}\n"
     "\t{bra} rsi@wt"},
    // rsin@st: half a bit from the edge ({LO}, {HI}: the passes, less the
    // first pass outside sr@dly), then each data bit a bit time apart, 12
    // cycles a pass outside sr@dly (11 on the 16-bit core), as RSOUT's; it
    // ends in the stop bit, so that the next call waits for a new edge.
    {"rsin@st", k12 | k14 | k16, {}, {}, {},
     "rsin@st\tmovlw {LO}\n"
     "\tmovwf {ZQ0}\n"
     "\tmovlw {HI}\n"
     "\tmovwf {ZQ0H}\n"
     "\t{rcall} sr@lp\n"
     "\tmovlw 8\n"
     "\tmovwf {ZQ1H}\n"
     "rsi@bit\t{rcall} sr@dly\n"
     "\tbcf {STATUS},0\n"
     "\t{SKIP} {PIN}\n"
     "\tbsf {STATUS},0\n"
     "\t{rrf} {ZQ1},f\n"
     "\t{bra} {next}\n"
     "12/14: \t{WD}\n"
     "\tdecfsz {ZQ1H},f\n"
     "\t{bra} rsi@bit\n"
     "\t{rcall} sr@dly\n"
     "\tbsf {STATUS},0\n"
     "\tmovf {ZQ1},w\n"
     "\tgoto i@nt"},

    // A wait of ZQ0H:ZQ0 milliseconds (loaded by the caller) for a byte: each
    // pass lasts 12 cycles, {PASS_LO} and {PASS_HI} passes a millisecond;
    // {SKIP} {TESTED} skips the jump to {FOUND} while nothing has arrived.
    // When the time is up the carry is cleared and the routine leaves
    // through i@nt. {P} is the prefix of its labels.
    {"rsin2/wait", k12 | k14 | k16, {}, {}, {},
     "{P}@ms movf {ZQ0},w\n"
     "\tiorwf {ZQ0H},w\n"
     "\tbtfss {STATUS},2\n"
     "\t{bra} {P}@go\n"
     "\tbcf {STATUS},0\n"
     "\tgoto i@nt\n"
     "{P}@go movlw 1\n"
     "\tsubwf {ZQ0},f\n"
     "\tbtfss {STATUS},0\n"
     "\tdecf {ZQ0H},f\n"
     "\tmovlw {PASS_LO}\n"
     "\tmovwf {ZQ1}\n"
     "\tmovlw {PASS_HI}\n"
     "\tmovwf {ZQ1H}\n"
     "{P}@lp\t{WD}\n"
     "\t{SKIP} {TESTED}\n"
     "\t{bra} {FOUND}\n"
     "\tmovlw 1\n"
     "\tsubwf {ZQ1},f\n"
     "\tbtfss {STATUS},0\n"
     "\tdecf {ZQ1H},f\n"
     "\tmovf {ZQ1},w\n"
     "\tiorwf {ZQ1H},w\n"
     "\tbtfss {STATUS},2\n"
     "\t{bra} {P}@lp\n"
     "\t{bra} {P}@ms"},

    // The USARTs ({LABEL} hrsout or hrsout@2, the registers by name:
    // {USART_PIR} PIR1 or PIR3 ...). hrsout: the parity bit in bit 7 when
    // parity is in use ({ODD}: the count of ones made odd), the wait for
    // TXIF, TXREG.
    {"hrsout", k14 | k16, {}, {}, {},
     "{LABEL}\n"
     "{if:PARITY}\tandlw 127\n"
     "{if:PARITY}\t{rcall} {PARITY_LABEL}\n"
     "{if:PARITY}{if:ODD}\tbtfsc {ZQ4},0\n"
     "{if:PARITY}{if:!ODD}\tbtfss {ZQ4},0\n"
     "{if:PARITY}\tiorlw 128\n"
     "{at:wait}{if:WDT}\tclrwdt\n"
     "\tbtfss {USART_PIR},TXIF\n"
     "\t{bra} {to:wait}\n"
     "\tmovwf {USART_TX}\n"
     "\tbsf {STATUS},0\n"
     "\tgoto i@nt"},
    // hs@par (hs@par2): the count of one bits of W into ZQ4; W kept.
    {"hs@par", k14 | k16, {}, {}, {},
     "{LABEL} movwf {ZQ0}\n"
     "\tmovlw 8\n"
     "\tmovwf {ZQ0H}\n"
     "\tmovf {ZQ0},w\n"
     "\tclrf {ZQ4}\n"
     "{at:bit}\t{rrf} {ZQ0},f\n"
     "\tbtfsc {STATUS},0\n"
     "\tincf {ZQ4},f\n"
     "\tdecfsz {ZQ0H},f\n"
     "\t{bra} {to:bit}\n"
     "\treturn"},
    // The receive routines: with a time-out of GENH:GEN milliseconds
    // (hrsin2, hrsinto@2: {WAIT} the wait), without (hrsin, hrsin@2, which
    // falls into the shared end), and the shared end ({LABEL} h@rsin or
    // h@rsin2), which reads the byte and checks its parity ({EVEN}: the
    // count of ones made even). A receive overrun stops the receiver until
    // CREN is cleared: each call clears one, so that input goes on.
    {"hrsin2", k14 | k16, {}, {}, {},
     "{LABEL}\n"
     "\tbtfsc {USART_RCSTA},OERR\n"
     "\tbcf {USART_RCSTA},CREN\n"
     "\tbsf {USART_RCSTA},CREN\n"
     "\tmovf {GEN},w\n"
     "\tmovwf {ZQ0}\n"
     "\tmovf {GENH},w\n"
     "\tmovwf {ZQ0H}\n"
     "{WAIT}"},
    {"hrsin", k14 | k16, {}, {}, {},
     "{LABEL}\n"
     "\tbtfsc {USART_RCSTA},OERR\n"
     "\tbcf {USART_RCSTA},CREN\n"
     "\tbsf {USART_RCSTA},CREN\n"
     "{P}@wt\t{WD}\n"
     "\tbtfss {USART_PIR},RCIF\n"
     "\t{bra} {P}@wt"},
    {"h@rsin", k14 | k16, {}, {}, {},
     "{LABEL} movf {USART_RC},w\n"
     "{if:PARITY}\t{rcall} {PARITY_LABEL}\n"
     "{if:PARITY}{if:EVEN}\tincf {ZQ4},f\n"
     "{if:PARITY}\tandlw 127\n"
     "\tbsf {STATUS},0\n"
     "\tgoto i@nt"},

    // A 0-ended text in code memory at TBLPTRH:TBLPTRL through a byte
    // sender ({LABEL} rsout@mstr ..., {TARGET} its sender).
    {"rsout@mstr", k16, {}, {}, {},
     "{LABEL} clrf TBLPTRU\n"
     "\tclrf EECON1\n"
     "\tbsf EECON1,EEPGD\n"
     "{at:next}\ttblrd*+\n"
     "\tmovf {TABLAT},w\n"
     "\tbz {to:end}\n"
     "\trcall {TARGET}\n"
     "\tbra {to:next}\n"
     "{at:end}\treturn"},

    // CSTR and ESTR: 0-ended texts in code memory (each program word holds
    // one character, in its low byte) and in the data EEPROM, at most 256
    // characters, through ch@snd. With the timed SEROUT in the program
    // ({TIMED}) a clear carry from ch@snd ends the text.
    {"c@strout", k14, {}, {}, {},
     "c@strout movwf {GEN4}\n"
     "c@stroutW clrf {CSTR@CT}\n"
     "c@stroutlp movf {GEN4},w\n"
     "\tbsf {STATUS},6\n"
     "\tmovwf EEADR\n"
     "\tbcf {STATUS},6\n"
     "\tmovf {GEN4H},w\n"
     "\tbsf {STATUS},6\n"
     "\tmovwf EEADRH\n"
     "\tbcf {STATUS},6\n"
     "\tcall c@read\n"
     "\tiorlw 0\n"
     "\tbtfsc {STATUS},2\n"
     "\tgoto i@nt\n"
     "{SEND}\n"
     "\tincf {GEN4},f\n"
     "\tbtfsc {STATUS},2\n"
     "\tincf {GEN4H},f\n"
     "\tincfsz {CSTR@CT},f\n"
     "\tgoto c@stroutlp\n"
     "\tgoto i@nt"},
    {"e@strout", k14, {}, {}, {},
     "e@strout movwf {GEN4}\n"
     "\tclrf {CSTR@CT}\n"
     "e@stroutlp movf {GEN4},w\n"
     "\tcall Ee@rd\n"
     "\tiorlw 0\n"
     "\tbtfsc {STATUS},2\n"
     "\tgoto i@nt\n"
     "{SEND}\n"
     "\tincf {GEN4},f\n"
     "\tincfsz {CSTR@CT},f\n"
     "\tgoto e@stroutlp\n"
     "\tgoto i@nt"},
    {"e@strout", k16, {}, {}, {},
     "e@strout movwf EEADR\n"
     "{if:WIDE}\tclrf EEADRH\n"
     "e@stroutW clrf {CSTR@CT}\n"
     "es@lb1 clrf EECON1\n"
     "\tbsf EECON1,RD\n"
     "\tmovff EEDATA,{GEN4}\n"
     "\tincf EEADR,f\n"
     "{if:WIDE}\tbtfsc STATUS,2\n"
     "{if:WIDE}\tincf EEADRH,f\n"
     "\tmovf {GEN4},w\n"
     "\tbz es@end\n"
     "{SEND}\n"
     "\tincfsz {CSTR@CT},f\n"
     "\tbra es@lb1\n"
     "es@end goto i@nt"},
    {"c@strout", k16, {}, {}, {},
     "c@strout movwf {GEN4}\n"
     "c@stroutW clrf TBLPTRU\n"
     "\tclrf EECON1\n"
     "\tbsf EECON1,EEPGD\n"
     "\tclrf {CSTR@CT}\n"
     "cs@lb1 movff {GEN4},TBLPTRL\n"
     "\tmovff {GEN4H},TBLPTRH\n"
     "\ttblrd *\n"
     "\tmovf TABLAT,w\n"
     "\tbz cs@end\n"
     "{SEND}\n"
     "\tincf {GEN4},f\n"
     "\tbtfsc STATUS,2\n"
     "\tincf {GEN4H},f\n"
     "\tincfsz {CSTR@CT},f\n"
     "\tbra cs@lb1\n"
     "cs@end goto i@nt"},
    // A character through ch@snd, as {SEND} of the texts above.
    {"ch@snd/send", k14 | k16, {}, {}, {},
     "{if:TIMED}\tbsf STATUS,0\n"
     "\tcall ch@snd\n"
     "{if:TIMED}\tbtfss STATUS,0\n"
     "{if:TIMED}\tgoto i@nt"},
};

} // namespace

LibraryBlockTable LibraryBlocksSerial() { return {kRows, std::size(kRows)}; }
