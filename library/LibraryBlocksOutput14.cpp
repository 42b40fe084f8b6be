// The number and string output routines of the 14-bit library (see
// LibraryBlocks.h for the notation). Every digit and character they make goes
// through ch@snd. LibraryNumberOutput.cpp writes them in file order with
// these values:
//   {TO}    after each call that sends, where a SEROUT can time out: a clear
//           carry returns at once
//   {SETC}  the carry set on the paths that send nothing, where callers test it
//   {JB} {JH} {JD}  in a signed routine: the jump over the unsigned byte
//           entries to the unsigned routine when those entries stand between
//   {GS}    at the end of h@dig: the jump to send@it when the decimal
//           routines stand between
#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"

#include <iterator>

namespace {
constexpr std::uint8_t k14 = kLibraryCore14;

// Leading zeros are dropped when no digit count was asked for; GEN4 counts
// the positions still to come.
#define NUMBER_PROLOGUE(positions) \
  "\tbcf {BPF},3\n\tmovf {GEN4H},f\n\tskpnz\n\tbsf {BPF},3\n\tmovlw " positions "\n\tmovwf {GEN4}\n"

// A byte entry: without a count (b) and with one in GEN4H (c).
#define BYTE_ENTRY(label) label "b\n\tclrf {GEN4H}\n" label "c\n\tmovwf {ZQ2}\n\tclrf {ZQ2H}"
// The signed byte entries extend the sign into ZQ2H.
#define SIGNED_BYTE_ENTRY(label) BYTE_ENTRY(label) "\n\tbtfsc {ZQ2},7\n\tdecf {ZQ2H},f"

constexpr LibraryBlockRow kRows[] = {
    // ---- 32-bit binary and hexadecimal
    {"out@sbin32", k14, "out@sbin32", {"out@bin32", "out@sign32"}, {},
     "out@sbin32\n\tcall out@sign32\n{TO}"},
    {"out@bin32", k14, "out@bin32", {"send@it"}, {},
     "out@bin32\n" NUMBER_PROLOGUE("32") "bin32@lp\n\tmovlw 0\n\trlf {ZQ7},f\n\trlf {ZQ7H},f\n\trlf {ZQ7HH},f\n"
     "\trlf {ZQ7HHH},f\n\tskpnc\n\tmovlw 1\n\tcall send@it\n{TO}\n\tmovf {GEN4},f\n\tskpz\n\tgoto bin32@lp\n\treturn"},
    // ---- 16-bit and byte binary
    {"out@sbinb", k14, "out@sbinb", {"out@sbin"}, {}, SIGNED_BYTE_ENTRY("out@sbin")},
    {"out@sbin", k14, "out@sbin", {"out@bin", "out@sign"}, {},
     "out@sbin\n\tcall out@sign\n{TO}\n{JB}"},
    {"out@binb", k14, "out@binb", {"out@bin"}, {}, BYTE_ENTRY("out@bin")},
    {"out@bin", k14, "out@bin", {"send@it"}, {},
     "out@bin\n" NUMBER_PROLOGUE("16") "bin@lp\n\tmovlw 0\n\trlf {ZQ2},f\n\trlf {ZQ2H},f\n\tskpnc\n\tmovlw 1\n"
     "\tcall send@it\n{TO}\n\tmovf {GEN4},f\n\tskpz\n\tgoto bin@lp\n\treturn"},
    // ---- 32-bit hexadecimal: eight nibbles from the top
    {"out@shex32", k14, "out@shex32", {"out@hex32", "out@sign32"}, {},
     "out@shex32\n\tcall out@sign32\n{TO}"},
    {"out@hex32", k14, "out@hex32", {"send@it"}, {},
     "out@hex32\n" NUMBER_PROLOGUE("8") "\tswapf {ZQ7HHH},w\n\tcall h@dig\n{TO}\n\tmovf {ZQ7HHH},w\n\tcall h@dig\n{TO}\n"
     "\tswapf {ZQ7HH},w\n\tcall h@dig\n{TO}\n\tmovf {ZQ7HH},w\n\tcall h@dig\n{TO}\n"
     "\tswapf {ZQ7H},w\n\tcall h@dig\n{TO}\n\tmovf {ZQ7H},w\n\tcall h@dig\n{TO}\n"
     "\tswapf {ZQ7},w\n\tcall h@dig\n{TO}\n\tmovf {ZQ7},w\n\tgoto h@dig"},
    // ---- 16-bit and byte hexadecimal
    {"out@shexb", k14, "out@shexb", {"out@shex"}, {}, SIGNED_BYTE_ENTRY("out@shex")},
    {"out@shex", k14, "out@shex", {"out@hex", "out@sign"}, {},
     "out@shex\n\tcall out@sign\n{TO}\n{JH}"},
    {"out@hexb", k14, "out@hexb", {"out@hex"}, {}, BYTE_ENTRY("out@hex")},
    {"out@hex", k14, "out@hex", {"send@it"}, {},
     "out@hex\n" NUMBER_PROLOGUE("4") "\tswapf {ZQ2H},w\n\tcall h@dig\n{TO}\n\tmovf {ZQ2H},w\n\tcall h@dig\n{TO}\n"
     "\tswapf {ZQ2},w\n\tcall h@dig\n{TO}\n\tmovfw {ZQ2}"},
    // The low nibble of W as a digit value that send@it turns into '0'-'9',
    // 'A'-'F'; the writer decides when it is needed.
    {"h@dig", k14, {}, {}, {}, "h@dig andlw 15\n\taddlw 246\n\tskpnc\n\taddlw 7\n\taddlw 10\n{GS}"},
    // ---- 16-bit and byte decimal: four divisions by 10000, 1000, 100 and 10
    {"out@sdecb", k14, "out@sdecb", {"out@sdec"}, {}, SIGNED_BYTE_ENTRY("out@sdec")},
    {"out@sdec", k14, "out@sdec", {"out@dec", "out@sign"}, {},
     "out@sdec\n\tcall out@sign\n{TO}\n{JD}"},
    {"out@decb", k14, "out@decb", {"out@dec"}, {}, BYTE_ENTRY("out@dec")},
    {"out@dec", k14, "out@dec", {"d@vd", "send@it"}, {},
     "out@dec\n" NUMBER_PROLOGUE("5") "\tmovlw 39\n\tmovwf {ZQ1H}\n\tmovlw 16\n\tcall d@dig\n{TO}\n"
     "\tmovlw 3\n\tmovwf {ZQ1H}\n\tmovlw 232\n\tcall d@dig\n{TO}\n"
     "\tclrf {ZQ1H}\n\tmovlw 100\n\tcall d@dig\n{TO}\n\tclrf {ZQ1H}\n\tmovlw 10\n\tcall d@dig\n{TO}\n"
     "\tmovfw {ZQ2}\n\tgoto send@it\n"
     "d@dig movwf {ZQ1}\n\tmovf {ZQ2H},w\n\tmovwf {ZQ0H}\n\tmovf {ZQ2},w\n\tmovwf {ZQ0}\n\tcall d@vd\n\tmovfw {ZQ0}"},
    // The digit filter: positions before the count asked for and leading
    // zeros are dropped; the last position is always sent.
    {"send@it", k14, "send@it", {"ch@snd"}, {},
     "send@it movwf {ZQ0}\n\tdecf {GEN4},f\n\tskpnz\n\tbcf {BPF},3\n\tmovf {GEN4H},w\n\tskpnz\n\tgoto {to:skip}\n"
     "\tsubwf {GEN4},w\n\tskpnc\n\tgoto ex@send@it\n{at:skip}\tmovf {ZQ0},f\n\tskpz\n\tbcf {BPF},3\n\tbtfsc {BPF},3\n"
     "\tgoto ex@send@it\n\tmovf {ZQ0},w\n\taddlw '0'\n\tgoto ch@snd\nex@send@it\n{SETC}\n\treturn"},
    // A '-' for a negative value, which is left as its magnitude.
    {"out@sign", k14, "out@sign", {"ch@snd"}, {},
     "out@sign\n{SETC}\n\tbtfss {ZQ2H},7\n\treturn\n\tcomf {ZQ2},f\n\tcomf {ZQ2H},f\n\tincf {ZQ2},f\n\tskpnz\n"
     "\tincf {ZQ2H},f\n\tmovlw '-'\n\tgoto ch@snd"},
    // ---- FLOAT: '-', the integer part, '.', then the fraction digits, cut
    // off. Below 2^23 the mantissa is shifted right 150 - exponent times
    // through the fraction bytes, leaving the integer part; from 2^23 on it
    // is itself the integer part, to be doubled exponent - 150 times (no
    // fraction). The integer part is turned into decimal exactly, up to the
    // 39 digits of the largest float: its 24 bits and then the doublings
    // enter the packed decimal digits {BCDL}..{BCDTOP} (lowest first) one bit
    // a step, each step adding 3 to every digit of 5 or more and then
    // shifting them all left. ch@snd may move FSR, so each digit is found
    // afresh from its position, counted in ZQ7 from the top. With the timed
    // SEROUT ({TOI}) a character that timed out ends the text, and the
    // routine returns the carry set when all went out ({FLEND}).
    {"out@float", k14, "out@float", {"i@nt", "ch@snd"}, {},
     "out@float\n\tmovwf {_AEXP}\n\tbtfss {ZQ7H},7\n\tgoto {to:skip}\n\tmovlw 45\n\tcall ch@snd\n"
     "{at:skip}\tclrf {QMZ_AARG}\n\tclrf {QMZ_AARGH}\n\tclrf {QMZ_AARGHH}\n\tclrf {QMZ_AARGHHH}\n\tbsf {ZQ7H},7\n"
     "\tmovlw 106\n\taddwf {ZQ7},f\n\tskpnc\n\tgoto fl@int\n"
     "{at:loop}\tclrc\n\trrf {ZQ7H},f\n\trrf {ZQ7HH},f\n\trrf {ZQ7HHH},f\n\trrf {QMZ_AARGHHH},f\n\trrf {QMZ_AARGHH},f\n"
     "\trrf {QMZ_AARGH},f\n\trrf {QMZ_AARG},f\n\tincfsz {ZQ7},f\n\tgoto {to:loop}\n"
     "fl@int\n\tmovlw {BCDL}\n\tmovwf {FSR}\n\tmovlw {BCDN}\n\tmovwf {_BEXP}\n"
     "{at:loop2}\tclrf {INDF}\n\tincf {FSR},f\n\tdecfsz {_BEXP},f\n\tgoto {to:loop2}\n"
     "\tmovlw 24\n\taddwf {ZQ7},f\n"
     "fl@dbl\n\tmovlw {BCDL}\n\tmovwf {FSR}\n\tmovlw {BCDN}\n\tmovwf {_BEXP}\n"
     "fl@adj\n\tmovf {INDF},w\n\tandlw 15\n\taddlw 251\n\tmovlw 3\n\tskpnc\n\taddwf {INDF},f\n"
     "\tmovf {INDF},w\n\taddlw 176\n\tmovlw 48\n\tskpnc\n\taddwf {INDF},f\n"
     "\tincf {FSR},f\n\tdecfsz {_BEXP},f\n\tgoto fl@adj\n"
     "\tmovlw {BCDL}\n\tmovwf {FSR}\n\tmovlw {BCDN}\n\tmovwf {_BEXP}\n"
     "\tclrc\n\trlf {ZQ7HHH},f\n\trlf {ZQ7HH},f\n\trlf {ZQ7H},f\n"
     "{at:loop3}\trlf {INDF},f\n\tincf {FSR},f\n\tdecfsz {_BEXP},f\n\tgoto {to:loop3}\n"
     "\tdecfsz {ZQ7},f\n\tgoto fl@dbl\n"
     "\tmovlw {BCDDIGITS}\n\tmovwf {ZQ7}\n\tclrf {ZQ7H}\n"
     "fl@dig\n\tdecf {ZQ7},w\n\tmovwf {ZQ7HH}\n\tclrc\n\trrf {ZQ7HH},w\n\taddlw {BCDL}\n\tmovwf {FSR}\n"
     "\tmovf {INDF},w\n\tbtfss {ZQ7},0\n\tswapf {INDF},w\n\tandlw 15\n\tskpz\n\tgoto fl@put\n"
     "\tmovf {ZQ7H},f\n\tskpz\n\tgoto fl@put\n\tdecf {ZQ7},w\n\tskpz\n\tgoto fl@nxt\n"
     "fl@put\n\tbsf {ZQ7H},0\n\taddlw 48\n\tcall ch@snd\n{TOI}\n"
     "fl@nxt\n\tdecfsz {ZQ7},f\n\tgoto fl@dig\n"
     "\tmovlw 46\n\tcall ch@snd\n{TOI}\n"
     "fl@out clrf {_BEXP}\n\tclrc\n\trlf {QMZ_AARG},w\n\tmovwf {ZQ7HHH}\n\trlf {QMZ_AARGH},w\n\tmovwf {ZQ7HH}\n"
     "\trlf {QMZ_AARGHH},w\n\tmovwf {ZQ7H}\n\trlf {QMZ_AARGHHH},w\n\tmovwf {ZQ7}\n\trlf {_BEXP},f\n"
     "\tclrc\n\trlf {ZQ7HHH},f\n\trlf {ZQ7HH},f\n\trlf {ZQ7H},f\n\trlf {ZQ7},f\n\trlf {_BEXP},f\n"
     "\tmovf {QMZ_AARG},w\n\taddwf {ZQ7HHH},f\n"
     "\tmovf {QMZ_AARGH},w\n\tskpnc\n\tincfsz {QMZ_AARGH},w\n\taddwf {ZQ7HH},f\n"
     "\tmovf {QMZ_AARGHH},w\n\tskpnc\n\tincfsz {QMZ_AARGHH},w\n\taddwf {ZQ7H},f\n"
     "\tmovf {QMZ_AARGHHH},w\n\tskpnc\n\tincfsz {QMZ_AARGHHH},w\n\taddwf {ZQ7},f\n\tskpnc\n\tincf {_BEXP},f\n"
     "\tclrc\n\trlf {ZQ7HHH},f\n\trlf {ZQ7HH},f\n\trlf {ZQ7H},f\n\trlf {ZQ7},f\n\trlf {_BEXP},f\n"
     "\tmovf {_BEXP},w\n\taddlw 48\n\tcall ch@snd\n{TOI}\n"
     "\tmovf {ZQ7HHH},w\n\tmovwf {QMZ_AARG}\n\tmovf {ZQ7HH},w\n\tmovwf {QMZ_AARGH}\n"
     "\tmovf {ZQ7H},w\n\tmovwf {QMZ_AARGHH}\n\tmovf {ZQ7},w\n\tmovwf {QMZ_AARGHHH}\n"
     "\tdecfsz {_AEXP},f\n\tgoto fl@out\n{FLEND}\n\tgoto i@nt"},
    // ---- 32-bit decimal: each digit from as many divisions by 10 as its
    // position
    {"out@sdec32", k14, "out@sdec32", {"out@dec32", "out@sign32"}, {},
     "out@sdec32\n\tcall out@sign32\n{TO}"},
    {"out@dec32", k14, "out@dec32", {"ch@snd", "i@nt", "l@div"}, {},
     "out@dec32\n\tbcf {BPF},3\n\tmovf {GEN4H},f\n\tskpz\n\tgoto {to:skip}\n\tbsf {BPF},3\n\tmovlw 10\n\tmovwf {GEN4H}\n"
     "{at:skip}o@d32l1\n\tmovf {ZQ7},w\n\tmovwf {ZQ0}\n\tmovf {ZQ7H},w\n\tmovwf {ZQ0H}\n\tmovf {ZQ7HH},w\n\tmovwf {ZQ0HH}\n"
     "\tmovf {ZQ7HHH},w\n\tmovwf {ZQ0HHH}\n\tclrf {GEN4}\n"
     "o@d32l2\n\tmovlw 10\n\tmovwf {ZQ2}\n\tclrf {ZQ2H}\n\tclrf {ZQ2HH}\n\tclrf {ZQ2HHH}\n\tcall l@div\n"
     "\tincf {GEN4},f\n\tmovf {GEN4},w\n\tsubwf {GEN4H},w\n\tbtfss {STATUS},2\n\tgoto o@d32l2\n"
     "\tmovf {ZQ2},f\n\tskpz\n\tbcf {BPF},3\n\tbtfss {BPF},3\n\tgoto o@d32skp\n\tdecf {GEN4H},w\n\tskpz\n"
     "\tgoto o@d32l3\n"
     "o@d32skp\n\tmovf {ZQ2},w\n\taddlw 48\n\tcall ch@snd\n{TO}\n"
     "o@d32l3\n\tdecfsz {GEN4H},f\n\tgoto o@d32l1\n\tgoto i@nt"},
    {"out@sign32", k14, "out@sign32", {}, {},
     "out@sign32\n{SETC}\n\tbtfss {ZQ7HHH},7\n\treturn\n\tcomf {ZQ7},f\n\tcomf {ZQ7H},f\n\tcomf {ZQ7HH},f\n"
     "\tcomf {ZQ7HHH},f\n\tincf {ZQ7},f\n\tbtfsc {STATUS},2\n\tincf {ZQ7H},f\n\tbtfsc {STATUS},2\n\tincf {ZQ7HH},f\n"
     "\tbtfsc {STATUS},2\n\tincf {ZQ7HHH},f\n\tmovlw 45\n\tgoto ch@snd"},
    // ---- strings: an array in one bank, one that may cross banks, and one
    // character repeated
    {"sb@strout", k14, "sb@strout", {"i@nt", "ch@snd"}, {},
     "sb@strout movwf {ZQ2}\nsb@stroutlp movfw {GEN4}\n{SETC}\n\tskpnz\n\tgoto i@nt\n{IRPSET}\n"
     "\tmovf {ZQ2},w\n\tmovwf {FSR}\n\tmovf {INDF},w\n{IRPCLR}\n\tskpnz\n\tgoto i@nt\n\tcall ch@snd\n{TO}\n"
     "\tincf {ZQ2},f\n\tdecf {GEN4},f\n\tgoto sb@stroutlp"},
    {"mb@strout", k14, "mb@strout", {"get@array", "i@nt", "ch@snd"}, {},
     "mb@strout movwf {ZQ2}\n\tclrf {GEN4H}\nmb@stroutlp\n\tmovf {GEN4},f\n\tskpnz\n\tgoto i@nt\n"
     "\tmovf {ZQ2},w\n\tmovwf {GEN3H}\n\tmovf {GEN4H},w\n\tcall get@array\n\tskpnz\n\tgoto i@nt\n\tcall ch@snd\n"
     "\tincf {GEN4H},f\n\tdecf {GEN4},f\n\tgoto mb@stroutlp"},
    // SEROUT's mb@strout: get@array takes the array's address in GEN3H, where
    // the SEROUT routines keep the pace, so ZQ4H holds it meanwhile.
    {"somb@st", k14, "somb@st", {"get@array", "i@nt", "ch@snd"}, {},
     "somb@st movwf {ZQ2}\n\tclrf {GEN4H}\nsomb@stlp\n{SETC}\n\tmovf {GEN4},f\n\tskpnz\n\tgoto i@nt\n"
     "\tmovf {GEN3H},w\n\tmovwf {ZQ4H}\n\tmovf {ZQ2},w\n\tmovwf {GEN3H}\n\tmovf {GEN4H},w\n\tcall get@array\n"
     "\tmovwf {ZQ2H}\n\tmovf {ZQ4H},w\n\tmovwf {GEN3H}\n\tmovf {ZQ2H},w\n{SETC}\n\tskpnz\n\tgoto i@nt\n"
     "\tcall ch@snd\n{TO}\n\tincf {GEN4H},f\n\tdecf {GEN4},f\n\tgoto somb@stlp"},
    {"rep", k14, "rep", {"i@nt", "ch@snd"}, {},
     "rep movwf {GEN4}\n{at:loop}\tmovf {GEN4H},w\n{SETC}\n\tskpnz\n\tgoto i@nt\n\tmovf {GEN4},w\n\tcall ch@snd\n{TOREP}\n"
     "\tdecf {GEN4H},f\n\tgoto {to:loop}"},
};

#undef SIGNED_BYTE_ENTRY
#undef BYTE_ENTRY
#undef NUMBER_PROLOGUE

} // namespace

LibraryBlockTable LibraryBlocksOutput14() { return {kRows, std::size(kRows)}; }
