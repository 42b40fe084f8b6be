// Routine blocks of X-10 (XIN, XOUT) on the 14- and 16-bit cores, one row
// each (see LibraryBlocks.h); LibraryX10.cpp fills their values and puts them
// in their place.
//
// A frame goes bit by bit on the mains half cycles, each begun by a change
// of the zero-crossing pin: the start code (carrier, carrier, carrier, none),
// the 4 bits of the house code and the 5 of the key code (bit 4 the function
// bit), least significant first, each as the bit and its complement in two
// half cycles. Carrier in a half cycle is the data pin high for 1 ms right
// after the crossing, three times 2.78 ms apart (one burst for each phase of
// a three-phase supply). The receiver samples the data pin 250 us after each
// crossing: the interface pulls it low while it hears carrier.
//
// Pins: GEN (GENL) and GENH the data pin, GEN2 (GEN2L) and GEN2H the
// zero-crossing pin. Receiver: ZQ1:ZQ1H the time-out count, then the code;
// ZQ2 the start-code count and the shift register, ZQ2H the bits left.
// Transmitter: ZQ5 key code, ZQ5H house code, ZQ2 the frames left, ZQ2H the
// bits left, ZQ3 the code being shifted, ZQ3H the bursts left. x@zn keeps the
// level it waits to change in ZQ0; the delays count in ZQ0:ZQ0H.
#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"

#include <iterator>

namespace {

constexpr LibraryBlockRow kRows[] = {
    // The entries: x@in2 with a time-out ({TIMEOUT}: the count ZQ6H:ZQ6
    // copied into ZQ1:ZQ1H and counted down each time the search starts
    // again; past 0 the routine ends with the carry clear, and the carry is
    // set for a code received), x@in without; with both ({BOTH}) x@in2 sets
    // GPR bit 4 and x@in clears it, and the count-down runs only with the
    // bit set. {TRANSLATE}: the translation of a received code.
    {.name = "x@in2", .cores = k14 | k16, .helpers = {"i@nt", "dl@us"},
     .text = "{if:BOTH}x@in2 bsf {GPR},4\n"
     "{if:BOTH}\tbtfss {GPR},4\n"
     "{if:BOTH}x@in bcf {GPR},4\n"
     "{if:!BOTH}{if:TIMEOUT}x@in2\n"
     "{if:!BOTH}{if:!TIMEOUT}x@in\n"
     "14: {if:TIMEOUT}\tmovfw {ZQ6}\n"
     "14: {if:TIMEOUT}\tmovwf {ZQ1}\n"
     "14: {if:TIMEOUT}\tmovfw {ZQ6H}\n"
     "14: {if:TIMEOUT}\tmovwf {ZQ1H}\n"
     "16: {if:TIMEOUT}\tmovff {ZQ6},{ZQ1}\n"
     "16: {if:TIMEOUT}\tmovff {ZQ6H},{ZQ1H}\n"
     "x@insl movlw 3\n"
     "\tmovwf {ZQ2}\n"
     "{if:BOTH}\tbtfss {GPR},4\n"
     "{if:BOTH}\t{bra} xi@sk1\n"
     "{if:TIMEOUT}\tmovlw 255\n"
     "{if:TIMEOUT}\taddwf {ZQ1},f\n"
     "{if:TIMEOUT}\tskpc\n"
     "{if:TIMEOUT}\taddwf {ZQ1H},f\n"
     "{if:TIMEOUT}\tskpc\n"
     "{if:TIMEOUT}\tgoto i@nt\n"
     "xi@sk1 {rcall} x@ingb\n"
     "\tskpc\n"
     "\t{bra} x@insl\n"
     "\tdecfsz {ZQ2},f\n"
     "\t{bra} xi@sk1\n"
     "\t{rcall} x@ingb\n"
     "\tskpnc\n"
     "\t{bra} x@insl\n"
     "\t{rcall} x@nr\n"
     "\tmovwf {ZQ1H}\n"
     "\t{rcall} x@nr\n"
     "\tmovwf {ZQ1}\n"
     "\t{rcall} x@ingb\n"
     "\tskpnc\n"
     "\tbsf {ZQ1},4\n"
     "\t{rcall} x@zn\n"
     "\tmovfw {ZQ1}\n"
     "{if:TIMEOUT}\tsetc\n"
     "\tgoto i@nt\n"
     "x@ingb call x@zn\n"
     "\tmovlw 250\n"
     "\tcall dl@us\n"
     "14: \tmovfw {GEN}\n"
     "14: \tmovwf {FSR}\n"
     "14: \tmovfw {GENH}\n"
     "14: \tbsf {FSR},7\n"
     "14: \tiorwf {INDF},f\n"
     "14: \tbcf {FSR},7\n"
     "14: \tandwf {INDF},w\n"
     "16: \tmovff {GENL},{FSR0H}\n"
     "16: \tmovff {GEN},{FSR0L}\n"
     "16: \tmovfw {GENH}\n"
     "16: \tcall i@bi\n"
     "16: \tmovff {GEN},{FSR0L}\n"
     "16: \tandwf {INDF0},w\n"
     "\txorwf {GENH},w\n"
     "\taddlw 255\n"
     "\treturn\n"
     "x@nr movlw 4\n"
     "\tmovwf {ZQ2H}\n"
     "xnr@lp {rcall} x@ingb\n"
     "14: \trrf {ZQ2},f\n"
     "16: \trrcf {ZQ2},f\n"
     "\t{rcall} x@zn\n"
     "\tdecfsz {ZQ2H},f\n"
     "\t{bra} xnr@lp\n"
     "\tswapf {ZQ2},w\n"
     "{if:TRANSLATE}\taddlw 252\n"
     "{if:TRANSLATE}\tmovwf {ZQ0}\n"
     "{if:TRANSLATE}\tbtfss {ZQ0},2\n"
     "{if:TRANSLATE}\txorlw 2\n"
     "\tandlw 15\n"
     "\treturn",
     .outputs = "x@nr: ZQ2", .registers = "FSR FSR0H FSR0L", .walks = "registers"},
    // {TRANSLATE}: the codes translated before they go out (house code in
    // W; key code in W, its function bit kept).
    {.name = "x@out2", .cores = k14 | k16, .helpers = {"i@nt", "dl@us", "b@lo"},
     .text = "x@out2 movlw 2\n"
     "x@out movwf {ZQ2}\n"
     "14: \tmovfw {GEN}\n"
     "14: \tmovwf {FSR}\n"
     "16: \tmovff {GENL},{FSR0H}\n"
     "16: \tmovff {GEN},{FSR0L}\n"
     "\tmovfw {GENH}\n"
     "\tcall b@lo\n"
     "\tmovlw 6\n"
     "\tmovwf {ZQ2H}\n"
     "xos@lp {rcall} x@zn\n"
     "\tdecfsz {ZQ2H},f\n"
     "\t{bra} xos@lp\n"
     "x@otst call x@ot1\n"
     "\t{rcall} x@ot1\n"
     "\t{rcall} x@ot10\n"
     "\tmovfw {ZQ5H}\n"
     "{if:TRANSLATE}\tcall x@otlt\n"
     "\tmovwf {ZQ3}\n"
     "\tmovlw 4\n"
     "\tmovwf {ZQ2H}\n"
     "14: xoh@lp rrf {ZQ3},f\n"
     "16: xoh@lp rrcf {ZQ3},f\n"
     "\t{rcall} x@ots\n"
     "\tdecfsz {ZQ2H},f\n"
     "\t{bra} xoh@lp\n"
     "\tmovfw {ZQ5}\n"
     "{if:TRANSLATE}\t{rcall} x@otlt\n"
     "{if:TRANSLATE}\tandlw 15\n"
     "{if:TRANSLATE}\tbtfsc {ZQ5},4\n"
     "{if:TRANSLATE}\tiorlw 16\n"
     "\tmovwf {ZQ3}\n"
     "\tmovlw 5\n"
     "\tmovwf {ZQ2H}\n"
     "14: xok@lp rrf {ZQ3},f\n"
     "16: xok@lp rrcf {ZQ3},f\n"
     "\t{rcall} x@ots\n"
     "\tdecfsz {ZQ2H},f\n"
     "\t{bra} xok@lp\n"
     "\tdecfsz {ZQ2},f\n"
     "\t{bra} x@otst\n"
     "\tgoto i@nt\n"
     "x@ots skpc\n"
     "\t{bra} xots@0\n"
     "x@ot10 {rcall} x@ot1\n"
     "\t{bra} x@zn\n"
     "xots@0 {rcall} x@zn\n"
     "x@ot1 {rcall} x@zn\n"
     "14: \tmovfw {GEN}\n"
     "14: \tmovwf {FSR}\n"
     "16: \tmovff {GENL},{FSR0H}\n"
     "16: \tmovff {GEN},{FSR0L}\n"
     "\tmovlw 3\n"
     "\tmovwf {ZQ3H}\n"
     "xot@b movfw {GENH}\n"
     "14: \tiorwf {INDF},f\n"
     "16: \tiorwf {INDF0},f\n"
     "\tmovlw 3\n"
     "\tmovwf {ZQ0H}\n"
     "\tmovlw 232\n"
     "\tcall dlus@w\n"
     "\tcomf {GENH},w\n"
     "14: \tandwf {INDF},f\n"
     "16: \tandwf {INDF0},f\n"
     "\tdecfsz {ZQ3H},f\n"
     "\t{bra} xot@p\n"
     "\treturn\n"
     "xot@p movlw 6\n"
     "\tmovwf {ZQ0H}\n"
     "\tmovlw 234\n"
     "\tcall dlus@w\n"
     "\t{bra} xot@b", .registers = "FSR FSR0H FSR0L", .walks = "registers"},
    // n (0 to 15) to the code of house A to P or unit 1 to 16.
    {.name = "x@otlt", .cores = k14 | k16,
     .text = "x@otlt addlw 4\n"
     "\tmovwf {ZQ0}\n"
     "\tbtfsc {ZQ0},2\n"
     "\txorlw 2\n"
     "\treturn"},
    // Waits for the next change of the zero-crossing pin (made an input).
    {.name = "x@zn", .cores = k14 | k16,
     .text = "14: x@zn movfw {GEN2}\n"
     "14: \tmovwf {FSR}\n"
     "14: \tmovfw {GEN2H}\n"
     "14: \tbsf {FSR},7\n"
     "14: \tiorwf {INDF},f\n"
     "14: \tbcf {FSR},7\n"
     "14: \tandwf {INDF},w\n"
     "16: x@zn movff {GEN2L},{FSR1H}\n"
     "16: \tmovfw {GEN2}\n"
     "16: \taddlw 18\n"
     "16: \tmovwf {FSR1L}\n"
     "16: \tmovfw {GEN2H}\n"
     "16: \tiorwf {INDF1},f\n"
     "16: \tmovff {GEN2},{FSR1L}\n"
     "16: \tandwf {INDF1},w\n"
     "\tmovwf {ZQ0}\n"
     "xzn@lp{CLRWDT}\n"
     "\tmovfw {GEN2H}\n"
     "14: \tandwf {INDF},w\n"
     "16: \tandwf {INDF1},w\n"
     "\txorwf {ZQ0},w\n"
     "14: \tskpnz\n"
     "14: \tgoto xzn@lp\n"
     "16: \tbz xzn@lp\n"
     "\treturn", .registers = "FSR FSR1H FSR1L xzn@lp: FSR FSR1L FSR1H", .walks = "registers xzn@lp: registers"},
    // The #DISABLE forms' settings.
    {.name = "x@in2/disabled", .cores = k14 | k16,
     .text = "{if:TRANSLATE}XIN_TRANSLATE#REQ = 1\n"
     "{if:TIMEOUT}XINTO#REQ = 1\n"
     "XIN#REQ = 1"},
    {.name = "x@out2/disabled", .cores = k14 | k16,
     .text = "{if:TRANSLATE}XOUT_TRANSLATE#REQ = 1\n"
     "XOUT#REQ = 1"},
};

}  // namespace

LibraryBlockTable LibraryBlocksX10() { return {kRows, std::size(kRows)}; }
