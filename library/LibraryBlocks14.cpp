// Routine blocks of the 14-bit core's library, one row each (see
// LibraryBlocks.h). Library14*.cpp put them in file order; rows that the
// 12- or 16-bit core shares carry those cores too.
#include "library/LibraryBlocks.h"

#include <iterator>

namespace {
using R = LibraryRequestFlags;
using D = LibraryDisableFlags;
constexpr std::uint8_t k14 = kLibraryCore14;

constexpr LibraryBlockRow kRows[] = {
    // Sine and cosine: the angle in W (256 to a turn), the result in W and
    // ZQ0, 127 x the sine as a signed byte. The quarter-wave table holds
    // 127 x sin(i x 90/64 degrees), i = 0 to 64; its computed jump clears
    // PCLATH, so the block stands in the first 256 words, right after the
    // vectors. cos runs on into sin.
    {"cos", k14, &R::NeedCos, {}, &D::DisableCOS, "COS", "cos\taddlw 64"},
    {"sin", k14, &R::NeedSin, {}, &D::DisableSIN, "SIN",
     "sin movwf {ZQ0}\n"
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
     SINE_TABLE_RETLW},
    // LREAD's table read: the Retlw at the program address ZQ8H:ZQ8 returns
    // its byte to read@dat's caller.
    {"read@dat", k14, &R::NeedRead_dat, {}, nullptr, {},
     "read@dat movfw ZQ8H\n"
     "read@datw movwf {PCLATH}\n"
     "\tmovfw ZQ8\n"
     "\tmovwf {PCL}"},

    // RAM clear and random numbers. {CLRH} is the bank-2/3 entry and {CLRWDT}
    // the watchdog line, each empty when not wanted.
    {"cl@r", k14, &R::NeedCl_r, {&R::NeedI_nt}, nullptr, {},
     "{CLRH}\n"
     "{CLRWDT}\n"
     "cl@r clrf {INDF}\n"
     "\tincf {FSR},F\n"
     "\taddlw 255\n"
     "\tskpz\n"
     "\tgoto $ - 4\n"
     "\tgoto i@nt"},
    // The 16-bit sequence in the seed QMZ#RND, a WORD of its own on both cores.
    {"rn@dm", k14 | kLibraryCore12, &R::NeedRn_dm, {&R::NeedI_nt}, &D::DisableRANDOM, "RANDOM",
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
     "\trlf QMZ#RNDH,w\n"
     "\trlf QMZ#RND,f\n"
     "\trlf QMZ#RNDH,f\n"
     "\tmovfw QMZ#RND\n"
     "\tgoto i@nt"},

    // SNOOZE and SLEEP; {OPT} is the OPTION register's address in bank 1.
    {"sn@ze", k14, &R::NeedSn_ze, {&R::NeedI_nt}, &D::DisableSNOOZE, "SNOOZE",
     "sn@ze bsf {STATUS},5\n"
     "\tiorlw 248\n"
     "\tandwf {OPT},f\n"
     "\tandlw 15\n"
     "\tiorwf {OPT},f\n"
     "\tclrwdt\n"
     "\tsleep\n"
     "\tmovlw 15\n"
     "\tiorwf {OPT},f\n"
     "\tgoto i@nt"},
    {"dl@s", k14, &R::NeedDl_s, {&R::NeedI_nt}, &D::DisableSLEEP, "SLEEP",
     "dl@s clrf {ZQ3H}\n"
     "dl@sw movwf {ZQ3}\n"
     "\tmovlw 28\n"
     "\tmovwf {ZQ1}\n"
     "\tmovlw 111\n"
     "\tmovwf {ZQ1H}\n"
     "\tcall m@py\n"
     "\tmovlw 15\n"
     "\tbsf {STATUS},5\n"
     "\tiorwf {OPT},f\n"
     "\tbcf {STATUS},5\n"
     "\tmovlw 255\n"
     "\tclrwdt\n"
     "\tsleep\n"
     "\taddwf {ZQ0},f\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tskpnc\n"
     "\tgoto $ - 6\n"
     "\tgoto i@nt"},

    // DELAYMS ({HI} and {LO}: the microseconds of one millisecond's pass) and
    // the DELAYUS variants, one per crystal ({WD}: the watchdog-or-nop filler).
    {"dl@ms", k14, &R::NeedDl_ms, {&R::NeedI_nt}, &D::DisableDELAYMS, "DELAYMS",
     "dl@ms clrf {ZQ1H}\n"
     "dly@w movwf {ZQ1}\n"
     "\tmovlw 255\n"
     "\taddwf {ZQ1},f\n"
     "\tskpc\n"
     "\taddwf {ZQ1H},f\n"
     "\tskpc\n"
     "\tgoto i@nt\n"
     "\tmovlw {HI}\n"
     "\tmovwf {ZQ0H}\n"
     "\tmovlw {LO}\n"
     "\tcall dlus@w\n"
     "\tgoto $ - 10"},
    {"dl@us/3", k14, nullptr, {}, nullptr, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w movwf {ZQ0}\n"
     "\tmovlw 226\n"
     "\tgoto $ + 2\n"
     "\tmovlw 246\n"
     "\t{WD}\n"
     "\taddwf {ZQ0},f\n"
     "\tmovlw 255\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tskpnc\n"
     "\tgoto $ - 7\n"
     "\treturn"},
    {"dl@us/4", k14, nullptr, {}, nullptr, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 232\n"
     "\tmovwf {ZQ0}\n"
     "\tcomf {ZQ0H},f\n"
     "\tmovlw 252\n"
     "\tskpc\n"
     "\tgoto $ + 4\n"
     "\taddwf {ZQ0},f\n"
     "\tskpnc\n"
     "\tgoto $ - 2\n"
     "\taddwf {ZQ0},f\n"
     "\t{WD}\n"
     "\tincfsz {ZQ0H},f\n"
     "\tgoto $ - 6\n"
     "\tbtfsc {ZQ0},0\n"
     "\tgoto $ + 1\n"
     "\tbtfss {ZQ0},1\n"
     "\tgoto $ + 3\n"
     "\t{WD}\n"
     "\tgoto $ + 1\n"
     "\treturn"},
    {"dl@us/8", k14, nullptr, {}, nullptr, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 244\n"
     "\tmovwf {ZQ0}\n"
     "\tcomf {ZQ0H},f\n"
     "\tmovlw 254\n"
     "\tskpc\n"
     "\tgoto $ + 4\n"
     "\taddwf {ZQ0},f\n"
     "\tskpnc\n"
     "\tgoto $ - 2\n"
     "\taddwf {ZQ0},f\n"
     "\t{WD}\n"
     "\tincfsz {ZQ0H},f\n"
     "\tgoto $ - 6\n"
     "\t{WD}\n"
     "\tbtfsc {ZQ0},0\n"
     "\tgoto $ + 1\n"
     "\tbtfsc {ZQ0},0\n"
     "\tgoto $ + 1\n"
     "\treturn"},
    {"dl@us/10", k14, nullptr, {}, nullptr, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 246\n"
     "\tmovwf {ZQ0}\n"
     "\tcomf {ZQ0H},F\n"
     "\tskpc\n"
     "\tgoto $ + 7\n"
     "\tmovlw 254\n"
     "\t{WD}\n"
     "\taddwf {ZQ0},F\n"
     "\tskpnc\n"
     "\tgoto $ - 3\n"
     "\taddwf {ZQ0},F\n"
     "\t{WD}\n"
     "\tincfsz {ZQ0H},F\n"
     "\tgoto $ - 8\n"
     "\t{WD}\n"
     "\tbtfsc {ZQ0},0\n"
     "\tgoto $ + 1\n"
     "\tbtfsc {ZQ0},0\n"
     "\tgoto $ + 1\n"
     "\treturn"},
    {"dl@us/12", k14, nullptr, {}, nullptr, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 247\n"
     "\tmovwf {ZQ0}\n"
     "\tcomf {ZQ0H},f\n"
     "\tskpc\n"
     "\tgoto $ + 7\n"
     "\tmovlw 254\n"
     "\tgoto $ + 1\n"
     "\taddwf {ZQ0},f\n"
     "\tskpnc\n"
     "\tgoto $ - 3\n"
     "\taddwf {ZQ0},f\n"
     "\t{WD}\n"
     "\tnop\n"
     "\tincfsz {ZQ0H},f\n"
     "\tgoto $ - 9\n"
     "\tgoto $ + 1\n"
     "\tbtfss {ZQ0},0\n"
     "\tgoto $ + 3\n"
     "\tgoto $ + 1\n"
     "\tgoto $ + 1\n"
     "\treturn"},
    {"dl@us/14", k14, nullptr, {}, nullptr, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 242\n"
     "\tmovwf {ZQ0}\n"
     "\tcomf {ZQ0H},f\n"
     "\tskpc\n"
     "\tgoto dl@h\n"
     "dlus@lp0 movlw 255\n"
     "dlus@lp addwf {ZQ0},f\n"
     "\tskpnc\n"
     "\tgoto dlus@lp\n"
     "\taddwf {ZQ0},f\n"
     "dl@h {WD}\n"
     "\tincfsz {ZQ0H},f\n"
     "\tgoto dlus@lp0\n"
     "\tbtfss {ZQ0},0\n"
     "\tgoto $ + 1\n"
     "\treturn"},
    {"dl@us/16", k14, nullptr, {}, nullptr, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 251\n"
     "\tmovwf {ZQ0}\n"
     "\tcomf {ZQ0H},f\n"
     "\tmovlw 255\n"
     "\tskpc\n"
     "\tgoto $ + 4\n"
     "\taddwf {ZQ0},f\n"
     "\tskpnc\n"
     "\tgoto $ - 2\n"
     "\taddwf {ZQ0},f\n"
     "\t{WD}\n"
     "\tincfsz {ZQ0H},f\n"
     "\tgoto $ - 6\n"
     "\t{WD}\n"
     "\treturn"},
    {"dl@us/20", k14, nullptr, {}, nullptr, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 252\n"
     "\tmovwf {ZQ0}\n"
     "\tcomf {ZQ0H},f\n"
     "\tskpc\n"
     "\tgoto $ + 7\n"
     "\tmovlw 255\n"
     "\t{WD}\n"
     "\taddwf {ZQ0},f\n"
     "\tskpnc\n"
     "\tgoto $ - 3\n"
     "\taddwf {ZQ0},f\n"
     "\t{WD}\n"
     "\tincfsz {ZQ0H},f\n"
     "\tgoto $ - 8\n"
     "\treturn"},
    {"dl@us/24", k14, nullptr, {}, nullptr, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 252\n"
     "\tmovwf {ZQ0}\n"
     "\tcomf {ZQ0H},f\n"
     "\t{WD}\n"
     "\tskpc\n"
     "\tgoto $ + 7\n"
     "\tmovlw 255\n"
     "\tgoto $ + 1\n"
     "\taddwf {ZQ0},f\n"
     "\tskpnc\n"
     "\tgoto $ - 3\n"
     "\taddwf {ZQ0},f\n"
     "\t{WD}\n"
     "\tgoto $ + 1\n"
     "\tincfsz {ZQ0H},f\n"
     "\tgoto $ - 9\n"
     "\treturn"},
    {"dl@us/25", k14, nullptr, {}, nullptr, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 253\n"
     "\tmovwf {ZQ0}\n"
     "\tmovlw 255\n"
     "\tgoto dl@h\n"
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
     "\tgoto dlus@lp"},
    {"dl@us/32", k14, nullptr, {}, nullptr, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 253\n"
     "\tmovwf {ZQ0}\n"
     "\tmovlw 255\n"
     "\tnop\n"
     "\tgoto dl@h\n"
     "dlus@lp addwf {ZQ0},f\n"
     "dl@h {WD}\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tskpc\n"
     "\treturn\n"
     "\tgoto dlus@lp"},
    {"dl@us/33", k14, nullptr, {}, nullptr, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 253\n"
     "\tmovwf {ZQ0}\n"
     "\tmovlw 255\n"
     "\tgoto dl@h\n"
     "dlus@lp addwf {ZQ0},f\n"
     "dl@h {WD}\n"
     "\tgoto $ + 1\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tskpc\n"
     "\treturn\n"
     "\tnop\n"
     "\tgoto $ + 1\n"
     "\taddwf {ZQ0},f\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tskpc\n"
     "\treturn\n"
     "\tnop\n"
     "\tgoto $ + 1\n"
     "\taddwf {ZQ0},f\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tskpc\n"
     "\treturn\n"
     "\tgoto $ + 1\n"
     "\taddwf {ZQ0},f\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tskpc\n"
     "\treturn\n"
     "\tgoto dlus@lp"},
    {"dl@us/40", k14, nullptr, {}, nullptr, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 253\n"
     "\tmovwf {ZQ0}\n"
     "\tmovlw 255\n"
     "\tgoto $ + 1\n"
     "\tgoto dl@h\n"
     "dlus@lp addwf {ZQ0},f\n"
     "dl@h {WD}\n"
     "\tgoto $ + 1\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tskpc\n"
     "\treturn\n"
     "\tgoto dlus@lp"},
    {"dl@us/64", k14, nullptr, {}, nullptr, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 252\n"
     "\tmovwf {ZQ0}\n"
     "\tmovlw 255\n"
     "\tnop\n"
     "\tgoto dl@h\n"
     "dlus@lp addwf {ZQ0},f\n"
     "dl@h {WD}\n"
     "\tgoto $ + 1\n"
     "\tgoto $ + 1\n"
     "\tgoto $ + 1\n"
     "\tgoto $ + 1\n"
     "\tnop\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tskpc\n"
     "\treturn\n"
     "\tgoto dlus@lp"},

    // The word entries of the unsigned comparisons; the byte and word-byte
    // entries that run into them are shared with the 16-bit core. Each passes
    // its relation's mask (1 greater, 2 equal, 4 less) to t@st.
    {"t@ge", k14, &R::NeedT_ge, {&R::NeedT_st}, nullptr, {},
     "t@ge movwf {ZQ1}\n"
     "\tmovlw 3\n"
     "\tgoto t@st"},
    {"t@gt", k14, &R::NeedT_gt, {&R::NeedT_st}, nullptr, {},
     "t@gt movwf {ZQ1}\n"
     "\tmovlw 1\n"
     "\tgoto t@st"},
    {"t@le", k14, &R::NeedT_le, {&R::NeedT_st}, nullptr, {},
     "t@le movwf {ZQ1}\n"
     "\tmovlw 6\n"
     "\tgoto t@st"},
    {"t@lt", k14, &R::NeedT_lt, {&R::NeedT_st}, nullptr, {},
     "t@lt movwf {ZQ1}\n"
     "\tmovlw 4\n"
     "\tgoto t@st"},
    // The high bytes decide unless they are equal; the literal loads leave
    // the deciding subtraction's flags alone, and the Z flag of the AND
    // reaches the caller through i@nt.
    {"t@st", k14, &R::NeedT_st, {&R::NeedI_nt}, nullptr, {},
     "t@st movwf {GPR}\n"
     "\tmovfw {ZQ1H}\n"
     "\tsubwf {ZQ0H},w\n"
     "\tskpz\n"
     "\tgoto $ + 3\n"
     "\tmovfw {ZQ1}\n"
     "\tsubwf {ZQ0},w\n"
     "\tmovlw 4\n"
     "\tskpnc\n"
     "\tmovlw 1\n"
     "\tskpnz\n"
     "\tmovlw 2\n"
     "\tandwf {GPR},w\n"
     "\tskpz\n"
     "\tmovlw 1\n"
     "\tgoto i@nt"},

    // LOOKUPL entry fetch and the pin-number helpers.
    {"l@kl", k14, &R::NeedL_kl, {&R::NeedC_bt, &R::NeedI_nt}, nullptr, {},
     "l@kl iorlw 0\n"
     "\tskpnz\n"
     "\tgoto $ + 22\n"
     "\tmovwf {ZQ4}\n"
     "\tmovfw {ZQ0}\n"
     "\tmovwf {FSR}\n"
     "\tbtfsc {ZQ0H},0\n"
     "\tbsf {STATUS},7\n"
     "\tclrf {ZQ0H}\n"
     "\tclrf {ZQ0}\n"
     "\tbtfsc {ZQ4},7\n"
     "\tgoto $ + 9\n"
     "\tmovfw {INDF}\n"
     "\tmovwf {ZQ0}\n"
     "\tbtfss {ZQ4},1\n"
     "\tgoto $ + 9\n"
     "\tincf {FSR},f\n"
     "\tmovfw {INDF}\n"
     "\tmovwf {ZQ0H}\n"
     "\tgoto $ + 5\n"
     "\tcall c@bt\n"
     "\tandwf {INDF},w\n"
     "\tskpz\n"
     "\tincf {ZQ0},f\n"
     "\tgoto i@nt"},
    {"p@gen", k14 | kLibraryCore12, &R::NeedP_gen, {&R::NeedC_pin}, nullptr, {},
     "p@gen call c@pin\n"
     "\tmovwf {GENH}\n"
     "\tmovfw {FSR}\n"
     "\tmovwf {GEN}\n"
     "\treturn"},
    {"p@gen2", k14, &R::NeedP_gen2, {&R::NeedC_pin}, nullptr, {},
     "p@gen2 call c@pin\n"
     "\tmovwf {GEN2H}\n"
     "\tmovfw {FSR}\n"
     "\tmovwf {GEN2}\n"
     "\treturn"},
    {"t@gl", k14 | kLibraryCore12, &R::NeedT_gl, {&R::NeedC_pin, &R::NeedOut_t}, nullptr, {},
     "t@gl call c@pin\n"
     "\txorwf {INDF},f\n"
     "\tgoto out@t"},
    // {LO} and {HI}: the ports of pins 0-7 and 8-15.
    {"c@pin", k14 | kLibraryCore12, &R::NeedC_pin, {&R::NeedC_bt}, nullptr, {},
     "c@pin movwf {ZQ4}\n"
     "\tmovlw {LO}\n"
     "\tbtfsc {ZQ4},3\n"
     "\tmovlw {HI}\n"
     "\tmovwf {FSR}"},
    // The caller places nops ahead of it so that the table stays in one
    // 256-word block; the assembler stops if it does not.
    {"c@bt", k14, &R::NeedC_bt, {}, nullptr, {},
     "c@bt movlw high c@tbl\n"
     "\tmovwf {PCLATH}\n"
     "\tmovfw {ZQ4}\n"
     "\tandlw 7\n"
     "\taddwf {PCL},f\n"
     "c@tbl retlw 1\n"
     "\tretlw 2\n"
     "\tretlw 4\n"
     "\tretlw 8\n"
     "\tretlw 16\n"
     "\tretlw 32\n"
     "\tretlw 64\n"
     "\tretlw 128\n"
     "\tif ((c@tbl & 255) > 248)\n"
     "\terror \"c@tbl crosses a 256-word block\"\n"
     "\tendif"},

    // Arithmetic.
    {"dig", k14, &R::NeedDig, {&R::NeedD_vd}, nullptr, {},
     "dig addlw 1\n"
     "\tmovwf {ZQ3H}\n"
     "\tmovlw 10\n"
     "d@b movwf {ZQ1}\n"
     "\tclrf {ZQ1H}\n"
     "\tcall d@vd\n"
     "\tdecfsz {ZQ3H},f\n"
     "\tgoto $ - 2\n"
     "\tmovfw {ZQ2}\n"
     "\treturn"},
    // The digit of a DWORD: the value divided by 10 position + 1 times.
    {"dig@32", k14, &R::NeedDig_32, {&R::NeedL_div, &R::NeedI_nt}, nullptr, {},
     "dig@32\n"
     "\taddlw 1\n"
     "\tmovwf {GEN3H}\n"
     "\tmovlw 10\n"
     "d@b32 movwf {ZQ2}\n"
     "\tclrf {ZQ2H}\n"
     "\tclrf {ZQ2HH}\n"
     "\tclrf {ZQ2HHH}\n"
     "\tcall l@div\n"
     "\tdecfsz {GEN3H},f\n"
     "\tgoto $ - 7\n"
     "\tmovfw {ZQ2}\n"
     "\treturn"},
    // Without SIGNED_DWORD_TERMS the 32-bit division comes from DIV32_SRC.INC,
    // whose include line the writer adds.
    {"l@div/include", k14, &R::NeedL_div, {&R::NeedN_gt32, &R::NeedI_nt}, nullptr, {}, ""},
    // With SIGNED_DWORD_TERMS: signed, truncating toward zero; the remainder
    // takes the dividend's sign; a divisor of 0 gives 0 and 0. ZQ3 holds the
    // signs in bits 6 and 7 and the pass count below them.
    {"l@div", k14, &R::NeedL_div, {&R::NeedI_nt}, nullptr, {},
     "l@div\n"
     "l@mod\n"
     "\tclrf {ZQ3}\n"
     "\tbtfss {ZQ0HHH},7\n"
     "\tgoto chk@vis\n"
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
     "\tgoto do@ldiv\n"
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
     "\tskpnz\n"
     "\tgoto ret@zero\n"
     "\tmovlw 192\n"
     "\tandwf {ZQ3},f\n"
     "\tgoto s@lop1\n"
     "s@loop clrc\n"
     "\trlf {ZQ2},f\n"
     "\trlf {ZQ2H},f\n"
     "\trlf {ZQ2HH},f\n"
     "\trlf {ZQ2HHH},f\n"
     "\tincf {ZQ3},f\n"
     "s@lop1 btfss {ZQ2HHH},7\n"
     "\tgoto s@loop\n"
     "\tincf {ZQ3},f\n"
     "d@loop clrc\n"
     "\trlf {ZQZ},f\n"
     "\trlf {ZQZH},f\n"
     "\trlf {ZQZHH},f\n"
     "\trlf {ZQZHHH},f\n"
     "\tmovfw {ZQ2HHH}\n"
     "\tsubwf {ZQ0HHH},w\n"
     "\tskpz\n"
     "\tgoto tes@ted\n"
     "\tmovfw {ZQ2HH}\n"
     "\tsubwf {ZQ0HH},w\n"
     "\tskpz\n"
     "\tgoto tes@ted\n"
     "\tmovfw {ZQ2H}\n"
     "\tsubwf {ZQ0H},w\n"
     "\tskpz\n"
     "\tgoto tes@ted\n"
     "\tmovfw {ZQ2}\n"
     "\tsubwf {ZQ0},w\n"
     "tes@ted skpc\n"
     "\tgoto next@one\n"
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
     "next@one clrc\n"
     "\trrf {ZQ2HHH},f\n"
     "\trrf {ZQ2HH},f\n"
     "\trrf {ZQ2H},f\n"
     "\trrf {ZQ2},f\n"
     "\tdecf {ZQ3},f\n"
     "\tmovfw {ZQ3}\n"
     "\tandlw 63\n"
     "\tskpz\n"
     "\tgoto d@loop\n"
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
     "neg@quot movfw {ZQ0}\n"
     "\tmovwf {ZQ2}\n"
     "\tmovfw {ZQ0H}\n"
     "\tmovwf {ZQ2H}\n"
     "\tmovfw {ZQ0HH}\n"
     "\tmovwf {ZQ2HH}\n"
     "\tmovfw {ZQ0HHH}\n"
     "\tmovwf {ZQ2HHH}\n"
     "\tmovfw {ZQZ}\n"
     "\tmovwf {ZQ0}\n"
     "\tmovfw {ZQZH}\n"
     "\tmovwf {ZQ0H}\n"
     "\tmovfw {ZQZHH}\n"
     "\tmovwf {ZQ0HH}\n"
     "\tmovfw {ZQZHHH}\n"
     "\tmovwf {ZQ0HHH}\n"
     "\tbtfss {ZQ3},7\n"
     "\tgoto i@nt\n"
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
     "\tgoto i@nt\n"
     "ret@zero clrf {ZQ0}\n"
     "\tclrf {ZQ0H}\n"
     "\tclrf {ZQ0HH}\n"
     "\tclrf {ZQ0HHH}\n"
     "\tgoto i@nt"},

    {"dv@32", k14 | kLibraryCore12 | kLibraryCore16, &R::NeedDv_32, {&R::NeedDv_32w}, nullptr, {},
     "dv@32 clrf {ZQ1H}"},
    // The words of the dividend exchanged; the caller adds the jump into the
    // division.
    {"dv@32w", k14, &R::NeedDv_32w, {&R::NeedD_vd}, nullptr, {},
     "dv@32w movwf {ZQ1}\n"
     "dv@32p movfw {ZQ0}\n"
     "\tmovwf {ZQ3}\n"
     "\tmovfw {ZQ2}\n"
     "\tmovwf {ZQ0}\n"
     "\tmovfw {ZQ3}\n"
     "\tmovwf {ZQ2}\n"
     "\tmovfw {ZQ0H}\n"
     "\tmovwf {ZQ3}\n"
     "\tmovfw {ZQ2H}\n"
     "\tmovwf {ZQ0H}\n"
     "\tmovfw {ZQ3}\n"
     "\tmovwf {ZQ2H}"},
    {"d@vd", k14, &R::NeedD_vd, {&R::NeedI_nt}, &D::DisableDIVIDE, "DIVIDE",
     "d@vd clrf {ZQ2H}\n"
     "\tclrf {ZQ2}\n"
     "d@vd2 movlw 16\n"
     "\tmovwf {ZQ3}\n"
     "\trlf {ZQ0H},w\n"
     "\trlf {ZQ2},f\n"
     "\trlf {ZQ2H},f\n"
     "\tmovfw {ZQ1}\n"
     "\tsubwf {ZQ2},f\n"
     "\tmovfw {ZQ1H}\n"
     "\tskpc\n"
     "\tincfsz {ZQ1H},w\n"
     "\tsubwf {ZQ2H},f\n"
     "\tskpnc\n"
     "\tgoto $ + 8\n"
     "\tmovfw {ZQ1}\n"
     "\taddwf {ZQ2},f\n"
     "\tmovfw {ZQ1H}\n"
     "\tskpnc\n"
     "\tincfsz {ZQ1H},w\n"
     "\taddwf {ZQ2H},f\n"
     "\tclrc\n"
     "\trlf {ZQ0},f\n"
     "\trlf {ZQ0H},f\n"
     "\tdecfsz {ZQ3},f\n"
     "\tgoto $ - 21\n"
     "\tmovfw {ZQ0}\n"
     "\tgoto i@nt"},
    // The low 32 bits of a 32 x 32 product in ZQ0, the high ones in ZQZ.
    {"al@mul", k14, &R::NeedAl_mul, {}, nullptr, {},
     "al@mul movlw 32\n"
     "\tmovwf {ZQ3}\n"
     "\tclrf {ZQZ}\n"
     "\tclrf {ZQZH}\n"
     "\tclrf {ZQZHH}\n"
     "\tclrf {ZQZHHH}\n"
     "mlt_loop clrc\n"
     "\tbtfss {ZQ0},0\n"
     "\tgoto mlt_br\n"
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
     "mlt_br rrf {ZQZHHH},f\n"
     "\trrf {ZQZHH},f\n"
     "\trrf {ZQZH},f\n"
     "\trrf {ZQZ},f\n"
     "\trrf {ZQ0HHH},f\n"
     "\trrf {ZQ0HH},f\n"
     "\trrf {ZQ0H},f\n"
     "\trrf {ZQ0},f\n"
     "\tdecfsz {ZQ3},f\n"
     "\tgoto mlt_loop\n"
     "\treturn"},
    {"m@py", k14, &R::NeedM_py, {&R::NeedI_nt}, &D::DisableMULTIPLY, "MULTIPLY",
     "m@py movlw 16\n"
     "\tmovwf {ZQ6H}\n"
     "\tclrf {ZQ0H}\n"
     "\tclrf {ZQ0}\n"
     "\trrf {ZQ3H},f\n"
     "\trrf {ZQ3},f\n"
     "\tskpc\n"
     "\tgoto $ + 7\n"
     "\tmovfw {ZQ1}\n"
     "\taddwf {ZQ0},f\n"
     "\tmovfw {ZQ1H}\n"
     "\tskpnc\n"
     "\tincfsz {ZQ1H},w\n"
     "\taddwf {ZQ0H},f\n"
     "\trrf {ZQ0H},f\n"
     "\trrf {ZQ0},f\n"
     "\trrf {ZQ2H},f\n"
     "\trrf {ZQ2},f\n"
     "\tdecfsz {ZQ6H},f\n"
     "\tgoto $ - 15\n"
     "\tmovfw {ZQ2}\n"
     "\tgoto i@nt"},

    // Bit reversal: each step moves the value's lowest bit into the bottom of
    // the result; the count steps in W with addlw 255.
    {"r@bs32", k14, &R::NeedR_bs32, {&R::NeedI_nt}, nullptr, {},
     "r@bs32 clrf {ZQ0}\n"
     "\tclrf {ZQ0H}\n"
     "\tclrf {ZQ0HH}\n"
     "\tclrf {ZQ0HHH}\n"
     "\tgoto $ + 9\n"
     "\trrf {ZQ2HHH},f\n"
     "\trrf {ZQ2HH},f\n"
     "\trrf {ZQ2H},f\n"
     "\trrf {ZQ2},f\n"
     "\trlf {ZQ0},f\n"
     "\trlf {ZQ0H},f\n"
     "\trlf {ZQ0HH},f\n"
     "\trlf {ZQ0HHH},f\n"
     "\taddlw 255\n"
     "\tskpnc\n"
     "\tgoto $ - 10\n"
     "\tmovfw {ZQ0}\n"
     "\tgoto i@nt"},
    {"r@bs", k14, &R::NeedR_bs, {&R::NeedI_nt}, nullptr, {},
     "r@bs clrf {ZQ1}\n"
     "\tclrf {ZQ1H}\n"
     "\tgoto $ + 5\n"
     "\trrf {ZQ0H},f\n"
     "\trrf {ZQ0},f\n"
     "\trlf {ZQ1},f\n"
     "\trlf {ZQ1H},f\n"
     "\taddlw 255\n"
     "\tskpnc\n"
     "\tgoto $ - 6\n"
     "\tmovfw {ZQ1H}\n"
     "\tmovwf {ZQ0H}\n"
     "\tmovfw {ZQ1}\n"
     "\tmovwf {ZQ0}\n"
     "\tgoto i@nt"},
    {"n@gt32", k14, &R::NeedN_gt32, {}, nullptr, {},
     "n@gt32 comf {ZQ0},f\n"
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
     "\treturn"},
    // Absolute values and negation: ab@s stores the byte as the high byte
    // too, so its sign decides; n@gt runs on into i@zq0.
    {"abs@w32", k14, &R::NeedAbs_w32, {&R::NeedI_nt, &R::NeedN_gt32}, nullptr, {},
     "abs@w32 movwf {ZQ0}\n"
     "abs@p32 btfsc {ZQ0HHH},7\n"
     "\tcall n@gt32\n"
     "\tmovfw {ZQ0}\n"
     "\tgoto i@nt"},
    {"ab@s", k14, &R::NeedAb_s, {&R::NeedAbs_w}, nullptr, {}, "ab@s movwf {ZQ0H}"},
    {"abs@w", k14, &R::NeedAbs_w, {&R::NeedI_nt, &R::NeedN_gt}, nullptr, {},
     "abs@w movwf {ZQ0}\n"
     "abs@p btfsc {ZQ0H},7\n"
     "\tcall n@gt\n"
     "\tmovfw {ZQ0}\n"
     "\tgoto i@nt"},
    {"n@gt", k14, &R::NeedN_gt, {&R::NeedI_zq0}, nullptr, {},
     "n@gt comf {ZQ0},f\n"
     "\tcomf {ZQ0H},f"},
    {"i@zq0", k14, &R::NeedI_zq0, {}, nullptr, {},
     "i@zq0 incf {ZQ0},f\n"
     "\tskpnz\n"
     "\tincf {ZQ0H},f\n"
     "\treturn"},
    // Bit 3 of the bit number chooses the byte; bits 4 to 7 are ignored.
    {"dc@d", k14, &R::NeedDc_d, {&R::NeedC_bt, &R::NeedI_nt}, nullptr, {},
     "dc@d movwf {ZQ4}\n"
     "\tcall c@bt\n"
     "\tclrf {ZQ0}\n"
     "\tclrf {ZQ0H}\n"
     "\tbtfss {ZQ4},3\n"
     "\tmovwf {ZQ0}\n"
     "\tbtfsc {ZQ4},3\n"
     "\tmovwf {ZQ0H}\n"
     "\tmovfw {ZQ0}\n"
     "\tgoto i@nt"},
    // The count starts at 17 and steps down before each shift until a 1
    // leaves the top; the carry of each step fills the bottom, so 0 ends at 0.
    {"nc@d", k14, &R::NeedNc_d, {&R::NeedNcd_w}, nullptr, {}, "nc@d clrf {ZQ0H}"},
    {"ncd@w", k14, &R::NeedNcd_w, {&R::NeedI_nt}, nullptr, {},
     "ncd@w movwf {ZQ0}\n"
     "ncd@p movlw 17\n"
     "\taddlw (256 -1)\n"
     "\trlf {ZQ0},f\n"
     "\trlf {ZQ0H},f\n"
     "\tskpc\n"
     "\tgoto $ - 4\n"
     "\tmovwf {ZQ0}\n"
     "\tgoto i@nt"},
    // MAX and MIN: each entry clears a high byte and runs on into the next;
    // the comparison leaves Z clear when the second operand is to be taken.
    // {LINK}: the jump to max@min when the MIN entries stand between.
    {"max@b", k14, &R::NeedMax_b, {&R::NeedMax_w}, nullptr, {}, "max@b clrf {ZQ0H}"},
    {"max@w", k14, &R::NeedMax_w, {&R::NeedMa_x}, nullptr, {}, "max@w clrf {ZQ1H}"},
    {"ma@x", k14, &R::NeedMa_x, {&R::NeedT_lt, &R::NeedMax_min}, nullptr, {},
     "ma@x call t@lt\n"
     "{LINK}"},
    {"min@b", k14, &R::NeedMin_b, {&R::NeedMin_w}, nullptr, {}, "min@b clrf {ZQ0H}"},
    {"min@w", k14, &R::NeedMin_w, {&R::NeedMi_n}, nullptr, {}, "min@w clrf {ZQ1H}"},
    {"mi@n", k14, &R::NeedMi_n, {&R::NeedT_gt, &R::NeedMax_min}, nullptr, {}, "mi@n call t@gt"},
    {"max@min", k14, &R::NeedMax_min, {}, nullptr, {},
     "max@min skpnz\n"
     "\tgoto $ + 5\n"
     "\tmovfw {ZQ1H}\n"
     "\tmovwf {ZQ0H}\n"
     "\tmovfw {ZQ1}\n"
     "\tmovwf {ZQ0}\n"
     "\tmovfw {ZQ0}\n"
     "\treturn"},
    // Integer square root over 8 passes: ZQ1 the trial root (twice the root
    // at the end), ZQ2 the remainder, ZQ3 the count. {CLRWDT} is the watchdog
    // line, empty when WATCHDOG is off.
    {"sq@r", k14, &R::NeedSq_r, {&R::NeedSqr_w}, nullptr, {}, "sq@r clrf {ZQ0H}"},
    {"sqr@w", k14, &R::NeedSqr_w, {&R::NeedI_nt}, nullptr, {},
     "sqr@w movwf {ZQ0}\n"
     "sqr@p clrf {ZQ1}\n"
     "\tclrf {ZQ1H}\n"
     "\tclrf {ZQ2}\n"
     "\tclrf {ZQ2H}\n"
     "{CLRWDT}\n"
     "\tmovlw 8\n"
     "\tmovwf {ZQ3}\n"
     "\tsetc\n"
     "\trlf {ZQ1},f\n"
     "\trlf {ZQ1H},f\n"
     "\trlf {ZQ0},f\n"
     "\trlf {ZQ0H},f\n"
     "\trlf {ZQ2},f\n"
     "\trlf {ZQ2H},f\n"
     "\trlf {ZQ0},f\n"
     "\trlf {ZQ0H},f\n"
     "\trlf {ZQ2},f\n"
     "\trlf {ZQ2H},f\n"
     "\tmovfw {ZQ1}\n"
     "\tsubwf {ZQ2},w\n"
     "\tmovfw {ZQ1H}\n"
     "\tskpc\n"
     "\tincfsz {ZQ1H},w\n"
     "\tsubwf {ZQ2H},w\n"
     "\tskpc\n"
     "\tgoto $ + 8\n"
     "\tmovwf {ZQ2H}\n"
     "\tmovfw {ZQ1}\n"
     "\tsubwf {ZQ2},f\n"
     "\tincf {ZQ1},f\n"
     "\tskpnz\n"
     "\tincf {ZQ1H},f\n"
     "\tgoto $ + 5\n"
     "\tmovlw 1\n"
     "\tsubwf {ZQ1},f\n"
     "\tskpc\n"
     "\tsubwf {ZQ1H},f\n"
     "\tdecfsz {ZQ3},f\n"
     "\tgoto $ - 31\n"
     "\trrf {ZQ1H},w\n"
     "\trrf {ZQ1},w\n"
     "\tgoto i@nt"},
    // DIV32 with DIVIDE disabled: the 16 passes of the division behind the
    // exchange of dv@32p, as the body of d@vd2 would run them.
    {"dv@32/passes", k14, nullptr, {&R::NeedI_nt}, nullptr, {},
     "\tmovlw 16\n"
     "\tmovwf {ZQ3}\n"
     "\trlf {ZQ0H},w\n"
     "\trlf {ZQ2},f\n"
     "\trlf {ZQ2H},f\n"
     "\tmovfw {ZQ1}\n"
     "\tsubwf {ZQ2},f\n"
     "\tmovfw {ZQ1H}\n"
     "\tskpc\n"
     "\tincfsz {ZQ1H},w\n"
     "\tsubwf {ZQ2H},f\n"
     "\tskpnc\n"
     "\tgoto $ + 8\n"
     "\tmovfw {ZQ1}\n"
     "\taddwf {ZQ2},f\n"
     "\tmovfw {ZQ1H}\n"
     "\tskpnc\n"
     "\tincfsz {ZQ1H},w\n"
     "\taddwf {ZQ2H},f\n"
     "\tclrc\n"
     "\trlf {ZQ0},f\n"
     "\trlf {ZQ0H},f\n"
     "\tdecfsz {ZQ3},f\n"
     "\tgoto $ - 21\n"
     "\tmovfw {ZQ0}\n"
     "\tgoto i@nt"},

    // Pin statements and the common exit; each entry runs on into the block
    // written after it.
    {"high@n", k14 | kLibraryCore12, &R::NeedHigh_n, {&R::NeedC_pin, &R::NeedB_hi}, nullptr, {}, "high@n call c@pin"},
    {"b@hi", k14 | kLibraryCore12, &R::NeedB_hi, {&R::NeedO_bi, &R::NeedOut_t}, nullptr, {},
     "b@hi iorwf {INDF},f\n"
     "\tgoto out@t"},
    {"low@n", k14 | kLibraryCore12, &R::NeedLow_n, {&R::NeedC_pin, &R::NeedB_lo}, nullptr, {}, "low@n call c@pin"},
    {"b@lo", k14 | kLibraryCore12, &R::NeedB_lo, {&R::NeedO_bi}, nullptr, {},
     "b@lo xorlw 255\n"
     "\tandwf {INDF},f\n"
     "\tgoto o@bi"},
    {"input", k14 | kLibraryCore12, &R::NeedInput, {&R::NeedC_pin, &R::NeedI_bi}, nullptr, {}, "input call c@pin"},
    {"i@bi", k14, &R::NeedI_bi, {&R::NeedI_nt}, nullptr, {},
     "i@bi bsf {FSR},7\n"
     "\tiorwf {INDF},f\n"
     "\tgoto i@nt"},
    {"output", k14 | kLibraryCore12, &R::NeedOutput, {&R::NeedC_pin, &R::NeedOut_t}, nullptr, {}, "output call c@pin"},
    {"out@t", k14 | kLibraryCore12, &R::NeedOut_t, {&R::NeedO_bi}, nullptr, {}, "out@t xorlw 255"},
    {"o@bi", k14, &R::NeedO_bi, {&R::NeedI_nt}, nullptr, {},
     "o@bi bsf {FSR},7\n"
     "\tandwf {INDF},f"},
    // Shifts by a variable count. The 32-bit ones count in ZQ4 from the
    // count + 1, and the jump back lands on the decf line, so the count is
    // tested before each shift; {CLRWDT} is the watchdog line, empty when it
    // is off. l@sh and r@sh are entered at their fourth line and test the
    // count in W before each shift of the body above it.
    {"ll@sll", k14, &R::NeedLl_sll, {&R::NeedI_nt}, nullptr, {},
     "ll@sll\n"
     "{CLRWDT}\n"
     "\tmovwf {ZQ4}\n"
     "\tincf {ZQ4},f\n"
     "\tdecf {ZQ4},f\n"
     "\tbtfsc {STATUS},Z\n"
     "\tgoto i@nt\n"
     "\tclrc\n"
     "\trlf\t{ZQ2},f\n"
     "\trlf\t{ZQ2H},f\n"
     "\trlf\tZQ2HH,f\n"
     "\trlf\tZQ2HHH,f\n"
     "\tgoto $ - 8"},
    {"ll@slr", k14, &R::NeedLl_slr, {&R::NeedI_nt}, nullptr, {},
     "ll@slr\n"
     "{CLRWDT}\n"
     "\tmovwf {ZQ4}\n"
     "\tincf {ZQ4},f\n"
     "\tdecf {ZQ4},f\n"
     "\tbtfsc {STATUS},Z\n"
     "\tgoto i@nt\n"
     "\tclrc\n"
     "\trrf\tZQ2HHH,f\n"
     "\trrf\tZQ2HH,f\n"
     "\trrf\t{ZQ2H},f\n"
     "\trrf\t{ZQ2},f\n"
     "\tgoto $ - 8"},
    {"l@sh", k14, &R::NeedL_sh, {&R::NeedI_nt}, nullptr, {},
     "\tclrc\n"
     "\trlf {ZQ0},f\n"
     "\trlf {ZQ0H},f\n"
     "l@sh\taddlw 255\n"
     "\tskpnc\n"
     "\tgoto $ - 5\n"
     "\tmovfw {ZQ0}\n"
     "\tgoto i@nt"},
    {"r@sh", k14, &R::NeedR_sh, {&R::NeedI_nt}, nullptr, {},
     "\tclrc\n"
     "\trrf {ZQ0H},f\n"
     "\trrf {ZQ0},f\n"
     "r@sh\taddlw 255\n"
     "\tskpnc\n"
     "\tgoto $ - 5\n"
     "\tmovfw {ZQ0}\n"
     "\tgoto i@nt"},
    {"i@nt", k14, &R::NeedI_nt, {}, nullptr, {},
     "i@nt bcf {STATUS},7\n"
     "i@nt2 bcf {STATUS},5\n"
     "\tbcf {STATUS},6\n"
     "\t{WD}\n"
     "\treturn"},
};

} // namespace

LibraryBlockTable LibraryBlocks14() { return {kRows, std::size(kRows)}; }
