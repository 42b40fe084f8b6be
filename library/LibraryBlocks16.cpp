// Routine blocks of the 16-bit core's library, one row each (see
// LibraryBlocks.h); Library_18.cpp puts them in file order. Register operands
// are RAM addresses ({ZQ0}); a few lines name a register instead, and the
// assembler's short forms (skpc, movfw ...) come from the device include.
#include <iterator>

#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"

namespace {
constexpr std::uint8_t k16 = kLibraryCore16;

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
    // ---- sine and cosine: the angle in W (256 to a turn), 127 x the sine as
    // a signed byte in W. The quarter-wave table holds 127 x sin(i x pi/128),
    // i = 0 to 64, read by a table read whose address is the index added to
    // the table's low address byte: the block stands right after the vectors
    // at 0. With the vectors at 512 (a bootloader below them) the "far" form
    // loads the table's whole address, two cycles longer. cos runs on into sin.
    {"cos", k16, "cos", {}, "COS", "cos addlw 64"},
    {"sin", k16, "sin", {}, "SIN",
     SINE_INDEX
     "\tclrf {TBLPTRU}\n"
     "\tclrf {TBLPTRH}\n"
     "\taddlw si@g\n"
     "\tmovwf {TBLPTRL}\n"
     "\ttblrd *\n"
     "\tmovfw {TABLAT}\n"
     SINE_RESULT},
    {"sin/far", k16, "sin", {}, "SIN",
     SINE_INDEX
     "\taddlw low si@g\n"
     "\tmovwf {TBLPTRL}\n"
     "\tclrf {TBLPTRH}\n"
     "\tmovlw high si@g\n"
     "\taddwfc {TBLPTRH},f\n"
     "\tclrf {TBLPTRU}\n"
     "\ttblrd *\n"
     "\tmovfw {TABLAT}\n"
     SINE_RESULT},

    // ---- code memory: c@read returns the byte at the table pointer in W and
    // the byte after it in TABLAT, the pointer one byte on. {EEPGD}: the lines
    // that point EECON1 at program memory, on devices that have it.
    {"c@read", k16, "c@read", {"i@nt"}, "CREAD",
     "c@read\n"
     "\tclrf {TBLPTRU}\n"
     "{EEPGD}\n"
     "\tTBLRD*+\n"
     "\tmovfw {TABLAT}\n"
     "\tTBLRD*\n"
     "\tgoto i@nt"},

    // ---- bit arrays: a@bit finds a bit (W = byte AND mask), c2@fb stores the
    // carry into it.
    {"a@bit", k16, "a@bit", {"c@bt"}, {},
     "a@bit movwf {ZQ4}\n"
     "\tandlw 248\n"
     "\trrcf {WREG},f\n"
     "\trrcf {WREG},f\n"
     "\trrcf {WREG},f\n"
     "\taddwf {FSR0L},f\n"
     "\tskpnc\n"
     "\tincf {FSR0H},f\n"
     "\tcall c@bt\n"
     "\tmovwf {ZQ4}\n"
     "\tandwf {INDF0},w\n"
     "\treturn"},
    {"c2@fb", k16, "c2@fb", {"i@nt"}, {},
     "c2@fb movfw {ZQ4}\n"
     "\tskpc\n"
     "\tclrf WREG\n"
     "\txorwf {INDF0},w\n"
     "\tandwf {ZQ4},w\n"
     "\txorwf {INDF0},f\n"
     "\tgoto i@nt"},

    // The label every library holds, whether RSOUT is used or not.
    {"rsout@", k16, {}, {}, {}, "rsout@"},

    // ---- SNOOZE, SLEEP and the delays. SLEEP counts watchdog wake-ups: the
    // seconds times 28444 / 65536, plus one.
    {"sn@ze", k16, "sn@ze", {"i@nt"}, "SNOOZE",
     "sn@ze sleep\n"
     "\tgoto i@nt"},
    {"dl@s", k16, "dl@s", {"i@nt"}, "SLEEP",
     "dl@s clrf {ZQ3H}\n"
     "dl@sw movwf {ZQ3}\n"
     "\tmovlw 28\n"
     "\tmovwf {ZQ1}\n"
     "\tmovlw 111\n"
     "\tmovwf {ZQ1H}\n"
     "\tcall m@py\n"
     "\tmovlw 255\n"
     "slp@lp sleep\n"
     "\taddwf {ZQ0},f\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tbc slp@lp\n"
     "\tgoto i@nt"},
    // {HI} and {LO}: the microseconds dlus@w waits in one millisecond's pass.
    {"dl@ms", k16, "dl@ms", {"i@nt"}, "DELAYMS",
     "dl@ms clrf {ZQ1H}\n"
     "dly@w movwf {ZQ1}\n"
     "dl@lp movlw 255\n"
     "\taddwf {ZQ1},f\n"
     "\tskpc\n"
     "\taddwf {ZQ1H},f\n"
     "\tskpc\n"
     "\tgoto i@nt\n"
     "\tmovlw {HI}\n"
     "\tmovwf {ZQ0H}\n"
     "\tmovlw {LO}\n"
     "\trcall dlus@w\n"
     "\tbra dl@lp"},
    // DELAYUS, one variant per crystal ({WD}: the watchdog-or-nop filler).
    // XTAL 14 (14.32 MHz, 3.58 cycles a microsecond) takes 5 counts in an
    // 18-cycle pass, never short; XTAL 64 spends 16 cycles a count.
    {"dl@us/3", k16, {}, {}, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w movwf {ZQ0}\n"
     "\tmovlw 226\n"
     "\tbra dl@h\n"
     "dlus@lp movlw 246\n"
     "dl@h {WD}\n"
     "\taddwf {ZQ0},f\n"
     "\tmovlw 255\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tskpnc\n"
     "\tbra dlus@lp\n"
     "\treturn"},
    {"dl@us/4", k16, {}, {}, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 232\n"
     "\tmovwf {ZQ0}\n"
     "\tcomf {ZQ0H},f\n"
     "\tmovlw 252\n"
     "\tskpc\n"
     "\tbra dl@h\n"
     "dlus@lp addwf {ZQ0},f\n"
     "\tskpnc\n"
     "\tbra dlus@lp\n"
     "dl@h addwf {ZQ0},f\n"
     "\t{WD}\n"
     "\tincfsz {ZQ0H},f\n"
     "\tbra dlus@lp\n"
     "\tbtfsc {ZQ0},0\n"
     "\tbra {next}\n"
     "\tbtfss {ZQ0},1\n"
     "\tbra dlus@d\n"
     "\tnop\n"
     "\tbra {next}\n"
     "dlus@d return"},
    {"dl@us/8", k16, {}, {}, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 244\n"
     "\tmovwf {ZQ0}\n"
     "\tcomf {ZQ0H},f\n"
     "\tmovlw 254\n"
     "\tskpc\n"
     "\tbra dl@h\n"
     "dlus@lp addwf {ZQ0},f\n"
     "\tskpnc\n"
     "\tbra dlus@lp\n"
     "dl@h addwf {ZQ0},f\n"
     "\t{WD}\n"
     "\tincfsz {ZQ0H},f\n"
     "\tbra dlus@lp\n"
     "\tnop\n"
     "\tbtfsc {ZQ0},0\n"
     "\tbra {next}\n"
     "\tbtfsc {ZQ0},0\n"
     "\tbra {next}\n"
     "\treturn"},
    {"dl@us/10", k16, {}, {}, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 246\n"
     "\tmovwf {ZQ0}\n"
     "\tcomf {ZQ0H},f\n"
     "\tskpc\n"
     "\tbra dl@h\n"
     "dlus@lp0 movlw 254\n"
     "dlus@lp nop\n"
     "\taddwf {ZQ0},f\n"
     "\tskpnc\n"
     "\tbra dlus@lp\n"
     "\taddwf {ZQ0},f\n"
     "dl@h {WD}\n"
     "\tincfsz {ZQ0H},f\n"
     "\tbra dlus@lp0\n"
     "\t{WD}\n"
     "\tbtfsc {ZQ0},0\n"
     "\tbra {next}\n"
     "\tbtfsc {ZQ0},0\n"
     "\tbra {next}\n"
     "\treturn"},
    {"dl@us/12", k16, {}, {}, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 247\n"
     "\tmovwf {ZQ0}\n"
     "\tcomf {ZQ0H},f\n"
     "\tskpc\n"
     "\tbra dl@h\n"
     "dlus@lp0 movlw 254\n"
     "dlus@lp bra {next}\n"
     "\taddwf {ZQ0},f\n"
     "\tskpnc\n"
     "\tbra dlus@lp\n"
     "\taddwf {ZQ0},f\n"
     "dl@h {WD}\n"
     "\tnop\n"
     "\tincfsz {ZQ0H},f\n"
     "\tbra dlus@lp0\n"
     "\tbra {next}\n"
     "\tbtfss {ZQ0},0\n"
     "\tbra dlus@rt\n"
     "\tbra {next}\n"
     "\tbra {next}\n"
     "dlus@rt return"},
    {"dl@us/14", k16, {}, {}, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w movwf {ZQ0}\n"
     "\tmovlw 248\n"
     "\tbra dl@h\n"
     "dlus@lp movlw 251\n"
     "dl@h {WD}\n"
     "\tbra {next}\n"
     "\tbra {next}\n"
     "\tbra {next}\n"
     "\tbra {next}\n"
     "\tnop\n"
     "\taddwf {ZQ0},f\n"
     "\tmovlw 255\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tskpnc\n"
     "\tbra dlus@lp\n"
     "\treturn"},
    {"dl@us/16", k16, {}, {}, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 251\n"
     "\tmovwf {ZQ0}\n"
     "\tcomf {ZQ0H},f\n"
     "\tmovlw 255\n"
     "\tskpc\n"
     "\tbra dl@h\n"
     "dlus@lp addwf {ZQ0},f\n"
     "\tskpnc\n"
     "\tbra dlus@lp\n"
     "dl@h addwf {ZQ0},f\n"
     "\t{WD}\n"
     "\tincfsz {ZQ0H},f\n"
     "\tbra dlus@lp\n"
     "\tnop\n"
     "\treturn"},
    {"dl@us/20", k16, {}, {}, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 252\n"
     "\tmovwf {ZQ0}\n"
     "\tcomf {ZQ0H},f\n"
     "\tskpc\n"
     "\tbra dl@h\n"
     "dlus@lp0 movlw 255\n"
     "dlus@lp nop\n"
     "\taddwf {ZQ0},f\n"
     "\tskpnc\n"
     "\tbra dlus@lp\n"
     "\taddwf {ZQ0},f\n"
     "dl@h {WD}\n"
     "\tincfsz {ZQ0H},f\n"
     "\tbra dlus@lp0\n"
     "\treturn"},
    {"dl@us/24", k16, {}, {}, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 252\n"
     "\tmovwf {ZQ0}\n"
     "\tcomf {ZQ0H},f\n"
     "\tnop\n"
     "\tskpc\n"
     "\tbra\tdl@h\n"
     "dlus@lp0 movlw 255\n"
     "dlus@lp bra {next}\n"
     "\taddwf {ZQ0},f\n"
     "\tskpnc\n"
     "\tbra\tdlus@lp\n"
     "\taddwf {ZQ0},f\n"
     "dl@h {WD}\n"
     "\tbra {next}\n"
     "\tincfsz {ZQ0H},f\n"
     "\tbra\tdlus@lp0\n"
     "\treturn"},
    {"dl@us/25", k16, {}, {}, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 253\n"
     "\tmovwf {ZQ0}\n"
     "\tmovlw 255\n"
     "\tbra dl@h\n"
     "dlus@lp addwf {ZQ0},f\n"
     "dl@h {WD}\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tskpc\n"
     "\treturn\n"
     "\tnop\n"
     "\taddwf {ZQ0},f\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tskpc\n"
     "\treturn\n"
     "\tnop\n"
     "\taddwf {ZQ0},f\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tskpc\n"
     "\treturn\n"
     "\taddwf {ZQ0},f\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tskpc\n"
     "\treturn\n"
     "\tbra dlus@lp"},
    {"dl@us/32", k16, {}, {}, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 253\n"
     "\tmovwf {ZQ0}\n"
     "\tmovlw 255\n"
     "\tnop\n"
     "\tbra dl@h\n"
     "dlus@lp addwf {ZQ0},f\n"
     "dl@h {WD}\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tskpc\n"
     "\treturn\n"
     "\tbra dlus@lp"},
    {"dl@us/33", k16, {}, {}, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 253\n"
     "\tmovwf {ZQ0}\n"
     "\tmovlw 255\n"
     "\tbra dl@h\n"
     "dlus@lp addwf {ZQ0},f\n"
     "dl@h {WD}\n"
     "\tbra {next}\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tskpc\n"
     "\treturn\n"
     "\tnop\n"
     "\tbra {next}\n"
     "\taddwf {ZQ0},f\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tskpc\n"
     "\treturn\n"
     "\tnop\n"
     "\tbra {next}\n"
     "\taddwf {ZQ0},f\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tskpc\n"
     "\treturn\n"
     "\tbra {next}\n"
     "\taddwf {ZQ0},f\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tskpc\n"
     "\treturn\n"
     "\tbra dlus@lp"},
    {"dl@us/40", k16, {}, {}, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 253\n"
     "\tmovwf {ZQ0}\n"
     "\tmovlw 255\n"
     "\tbra {next}\n"
     "\tbra dl@h\n"
     "dlus@lp addwf {ZQ0},f\n"
     "dl@h {WD}\n"
     "\tbra {next}\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tskpc\n"
     "\treturn\n"
     "\tbra dlus@lp"},
    {"dl@us/64", k16, {}, {}, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 253\n"
     "\tmovwf {ZQ0}\n"
     "\tmovlw 255\n"
     "\tnop\n"
     "\tbra {next}\n"
     "\tbra {next}\n"
     "\tbra {next}\n"
     "\tbra {next}\n"
     "\tbra dl@h\n"
     "dlus@lp addwf {ZQ0},f\n"
     "dl@h {WD}\n"
     "\tbra {next}\n"
     "\tbra {next}\n"
     "\tbra {next}\n"
     "\tbra {next}\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tskpc\n"
     "\treturn\n"
     "\tbra dlus@lp"},

    // ---- LOOKUPL entry fetch and the pin-number helpers.
    {"l@kl", k16, "l@kl", {"c@bt", "i@nt"}, {},
     "l@kl iorlw 0\n"
     "\tskpnz\n"
     "\tgoto i@nt\n"
     "\tmovwf {ZQ4}\n"
     "\tmovff {ZQ0},{FSR0L}\n"
     "\tmovff {ZQ0H},{FSR0H}\n"
     "\tclrf {ZQ0H}\n"
     "\tclrf {ZQ0}\n"
     "\tbtfsc {ZQ4},7\n"
     "\tbra lk@b\n"
     "\tmovfw {POSTINC0}\n"
     "\tmovwf {ZQ0}\n"
     "\tbtfss {ZQ4},1\n"
     "\tgoto i@nt\n"
     "\tmovfw {INDF0}\n"
     "\tmovwf {ZQ0H}\n"
     "\tgoto i@nt\n"
     "lk@b call c@bt\n"
     "\tandwf {INDF0},w\n"
     "\tskpz\n"
     "\tincf {ZQ0},f\n"
     "\tgoto i@nt"},
    {"p@gen", k16, "p@gen", {"c@pin"}, {},
     "p@gen rcall c@pin\n"
     "\tmovwf {GENH}\n"
     "\tmovff {FSR0H},GENL\n"
     "\tmovff {FSR0L},{GEN}\n"
     "\treturn"},
    {"p@gen2", k16, "p@gen2", {"c@pin"}, {},
     "p@gen2 rcall c@pin\n"
     "\tmovwf {GEN2H}\n"
     "\tmovff {FSR0H},GEN2L\n"
     "\tmovff {FSR0L},{GEN2}\n"
     "\treturn"},
    {"t@gl", k16, "t@gl", {"c@pin", "out@t"}, {},
     "t@gl rcall c@pin\n"
     "\txorwf {INDF0},f\n"
     "\tbra out@t"},
    // FSR0 at the port of pins 0-7 ({LO}) or 8-15 ({HI}); runs on into c@bt.
    {"c@pin", k16, "c@pin", {"c@bt"}, {},
     "c@pin movwf {ZQ4}\n"
     "\tlfsr 0,{LO}\n"
     "\tbtfsc {ZQ4},3\n"
     "\tlfsr 0,{HI}"},
    {"c@pin/bytes", k16, "c@pin", {"c@bt"}, {},
     "c@pin movwf {ZQ4}\n"
     "\tmovlw low {LO}\n"
     "\tbtfsc {ZQ4},3\n"
     "\tmovlw low {HI}\n"
     "\tmovwf {FSR0L}\n"
     "\tmovlw high {LO}\n"
     "\tbtfsc {ZQ4},3\n"
     "\tmovlw high {HI}\n"
     "\tmovwf {FSR0H}"},
    // W = 1 shifted left by the low three bits of ZQ4, made without a jump
    // into a table, so that it works wherever the block lands: 1 or 4 by bit
    // 1, doubled by bit 0, its nibbles exchanged (times 16) by bit 2.
    {"c@bt", k16, "c@bt", {}, {},
     "c@bt movlw 1\n"
     "\tbtfsc {ZQ4},1\n"
     "\tmovlw 4\n"
     "\tbtfsc {ZQ4},0\n"
     "\trlncf WREG,w\n"
     "\tbtfsc {ZQ4},2\n"
     "\tswapf WREG,w\n"
     "\treturn"},

    // ---- digits, division and multiplication.
    {"dig", k16, "dig", {"d@vd"}, {},
     "dig addlw 1\n"
     "\tmovwf {ZQ3H}\n"
     "\tmovlw 10\n"
     "d@b movwf {ZQ1}\n"
     "\tclrf {ZQ1H}\n"
     "dig@lp call d@vd\n"
     "\tdecfsz {ZQ3H},f\n"
     "\tbra dig@lp\n"
     "\tmovfw {ZQ2}\n"
     "\treturn"},
    // Its loop label differs from dig's, so both may stand in one library.
    {"dig@32", k16, "dig@32", {"l@div", "i@nt"}, {},
     "dig@32\n"
     "\taddlw 1\n"
     "\tmovwf {GEN3H}\n"
     "dig32@lp movlw 10\n"
     "d@b32 movwf {ZQ2}\n"
     "\tclrf {ZQ2H}\n"
     "\tclrf ZQ2HH\n"
     "\tclrf ZQ2HHH\n"
     "\tcall l@div\n"
     "\tdecfsz {GEN3H},f\n"
     "\tbra dig32@lp\n"
     "\tmovfw {ZQ2}\n"
     "\treturn"},
    // Without SIGNED_DWORD_TERMS the 32-bit division comes from DIV32_SRC.INC,
    // whose include line the writer adds.
    {"l@div/include", k16, "l@div", {"n@gt32", "i@nt"}, {}, ""},
    {"l@div", k16, "l@div", {"i@nt"}, {},
     "l@div\n"
     "l@mod\n"
     "\tclrf {ZQ3}\n"
     "\tbtfss {ZQ0HHH},7\n"
     "\tbra chk@vis\n"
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
     "\tbra do@ldiv\n"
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
     "\tbz ret@zero\n"
     "\tmovlw 192\n"
     "\tandwf {ZQ3},f\n"
     "\tbra s@lop1\n"
     "ret@zero clrf {ZQ0}\n"
     "\tclrf {ZQ0H}\n"
     "\tclrf {ZQ0HH}\n"
     "\tclrf {ZQ0HHH}\n"
     "\tbra exit@ldiv\n"
     "s@loop clrc\n"
     "\trlcf {ZQ2},f\n"
     "\trlcf {ZQ2H},f\n"
     "\trlcf {ZQ2HH},f\n"
     "\trlcf {ZQ2HHH},f\n"
     "\tincf {ZQ3},f\n"
     "s@lop1 btfss {ZQ2HHH},7\n"
     "\tbra s@loop\n"
     "\tincf {ZQ3},f\n"
     "d@loop clrc\n"
     "\trlcf {ZQZ},f\n"
     "\trlcf {ZQZH},f\n"
     "\trlcf {ZQZHH},f\n"
     "\trlcf {ZQZHHH},f\n"
     "\tmovfw {ZQ2HHH}\n"
     "\tsubwf {ZQ0HHH},w\n"
     "\tbnz tes@ted\n"
     "\tmovfw {ZQ2HH}\n"
     "\tsubwf {ZQ0HH},w\n"
     "\tbnz tes@ted\n"
     "\tmovfw {ZQ2H}\n"
     "\tsubwf {ZQ0H},w\n"
     "\tbnz tes@ted\n"
     "\tmovfw {ZQ2}\n"
     "\tsubwf {ZQ0},w\n"
     "tes@ted\n"
     "\tbnc next@one\n"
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
     "next@one\n"
     "\tclrc\n"
     "\trrcf {ZQ2HHH},f\n"
     "\trrcf {ZQ2HH},f\n"
     "\trrcf {ZQ2H},f\n"
     "\trrcf {ZQ2},f\n"
     "\tdecf {ZQ3},f\n"
     "\tmovfw {ZQ3}\n"
     "\tandlw 63\n"
     "\tbnz d@loop\n"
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
     "neg@quot\n"
     "\tmovff {ZQ0},{ZQ2}\n"
     "\tmovff {ZQ0H},{ZQ2H}\n"
     "\tmovff {ZQ0HH},{ZQ2HH}\n"
     "\tmovff {ZQ0HHH},{ZQ2HHH}\n"
     "\tmovff {ZQZ},{ZQ0}\n"
     "\tmovff {ZQZH},{ZQ0H}\n"
     "\tmovff {ZQZHH},{ZQ0HH}\n"
     "\tmovff {ZQZHHH},{ZQ0HHH}\n"
     "\tbtfss {ZQ3},7\n"
     "\tbra exit@ldiv\n"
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
     "exit@ldiv\n"
     "\tgoto i@nt"},
    {"dv@32w", k16, "dv@32w", {"d@vd"}, {},
     "dv@32w movwf {ZQ1}\n"
     "dv@32p movff {ZQ0},{ZQ3}\n"
     "\tmovff {ZQ2},{ZQ0}\n"
     "\tmovff {ZQ3},{ZQ2}\n"
     "\tmovff {ZQ0H},{ZQ3}\n"
     "\tmovff {ZQ2H},{ZQ0H}\n"
     "\tmovff {ZQ3},{ZQ2H}"},
    // Restoring division, 16 steps.
    {"d@vd", k16, "d@vd", {"i@nt"}, "DIVIDE",
     "d@vd clrf {ZQ2H}\n"
     "\tclrf {ZQ2}\n"
     "{at:passes}d@vd2 movlw 16\n"
     "\tmovwf {ZQ3}\n"
     "dv@lp rlcf {ZQ0H},w\n"
     "\trlcf {ZQ2},f\n"
     "\trlcf {ZQ2H},f\n"
     "\tbc dv@ov\n"
     "\tmovfw {ZQ1}\n"
     "\tsubwf {ZQ2},f\n"
     "\tmovfw {ZQ1H}\n"
     "\tskpc\n"
     "\tincfsz {ZQ1H},w\n"
     "\tsubwf {ZQ2H},f\n"
     "\tbc d@k\n"
     "\tmovfw {ZQ1}\n"
     "\taddwf {ZQ2},f\n"
     "\tmovfw {ZQ1H}\n"
     "\tskpnc\n"
     "\tincfsz {ZQ1H},w\n"
     "\taddwf {ZQ2H},f\n"
     "\tclrc\n"
     "d@k rlcf {ZQ0},f\n"
     "\trlcf {ZQ0H},f\n"
     "\tdecfsz {ZQ3},f\n"
     "\tbra dv@lp\n"
     "\tmovfw {ZQ0}\n"
     "\tgoto i@nt\n"
     "dv@ov movfw {ZQ1}\n"
     "\tsubwf {ZQ2},f\n"
     "\tmovfw {ZQ1H}\n"
     "\tskpc\n"
     "\tincfsz {ZQ1H},w\n"
     "\tsubwf {ZQ2H},f\n"
     "\tsetc\n"
     "\tbra d@k"},
    // Shift and add over the multiplier's 32 bits into a 64-bit product.
    {"al@mul", k16, "al@mul", {}, {},
     "al@mul movlw 32\n"
     "\tmovwf {ZQ3}\n"
     "\tclrf {ZQZ}\n"
     "\tclrf {ZQZH}\n"
     "\tclrf {ZQZHH}\n"
     "\tclrf {ZQZHHH}\n"
     "mlt_loop clrc\n"
     "\tbtfss {ZQ0},0\n"
     "\tbra mlt_br\n"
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
     "mlt_br rrcf {ZQZHHH},f\n"
     "\trrcf {ZQZHH},f\n"
     "\trrcf {ZQZH},f\n"
     "\trrcf {ZQZ},f\n"
     "\trrcf {ZQ0HHH},f\n"
     "\trrcf {ZQ0HH},f\n"
     "\trrcf {ZQ0H},f\n"
     "\trrcf {ZQ0},f\n"
     "\tdecfsz {ZQ3},f\n"
     "\tbra mlt_loop\n"
     "\treturn"},
    // Four 8 x 8 products of the hardware multiplier summed.
    {"m@py", k16, "m@py", {"i@nt"}, "MULTIPLY",
     "m@py movfw {ZQ1}\n"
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
     "\tgoto i@nt"},

    // ---- bit reversal, absolute value, negation, DCD, NCD, MAX and MIN.
    {"r@bs32", k16, "r@bs32", {"i@nt"}, {},
     "r@bs32 clrf {ZQ0}\n"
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
    {"r@bs", k16, "r@bs", {"i@nt"}, {},
     "r@bs clrf {ZQ1}\n"
     "\tclrf {ZQ1H}\n"
     "\tbra rv@f\n"
     "rv@lp rrcf {ZQ0H},f\n"
     "\trrcf {ZQ0},f\n"
     "\trlcf {ZQ1},f\n"
     "\trlcf {ZQ1H},f\n"
     "rv@f addlw 255\n"
     "\tbc rv@lp\n"
     "\tmovff {ZQ1H},{ZQ0H}\n"
     "\tmovfw {ZQ1}\n"
     "\tmovwf {ZQ0}\n"
     "\tgoto i@nt"},
    {"abs@w32", k16, "abs@w32", {"i@nt", "n@gt32"}, {},
     "abs@w32 movwf {ZQ0}\n"
     "abs@p32 btfsc ZQ0HHH,7\n"
     "\trcall n@gt32\n"
     "\tmovfw {ZQ0}\n"
     "\tgoto i@nt"},
    {"ab@s", k16, "ab@s", {"abs@w"}, {}, "ab@s movwf {ZQ0H}"},
    {"abs@w", k16, "abs@w", {"i@nt", "n@gt"}, {},
     "abs@w movwf {ZQ0}\n"
     "abs@p btfsc {ZQ0H},7\n"
     "\trcall n@gt\n"
     "\tmovfw {ZQ0}\n"
     "\tgoto i@nt"},
    {"n@gt32", k16, "n@gt32", {}, {},
     "n@gt32 comf {ZQ0},f\n"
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
     "\treturn"},
    {"n@gt", k16, "n@gt", {"i@zq0"}, {},
     "n@gt comf {ZQ0},f\n"
     "\tcomf {ZQ0H},f"},
    {"i@zq0", k16, "i@zq0", {}, {},
     "i@zq0 incf {ZQ0},f\n"
     "\tskpnz\n"
     "\tincf {ZQ0H},f\n"
     "\treturn"},
    // Bit 3 of the bit number chooses the byte; bits 4 to 7 are ignored.
    {"dc@d", k16, "dc@d", {"c@bt", "i@nt"}, {},
     "dc@d movwf {ZQ4}\n"
     "\tcall c@bt\n"
     "\tclrf {ZQ0}\n"
     "\tclrf {ZQ0H}\n"
     "\tbtfss {ZQ4},3\n"
     "\tmovwf {ZQ0}\n"
     "\tbtfsc {ZQ4},3\n"
     "\tmovwf {ZQ0H}\n"
     "\tmovfw {ZQ0}\n"
     "\tbra i@nt"},
    {"nc@d", k16, "nc@d", {"ncd@w"}, {}, "nc@d clrf {ZQ0H}"},
    {"ncd@w", k16, "ncd@w", {"i@nt"}, {},
     "ncd@w movwf {ZQ0}\n"
     "ncd@p movlw 17\n"
     "nc@lp addlw (256 -1)\n"
     "\trlcf {ZQ0},f\n"
     "\trlcf {ZQ0H},f\n"
     "\tbnc nc@lp\n"
     "\tmovwf {ZQ0}\n"
     "\tbra i@nt"},
    {"max@b", k16, "max@b", {"max@w"}, {}, "max@b clrf {ZQ0H}"},
    {"max@w", k16, "max@w", {"ma@x"}, {}, "max@w clrf {ZQ1H}"},
    // {LINK}: the branch past the MIN entries when they stand between.
    {"ma@x", k16, "ma@x", {"t@lt", "max@min"}, {},
     "ma@x call t@lt\n"
     "{LINK}"},
    {"min@b", k16, "min@b", {"min@w"}, {}, "min@b clrf {ZQ0H}"},
    {"min@w", k16, "min@w", {"mi@n"}, {}, "min@w clrf {ZQ1H}"},
    {"mi@n", k16, "mi@n", {"t@gt", "max@min"}, {}, "mi@n call t@gt"},
    {"max@min", k16, "max@min", {}, {},
     "max@min bz mx@x\n"
     "\tmovff {ZQ1H},{ZQ0H}\n"
     "\tmovff {ZQ1},{ZQ0}\n"
     "mx@x movfw {ZQ0}\n"
     "\treturn"},

    // ---- square roots and shifts. {CLRWDT} is the watchdog line, empty when
    // WATCHDOG is off.
    {"sq@r", k16, "sq@r", {"sqr@w"}, {}, "sq@r clrf {ZQ0H}"},
    {"sqr@w", k16, "sqr@w", {"i@nt"}, {},
     "sqr@w movwf {ZQ0}\n"
     "sqr@p clrf {ZQ1}\n"
     "\tclrf {ZQ1H}\n"
     "\tclrf {ZQ2}\n"
     "\tclrf {ZQ2H}\n"
     "{CLRWDT}\n"
     "\tmovlw 8\n"
     "\tmovwf {ZQ3}\n"
     "sq@lp setc\n"
     "\trlcf {ZQ1},f\n"
     "\trlcf {ZQ1H},f\n"
     "\trlcf {ZQ0},f\n"
     "\trlcf {ZQ0H},f\n"
     "\trlcf {ZQ2},f\n"
     "\trlcf {ZQ2H},f\n"
     "\trlcf {ZQ0},f\n"
     "\trlcf {ZQ0H},f\n"
     "\trlcf {ZQ2},f\n"
     "\trlcf {ZQ2H},f\n"
     "\tmovfw {ZQ1}\n"
     "\tsubwf {ZQ2},w\n"
     "\tmovfw {ZQ1H}\n"
     "\tskpc\n"
     "\tincfsz {ZQ1H},w\n"
     "\tsubwf {ZQ2H},w\n"
     "\tskpc\n"
     "\tbnc sq@e\n"
     "\tmovwf {ZQ2H}\n"
     "\tmovfw {ZQ1}\n"
     "\tsubwf {ZQ2},f\n"
     "\tincf {ZQ1},f\n"
     "\tskpnz\n"
     "\tincf {ZQ1H},f\n"
     "\tbra sq@i\n"
     "sq@e movlw 1\n"
     "\tsubwf {ZQ1},f\n"
     "\tskpc\n"
     "\tsubwf {ZQ1H},f\n"
     "sq@i decfsz {ZQ3},f\n"
     "\tbra sq@lp\n"
     "\trrcf {ZQ1H},w\n"
     "\trrcf {ZQ1},w\n"
     "\tbra i@nt"},
    // The root is built from bit 14 down while the value shifts up; the
    // mask's spare top bit holds a 17th bit of the partial remainder. The last
    // bit is set when the remainder (twice the top 16 bits, plus bit 7 of
    // ZQ0H) reaches twice the root plus one: the whole 16-bit difference is
    // tested, not only its high byte.
    // The 16-bit sequence in the seed QMZ#RND, a WORD of its own.
    {"rn@dm", k16, "rn@dm", {"i@nt"}, "RANDOM",
     "rn@dm movfw QMZ#RNDH\n"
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
     "\trlcf QMZ#RNDH,w\n"
     "\trlcf QMZ#RND,f\n"
     "\trlcf QMZ#RNDH,f\n"
     "\tmovfw QMZ#RND\n"
     "\tgoto i@nt"},
    {"sqr@32", k16, "sqr@32", {"i@nt"}, {},
     "sqr@32\n"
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
    // The jump back lands on the decf line: the count is tested before each
    // further shift.
    {"ll@sll", k16, "ll@sll", {"i@nt"}, {},
     "ll@sll\n"
     "{CLRWDT}\n"
     "\tmovwf {ZQ4}\n"
     "\tincf {ZQ4},f\n"
     "{at:loop}\tdecf {ZQ4},f\n"
     "\tbtfsc {STATUS},Z\n"
     "\tbra i@nt\n"
     "\tbcf\t{STATUS},C\n"
     "\trlcf\t{ZQ2},f\n"
     "\trlcf\t{ZQ2H},f\n"
     "\trlcf\tZQ2HH,f\n"
     "\trlcf\tZQ2HHH,f\n"
     "\tbra {to:loop}"},
    {"ll@slr", k16, "ll@slr", {"i@nt"}, {},
     "ll@slr\n"
     "{CLRWDT}\n"
     "\tmovwf {ZQ4}\n"
     "\tincf {ZQ4},f\n"
     "{at:loop}\tdecf {ZQ4},f\n"
     "\tbtfsc {STATUS},Z\n"
     "\tbra i@nt\n"
     "\tbcf\t{STATUS},C\n"
     "\trrcf\tZQ2HHH,f\n"
     "\trrcf\tZQ2HH,f\n"
     "\trrcf\t{ZQ2H},f\n"
     "\trrcf\t{ZQ2},f\n"
     "\tbra {to:loop}"},
    // Entered at l@sh and r@sh: the count in W is tested before each shift.
    {"l@sh", k16, "l@sh", {"i@nt"}, {},
     "sh@lp clrc\n"
     "\trlcf {ZQ0},f\n"
     "\trlcf {ZQ0H},f\n"
     "l@sh addlw 255\n"
     "\tbc sh@lp\n"
     "\tmovfw {ZQ0}\n"
     "\tbra i@nt"},
    {"r@sh", k16, "r@sh", {"i@nt"}, {},
     "sr@lp clrc\n"
     "\trrcf {ZQ0H},f\n"
     "\trrcf {ZQ0},f\n"
     "r@sh addlw 255\n"
     "\tbc sr@lp\n"
     "\tmovfw {ZQ0}\n"
     "\tbra i@nt"},

    // ---- pin statements; each entry runs on into the block written after
    // it, and o@bi into the common exit. {EXIT}: i@bi's jump to the exit when
    // an output block follows it.
    {"high@n", k16, "high@n", {"c@pin", "b@hi"}, {}, "high@n rcall c@pin"},
    {"b@hi", k16, "b@hi", {"o@bi", "out@t"}, {},
     "b@hi iorwf {INDF0},f\n"
     "\tbra out@t"},
    {"low@n", k16, "low@n", {"c@pin", "b@lo"}, {}, "low@n rcall c@pin"},
    {"b@lo", k16, "b@lo", {"o@bi"}, {},
     "b@lo xorlw 255\n"
     "\tandwf {INDF0},f\n"
     "\tbra o@bi"},
    {"input", k16, "input", {"c@pin", "i@bi"}, {}, "input rcall c@pin"},
    {"i@bi", k16, "i@bi", {"i@nt"}, {},
     "i@bi bsf {FSR0L},4\n"
     "\tincf {FSR0L},f\n"
     "\tiorwf {PREINC0},f\n"
     "{EXIT}"},
    {"output", k16, "output", {"c@pin", "out@t"}, {}, "output rcall c@pin"},
    {"out@t", k16, "out@t", {"o@bi"}, {}, "out@t xorlw 255"},
    {"o@bi", k16, "o@bi", {"i@nt"}, {},
     "o@bi bsf {FSR0L},4\n"
     "\tincf {FSR0L},f\n"
     "\tandwf {PREINC0},f"},
};

} // namespace

LibraryBlockTable LibraryBlocks16() { return {kRows, std::size(kRows)}; }
