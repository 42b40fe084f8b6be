// The 16-bit library's number and string output routines (see LibraryBlocks.h
// for the notation): binary, hexadecimal and decimal digits of 16- and 32-bit
// values, the float printer, the digit sender and the sign routines, and the
// senders of RAM strings and repeated characters. Every character leaves
// through ch@snd, which sends it where BPFH says.
//
// Entries fall into the block that follows them, so the order of the file
// (Library_18.cpp) is part of these routines. The writer fills in:
//   {TO}    after a call that sends: with the timed SEROUT in the library, a
//           clear carry (a character that timed out) returns at once
//   {TOI}   the same for the routines that leave through i@nt
//   {SETC}  with the timed SEROUT, the carry set on a normal return
//   {BRA}   a signed entry's jump over the unsigned byte entries standing
//           between it and its routine (empty when they are absent)
//
// A 16-bit value is in ZQ2H:ZQ2, a 32-bit one in ZQ7 to ZQ7HHH (lowest
// first), a byte in W; GEN4H is the digit count (0: no leading zeros) and
// GEN4 the positions still to come. BPF bit 3 is set while leading zeros are
// suppressed.
#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"

#include <iterator>

namespace {
constexpr std::uint8_t k16 = kLibraryCore16;

// Clears the suppression when a count is given and sets the positions.
#define DIGITS_SETUP(positions) \
  "\tbcf {BPF},3\n\tmovfw {GEN4H}\n\tskpnz\n\tbsf {BPF},3\n\tmovlw " positions "\n\tmovwf {GEN4}\n"

// Both nibbles of one byte through h@dig, highest first.
#define HEX_BYTE(reg) "\tswapf " reg ",w\n\trcall h@dig\n{TO}\n\tmovfw " reg "\n\trcall h@dig\n{TO}\n"

// A byte entry: "b" takes no count, "c" the count in GEN4H; the value
// zero-extended into ZQ2H:ZQ2.
#define BYTE_ENTRY(base) base "b\n\tclrf {GEN4H}\n" base "c\n\tmovwf {ZQ2}\n\tclrf {ZQ2H}"
// The signed form sign-extends it.
#define SIGNED_BYTE_ENTRY(base) BYTE_ENTRY(base) "\n\tbtfsc {ZQ2},7\n\tsetf {ZQ2H}"

// The fraction bytes QMZ_AARG..QMZ_AARGHHH doubled into ZQ7HHH..ZQ7 (the
// copy is most significant in ZQ7), the bit that leaves it into _BEXP.
#define FLOAT_DOUBLE_COPY \
  "\tclrc\n\trlcf ZQ7HHH,f\n\trlcf ZQ7HH,f\n\trlcf {ZQ7H},f\n\trlcf {ZQ7},f\n\trlcf _BEXP,f\n"

constexpr LibraryBlockRow kRows[] = {
    // ---- binary: one digit per bit rotated out of the top; the bit rotated
    // in at the bottom is never printed.
    {"out@sbin32", k16, "out@sbin32", {"out@bin32", "out@sign32"}, {},
     "out@sbin32\n\tcall out@sign32\n{TO}"},
    {"out@bin32", k16, "out@bin32", {"send@it"}, {},
     "out@bin32\n" DIGITS_SETUP("32")
     "bin32@lp\n\tclrw\n\trlcf {ZQ7},f\n\trlcf {ZQ7H},f\n\trlcf ZQ7HH,f\n\trlcf ZQ7HHH,f\n\tskpnc\n\tmovlw 1\n"
     "\tcall send@it\n{TO}\n\tmovfw {GEN4}\n\tskpz\n\tbra bin32@lp\n\treturn"},
    // The byte entries also ask for the routine they fall into.
    {"out@sbinb", k16, "out@sbinb", {"out@sbin"}, {}, SIGNED_BYTE_ENTRY("out@sbin")},
    {"out@sbin", k16, "out@sbin", {"out@bin", "out@sign"}, {},
     "out@sbin\n\trcall out@sign\n{TO}\n{BRA}"},
    {"out@binb", k16, "out@binb", {"out@bin"}, {}, BYTE_ENTRY("out@bin")},
    {"out@bin", k16, "out@bin", {"send@it"}, {},
     "out@bin\n" DIGITS_SETUP("16")
     "bin@lp\n\tclrw\n\trlcf {ZQ2},f\n\trlcf {ZQ2H},f\n\tskpnc\n\tmovlw 1\n\trcall send@it\n{TO}\n"
     "\ttstfsz {GEN4}\n\tbra bin@lp\n\treturn"},

    // ---- hexadecimal: each nibble through h@dig, the last one falling (or
    // jumping) into it.
    {"out@shex32", k16, "out@shex32", {"out@hex32", "out@sign32"}, {},
     "out@shex32\n\tcall out@sign32\n{TO}"},
    {"out@hex32", k16, "out@hex32", {"send@it"}, {},
     "out@hex32\n" DIGITS_SETUP("8") HEX_BYTE("ZQ7HHH") HEX_BYTE("ZQ7HH") HEX_BYTE("{ZQ7H}")
     "\tswapf {ZQ7},w\n\trcall h@dig\n{TO}\n\tmovfw {ZQ7}\n\tbra h@dig"},
    {"out@shexb", k16, "out@shexb", {"out@shex"}, {}, SIGNED_BYTE_ENTRY("out@shex")},
    {"out@shex", k16, "out@shex", {"out@hex", "out@sign"}, {},
     "out@shex\n\trcall out@sign\n{TO}\n{BRA}"},
    {"out@hexb", k16, "out@hexb", {"out@hex"}, {}, BYTE_ENTRY("out@hex")},
    {"out@hex", k16, "out@hex", {"send@it"}, {},
     "out@hex\n" DIGITS_SETUP("4") HEX_BYTE("{ZQ2H}") "\tswapf {ZQ2},w\n\trcall h@dig\n{TO}\n\tmovfw {ZQ2}"},
    // A nibble of 10 or more becomes n + 7, so that send@it's '0' gives A-F.
    {"h@dig", k16, {}, {}, {},
     "h@dig andlw 15\n\taddlw 246\n\tskpnc\n\taddlw 7\n\taddlw 10\n\tbra send@it"},

    // ---- decimal: each digit the quotient of the rest by a power of ten
    // (d@vd leaves the remainder in ZQ2H:ZQ2); the units are the last rest.
    {"out@sdecb", k16, "out@sdecb", {"out@sdec"}, {}, SIGNED_BYTE_ENTRY("out@sdec")},
    {"out@sdec", k16, "out@sdec", {"out@dec", "out@sign"}, {},
     "out@sdec\n\trcall out@sign\n{TO}\n{BRA}"},
    {"out@decb", k16, "out@decb", {"out@dec"}, {}, BYTE_ENTRY("out@dec")},
    {"out@dec", k16, "out@dec", {"d@vd", "send@it"}, {},
     "out@dec\n" DIGITS_SETUP("5")
     "\tmovlw 39\n\tmovwf {ZQ1H}\n\tmovlw 16\n\trcall d@dig\n{TO}\n"
     "\tmovlw 3\n\tmovwf {ZQ1H}\n\tmovlw 232\n\trcall d@dig\n{TO}\n"
     "\tclrf {ZQ1H}\n\tmovlw 100\n\trcall d@dig\n{TO}\n"
     "\tclrf {ZQ1H}\n\tmovlw 10\n\trcall d@dig\n{TO}\n"
     "\tmovfw {ZQ2}\n\tbra send@it\n"
     "d@dig movwf {ZQ1}\n\tmovfw {ZQ2H}\n\tmovwf {ZQ0H}\n\tmovfw {ZQ2}\n\tmovwf {ZQ0}\n\tcall d@vd\n\tmovfw {ZQ0}"},
    // GEN4 counts the positions down; the last always ends the suppression,
    // so at least one digit is sent. With a count, positions at or above it
    // are not sent.
    {"send@it", k16, "send@it", {"ch@snd"}, {},
     "send@it movwf {ZQ0}\n\tdcfsnz {GEN4},f\n\tbcf {BPF},3\n\tmovfw {GEN4H}\n\tbz {to:skip}\n\tsubwf {GEN4},w\n"
     "\tskpnc\n\tbra ex@send@it\n{at:skip}\tmovfw {ZQ0}\n\tskpz\n\tbcf {BPF},3\n\tbtfsc {BPF},3\n\tbra ex@send@it\n"
     "\taddlw '0'\n\tgoto ch@snd\nex@send@it\n{SETC}\n\treturn"},
    // A negative ZQ2H:ZQ2 becomes its magnitude and "-" is sent.
    {"out@sign", k16, "out@sign", {"ch@snd"}, {},
     "out@sign\n{SETC}\n\tbtfss {ZQ2H},7\n\treturn\n\tmovfw {ZQ2}\n\tiorwf {ZQ2H},w\n{SETC}\n\tskpnz\n\treturn\n"
     "\tcomf {ZQ2},f\n\tcomf {ZQ2H},f\n\tinfsnz {ZQ2},f\n\tincf {ZQ2H},f\n\tmovlw '-'\n\tgoto ch@snd"},

    // ---- float (ZQ7 the biased exponent, ZQ7H the sign and the top of the
    // mantissa). Below 2^23 the mantissa is shifted right 150 - exponent
    // times through the fraction bytes, leaving the integer part; from 2^23
    // on it is itself the integer part, to be doubled exponent - 150 times
    // (no fraction). The integer part is turned into decimal exactly, up to
    // the 39 digits of the largest float: its 24 bits and then the doublings
    // enter the packed decimal digits {BCDL}..{BCDTOP} (lowest first, FSR1
    // bank {BCDH}) one bit a step, each step doubling every byte with its
    // decimal adjustment (DAW). The digits are printed from the top without
    // leading zeros, then W decimals, each the integer part of ten times the
    // fraction (cut off, not rounded). The "bra {to:minus+1}" lands on the second
    // word of the call, which runs as a no-operation. With the timed SEROUT
    // the routine stops at a character that timed out and returns the carry
    // like the others ({FLEND} "setc"); without it, it ends with the carry
    // clear.
    {"out@float", k16, "out@float", {"i@nt", "ch@snd"}, {},
     "out@float\n\tmovwf _AEXP\n"
     "\tbtfss {ZQ7H},7\n\tbra {to:minus+1}\n\tmovlw 45\n{at:minus}\tcall ch@snd\n"
     "\tclrf QMZ_AARG\n\tclrf QMZ_AARGH\n\tclrf QMZ_AARGHH\n\tclrf QMZ_AARGHHH\n\tbsf {ZQ7H},7\n"
     "\tmovlw 106\n\taddwf {ZQ7},f\n\tbc fl@int\n"
     "fl@shr clrc\n\trrcf {ZQ7H},f\n\trrcf ZQ7HH,f\n\trrcf ZQ7HHH,f\n"
     "\trrcf QMZ_AARGHHH,f\n\trrcf QMZ_AARGHH,f\n\trrcf QMZ_AARGH,f\n\trrcf QMZ_AARG,f\n"
     "\tincfsz {ZQ7},f\n\tbra fl@shr\n"
     "fl@int movlw {BCDH}\n\tmovwf {FSR1H}\n\tmovlw {BCDL}\n\tmovwf {FSR1L}\n"
     "\tmovlw {BCDN}\n\tmovwf _BEXP\n{at:loop}\tclrf {POSTINC1}\n\tdecfsz _BEXP,f\n\tbra {to:loop}\n"
     "\tmovlw 24\n\taddwf {ZQ7},f\n"
     "fl@dbl movlw {BCDL}\n\tmovwf {FSR1L}\n\tmovlw {BCDN}\n\tmovwf _BEXP\n"
     "\tclrc\n\trlcf ZQ7HHH,f\n\trlcf ZQ7HH,f\n\trlcf {ZQ7H},f\n"
     "fl@dd movfw {INDF1}\n\taddwfc {INDF1},w\n\tdaw\n\tmovwf {POSTINC1}\n\tdecfsz _BEXP,f\n\tbra fl@dd\n"
     "\tdecfsz {ZQ7},f\n\tbra fl@dbl\n"
     "\tmovlw {BCDDIGITS}\n\tmovwf {ZQ7}\n\tclrf {ZQ7H}\n\tmovlw {BCDTOP}\n\tmovwf {FSR1L}\n"
     "fl@dig swapf {INDF1},w\n\tbtfsc {ZQ7},0\n\tmovfw {POSTDEC1}\n\tandlw 15\n\tbnz fl@put\n"
     "\ttstfsz {ZQ7H}\n\tbra fl@put\n\tdecfsz {ZQ7},w\n\tbra fl@nxt\n"
     "fl@put setf {ZQ7H}\n\taddlw 48\n\tcall ch@snd\n{TOI}\n"
     "fl@nxt decfsz {ZQ7},f\n\tbra fl@dig\n"
     "\tmovlw 46\n\tcall ch@snd\n{TOI}\n"
     "fl@out clrf _BEXP\n"
     "\tclrc\n\trlcf QMZ_AARG,w\n\tmovwf ZQ7HHH\n\trlcf QMZ_AARGH,w\n\tmovwf ZQ7HH\n"
     "\trlcf QMZ_AARGHH,w\n\tmovwf {ZQ7H}\n\trlcf QMZ_AARGHHH,w\n\tmovwf {ZQ7}\n\trlcf _BEXP,f\n"
     FLOAT_DOUBLE_COPY
     "\tmovfw QMZ_AARG\n\taddwf ZQ7HHH,f\n"
     "\tmovfw QMZ_AARGH\n\tskpnc\n\tincfsz QMZ_AARGH,w\n\taddwf ZQ7HH,f\n"
     "\tmovfw QMZ_AARGHH\n\tskpnc\n\tincfsz QMZ_AARGHH,w\n\taddwf {ZQ7H},f\n"
     "\tmovfw QMZ_AARGHHH\n\tskpnc\n\tincfsz QMZ_AARGHHH,w\n\taddwf {ZQ7},f\n"
     "\tskpnc\n\tincfsz _BEXP,f\n"
     FLOAT_DOUBLE_COPY
     "\tmovfw _BEXP\n\taddlw 48\n\tcall ch@snd\n{TOI}\n"
     "\tmovff ZQ7HHH,QMZ_AARG\n\tmovff ZQ7HH,QMZ_AARGH\n\tmovff {ZQ7H},QMZ_AARGHH\n\tmovff {ZQ7},QMZ_AARGHHH\n"
     "\tdecfsz _AEXP,f\n\tbra fl@out\n"
     "{FLEND}\n\tgoto i@nt"},

    // ---- 32-bit decimal: the digit of position p is the last remainder of
    // p divisions of the unchanged value by 10 (the subtraction that ends
    // the count leaves the carry set for the time-out test of a zero that is
    // not printed). {DIV} divides ZQ0..ZQ0HHH by ZQ2..ZQ2HHH (10), the
    // remainder into ZQ2: l@div where it divides without sign, else the
    // divider by 10 of its own that {DIV10} then writes after the routine.
    {"out@sdec32", k16, "out@sdec32", {"out@dec32", "out@sign32"}, {},
     "out@sdec32\n\trcall out@sign32\n{TO}"},
    {"out@dec32", k16, "out@dec32", {"ch@snd", "i@nt"}, {},
     "out@dec32\n\tbcf {BPF},3\n\tmovfw {GEN4H}\n\tbnz\to@d32l1\n\tbsf {BPF},3\n\tmovlw 10\n\tmovwf {GEN4H}\n"
     "o@d32l1\n\tmovff ZQ7HHH,ZQ0HHH\n\tmovff ZQ7HH,ZQ0HH\n\tmovff {ZQ7H},{ZQ0H}\n\tmovff {ZQ7},{ZQ0}\n"
     "\tclrf {GEN4}\n"
     "o@d32l2\n\tclrf ZQ2HHH\n\tclrf ZQ2HH\n\tclrf {ZQ2H}\n\tmovlw 10\n\tmovwf {ZQ2}\n{DIV}\n"
     "\tincf {GEN4},f\n\tmovfw {GEN4}\n\tsubwf {GEN4H},w\n\tbtfss {STATUS},Z\n\tbra o@d32l2\n"
     "\tmovfw {ZQ2}\n\tbtfss {STATUS},Z\n\tbcf {BPF},3\n\tbtfss {BPF},3\n\tbra o@d32skp\n"
     "\tdecfsz {GEN4H},w\n\tbra o@d32l3\n"
     "o@d32skp\n\tmovfw {ZQ2}\n\taddlw 48\n\tcall ch@snd\n"
     "o@d32l3\n{TO}\n\tdecfsz {GEN4H},f\n\tbra o@d32l1\n\tgoto i@nt\n{DIV10}"},
    // Restoring division of ZQ0..ZQ0HHH by 10, one quotient bit a pass; the
    // remainder stays below 20 and so fits ZQ2.
    {"o@d32div", k16, {}, {}, {},
     "o@d32div clrf {ZQ2}\n\tmovlw 32\n\tmovwf {ZQ3}\n"
     "o@d32dl clrc\n\trlcf {ZQ0},f\n\trlcf {ZQ0H},f\n\trlcf ZQ0HH,f\n\trlcf ZQ0HHH,f\n\trlcf {ZQ2},f\n"
     "\tmovlw 10\n\tsubwf {ZQ2},w\n\tbnc {to:skip}\n\tmovwf {ZQ2}\n\tbsf {ZQ0},0\n{at:skip}\tdecfsz {ZQ3},f\n"
     "\tbra o@d32dl\n\treturn"},
    {"out@sign32", k16, "out@sign32", {"ch@snd"}, {},
     "out@sign32\n{SETC}\n\tbtfss ZQ7HHH,7\n\treturn\n"
     "\tcomf {ZQ7},f\n\tcomf {ZQ7H},f\n\tcomf ZQ7HH,f\n\tcomf ZQ7HHH,f\n"
     "\tincf {ZQ7},f\n\tbtfsc {STATUS},Z\n\tincf {ZQ7H},F\n\tbtfsc {STATUS},Z\n\tincf ZQ7HH,F\n"
     "\tbtfsc {STATUS},Z\n\tincf ZQ7HHH,F\n\tmovlw 45\n\tgoto ch@snd"},

    // ---- strings. sb@strout: the bytes at ZQ2H:W up to the count in GEN4 or
    // a 0 byte; FSR0 is pointed at each byte afresh.
    {"sb@strout", k16, "sb@strout", {"i@nt", "ch@snd"}, {},
     "sb@strout movwf {ZQ2}\nsb@stroutlp movfw {GEN4}\n{SETC}\n\tskpnz\n\tgoto i@nt\n"
     "\tmovff {ZQ2},{FSR0L}\n\tmovff {ZQ2H},{FSR0H}\n\tmovfw {INDF0}\n\tskpnz\n\tgoto i@nt\n"
     "\tcall ch@snd\n{TOI}\n\tincf {ZQ2},f\n\tclrw\n\taddwfc {ZQ2H},f\n\tdecf {GEN4},f\n\tbra sb@stroutlp"},
    // rep: the character in W sent GEN4H times.
    {"rep", k16, "rep", {"i@nt", "ch@snd"}, {},
     "rep movwf {GEN4}\nrep@lp movfw {GEN4H}\n{SETC}\n\tbnz rp@sk1\n\tgoto i@nt\n"
     "rp@sk1 movfw {GEN4}\n\tcall ch@snd\n{TOI}\n\tdecf {GEN4H},f\n\tbra rep@lp"},
    // print@mstr: a 0-ended text in code memory to the LCD's print. The text
    // LCD reads it through the table pointer; the graphic print moves the
    // table pointer itself (font), so there the text's address is kept in
    // GEN4:GEN4H and at most 256 characters are printed. {PRINT} is the call,
    // {END} and {BACK} the branches around it (byte offsets).
    {"print@mstr", k16, "print@mstr", {"print"}, {},
     "print@mstr clrf TBLPTRU\n\tclrf EECON1\n\tbsf EECON1,EEPGD"},
    {"print@mstr/text", k16, {}, {}, {},
     "{at:loop}\ttblrd*+\n\tmovfw {TABLAT}\n\tbz {to:skip}\n\trcall Print\n\tbra {to:loop}\n{at:skip}\treturn"},
    {"print@mstr/graphic", k16, {}, {}, {},
     "\tclrf CSTR@CT\n{at:loop}\tmovff {GEN4},{TBLPTRL}\n\tmovff {GEN4H},{TBLPTRH}\n\ttblrd*+\n\tmovfw {TABLAT}\n"
     "\tbz {to:end}\n{PRINT}\n\tincf {GEN4},f\n\tskpnz\n\tincf {GEN4H},f\n\tincfsz CSTR@CT,f\n"
     "\tbra {to:loop}\n{at:end}\treturn"},
};

#undef DIGITS_SETUP
#undef HEX_BYTE
#undef BYTE_ENTRY
#undef SIGNED_BYTE_ENTRY
#undef FLOAT_DOUBLE_COPY

} // namespace

LibraryBlockTable LibraryBlocksOutput16() { return {kRows, std::size(kRows)}; }
