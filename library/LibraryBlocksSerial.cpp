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
    {.name = "rsout/equates", .cores = k12 | k14 | k16,
     .text = "RSOUT_PORT = {PORT}\n"
     "RSOUT_PIN = {BIT}\n"
     "RSOUT_MODE = {MODE}\n"
     "SERIAL_BAUD = {BAUD}"},
    {.name = "rsout/disabled", .cores = k14 | k16,
     .text = "RSOUT#PACE = {PACE}\n"
     "RSOUT#REQ = 1"},

    // rsout: the byte in W, nine bits (the start bit a clear carry), then
    // the stop bit. {TRIS} makes the pin an output, {SETUP} points FSR at a
    // port outside bank 0 ({PIN} is then INDF,n); {PACE} the pause after the
    // byte; {ZERO} and {ONE} the instructions that drive a 0 and a 1 bit.
    // The 12-bit entries rsoutd and rsoutb serve its decimal numbers (r@dec).
    // Both paths of rso@bit write the pin on their third cycle and reach
    // sr@dly on their sixth (fifth on the 16-bit core).
    {.name = "rsout", .cores = k12 | k14 | k16,
     .text = "12: rsout\n"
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
    {.name = "rsout/pin", .cores = k12 | k14 | k16,
     .text = "{SETUP}\n"
     "\t{OP} {PIN}"},
    {.name = "rsout/direction", .cores = k14,
     .text = "{if:RP0}\t{bank1}\n"
     "{if:RP1}\tbsf {STATUS},6\n"
     "\t{OP} {REG},{BIT}\n"
     "{if:RP0}\t{bank0}\n"
     "{if:RP1}\tbcf {STATUS},6"},
    {.name = "rsout/direction", .cores = k12,
     .text = "\t{OP} {COPY},{BIT}\n"
     "\tmovf {COPY},w\n"
     "\ttris {PORT}"},
    {.name = "rsout/fsr", .cores = k14,
     .text = "\tmovlw {FSR_VALUE}\n"
     "\tmovwf FSR\n"
     "{if:IRP}\t{irp1}\n"
     "{if:LOW_IRP}\t{irp0}"},

    // A count of sr@lp's passes into ZQ0H:ZQ0 and the call: RSOUT's pause.
    {.name = "sr@lp/pause", .cores = k12 | k14 | k16,
     .text = "\tmovlw {PACE_LO}\n"
     "\tmovwf {ZQ0}\n"
     "\tmovlw {PACE_HI}\n"
     "\tmovwf {ZQ0H}\n"
     "\t{rcall} sr@lp"},

    // sr@dly: one bit time; sr@lp counts down a count its caller loaded.
    {.name = "sr@dly", .cores = k12 | k14 | k16,
     .text = "sr@dly\tmovlw {LO}\n"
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
    {.name = "rsin2/equates", .cores = k12 | k14 | k16,
     .text = "RSIN_PORT = {PORT}\n"
     "RSIN_PIN = {BIT}\n"
     "RSIN_MODE = {MODE}"},
    {.name = "rsin2/disabled", .cores = k12 | k14 | k16,
     .text = "RSIN#TIMEOUT = {TIMEOUT}\n"
     "RSINTO#REQ = 1"},

    // rsin2: RSIN_TIMEOUT milliseconds for the start bit ({SKIP} skips
    // while the pin shows none), rsin: as long as it takes. {INPUT} makes
    // the pin an input, {SETUP} points FSR at its port.
    {.name = "rsin2", .cores = k12 | k14 | k16,
     .text = "rsin2\n"
     "{INPUT}\n"
     "{SETUP}\n"
     "\tmovlw {LO}\n"
     "\tmovwf {ZQ0}\n"
     "\tmovlw {HI}\n"
     "\tmovwf {ZQ0H}\n"
     "{WAIT}"},
    {.name = "rsin", .cores = k12 | k14 | k16,
     .text = "rsin\n"
     "{INPUT}\n"
     "{SETUP}\n"
     "rsi@wt\t{WD}\n"
     "\t{SKIP} {PIN}\n"
     "\t{bra} rsi@wt"},
    // rsin@st: half a bit from the edge ({LO}, {HI}: the passes, less the
    // first pass outside sr@dly), then each data bit a bit time apart, 12
    // cycles a pass outside sr@dly (11 on the 16-bit core), as RSOUT's; it
    // ends in the stop bit, so that the next call waits for a new edge.
    {.name = "rsin@st", .cores = k12 | k14 | k16,
     .text = "rsin@st\tmovlw {LO}\n"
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
    {.name = "rsin2/wait", .cores = k12 | k14 | k16,
     .text = "{P}@ms movf {ZQ0},w\n"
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
    {.name = "hrsout", .cores = k14 | k16,
     .text = "{LABEL}\n"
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
    // hs@par (hs@par2): the count of one bits of W into ZQ4, whose bit 0 its
    // callers read as the parity; W kept.
    {.name = "hs@par", .cores = k14 | k16,
     .text = "{LABEL} movwf {ZQ0}\n"
     "\tmovlw 8\n"
     "\tmovwf {ZQ0H}\n"
     "\tmovf {ZQ0},w\n"
     "\tclrf {ZQ4}\n"
     "{at:bit}\t{rrf} {ZQ0},f\n"
     "\tbtfsc {STATUS},0\n"
     "\tincf {ZQ4},f\n"
     "\tdecfsz {ZQ0H},f\n"
     "\t{bra} {to:bit}\n"
     "\treturn",
     .outputs = "hs@par: ZQ4 hs@par2: ZQ4"},
    // The receive routines: with a time-out of GENH:GEN milliseconds
    // (hrsin2, hrsinto@2: {WAIT} the wait), without (hrsin, hrsin@2, which
    // falls into the shared end), and the shared end ({LABEL} h@rsin or
    // h@rsin2), which reads the byte and checks its parity ({EVEN}: the
    // count of ones made even). A receive overrun stops the receiver until
    // CREN is cleared: each call clears one, so that input goes on.
    {.name = "hrsin2", .cores = k14 | k16,
     .text = "{LABEL}\n"
     "\tbtfsc {USART_RCSTA},OERR\n"
     "\tbcf {USART_RCSTA},CREN\n"
     "\tbsf {USART_RCSTA},CREN\n"
     "\tmovf {GEN},w\n"
     "\tmovwf {ZQ0}\n"
     "\tmovf {GENH},w\n"
     "\tmovwf {ZQ0H}\n"
     "{WAIT}"},
    {.name = "hrsin", .cores = k14 | k16,
     .text = "{LABEL}\n"
     "\tbtfsc {USART_RCSTA},OERR\n"
     "\tbcf {USART_RCSTA},CREN\n"
     "\tbsf {USART_RCSTA},CREN\n"
     "{P}@wt\t{WD}\n"
     "\tbtfss {USART_PIR},RCIF\n"
     "\t{bra} {P}@wt"},
    {.name = "h@rsin", .cores = k14 | k16,
     .text = "{LABEL} movf {USART_RC},w\n"
     "{if:PARITY}\t{rcall} {PARITY_LABEL}\n"
     "{if:PARITY}{if:EVEN}\tincf {ZQ4},f\n"
     "{if:PARITY}\tandlw 127\n"
     "\tbsf {STATUS},0\n"
     "\tgoto i@nt"},

    // A 0-ended text in code memory at TBLPTRH:TBLPTRL through a byte
    // sender ({LABEL} rsout@mstr ..., {TARGET} its sender).
    {.name = "rsout@mstr", .cores = k16,
     .text = "{LABEL} clrf TBLPTRU\n"
     "\tclrf EECON1\n"
     "\tbsf EECON1,EEPGD\n"
     "{at:next}\ttblrd*+\n"
     "\tmovf {TABLAT},w\n"
     "\tbz {to:end}\n"
     "\trcall {TARGET}\n"
     "\tbra {to:next}\n"
     "{at:end}\treturn"},

    // SERIN and SEROUT (LibrarySerin.cpp): the pin's port address in GEN
    // (GENL on the 16-bit core), its mask in GENH, the mode word in ZQ5H:ZQ5.
    // srin@d: one bit time less the pass ({K_HI}, {K_LO}: the addend that
    // takes the pass's own cycles off); srin@h: half of it.
    {.name = "srin@d", .cores = k14 | k16,
     .text = "{FULL}\n"
     "\tgoto dlus@w\n"
     "{HALF}\n"
     "\tmovwf ZQ0\n"
     "\tbcf STATUS,0\n"
     "\t{rrf} ZQ0H,f\n"
     "\t{rrf} ZQ0,w\n"
     "\tgoto dlus@w"},
    // The bit time of the mode word less the addend, into ZQ0H:W.
    {.name = "srin@d/time", .cores = k14 | k16,
     .text = "{LABEL}\tmovlw {K_HI}\n"
     "\tmovwf ZQ0H\n"
     "\tmovf ZQ5H,w\n"
     "\tandlw 31\n"
     "\taddwf ZQ0H,f\n"
     "\tmovf ZQ5,w\n"
     "\taddlw {K_LO}\n"
     "\tbtfsc STATUS,0\n"
     "\tincf ZQ0H,f"},
    // A pin's level as data into the carry (1 idle and stop), the pin made
    // an input: the data pin ({LABEL} srin@b, {G} GEN) or the flow pin
    // (sro@gf, GEN2). Both take the same cycles, so the time-out's passes
    // are the same.
    {.name = "srin@b", .cores = k14 | k16,
     .text = "16: {LABEL} movff {G},FSR0L\n"
     "16: \tmovff {G}L,FSR0H\n"
     "16: \tmovlw 18\n"
     "16: \taddwf FSR0L,f\n"
     "16: \tmovf {G}H,w\n"
     "16: \tiorwf INDF0,f\n"
     "16: \tmovff {G},FSR0L\n"
     "16: \tandwf INDF0,w\n"
     "14: {LABEL} movf {G},w\n"
     "14: \tmovwf FSR\n"
     "14: \tbsf FSR,7\n"
     "14: \tmovf {G}H,w\n"
     "14: \tiorwf INDF,f\n"
     "14: \tbcf FSR,7\n"
     "14: \tandwf INDF,w\n"
     "\tbtfsc ZQ5H,6\n"
     "\txorwf {G}H,w\n"
     "\taddlw 255\n"
     "\treturn", .registers = "srin@b: FSR FSR0L FSR0H", .walks = "srin@b: registers"},
    // A wait of {FROM}H:{FROM} milliseconds for the pin that {READER} reads
    // to show a 0 (26 cycles a pass, 30 on the 16-bit core); then on to
    // {TARGET}, or out through i@nt with the carry clear when the time is up
    // (a time of 0 looks at the pin not once). {STORE}: the byte to send
    // kept in GPR first.
    {.name = "srin@t", .cores = k14 | k16,
     .text = "{if:!STORE}{LABEL} movf {FROM},w\n"
     "{if:STORE}{LABEL} movwf GPR\n"
     "{if:STORE}\tmovf {FROM},w\n"
     "\tmovwf ZQ0\n"
     "\tmovf {FROM}H,w\n"
     "\tmovwf ZQ0H\n"
     "{P}ms movf ZQ0,w\n"
     "\tiorwf ZQ0H,w\n"
     "\tbtfss STATUS,2\n"
     "\t{bra} {P}go\n"
     "\tbcf STATUS,0\n"
     "\tgoto i@nt\n"
     "{P}go movlw 1\n"
     "\tsubwf ZQ0,f\n"
     "\tbtfss STATUS,0\n"
     "\tdecf ZQ0H,f\n"
     "\tmovlw {PASS_LO}\n"
     "\tmovwf ZQ1\n"
     "\tmovlw {PASS_HI}\n"
     "\tmovwf ZQ1H\n"
     "{P}lp\t{WD}\n"
     "\tcall {READER}\n"
     "\tbtfss STATUS,0\n"
     "\t{bra} {TARGET}\n"
     "\tmovlw 1\n"
     "\tsubwf ZQ1,f\n"
     "\tbtfss STATUS,0\n"
     "\tdecf ZQ1H,f\n"
     "\tmovf ZQ1,w\n"
     "\tiorwf ZQ1H,w\n"
     "\tbtfss STATUS,2\n"
     "\t{bra} {P}lp\n"
     "\t{bra} {P}ms"},
    // The flow pin (GEN2, GEN2L, GEN2H) driven to the level of W (0 or 255,
    // as data: inverted by the mode) and made an output.
    {.name = "srf@on", .cores = k14 | k16,
     .text = "srf@on movlw 0\n"
     "\tbtfsc ZQ5H,6\n"
     "\tmovlw 255\n"
     "\tgoto srf@dr\n"
     "srf@of movlw 255\n"
     "\tbtfsc ZQ5H,6\n"
     "\tmovlw 0\n"
     "srf@dr movwf ZQ0\n"
     "16: \tmovff GEN2,FSR0L\n"
     "16: \tmovff GEN2L,FSR0H\n"
     "14: \tmovf GEN2,w\n"
     "14: \tmovwf FSR\n"
     "\tmovf ZQ0,w\n"
     "\txorwf {IND},w\n"
     "\tandwf GEN2H,w\n"
     "\txorwf {IND},f\n"
     "16: \tmovlw 18\n"
     "16: \taddwf FSR0L,f\n"
     "14: \tbsf FSR,7\n"
     "\tcomf GEN2H,w\n"
     "\tandwf {IND},f\n"
     "14: \tbcf FSR,7\n"
     "\treturn"},
    // SERIN: with a flow pin ({F} srin@f, {FT} srin@ft) the pin says
    // "ready" while a byte is awaited and "wait" again once it is in; W and
    // the carry as the receive left them. The start bit seen (srin@s): to
    // its middle, then the frame's {BITS} bits a bit time apart, each
    // entering ZQ1 from the top, the ones counted after the bit is in
    // ({TOGGLE}: with nine bits on the 16-bit core, where incf changes the
    // carry that holds the first, bit 0 of the count is toggled instead).
    // With parity the last bit is the parity bit: it leaves the data, and bit
    // 0 of ZQ4 tells an error (the ones counted, the parity bit's among
    // them, odd for EVEN, even for ODD). Nine bits: the first went out of the
    // bottom into the carry and is brought back; fewer than eight: moved
    // down to bit 0 ({SHIFTS}).
    {.name = "serin", .cores = k14 | k16,
     .text = "{if:F}srin@f call srf@on\n"
     "{if:F}\tcall serin\n"
     "{if:F}\t{bra} srf@ex\n"
     "{if:FT}srin@ft call srf@on\n"
     "{if:FT}\tcall srin@t\n"
     "{if:FT}\tbtfss STATUS,0\n"
     "{if:FT}\t{bra} srf@to\n"
     "{if:FLOW}srf@ex call srf@of\n"
     "{if:FLOW}\tmovf ZQ1,w\n"
     "{if:FLOW}\tbsf STATUS,0\n"
     "{if:FLOW}\tgoto i@nt\n"
     "{if:FT}srf@to call srf@of\n"
     "{if:FT}\tbcf STATUS,0\n"
     "{if:FT}\tgoto i@nt\n"
     "{DRIVE}\n"
     "{READ}\n"
     "{TIMED}\n"
     "{if:PLAIN}serin\t{WD}\n"
     "{if:PLAIN}\tcall srin@b\n"
     "{if:PLAIN}\tbtfsc STATUS,0\n"
     "{if:PLAIN}\t{bra} serin\n"
     "srin@s call srin@h\n"
     "\tmovlw {BITS}\n"
     "\tmovwf ZQ1H\n"
     "\tclrf ZQ4\n"
     "srin@l call srin@d\n"
     "\tcall srin@b\n"
     "\t{rrf} ZQ1,f\n"
     "\tbtfsc ZQ1,7\n"
     "{if:TOGGLE}\tbtg ZQ4,0\n"
     "{if:!TOGGLE}\tincf ZQ4,f\n"
     "\t{bra} {next}\n"
     "\t{bra} {next}\n"
     "14: \tgoto {next}\n"
     "\tdecfsz ZQ1H,f\n"
     "\t{bra} srin@l\n"
     "\tbtfss ZQ5H,5\n"
     "\tclrf ZQ4\n"
     "\tbtfsc ZQ5H,5\n"
     "\tbcf ZQ1,7\n"
     "{if:NINE}\t{rlf} ZQ1,f\n"
     "{if:ODD}\tbtfsc ZQ5H,5\n"
     "{if:ODD}\tincf ZQ4,f\n"
     "{SHIFTS}\n"
     "\tcall srin@d\n"
     "\tbsf STATUS,0\n"
     "\tmovf ZQ1,w\n"
     "\tgoto i@nt"},
    // The level of W onto the port's bit (masked by GENH), then FSR from
    // the port to its direction register (no flag changes): sro@b's {LEVEL}.
    {.name = "sro@b/level", .cores = k14 | k16,
     .text = "\txorwf {IND},w\n"
     "\tandwf GENH,w\n"
     "\txorwf {IND},f\n"
     "16: \tmovlw 18\n"
     "16: \taddwf FSR0L,f\n"
     "14: \tbsf FSR,7"},
    {.name = "serin/shift", .cores = k14 | k16,
     .text = "\tbcf STATUS,0\n"
     "\t{rrf} ZQ1,f"},
    // SEROUT: with a flow pin ({FLOWF} sro@f, {TIMED} sro@t) the byte waits,
    // in GPR, until the pin shows a 0: without limit, or ZQ9H:ZQ9
    // milliseconds. The byte stays in GPR, ZQ1 shifts it out and ZQ1H counts
    // the bits (the registers RSOUT uses, which the number routines keep
    // clear of). With nine bits a frame ({NINE}) GPR holds the ninth instead
    // (1, or the parity), and the byte is gone by the end: ZQ1 takes in the
    // carry each bit's wait leaves, and the pace counts in ZQ1:ZQ1H. W
    // returns the byte without nine bits a frame (no caller reads it).
    // Parity: the
    // last bit of the frame ({LAST}) becomes the parity of the others. The
    // start bit and the data bits, then the stop bit: each pass from one
    // call of sro@b to the next is 6 cycles; then the pace, GEN3H:GEN3
    // milliseconds.
    {.name = "serout", .cores = k14 | k16,
     .text = "{TWAIT}\n"
     "{if:FLOWF}sro@f movwf GPR\n"
     "{if:FLOWF}sof@w\t{WD}\n"
     "{if:FLOWF}\tcall sro@gf\n"
     "{if:FLOWF}\tbtfsc STATUS,0\n"
     "{if:FLOWF}\t{bra} sof@w\n"
     "{if:FLOWF}\t{bra} sro@x\n"
     "{READ}\n"
     "serout movwf GPR\n"
     "sro@x movf GPR,w\n"
     "\tmovwf ZQ1\n"
     "{if:NINE}\tmovlw 1\n"
     "{if:NINE}\tmovwf GPR\n"
     "\tbtfss ZQ5H,5\n"
     "\t{bra} sro@np\n"
     "{if:NINE}\tmovf ZQ1,w\n"
     "\tmovwf ZQ0\n"
     "\tmovlw {COUNTED}\n"
     "\tmovwf ZQ1H\n"
     "\tclrf ZQ0H\n"
     "{if:ODD}\tincf ZQ0H,f\n"
     "sro@pc {rrf} ZQ0,f\n"
     "\tbtfsc STATUS,0\n"
     "\tincf ZQ0H,f\n"
     "\tdecfsz ZQ1H,f\n"
     "\t{bra} sro@pc\n"
     "{if:NINE}\tmovf ZQ0H,w\n"
     "{if:NINE}\tmovwf GPR\n"
     "{if:!NINE}\tbcf ZQ1,{LAST}\n"
     "{if:!NINE}\tbtfsc ZQ0H,0\n"
     "{if:!NINE}\tbsf ZQ1,{LAST}\n"
     "sro@np movlw {FRAME}\n"
     "\tmovwf ZQ1H\n"
     "\tbcf STATUS,0\n"
     "sro@l call sro@b\n"
     "\t{rrf} ZQ1,f\n"
     "\tnop\n"
     "\tnop\n"
     "\tdecfsz ZQ1H,f\n"
     "\t{bra} sro@l\n"
     "{if:NINE}\t{rrf} GPR,w\n"
     "{if:NINE}\tcall sro@b\n"
     "{if:NINE}\t{bra} {next}\n"
     "{if:NINE}\t{bra} {next}\n"
     "{if:NINE}\tnop\n"
     "\tbsf STATUS,0\n"
     "\tcall sro@b\n"
     "\tmovf GEN3H,w\n"
     "\tmovwf ZQ1H\n"
     "\tmovf GEN3,w\n"
     "\tcall dly@w\n"
     "{if:!NINE}\tmovf GPR,w\n"
     "\tbsf STATUS,0\n"
     "\tgoto i@nt\n"
     // sro@b: the carry onto the pin, then a bit time. Driven: the port bit
     // takes the level in one write and the pin is an output. Open drive:
     // the port bit holds the active level and the direction bit drives it
     // (carry clear) or releases the pin. FSR moves from the port to its
     // direction register and back without changing a flag.
     "16: sro@b\tmovff GEN,FSR0L\n"
     "16: \tmovff GENL,FSR0H\n"
     "14: sro@b\tmovf GEN,w\n"
     "14: \tmovwf FSR\n"
     "\tmovlw 0\n"
     "\tbtfsc STATUS,0\n"
     "\tmovlw 255\n"
     "\tbtfsc ZQ5H,7\n"
     "\t{bra} sro@od\n"
     "\tbtfsc ZQ5H,6\n"
     "\txorlw 255\n"
     "{LEVEL}\n"
     "\tcomf GENH,w\n"
     "\tandwf {IND},f\n"
     "16: \tmovff GEN,FSR0L\n"
     "14: \tbcf FSR,7\n"
     "\tgoto srin@d\n"
     "sro@od movwf ZQ0\n"
     "\tmovlw 0\n"
     "\tbtfsc ZQ5H,6\n"
     "\tmovlw 255\n"
     "{LEVEL}\n"
     "\tmovf ZQ0,w\n"
     "\txorwf {IND},w\n"
     "\tandwf GENH,w\n"
     "\txorwf {IND},f\n"
     "16: \tmovff GEN,FSR0L\n"
     "14: \tbcf FSR,7\n"
     "\tgoto srin@d", .registers = "FSR FSR0H FSR0L", .walks = "sro@b: registers sro@od: registers"},

    // CSTR and ESTR: 0-ended texts in code memory (each program word holds
    // one character, in its low byte) and in the data EEPROM, at most 256
    // characters, through ch@snd. With the timed SEROUT in the program
    // ({TIMED}) a clear carry from ch@snd ends the text.
    {.name = "c@strout", .cores = k14,
     .text = "c@strout movwf {GEN4}\n"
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
     "\tgoto i@nt", .registers = "EEADR EEADRH"},
    {.name = "e@strout", .cores = k14,
     .text = "e@strout movwf {GEN4}\n"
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
    {.name = "e@strout", .cores = k16,
     .text = "e@strout movwf EEADR\n"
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
     "es@end goto i@nt", .registers = "EEADR EEADRH EECON1 EEDATA"},
    {.name = "c@strout", .cores = k16,
     .text = "c@strout movwf {GEN4}\n"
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
     "cs@end goto i@nt", .registers = "EECON1 TABLAT TBLPTRH TBLPTRL TBLPTRU"},
    // The same texts copied into RAM at FSR0 (a string assigned from CSTR
    // or ESTR) instead of sent.
    {.name = "e@strstr", .cores = k16,
     .text = "e@strstr movwf EEADR\n"
     "{if:WIDE}\tclrf EEADRH\n"
     "e@strstrW clrf {CSTR@CT}\n"
     "ess@lb1 clrf EECON1\n"
     "\tbsf EECON1,RD\n"
     "\tmovff EEDATA,{GEN4}\n"
     "\tincf EEADR,f\n"
     "{if:WIDE}\tbtfsc STATUS,2\n"
     "{if:WIDE}\tincf EEADRH,f\n"
     "\tmovf {GEN4},w\n"
     "\tbz ess@end\n"
     "\tmovwf POSTINC0\n"
     "\tincfsz {CSTR@CT},f\n"
     "\tbra ess@lb1\n"
     "ess@end goto i@nt", .registers = "EEADR EEADRH EECON1 EEDATA FSR0H FSR0L", .walks = "variables"},
    {.name = "c@strstr", .cores = k16,
     .text = "c@strstr movwf {GEN4}\n"
     "c@strstrW clrf TBLPTRU\n"
     "\tclrf EECON1\n"
     "\tbsf EECON1,EEPGD\n"
     "\tclrf {CSTR@CT}\n"
     "css@lb1 movff {GEN4},TBLPTRL\n"
     "\tmovff {GEN4H},TBLPTRH\n"
     "\ttblrd *\n"
     "\tmovf TABLAT,w\n"
     "\tbz css@end\n"
     "\tmovwf POSTINC0\n"
     "\tincf {GEN4},f\n"
     "\tbtfsc STATUS,2\n"
     "\tincf {GEN4H},f\n"
     "\tincfsz {CSTR@CT},f\n"
     "\tbra css@lb1\n"
     "css@end goto i@nt", .registers = "EECON1 FSR0H FSR0L TABLAT TBLPTRH TBLPTRL TBLPTRU", .walks = "variables"},
    // A character through ch@snd, as {SEND} of the texts above.
    {.name = "ch@snd/send", .cores = k14 | k16,
     .text = "{if:TIMED}\tbsf STATUS,0\n"
     "\tcall ch@snd\n"
     "{if:TIMED}\tbtfss STATUS,0\n"
     "{if:TIMED}\tgoto i@nt"},
};

} // namespace

LibraryBlockTable LibraryBlocksSerial() { return {kRows, std::size(kRows)}; }
