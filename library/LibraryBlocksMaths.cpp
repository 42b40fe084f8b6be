// Routine blocks of the maths family: sine and cosine, random numbers,
// multiplication, division, square root, shifts, bit counts, MAX and MIN and
// the 32-bit forms, the three cores side by side (see LibraryBlocks.h). A
// routine the cores write alike is one row whose lines marked "12: ", "14: "
// or "16: " belong to those cores alone; where their texts share little, or
// the cores differ in the #DISABLE keyword or the routines named, each core
// keeps its own row, next to the others.
#include "library/LibraryBlocks.h"

#include <iterator>

namespace {

// One of the 16 shift-and-add steps of the 12- and 14-bit m@py: the
// multiplier's low bit decides whether the multiplicand is added into the
// high half, and the 32-bit product shifts right.
#define MULTIPLY_STEP \
     "{at:loop}\trrf {ZQ3H},f\n" \
     "\trrf {ZQ3},f\n" \
     "\tskpc\n" \
     "\tgoto {to:skip}\n" \
     "\tmovfw {ZQ1}\n" \
     "\taddwf {ZQ0},f\n" \
     "\tmovfw {ZQ1H}\n" \
     "\tskpnc\n" \
     "\tincfsz {ZQ1H},w\n" \
     "\taddwf {ZQ0H},f\n" \
     "{at:skip}\trrf {ZQ0H},f\n" \
     "\trrf {ZQ0},f\n" \
     "\trrf {ZQ2H},f\n" \
     "\trrf {ZQ2},f\n"

// One of the eight steps of m@py8.
#define BYTE_MULTIPLY_STEP \
     "\tbtfsc {STATUS},0\n" \
     "\taddwf {ZQ2H},f\n" \
     "\trrf {ZQ2H},f\n" \
     "\trrf {ZQ2},f\n"

// The 16 passes of the restoring division as the 12-bit d@vd and the 14-bit
// dv@32 with DIVIDE disabled run them (W = 16 on entry); a row using it has
// the lines {at:skip} (the dividend's carry out) after it.
#define DIVIDE_PASSES \
     "\tmovwf {ZQ3}\n" \
     "{at:loop}\trlf {ZQ0H},w\n" \
     "\trlf {ZQ2},f\n" \
     "\trlf {ZQ2H},f\n" \
     "\tskpnc\n" \
     "\tgoto {to:skip}\n" \
     "\tmovfw {ZQ1}\n" \
     "\tsubwf {ZQ2},f\n" \
     "\tmovfw {ZQ1H}\n" \
     "\tskpc\n" \
     "\tincfsz {ZQ1H},w\n" \
     "\tsubwf {ZQ2H},f\n" \
     "\tskpnc\n" \
     "\tgoto {to:skip2}\n" \
     "\tmovfw {ZQ1}\n" \
     "\taddwf {ZQ2},f\n" \
     "\tmovfw {ZQ1H}\n" \
     "\tskpnc\n" \
     "\tincfsz {ZQ1H},w\n" \
     "\taddwf {ZQ2H},f\n" \
     "\tclrc\n" \
     "{at:skip2}\trlf {ZQ0},f\n" \
     "\trlf {ZQ0H},f\n" \
     "\tdecfsz {ZQ3},f\n" \
     "\tgoto {to:loop}\n"

// The quarter-wave table of sin, for both its forms.
#define SINE_TABLE \
     "si@g db 0,3,6,9,12,16,19,22\n" \
     "\tdb 25,28,31,34,37,40,43,46\n" \
     "\tdb 49,51,54,57,60,63,65,68\n" \
     "\tdb 71,73,76,78,81,83,85,88\n" \
     "\tdb 90,92,94,96,98,100,102,104\n" \
     "\tdb 106,107,109,111,112,113,115,116\n" \
     "\tdb 117,118,120,121,122,122,123,124\n" \
     "\tdb 125,125,126,126,126,127,127,127\n" \
     "\tdb 127"
// The index into the table, and the result's sign with the return.
#define SINE_INDEX \
     "sin movwf {ZQ0}\n" \
     "sin@ andlw 127\n" \
     "\tbtfsc {ZQ0},6\n" \
     "\tsublw 128\n"
#define SINE_RESULT \
     "\tbtfsc {ZQ0},7\n" \
     "\tsublw 0\n" \
     "\treturn\n" \
     SINE_TABLE

constexpr LibraryBlockRow kRows[] = {
    // Sine and cosine: the angle in W (256 to a turn), the result in W and
    // ZQ0, 127 x the sine as a signed byte. The quarter-wave table holds
    // 127 x sin(i x 90/64 degrees), i = 0 to 64; its computed jump clears
    // PCLATH, so the block stands in the first 256 words, right after the
    // vectors. cos runs on into sin.
    {.name = "cos", .cores = k14, .guard = "cos", .disable = "COS", .text = "cos\taddlw 64"},

    // ---- sine and cosine: the angle in W (256 to a turn), 127 x the sine as
    // a signed byte in W. The quarter-wave table holds 127 x sin(i x pi/128),
    // i = 0 to 64, read by a table read whose address is the index added to
    // the table's low address byte: the block stands right after the vectors
    // at 0. With the vectors at 512 (a bootloader below them) the "far" form
    // loads the table's whole address, two cycles longer. cos runs on into sin.
    {.name = "cos", .cores = k16, .guard = "cos", .disable = "COS", .text = "cos addlw 64"},

    // Sine and cosine: the angle in W or ZQ0 (256 to a turn), the result in
    // ZQ0; the quarter-wave table holds 127 x sin(i x 90/64 degrees), i = 0 to 64.
    {.name = "cos", .cores = k12, .guard = "cos", .helpers = {"sin"},
     .text = "cos movwf {ZQ0}\n"
     "cos@a movlw 64\n"
     "\taddwf {ZQ0},w"},
    {.name = "sin", .cores = k14, .guard = "sin", .disable = "SIN",
     .text = "sin movwf {ZQ0}\n"
     "sin@a andlw 127\n"
     "\tbtfsc {ZQ0},6\n"
     "\tsublw 128\n"
     "\tcall si@g\n"
     "\tbtfsc {ZQ0},7\n"
     "\tsublw 0\n"
     "\tmovwf {ZQ0}\n"
     "\treturn\n"
     "si@g clrf {PCLATH}\n"
     "\taddwf {PCL},f\n"
     SINE_TABLE_RETLW, .registers = "PCLATH"},
    {.name = "sin", .cores = k16, .guard = "sin", .disable = "SIN",
     .text = SINE_INDEX
     "\tclrf {TBLPTRU}\n"
     "\tclrf {TBLPTRH}\n"
     "\taddlw si@g\n"
     "\tmovwf {TBLPTRL}\n"
     "\ttblrd *\n"
     "\tmovfw {TABLAT}\n"
     SINE_RESULT, .registers = "TBLPTRL TBLPTRH TBLPTRU TABLAT"},
    {.name = "sin", .cores = k12, .guard = "sin",
     .text = "sin movwf {ZQ0}\n"
     "sin@a movlw 128\n"
     "\tmovwf {ZQ0H}\n"
     "\tmovfw {ZQ0}\n"
     "\tandlw 127\n"
     "\tbtfsc {ZQ0},6\n"
     "\tsubwf {ZQ0H},W\n"
     "\tcall si@g\n"
     "\tclrf {ZQ0H}\n"
     "\tbtfsc {ZQ0},7\n"
     "\tsubwf {ZQ0H},W\n"
     "\tmovwf {ZQ0}\n"
     "\tretlw 0\n"
     "si@g clrf {STATUS}\n"
     "\taddwf {PCL},f\n"
     SINE_TABLE_RETLW},

    // The 12- and 14-bit cores: the 16-bit sequence in the seed QMZ#RND, a WORD of its own on both
    // cores.
    // The 16-bit core: the root is built from bit 14 down while the value shifts up; the mask's
    // spare top bit holds a 17th bit of the partial remainder. The last bit is set when the
    // remainder (twice the top 16 bits, plus bit 7 of ZQ0H) reaches twice the root plus one: the
    // whole 16-bit difference is tested, not only its high byte. The 16-bit sequence in the seed
    // QMZ#RND, a WORD of its own.
    {.name = "rn@dm", .cores = k12 | k14 | k16, .guard = "rn@dm", .helpers = {"i@nt"}, .disable = "RANDOM",
     .text = "rn@dm movfw QMZ#RNDH\n"
     "\tiorwf QMZ#RND,w\n"
     "\tskpnz\n"
     "\tincf QMZ#RND,f\n"
     "\tmovlw 128\n"
     "\tbtfsc QMZ#RND,4\n"
     "\txorwf QMZ#RNDH,f\n"
     "\tbtfsc QMZ#RND,2\n"
     "\txorwf QMZ#RNDH,f\n"
     "\tbtfsc QMZ#RND,1\n"
     "\txorwf QMZ#RNDH,f\n"
     "\t{rlf} QMZ#RNDH,w\n"
     "\t{rlf} QMZ#RND,f\n"
     "\t{rlf} QMZ#RNDH,f\n"
     "\tmovfw QMZ#RND\n"
     "\tgoto i@nt",
     .outputs = "QMZ#RND QMZ#RNDH"},

    // The 14-bit core: arithmetic.
    // The 16-bit core: digits, division and multiplication.
    {.name = "dig", .cores = k14 | k16, .guard = "dig", .helpers = {"d@vd"},
     .text = "dig addlw 1\n"
     "\tmovwf {ZQ3H}\n"
     "\tmovlw 10\n"
     "d@b movwf {ZQ1}\n"
     "\tclrf {ZQ1H}\n"
     "14: {at:loop}\tcall d@vd\n"
     "16: dig@lp call d@vd\n"
     "\tdecfsz {ZQ3H},f\n"
     "14: \tgoto {to:loop}\n"
     "16: \tbra dig@lp\n"
     "\tmovfw {ZQ2}\n"
     "\treturn"},
    {.name = "dig", .cores = k12, .guard = "dig", .helpers = {"d@vd", "i@nt"},
     .text = "dig movwf {ZQ3H}\n"
     "\tincf {ZQ3H},f\n"
     "\tmovlw 10\n"
     "d@b movwf {ZQ1}\n"
     "\tclrf {ZQ1H}\n"
     "{at:loop}\tcall d@vd\n"
     "\tdecfsz {ZQ3H},f\n"
     "\tgoto {to:loop}\n"
     "\tretlw 0"},

    // The 14-bit core: the digit of a DWORD: the value divided by 10 position + 1 times.
    // The 16-bit core: its loop label differs from dig's, so both may stand in one library.
    {.name = "dig@32", .cores = k14 | k16, .guard = "dig@32", .helpers = {"l@div", "i@nt"},
     .text = "dig@32\n"
     "\taddlw 1\n"
     "\tmovwf {GEN3H}\n"
     "14: {at:loop}\tmovlw 10\n"
     "16: dig32@lp movlw 10\n"
     "d@b32 movwf {ZQ2}\n"
     "\tclrf {ZQ2H}\n"
     "14: \tclrf {ZQ2HH}\n"
     "14: \tclrf {ZQ2HHH}\n"
     "16: \tclrf ZQ2HH\n"
     "16: \tclrf ZQ2HHH\n"
     "\tcall l@div\n"
     "\tdecfsz {GEN3H},f\n"
     "14: \tgoto {to:loop}\n"
     "16: \tbra dig32@lp\n"
     "\tmovfw {ZQ2}\n"
     "\treturn"},

    // Without SIGNED_DWORD_TERMS the 32-bit division comes from DIV32_SRC.INC,
    // whose include line the writer adds.
    {.name = "l@div/include", .cores = k14 | k16, .guard = "l@div", .helpers = {"n@gt32", "i@nt"}, .text = "",
     .outputs = "l@div: ZQ0 ZQ0H ZQ0HH ZQ0HHH ZQ2 ZQ2H ZQ2HH ZQ2HHH l@mod: ZQ0 ZQ0H ZQ0HH ZQ0HHH ZQ2 ZQ2H ZQ2HH ZQ2HHH"},

    // With SIGNED_DWORD_TERMS: signed, truncating toward zero; the remainder
    // takes the dividend's sign; a divisor of 0 gives 0 and 0. ZQ3 holds the
    // signs in bits 6 and 7 and the pass count below them.
    {.name = "l@div", .cores = k14 | k16, .guard = "l@div", .helpers = {"i@nt"},
     .text = "l@div\n"
     "l@mod\n"
     "\tclrf {ZQ3}\n"
     "\tbtfss {ZQ0HHH},7\n"
     "\t{bra} chk@vis\n"
     "\tclrc\n"
     "\tmovlw 255\n"
     "\taddwf {ZQ0},f\n"
     "\tcomf {ZQ0},f\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tcomf {ZQ0H},f\n"
     "\tskpc\n"
     "\taddwf {ZQ0HH},f\n"
     "\tcomf {ZQ0HH},f\n"
     "\tskpc\n"
     "\taddwf {ZQ0HHH},f\n"
     "\tcomf {ZQ0HHH},f\n"
     "\tbsf {ZQ3},6\n"
     "\tbsf {ZQ3},7\n"
     "chk@vis movfw {ZQ2HHH}\n"
     "\tandlw 128\n"
     "\txorwf {ZQ3},f\n"
     "\tbtfss {ZQ2HHH},7\n"
     "\t{bra} do@ldiv\n"
     "\tclrc\n"
     "\tmovlw 255\n"
     "\taddwf {ZQ2},f\n"
     "\tcomf {ZQ2},f\n"
     "\tskpc\n"
     "\taddwf {ZQ2H},f\n"
     "\tcomf {ZQ2H},f\n"
     "\tskpc\n"
     "\taddwf {ZQ2HH},f\n"
     "\tcomf {ZQ2HH},f\n"
     "\tskpc\n"
     "\taddwf {ZQ2HHH},f\n"
     "\tcomf {ZQ2HHH},f\n"
     "do@ldiv clrf {ZQZ}\n"
     "\tclrf {ZQZH}\n"
     "\tclrf {ZQZHH}\n"
     "\tclrf {ZQZHHH}\n"
     "\tmovfw {ZQ2}\n"
     "\tiorwf {ZQ2H},w\n"
     "\tiorwf {ZQ2HH},w\n"
     "\tiorwf {ZQ2HHH},w\n"
     "14: \tskpnz\n"
     "14: \tgoto ret@zero\n"
     "16: \tbz ret@zero\n"
     "\tmovlw 192\n"
     "\tandwf {ZQ3},f\n"
     "\t{bra} s@lop1\n"
     "16: ret@zero clrf {ZQ0}\n"
     "16: \tclrf {ZQ0H}\n"
     "16: \tclrf {ZQ0HH}\n"
     "16: \tclrf {ZQ0HHH}\n"
     "16: \tbra exit@ldiv\n"
     "s@loop clrc\n"
     "\t{rlf} {ZQ2},f\n"
     "\t{rlf} {ZQ2H},f\n"
     "\t{rlf} {ZQ2HH},f\n"
     "\t{rlf} {ZQ2HHH},f\n"
     "\tincf {ZQ3},f\n"
     "s@lop1 btfss {ZQ2HHH},7\n"
     "\t{bra} s@loop\n"
     "\tincf {ZQ3},f\n"
     "d@loop clrc\n"
     "\t{rlf} {ZQZ},f\n"
     "\t{rlf} {ZQZH},f\n"
     "\t{rlf} {ZQZHH},f\n"
     "\t{rlf} {ZQZHHH},f\n"
     "\tmovfw {ZQ2HHH}\n"
     "\tsubwf {ZQ0HHH},w\n"
     "14: \tskpz\n"
     "14: \tgoto tes@ted\n"
     "16: \tbnz tes@ted\n"
     "\tmovfw {ZQ2HH}\n"
     "\tsubwf {ZQ0HH},w\n"
     "14: \tskpz\n"
     "14: \tgoto tes@ted\n"
     "16: \tbnz tes@ted\n"
     "\tmovfw {ZQ2H}\n"
     "\tsubwf {ZQ0H},w\n"
     "14: \tskpz\n"
     "14: \tgoto tes@ted\n"
     "16: \tbnz tes@ted\n"
     "\tmovfw {ZQ2}\n"
     "\tsubwf {ZQ0},w\n"
     "14: tes@ted skpc\n"
     "14: \tgoto next@one\n"
     "16: tes@ted\n"
     "16: \tbnc next@one\n"
     "\tbsf {ZQZ},0\n"
     "\tmovfw {ZQ2}\n"
     "\tsubwf {ZQ0},f\n"
     "\tmovfw {ZQ2H}\n"
     "\tskpc\n"
     "\tincfsz {ZQ2H},w\n"
     "\tsubwf {ZQ0H},f\n"
     "\tmovfw {ZQ2HH}\n"
     "\tskpc\n"
     "\tincfsz {ZQ2HH},w\n"
     "\tsubwf {ZQ0HH},f\n"
     "\tmovfw {ZQ2HHH}\n"
     "\tskpc\n"
     "\tincfsz {ZQ2HHH},w\n"
     "\tsubwf {ZQ0HHH},f\n"
     "14: next@one clrc\n"
     "16: next@one\n"
     "16: \tclrc\n"
     "\t{rrf} {ZQ2HHH},f\n"
     "\t{rrf} {ZQ2HH},f\n"
     "\t{rrf} {ZQ2H},f\n"
     "\t{rrf} {ZQ2},f\n"
     "\tdecf {ZQ3},f\n"
     "\tmovfw {ZQ3}\n"
     "\tandlw 63\n"
     "14: \tskpz\n"
     "14: \tgoto d@loop\n"
     "16: \tbnz d@loop\n"
     "\tbtfss {ZQ3},6\n"
     "\tgoto neg@quot\n"
     "\tclrc\n"
     "\tmovlw 255\n"
     "\taddwf {ZQ0},f\n"
     "\tcomf {ZQ0},f\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tcomf {ZQ0H},f\n"
     "\tskpc\n"
     "\taddwf {ZQ0HH},f\n"
     "\tcomf {ZQ0HH},f\n"
     "\tskpc\n"
     "\taddwf {ZQ0HHH},f\n"
     "\tcomf {ZQ0HHH},f\n"
     "14: neg@quot movfw {ZQ0}\n"
     "14: \tmovwf {ZQ2}\n"
     "14: \tmovfw {ZQ0H}\n"
     "14: \tmovwf {ZQ2H}\n"
     "14: \tmovfw {ZQ0HH}\n"
     "14: \tmovwf {ZQ2HH}\n"
     "14: \tmovfw {ZQ0HHH}\n"
     "14: \tmovwf {ZQ2HHH}\n"
     "14: \tmovfw {ZQZ}\n"
     "14: \tmovwf {ZQ0}\n"
     "14: \tmovfw {ZQZH}\n"
     "14: \tmovwf {ZQ0H}\n"
     "14: \tmovfw {ZQZHH}\n"
     "14: \tmovwf {ZQ0HH}\n"
     "14: \tmovfw {ZQZHHH}\n"
     "14: \tmovwf {ZQ0HHH}\n"
     "16: neg@quot\n"
     "16: \tmovff {ZQ0},{ZQ2}\n"
     "16: \tmovff {ZQ0H},{ZQ2H}\n"
     "16: \tmovff {ZQ0HH},{ZQ2HH}\n"
     "16: \tmovff {ZQ0HHH},{ZQ2HHH}\n"
     "16: \tmovff {ZQZ},{ZQ0}\n"
     "16: \tmovff {ZQZH},{ZQ0H}\n"
     "16: \tmovff {ZQZHH},{ZQ0HH}\n"
     "16: \tmovff {ZQZHHH},{ZQ0HHH}\n"
     "\tbtfss {ZQ3},7\n"
     "14: \tgoto i@nt\n"
     "16: \tbra exit@ldiv\n"
     "\tclrc\n"
     "\tmovlw 255\n"
     "\taddwf {ZQ0},f\n"
     "\tcomf {ZQ0},f\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tcomf {ZQ0H},f\n"
     "\tskpc\n"
     "\taddwf {ZQ0HH},f\n"
     "\tcomf {ZQ0HH},f\n"
     "\tskpc\n"
     "\taddwf {ZQ0HHH},f\n"
     "\tcomf {ZQ0HHH},f\n"
     "16: exit@ldiv\n"
     "\tgoto i@nt\n"
     "14: ret@zero clrf {ZQ0}\n"
     "14: \tclrf {ZQ0H}\n"
     "14: \tclrf {ZQ0HH}\n"
     "14: \tclrf {ZQ0HHH}\n"
     "14: \tgoto i@nt",
     .outputs = "ZQ0 ZQ0H ZQ0HH ZQ0HHH ZQ2 ZQ2H ZQ2HH ZQ2HHH"},
    {.name = "dv@32", .cores = k14 | k12 | k16, .guard = "dv@32", .helpers = {"dv@32w"},
     .text = "dv@32 clrf {ZQ1H}"},

    // The 14-bit core: the words of the dividend exchanged; the caller adds the jump into the
    // division.
    // The 12-bit core: the words exchange places through ZQ3; the jump passes over the division's
    // two clearing lines into d@vd2.
    {.name = "dv@32w", .cores = k12 | k14 | k16, .guard = "dv@32w", .helpers = {"d@vd"},
     .text = "dv@32w movwf {ZQ1}\n"
     "12/14: dv@32p movfw {ZQ0}\n"
     "12/14: \tmovwf {ZQ3}\n"
     "12/14: \tmovfw {ZQ2}\n"
     "12/14: \tmovwf {ZQ0}\n"
     "12/14: \tmovfw {ZQ3}\n"
     "12/14: \tmovwf {ZQ2}\n"
     "12/14: \tmovfw {ZQ0H}\n"
     "12/14: \tmovwf {ZQ3}\n"
     "12/14: \tmovfw {ZQ2H}\n"
     "12/14: \tmovwf {ZQ0H}\n"
     "12/14: \tmovfw {ZQ3}\n"
     "12/14: \tmovwf {ZQ2H}\n"
     "16: dv@32p movff {ZQ0},{ZQ3}\n"
     "16: \tmovff {ZQ2},{ZQ0}\n"
     "16: \tmovff {ZQ3},{ZQ2}\n"
     "16: \tmovff {ZQ0H},{ZQ3}\n"
     "16: \tmovff {ZQ2H},{ZQ0H}\n"
     "16: \tmovff {ZQ3},{ZQ2H}\n"
     "12: \tgoto {to:d@vd:passes}"},

    // Restoring division, 16 steps.
    {.name = "d@vd", .cores = k14 | k16, .guard = "d@vd", .helpers = {"i@nt"}, .disable = "DIVIDE",
     .text = "d@vd clrf {ZQ2H}\n"
     "\tclrf {ZQ2}\n"
     "{at:passes}d@vd2 movlw 16\n"
     "\tmovwf {ZQ3}\n"
     "14: {at:loop}\trlf {ZQ0H},w\n"
     "16: dv@lp rlcf {ZQ0H},w\n"
     "\t{rlf} {ZQ2},f\n"
     "\t{rlf} {ZQ2H},f\n"
     "14: \tskpnc\n"
     "14: \tgoto {to:skip}\n"
     "16: \tbc dv@ov\n"
     "\tmovfw {ZQ1}\n"
     "\tsubwf {ZQ2},f\n"
     "\tmovfw {ZQ1H}\n"
     "\tskpc\n"
     "\tincfsz {ZQ1H},w\n"
     "\tsubwf {ZQ2H},f\n"
     "14: \tskpnc\n"
     "14: \tgoto {to:skip2}\n"
     "16: \tbc d@k\n"
     "\tmovfw {ZQ1}\n"
     "\taddwf {ZQ2},f\n"
     "\tmovfw {ZQ1H}\n"
     "\tskpnc\n"
     "\tincfsz {ZQ1H},w\n"
     "\taddwf {ZQ2H},f\n"
     "\tclrc\n"
     "14: {at:skip2}\trlf {ZQ0},f\n"
     "16: d@k rlcf {ZQ0},f\n"
     "\t{rlf} {ZQ0H},f\n"
     "\tdecfsz {ZQ3},f\n"
     "14: \tgoto {to:loop}\n"
     "16: \tbra dv@lp\n"
     "\tmovfw {ZQ0}\n"
     "\tgoto i@nt\n"
     "14: {at:skip}\tmovfw {ZQ1}\n"
     "16: dv@ov movfw {ZQ1}\n"
     "\tsubwf {ZQ2},f\n"
     "\tmovfw {ZQ1H}\n"
     "\tskpc\n"
     "\tincfsz {ZQ1H},w\n"
     "\tsubwf {ZQ2H},f\n"
     "\tsetc\n"
     "14: \tgoto {to:skip2}\n"
     "16: \tbra d@k",
     .outputs = "ZQ0 ZQ0H ZQ2 ZQ2H"},
    {.name = "d@vd", .cores = k12, .guard = "d@vd", .helpers = {"i@nt"},
     .text = "d@vd clrf {ZQ2H}\n"
     "\tclrf {ZQ2}\n"
     "{at:passes}d@vd2 movlw 16\n"
     DIVIDE_PASSES
     "\tgoto i@nt\n"
     "{at:skip}\tmovfw {ZQ1}\n"
     "\tsubwf {ZQ2},f\n"
     "\tmovfw {ZQ1H}\n"
     "\tskpc\n"
     "\tincfsz {ZQ1H},w\n"
     "\tsubwf {ZQ2H},f\n"
     "\tsetc\n"
     "\tgoto {to:skip2}",
     .outputs = "ZQ0 ZQ0H ZQ2 ZQ2H"},

    // The 14-bit core: the low 32 bits of a 32 x 32 product in ZQ0, the high ones in ZQZ.
    // The 16-bit core: shift and add over the multiplier's 32 bits into a 64-bit product.
    // The multiplier in ZQ0 is shifted out as the product's low half comes in:
    // its caller reads the product there (the 32-bit number reader's value x 10).
    {.name = "al@mul", .cores = k14 | k16, .guard = "al@mul",
     .text = "al@mul movlw 32\n"
     "\tmovwf {ZQ3}\n"
     "\tclrf {ZQZ}\n"
     "\tclrf {ZQZH}\n"
     "\tclrf {ZQZHH}\n"
     "\tclrf {ZQZHHH}\n"
     "mlt_loop clrc\n"
     "\tbtfss {ZQ0},0\n"
     "\t{bra} mlt_br\n"
     "\tmovf {ZQ2},w\n"
     "\taddwf {ZQZ},f\n"
     "\tmovf {ZQ2H},w\n"
     "\tskpnc\n"
     "\tincfsz {ZQ2H},w\n"
     "\taddwf {ZQZH},f\n"
     "\tmovf {ZQ2HH},w\n"
     "\tskpnc\n"
     "\tincfsz {ZQ2HH},w\n"
     "\taddwf {ZQZHH},f\n"
     "\tmovf {ZQ2HHH},w\n"
     "\tskpnc\n"
     "\tincfsz {ZQ2HHH},w\n"
     "\taddwf {ZQZHHH},f\n"
     "mlt_br {rrf} {ZQZHHH},f\n"
     "\t{rrf} {ZQZHH},f\n"
     "\t{rrf} {ZQZH},f\n"
     "\t{rrf} {ZQZ},f\n"
     "\t{rrf} {ZQ0HHH},f\n"
     "\t{rrf} {ZQ0HH},f\n"
     "\t{rrf} {ZQ0H},f\n"
     "\t{rrf} {ZQ0},f\n"
     "\tdecfsz {ZQ3},f\n"
     "\t{bra} mlt_loop\n"
     "\treturn",
     .outputs = "ZQ0 ZQ0H ZQ0HH ZQ0HHH ZQZ ZQZH ZQZHH ZQZHHH"},
    {.name = "m@py", .cores = k14, .guard = "m@py", .helpers = {"i@nt"}, .disable = "MULTIPLY",
     .text = "m@py movlw 16\n"
     "\tmovwf {ZQ6H}\n"
     "\tclrf {ZQ0H}\n"
     "\tclrf {ZQ0}\n"
     MULTIPLY_STEP
     "\tdecfsz {ZQ6H},f\n"
     "\tgoto {to:loop}\n"
     "\tmovfw {ZQ2}\n"
     "\tgoto i@nt",
     .outputs = "ZQ0 ZQ0H ZQ2 ZQ2H"},

    // Four 8 x 8 products of the hardware multiplier summed.
    {.name = "m@py", .cores = k16, .guard = "m@py", .helpers = {"i@nt"}, .disable = "MULTIPLY",
     .text = "m@py movfw {ZQ1}\n"
     "\tmulwf {ZQ3}\n"
     "\tmovff PRODH,{ZQ2H}\n"
     "\tmovff PRODL,{ZQ2}\n"
     "\tmovfw {ZQ1H}\n"
     "\tmulwf {ZQ3H}\n"
     "\tmovff PRODH,{ZQ0H}\n"
     "\tmovff PRODL,{ZQ0}\n"
     "\tmovfw {ZQ1}\n"
     "\tmulwf {ZQ3H}\n"
     "\tmovfw PRODL\n"
     "\taddwf {ZQ2H},f\n"
     "\tmovfw PRODH\n"
     "\taddwfc {ZQ0},f\n"
     "\tclrf {WREG}\n"
     "\taddwfc {ZQ0H},f\n"
     "\tmovfw {ZQ1H}\n"
     "\tmulwf {ZQ3}\n"
     "\tmovfw PRODL\n"
     "\taddwf {ZQ2H},f\n"
     "\tmovfw PRODH\n"
     "\taddwfc {ZQ0},f\n"
     "\tclrf {WREG}\n"
     "\taddwfc {ZQ0H},f\n"
     "\tmovfw {ZQ2}\n"
     "\tgoto i@nt",
     .outputs = "ZQ0 ZQ0H ZQ2 ZQ2H", .registers = "PRODH PRODL"},
    {.name = "m@py", .cores = k12, .guard = "m@py", .helpers = {"i@nt"},
     .text = "m@py movlw 16\n"
     "\tmovwf {ZQ4}\n"
     "\tclrf {ZQ0H}\n"
     "\tclrf {ZQ0}\n"
     MULTIPLY_STEP
     "\tdecfsz {ZQ4},f\n"
     "\tgoto {to:loop}\n"
     "\tgoto i@nt",
     .outputs = "ZQ0 ZQ0H ZQ2 ZQ2H"},

    // Byte times byte: the multiplicand in W, the multiplier in ZQ2; the
    // 16-bit product in ZQ2H:ZQ2, its low byte in W too on the 14-bit core.
    // Each of the eight steps adds W into the high byte when the multiplier's
    // bit that has reached the carry is set; the sum's carry and the product
    // then shift right into the multiplier's place.
    {.name = "m@py8", .cores = k12 | k14, .guard = "m@py8",
     .text = "m@py8 clrf {ZQ2H}\n"
     "\tbcf {STATUS},0\n"
     "\trrf {ZQ2},f\n"
     BYTE_MULTIPLY_STEP BYTE_MULTIPLY_STEP BYTE_MULTIPLY_STEP BYTE_MULTIPLY_STEP
     BYTE_MULTIPLY_STEP BYTE_MULTIPLY_STEP BYTE_MULTIPLY_STEP BYTE_MULTIPLY_STEP
     "14: \tmovf {ZQ2},w\n"
     "\t{return}"},

    // Byte by byte: the dividend in ZQ0, the divisor in ZQ1; the quotient in
    // ZQ0 (and W on the 14- and 16-bit cores), the remainder in ZQ2, and
    // ZQ0H, ZQ2H as the 16-bit division leaves them: a divisor of 0 gives a
    // quotient of all ones and the dividend as the remainder. A divisor
    // below 128 keeps the remainder below 128, so its doubling never passes
    // 8 bits; one of 128 or more goes into the dividend at most once.
    {.name = "d@vd8", .cores = k12 | k14 | k16, .guard = "d@vd8",
     .text = "d@vd8 clrf {ZQ2}\n"
     "\tclrf {ZQ2H}\n"
     "\tclrf {ZQ0H}\n"
     "\tmovf {ZQ1},f\n"
     "\tbtfsc {STATUS},2\n"
     "\tdecf {ZQ0H},f\n"
     "\tbtfsc {ZQ1},7\n"
     "\t{bra} {to:once}\n"
     "\tmovlw 8\n"
     "\tmovwf {ZQ3}\n"
     "{at:loop}\t{rlf} {ZQ0},f\n"
     "\t{rlf} {ZQ2},f\n"
     "\tmovf {ZQ1},w\n"
     "\tsubwf {ZQ2},w\n"
     "\tbtfsc {STATUS},0\n"
     "\tmovwf {ZQ2}\n"
     "\tdecfsz {ZQ3},f\n"
     "\t{bra} {to:loop}\n"
     "\t{rlf} {ZQ0},f\n"
     "14/16: \tmovf {ZQ0},w\n"
     "\t{return}\n"
     "{at:once}\tmovf {ZQ0},w\n"
     "\tmovwf {ZQ2}\n"
     "\tmovf {ZQ1},w\n"
     "\tsubwf {ZQ2},w\n"
     "\tbtfsc {STATUS},0\n"
     "\tmovwf {ZQ2}\n"
     "\tclrf {ZQ0}\n"
     "\t{rlf} {ZQ0},f\n"
     "14/16: \tmovf {ZQ0},w\n"
     "\t{return}"},

    // Bit reversal: each step moves the value's lowest bit into the bottom of
    // the result; the count steps in W with addlw 255.
    {.name = "r@bs32", .cores = k14, .guard = "r@bs32", .helpers = {"i@nt"},
     .text = "r@bs32 clrf {ZQ0}\n"
     "\tclrf {ZQ0H}\n"
     "\tclrf {ZQ0HH}\n"
     "\tclrf {ZQ0HHH}\n"
     "\tgoto {to:skip}\n"
     "{at:loop}\trrf {ZQ2HHH},f\n"
     "\trrf {ZQ2HH},f\n"
     "\trrf {ZQ2H},f\n"
     "\trrf {ZQ2},f\n"
     "\trlf {ZQ0},f\n"
     "\trlf {ZQ0H},f\n"
     "\trlf {ZQ0HH},f\n"
     "\trlf {ZQ0HHH},f\n"
     "{at:skip}\taddlw 255\n"
     "\tskpnc\n"
     "\tgoto {to:loop}\n"
     "\tmovfw {ZQ0}\n"
     "\tgoto i@nt"},

    // ---- bit reversal, absolute value, negation, DCD, NCD, MAX and MIN.
    {.name = "r@bs32", .cores = k16, .guard = "r@bs32", .helpers = {"i@nt"},
     .text = "r@bs32 clrf {ZQ0}\n"
     "\tclrf {ZQ0H}\n"
     "\tclrf ZQ0HH\n"
     "\tclrf ZQ0HHH\n"
     "\tbra rv32@f\n"
     "rv32@lp rrcf ZQ2HHH,f\n"
     "\trrcf ZQ2HH,f\n"
     "\trrcf {ZQ2H},f\n"
     "\trrcf {ZQ2},f\n"
     "\trlcf {ZQ0},f\n"
     "\trlcf {ZQ0H},f\n"
     "\trlcf ZQ0HH,f\n"
     "\trlcf ZQ0HHH,f\n"
     "rv32@f addlw 255\n"
     "\tbc rv32@lp\n"
     "\tmovfw {ZQ0}\n"
     "\tgoto i@nt"},
    {.name = "r@bs", .cores = k12 | k14 | k16, .guard = "r@bs", .helpers = {"i@nt"},
     .text = "14/16: r@bs clrf {ZQ1}\n"
     "12: r@bs movwf ZQ4\n"
     "12: \tincf {ZQ4},f\n"
     "12: \tclrf {ZQ1}\n"
     "\tclrf {ZQ1H}\n"
     "12/14: \tgoto {to:skip}\n"
     "12/14: {at:loop}\trrf {ZQ0H},f\n"
     "16: \tbra rv@f\n"
     "16: rv@lp rrcf {ZQ0H},f\n"
     "\t{rrf} {ZQ0},f\n"
     "\t{rlf} {ZQ1},f\n"
     "\t{rlf} {ZQ1H},f\n"
     "14: {at:skip}\taddlw 255\n"
     "14: \tskpnc\n"
     "12: {at:skip}\tdecfsz {ZQ4},f\n"
     "12/14: \tgoto {to:loop}\n"
     "12/14: \tmovfw {ZQ1H}\n"
     "12/14: \tmovwf {ZQ0H}\n"
     "16: rv@f addlw 255\n"
     "16: \tbc rv@lp\n"
     "16: \tmovff {ZQ1H},{ZQ0H}\n"
     "\tmovfw {ZQ1}\n"
     "\tmovwf {ZQ0}\n"
     "\tgoto i@nt"},
    {.name = "n@gt32", .cores = k14, .guard = "n@gt32",
     .text = "n@gt32 comf {ZQ0},f\n"
     "\tcomf {ZQ0H},f\n"
     "\tcomf {ZQ0HH},f\n"
     "\tcomf {ZQ0HHH},f\n"
     "\tincf {ZQ0},f\n"
     "\tskpnz\n"
     "\tincf {ZQ0H},f\n"
     "\tskpnz\n"
     "\tincf {ZQ0HH},f\n"
     "\tskpnz\n"
     "\tincf {ZQ0HHH},f\n"
     "\treturn",
     .outputs = "ZQ0 ZQ0H ZQ0HH ZQ0HHH"},
    {.name = "n@gt32", .cores = k16, .guard = "n@gt32",
     .text = "n@gt32 comf {ZQ0},f\n"
     "\tcomf {ZQ0H},f\n"
     "\tcomf ZQ0HH,f\n"
     "\tcomf ZQ0HHH,f\n"
     "\tincf {ZQ0},f\n"
     "\tskpnc\n"
     "\tincf {ZQ0H},f\n"
     "\tskpnc\n"
     "\tincf ZQ0HH,f\n"
     "\tskpnc\n"
     "\tincf ZQ0HHH,f\n"
     "\treturn",
     .outputs = "ZQ0 ZQ0H ZQ0HH ZQ0HHH"},

    // Absolute values and negation: ab@s stores the byte as the high byte
    // too, so its sign decides; n@gt runs on into i@zq0.
    {.name = "abs@w32", .cores = k14 | k16, .guard = "abs@w32", .helpers = {"i@nt", "n@gt32"},
     .text = "abs@w32 movwf {ZQ0}\n"
     "14: abs@p32 btfsc {ZQ0HHH},7\n"
     "16: abs@p32 btfsc ZQ0HHH,7\n"
     "\t{rcall} n@gt32\n"
     "\tmovfw {ZQ0}\n"
     "\tgoto i@nt"},

    // Integer routines on ZQ0H:ZQ0 (the result too) and ZQ1H:ZQ1; a byte
    // entry clears a high byte and falls into the word entry.
    {.name = "ab@s", .cores = k12 | k14 | k16, .guard = "ab@s", .helpers = {"abs@w"}, .text = "ab@s movwf {ZQ0H}"},
    {.name = "abs@w", .cores = k12 | k14 | k16, .guard = "abs@w", .helpers = {"i@nt", "n@gt"},
     .text = "abs@w movwf {ZQ0}\n"
     "abs@p btfsc {ZQ0H},7\n"
     "\t{rcall} n@gt\n"
     "14/16: \tmovfw {ZQ0}\n"
     "\tgoto i@nt"},
    {.name = "n@gt", .cores = k12 | k14 | k16, .guard = "n@gt", .helpers = {"i@zq0"},
     .text = "n@gt comf {ZQ0},f\n"
     "\tcomf {ZQ0H},f",
     .outputs = "ZQ0 ZQ0H"},
    {.name = "i@zq0", .cores = k12 | k14 | k16, .guard = "i@zq0",
     .text = "i@zq0 incf {ZQ0},f\n"
     "\tskpnz\n"
     "\tincf {ZQ0H},f\n"
     "\t{return}",
     .outputs = "ZQ0 ZQ0H"},

    // Bit 3 of the bit number chooses the byte; bits 4 to 7 are ignored.
    {.name = "dc@d", .cores = k12 | k14 | k16, .guard = "dc@d", .helpers = {"c@bt", "i@nt"},
     .text = "dc@d movwf {ZQ4}\n"
     "\tcall c@bt\n"
     "\tclrf {ZQ0}\n"
     "\tclrf {ZQ0H}\n"
     "\tbtfss {ZQ4},3\n"
     "\tmovwf {ZQ0}\n"
     "\tbtfsc {ZQ4},3\n"
     "\tmovwf {ZQ0H}\n"
     "14/16: \tmovfw {ZQ0}\n"
     "\t{bra} i@nt"},

    // The count starts at 17 and steps down before each shift until a 1
    // leaves the top; the carry of each step fills the bottom, so 0 ends at 0.
    {.name = "nc@d", .cores = k12 | k14 | k16, .guard = "nc@d", .helpers = {"ncd@w"}, .text = "nc@d clrf {ZQ0H}"},
    {.name = "ncd@w", .cores = k12 | k14 | k16, .guard = "ncd@w", .helpers = {"i@nt"},
     .text = "ncd@w movwf {ZQ0}\n"
     "ncd@p movlw 17\n"
     "14: {at:loop}\taddlw (256 -1)\n"
     "16: nc@lp addlw (256 -1)\n"
     "12: \tmovwf {ZQ1}\n"
     "12: \tmovlw (256 -1)\n"
     "12: {at:loop}\taddwf {ZQ1}\n"
     "\t{rlf} {ZQ0},f\n"
     "\t{rlf} {ZQ0H},f\n"
     "12/14: \tskpc\n"
     "12/14: \tgoto {to:loop}\n"
     "16: \tbnc nc@lp\n"
     "12: \tmovfw {ZQ1}\n"
     "\tmovwf {ZQ0}\n"
     "\t{bra} i@nt"},

    // MAX and MIN: each entry clears a high byte and runs on into the next;
    // the comparison leaves Z clear when the second operand is to be taken.
    // {LINK}: the jump to max@min when the MIN entries stand between.
    {.name = "max@b", .cores = k12 | k14 | k16, .guard = "max@b", .helpers = {"max@w"}, .text = "max@b clrf {ZQ0H}"},
    {.name = "max@w", .cores = k12 | k14 | k16, .guard = "max@w", .helpers = {"ma@x"}, .text = "max@w clrf {ZQ1H}"},

    // The 16-bit core: {LINK}: the branch past the MIN entries when they stand between.
    // The 12-bit core: {LINK}: the jump to max@min when the MIN blocks stand between.
    {.name = "ma@x", .cores = k12 | k14 | k16, .guard = "ma@x", .helpers = {"t@lt", "max@min"},
     .text = "14/16: ma@x call t@lt\n"
     "14/16: {LINK}\n"
     "12: ma@x call t@lt{LINK}"},
    {.name = "min@b", .cores = k12 | k14 | k16, .guard = "min@b", .helpers = {"min@w"}, .text = "min@b clrf {ZQ0H}"},
    {.name = "min@w", .cores = k12 | k14 | k16, .guard = "min@w", .helpers = {"mi@n"}, .text = "min@w clrf {ZQ1H}"},
    {.name = "mi@n", .cores = k12 | k14 | k16, .guard = "mi@n", .helpers = {"t@gt", "max@min"}, .text = "mi@n call t@gt"},
    {.name = "max@min", .cores = k12 | k14 | k16, .guard = "max@min",
     .text = "12/14: max@min skpnz\n"
     "12/14: \tgoto {to:skip}\n"
     "12/14: \tmovfw {ZQ1H}\n"
     "12/14: \tmovwf {ZQ0H}\n"
     "12/14: \tmovfw {ZQ1}\n"
     "12/14: \tmovwf {ZQ0}\n"
     "12/14: {at:skip}\tmovfw {ZQ0}\n"
     "16: max@min bz mx@x\n"
     "16: \tmovff {ZQ1H},{ZQ0H}\n"
     "16: \tmovff {ZQ1},{ZQ0}\n"
     "16: mx@x movfw {ZQ0}\n"
     "\treturn"},

    // The 14-bit core: integer square root over 8 passes: ZQ1 the trial root (twice the root at the
    // end), ZQ2 the remainder, ZQ3 the count. {CLRWDT} is the watchdog line, empty when WATCHDOG is
    // off.
    // The 16-bit core: square roots and shifts. {CLRWDT} is the watchdog line, empty when WATCHDOG
    // is off.
    {.name = "sq@r", .cores = k12 | k14 | k16, .guard = "sq@r", .helpers = {"sqr@w"}, .text = "sq@r clrf {ZQ0H}"},

    // {CLRWDT}: a clrwdt line with WATCHDOG on.
    {.name = "sqr@w", .cores = k12 | k14 | k16, .guard = "sqr@w", .helpers = {"i@nt"},
     .text = "sqr@w movwf {ZQ0}\n"
     "sqr@p clrf {ZQ1}\n"
     "\tclrf {ZQ1H}\n"
     "\tclrf {ZQ2}\n"
     "14/16: \tclrf {ZQ2H}\n"
     "14/16: {CLRWDT}\n"
     "12: \tclrf {ZQ2H}{CLRWDT}\n"
     "\tmovlw 8\n"
     "\tmovwf {ZQ3}\n"
     "12/14: {at:loop}\tsetc\n"
     "16: sq@lp setc\n"
     "\t{rlf} {ZQ1},f\n"
     "\t{rlf} {ZQ1H},f\n"
     "\t{rlf} {ZQ0},f\n"
     "\t{rlf} {ZQ0H},f\n"
     "\t{rlf} {ZQ2},f\n"
     "\t{rlf} {ZQ2H},f\n"
     "\t{rlf} {ZQ0},f\n"
     "\t{rlf} {ZQ0H},f\n"
     "\t{rlf} {ZQ2},f\n"
     "\t{rlf} {ZQ2H},f\n"
     "\tmovfw {ZQ1}\n"
     "\tsubwf {ZQ2},w\n"
     "\tmovfw {ZQ1H}\n"
     "\tskpc\n"
     "\tincfsz {ZQ1H},w\n"
     "\tsubwf {ZQ2H},w\n"
     "\tskpc\n"
     "12/14: \tgoto {to:skip}\n"
     "16: \tbnc sq@e\n"
     "\tmovwf {ZQ2H}\n"
     "\tmovfw {ZQ1}\n"
     "\tsubwf {ZQ2},f\n"
     "\tincf {ZQ1},f\n"
     "\tskpnz\n"
     "\tincf {ZQ1H},f\n"
     "12/14: \tgoto {to:skip2}\n"
     "12/14: {at:skip}\tmovlw 1\n"
     "16: \tbra sq@i\n"
     "16: sq@e movlw 1\n"
     "\tsubwf {ZQ1},f\n"
     "\tskpc\n"
     "\tsubwf {ZQ1H},f\n"
     "12/14: {at:skip2}\tdecfsz {ZQ3},f\n"
     "12/14: \tgoto {to:loop}\n"
     "16: sq@i decfsz {ZQ3},f\n"
     "16: \tbra sq@lp\n"
     "\t{rrf} {ZQ1H},w\n"
     "\t{rrf} {ZQ1},w\n"
     "12: \tmovwf {ZQ0}\n"
     "\t{bra} i@nt"},

    // DIV32 with DIVIDE disabled: the 16 passes of the division behind the
    // exchange of dv@32p, as the body of d@vd2 would run them.
    {.name = "dv@32/passes", .cores = k14, .helpers = {"i@nt"},
     .text = "\tmovlw 16\n"
     DIVIDE_PASSES
     "\tmovfw {ZQ0}\n"
     "\tgoto i@nt\n"
     "{at:skip}\tmovfw {ZQ1}\n"
     "\tsubwf {ZQ2},f\n"
     "\tmovfw {ZQ1H}\n"
     "\tskpc\n"
     "\tincfsz {ZQ1H},w\n"
     "\tsubwf {ZQ2H},f\n"
     "\tsetc\n"
     "\tgoto {to:skip2}"},

    // The 14-bit core: shifts by a variable count. The 32-bit ones count in ZQ4 from the count + 1,
    // and the jump back lands on the decf line, so the count is tested before each shift; {CLRWDT}
    // is the watchdog line, empty when it is off. l@sh and r@sh are entered at their fourth line
    // and test the count in W before each shift of the body above it.
    // The 16-bit core: the jump back lands on the decf line: the count is tested before each
    // further shift.
    {.name = "ll@sll", .cores = k14 | k16, .guard = "ll@sll", .helpers = {"i@nt"},
     .text = "ll@sll\n"
     "{CLRWDT}\n"
     "\tmovwf {ZQ4}\n"
     "\tincf {ZQ4},f\n"
     "{at:loop}\tdecf {ZQ4},f\n"
     "\tbtfsc {STATUS},Z\n"
     "\t{bra} i@nt\n"
     "14: \tclrc\n"
     "16: \tbcf\t{STATUS},C\n"
     "\t{rlf}\t{ZQ2},f\n"
     "\t{rlf}\t{ZQ2H},f\n"
     "\t{rlf}\tZQ2HH,f\n"
     "\t{rlf}\tZQ2HHH,f\n"
     "\t{bra} {to:loop}"},
    {.name = "ll@slr", .cores = k14 | k16, .guard = "ll@slr", .helpers = {"i@nt"},
     .text = "ll@slr\n"
     "{CLRWDT}\n"
     "\tmovwf {ZQ4}\n"
     "\tincf {ZQ4},f\n"
     "{at:loop}\tdecf {ZQ4},f\n"
     "\tbtfsc {STATUS},Z\n"
     "\t{bra} i@nt\n"
     "14: \tclrc\n"
     "16: \tbcf\t{STATUS},C\n"
     "\t{rrf}\tZQ2HHH,f\n"
     "\t{rrf}\tZQ2HH,f\n"
     "\t{rrf}\t{ZQ2H},f\n"
     "\t{rrf}\t{ZQ2},f\n"
     "\t{bra} {to:loop}"},
    {.name = "l@sh", .cores = k14, .guard = "l@sh", .helpers = {"i@nt"},
     .text = "{at:loop}\tclrc\n"
     "\trlf {ZQ0},f\n"
     "\trlf {ZQ0H},f\n"
     "l@sh\taddlw 255\n"
     "\tskpnc\n"
     "\tgoto {to:loop}\n"
     "\tmovfw {ZQ0}\n"
     "\tgoto i@nt"},

    // Entered at l@sh and r@sh: the count in W is tested before each shift.
    {.name = "l@sh", .cores = k16, .guard = "l@sh", .helpers = {"i@nt"},
     .text = "sh@lp clrc\n"
     "\trlcf {ZQ0},f\n"
     "\trlcf {ZQ0H},f\n"
     "l@sh addlw 255\n"
     "\tbc sh@lp\n"
     "\tmovfw {ZQ0}\n"
     "\tbra i@nt"},
    {.name = "l@sh", .cores = k12, .guard = "l@sh", .helpers = {"i@nt"},
     .text = "l@sh movwf {ZQ2}\n"
     "\tincf {ZQ2},f\n"
     "\tgoto {to:skip}\n"
     "{at:loop}\tclrc\n"
     "\trlf {ZQ0},f\n"
     "\trlf {ZQ0H},f\n"
     "{at:skip}\tdecfsz {ZQ2},f\n"
     "\tgoto {to:loop}\n"
     "\tgoto i@nt"},
    {.name = "r@sh", .cores = k14, .guard = "r@sh", .helpers = {"i@nt"},
     .text = "{at:loop}\tclrc\n"
     "\trrf {ZQ0H},f\n"
     "\trrf {ZQ0},f\n"
     "r@sh\taddlw 255\n"
     "\tskpnc\n"
     "\tgoto {to:loop}\n"
     "\tmovfw {ZQ0}\n"
     "\tgoto i@nt"},
    {.name = "r@sh", .cores = k16, .guard = "r@sh", .helpers = {"i@nt"},
     .text = "sr@lp clrc\n"
     "\trrcf {ZQ0H},f\n"
     "\trrcf {ZQ0},f\n"
     "r@sh addlw 255\n"
     "\tbc sr@lp\n"
     "\tmovfw {ZQ0}\n"
     "\tbra i@nt"},
    {.name = "r@sh", .cores = k12, .guard = "r@sh", .helpers = {"i@nt"},
     .text = "r@sh movwf {ZQ2}\n"
     "\tincf {ZQ2},f\n"
     "\tgoto {to:skip}\n"
     "{at:loop}\tclrc\n"
     "\trrf {ZQ0H},f\n"
     "\trrf {ZQ0},f\n"
     "{at:skip}\tdecfsz {ZQ2},f\n"
     "\tgoto {to:loop}\n"
     "\tgoto i@nt"},
    {.name = "sin/far", .cores = k16, .guard = "sin", .disable = "SIN",
     .text = SINE_INDEX
     "\taddlw low si@g\n"
     "\tmovwf {TBLPTRL}\n"
     "\tclrf {TBLPTRH}\n"
     "\tmovlw high si@g\n"
     "\taddwfc {TBLPTRH},f\n"
     "\tclrf {TBLPTRU}\n"
     "\ttblrd *\n"
     "\tmovfw {TABLAT}\n"
     SINE_RESULT, .registers = "TBLPTRL TBLPTRH TBLPTRU TABLAT"},
    {.name = "sqr@32", .cores = k16, .guard = "sqr@32", .helpers = {"i@nt"},
     .text = "sqr@32\n"
     "\tmovwf {ZQ0}\n"
     "sqr@32l\n"
     "\tmovlw 64\n"
     "\tmovwf {ZQ1H}\n"
     "\tclrf {ZQ1}\n"
     "\tmovlw 192\n"
     "\tmovwf {ZQ2H}\n"
     "\tclrf {ZQ2}\n"
     "sub@cmp32\n"
     "\tmovfw {ZQ1}\n"
     "\tsubwf ZQ0HH,f\n"
     "\tmovfw {ZQ1H}\n"
     "\tsubwfb ZQ0HHH,f\n"
     "\tbnc br@str\n"
     "sqr32@in1\n"
     "\tmovfw {ZQ2}\n"
     "\tiorwf {ZQ1},f\n"
     "\tmovfw {ZQ2H}\n"
     "\tiorwf {ZQ1H},f\n"
     "shft@up32\n"
     "\trlcf {ZQ0},f\n"
     "\trlcf {ZQ0H},f\n"
     "\trlcf ZQ0HH,f\n"
     "\trlcf ZQ0HHH,f\n"
     "\trrcf {ZQ2H},f\n"
     "\trrcf {ZQ2},f\n"
     "\tbtfsc {ZQ2H},7\n"
     "\tbra u@set1\n"
     "\tmovfw {ZQ2}\n"
     "\txorwf {ZQ1},f\n"
     "\tmovfw {ZQ2H}\n"
     "\txorwf {ZQ1H},f\n"
     "\tbnc sub@cmp32\n"
     "\tmovfw {ZQ1}\n"
     "\tsubwf ZQ0HH,f\n"
     "\tmovfw {ZQ1H}\n"
     "\tsubwfb ZQ0HHH,f\n"
     "\tbnc sqr32@exit\n"
     "\tmovfw ZQ0HH\n"
     "\tiorwf ZQ0HHH,w\n"
     "\tmovlw 1\n"
     "\tskpnz\n"
     "\tbtfsc {ZQ0H},7\n"
     "\txorwf {ZQ1},f\n"
     "\tbra sqr32@exit\n"
     "u@set1\n"
     "\tbc sqr32@exit\n"
     "\tbcf {ZQ2H},7\n"
     "\tmovfw {ZQ2}\n"
     "\txorwf {ZQ1},f\n"
     "\tmovfw {ZQ2H}\n"
     "\txorwf {ZQ1H},f\n"
     "\tmovfw {ZQ1}\n"
     "\tsubwf ZQ0HH,f\n"
     "\tmovfw {ZQ1H}\n"
     "\tsubwfb ZQ0HHH,f\n"
     "\tbra sqr32@in1\n"
     "br@str\n"
     "\tmovfw {ZQ1}\n"
     "\taddwf ZQ0HH,f\n"
     "\tmovfw {ZQ1H}\n"
     "\taddwfc ZQ0HHH,f\n"
     "\tbra shft@up32\n"
     "sqr32@exit\n"
     "\tmovfw ZQ1\n"
     "\tgoto i@nt"},
};

} // namespace

LibraryBlockTable LibraryBlocksMaths() { return {kRows, std::size(kRows)}; }
