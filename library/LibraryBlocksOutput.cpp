// Routine blocks of the number output family: BIN, HEX and DEC items, signed
// and 32-bit forms, floats, strings and REP, on the 14- and 16-bit cores side
// by side (see LibraryBlocks.h), and the decimal digits of a word, which the
// 12-bit core's DEC items use too. Every item sends its characters through
// ch@snd.
#include "library/LibraryBlocks.h"

#include <iterator>

namespace {

// The fraction bytes QMZ_AARG..QMZ_AARGHHH doubled into ZQ7HHH..ZQ7 (the
// copy is most significant in ZQ7), the bit that leaves it into _BEXP.
#define FLOAT_DOUBLE_COPY \
  "\tclrc\n\trlcf ZQ7HHH,f\n\trlcf ZQ7HH,f\n\trlcf {ZQ7H},f\n\trlcf {ZQ7},f\n\trlcf _BEXP,f\n"

constexpr LibraryBlockRow kRows[] = {
    // The 14-bit core: 32-bit binary and hexadecimal
    // The 16-bit core: binary: one digit per bit rotated out of the top; the bit rotated in at the
    // bottom is never printed.
    {.name = "out@sbin32", .cores = k14 | k16, .guard = "out@sbin32", .helpers = {"out@bin32", "out@sign32"},
     .text = "out@sbin32\n"
     "\tcall out@sign32\n"
     "{TO}"},
    {.name = "out@bin32", .cores = k14 | k16, .guard = "out@bin32", .helpers = {"send@it"},
     .text = "out@bin32\n"
     "\tbcf {BPF},3\n"
     "14: \tmovf {GEN4H},f\n"
     "16: \tmovfw {GEN4H}\n"
     "\tskpnz\n"
     "\tbsf {BPF},3\n"
     "\tmovlw 32\n"
     "\tmovwf {GEN4}\n"
     "bin32@lp\n"
     "14: \tmovlw 0\n"
     "16: \tclrw\n"
     "\t{rlf} {ZQ7},f\n"
     "\t{rlf} {ZQ7H},f\n"
     "14: \trlf {ZQ7HH},f\n"
     "14: \trlf {ZQ7HHH},f\n"
     "16: \trlcf ZQ7HH,f\n"
     "16: \trlcf ZQ7HHH,f\n"
     "\tskpnc\n"
     "\tmovlw 1\n"
     "\tcall send@it\n"
     "{TO}\n"
     "14: \tmovf {GEN4},f\n"
     "16: \tmovfw {GEN4}\n"
     "\tskpz\n"
     "\t{bra} bin32@lp\n"
     "\treturn"},

    // The 14-bit core: 16-bit and byte binary
    // The 16-bit core: the byte entries also ask for the routine they fall into.
    {.name = "out@sbinb", .cores = k14 | k16, .guard = "out@sbinb", .helpers = {"out@sbin"},
     .text = "out@sbinb\n"
     "\tclrf {GEN4H}\n"
     "out@sbinc\n"
     "\tmovwf {ZQ2}\n"
     "\tclrf {ZQ2H}\n"
     "\tbtfsc {ZQ2},7\n"
     "14: \tdecf {ZQ2H},f\n"
     "16: \tsetf {ZQ2H}"},
    {.name = "out@sbin", .cores = k14 | k16, .guard = "out@sbin", .helpers = {"out@bin", "out@sign"},
     .text = "out@sbin\n"
     "\t{rcall} out@sign\n"
     "{TO}\n"
     "14: {JB}\n"
     "16: {BRA}"},
    {.name = "out@binb", .cores = k14 | k16, .guard = "out@binb", .helpers = {"out@bin"},
     .text = "out@binb\n"
     "\tclrf {GEN4H}\n"
     "out@binc\n"
     "\tmovwf {ZQ2}\n"
     "\tclrf {ZQ2H}"},
    {.name = "out@bin", .cores = k14 | k16, .guard = "out@bin", .helpers = {"send@it"},
     .text = "out@bin\n"
     "\tbcf {BPF},3\n"
     "14: \tmovf {GEN4H},f\n"
     "16: \tmovfw {GEN4H}\n"
     "\tskpnz\n"
     "\tbsf {BPF},3\n"
     "\tmovlw 16\n"
     "\tmovwf {GEN4}\n"
     "bin@lp\n"
     "14: \tmovlw 0\n"
     "16: \tclrw\n"
     "\t{rlf} {ZQ2},f\n"
     "\t{rlf} {ZQ2H},f\n"
     "\tskpnc\n"
     "\tmovlw 1\n"
     "\t{rcall} send@it\n"
     "{TO}\n"
     "14: \tmovf {GEN4},f\n"
     "14: \tskpz\n"
     "16: \ttstfsz {GEN4}\n"
     "\t{bra} bin@lp\n"
     "\treturn"},

    // The 14-bit core: 32-bit hexadecimal: eight nibbles from the top
    // The 16-bit core: hexadecimal: each nibble through h@dig, the last one falling (or jumping)
    // into it.
    {.name = "out@shex32", .cores = k14 | k16, .guard = "out@shex32", .helpers = {"out@hex32", "out@sign32"},
     .text = "out@shex32\n"
     "\tcall out@sign32\n"
     "{TO}"},
    {.name = "out@hex32", .cores = k14 | k16, .guard = "out@hex32", .helpers = {"send@it"},
     .text = "out@hex32\n"
     "\tbcf {BPF},3\n"
     "14: \tmovf {GEN4H},f\n"
     "16: \tmovfw {GEN4H}\n"
     "\tskpnz\n"
     "\tbsf {BPF},3\n"
     "\tmovlw 8\n"
     "\tmovwf {GEN4}\n"
     "14: \tswapf {ZQ7HHH},w\n"
     "16: \tswapf ZQ7HHH,w\n"
     "\t{rcall} h@dig\n"
     "{TO}\n"
     "14: \tmovf {ZQ7HHH},w\n"
     "16: \tmovfw ZQ7HHH\n"
     "\t{rcall} h@dig\n"
     "{TO}\n"
     "14: \tswapf {ZQ7HH},w\n"
     "16: \tswapf ZQ7HH,w\n"
     "\t{rcall} h@dig\n"
     "{TO}\n"
     "14: \tmovf {ZQ7HH},w\n"
     "16: \tmovfw ZQ7HH\n"
     "\t{rcall} h@dig\n"
     "{TO}\n"
     "\tswapf {ZQ7H},w\n"
     "\t{rcall} h@dig\n"
     "{TO}\n"
     "14: \tmovf {ZQ7H},w\n"
     "16: \tmovfw {ZQ7H}\n"
     "\t{rcall} h@dig\n"
     "{TO}\n"
     "\tswapf {ZQ7},w\n"
     "\t{rcall} h@dig\n"
     "{TO}\n"
     "14: \tmovf {ZQ7},w\n"
     "16: \tmovfw {ZQ7}\n"
     "\t{bra} h@dig"},

    // ---- 16-bit and byte hexadecimal
    {.name = "out@shexb", .cores = k14 | k16, .guard = "out@shexb", .helpers = {"out@shex"},
     .text = "out@shexb\n"
     "\tclrf {GEN4H}\n"
     "out@shexc\n"
     "\tmovwf {ZQ2}\n"
     "\tclrf {ZQ2H}\n"
     "\tbtfsc {ZQ2},7\n"
     "14: \tdecf {ZQ2H},f\n"
     "16: \tsetf {ZQ2H}"},
    {.name = "out@shex", .cores = k14 | k16, .guard = "out@shex", .helpers = {"out@hex", "out@sign"},
     .text = "out@shex\n"
     "\t{rcall} out@sign\n"
     "{TO}\n"
     "14: {JH}\n"
     "16: {BRA}"},
    {.name = "out@hexb", .cores = k14 | k16, .guard = "out@hexb", .helpers = {"out@hex"},
     .text = "out@hexb\n"
     "\tclrf {GEN4H}\n"
     "out@hexc\n"
     "\tmovwf {ZQ2}\n"
     "\tclrf {ZQ2H}"},
    {.name = "out@hex", .cores = k14 | k16, .guard = "out@hex", .helpers = {"send@it"},
     .text = "out@hex\n"
     "\tbcf {BPF},3\n"
     "14: \tmovf {GEN4H},f\n"
     "16: \tmovfw {GEN4H}\n"
     "\tskpnz\n"
     "\tbsf {BPF},3\n"
     "\tmovlw 4\n"
     "\tmovwf {GEN4}\n"
     "\tswapf {ZQ2H},w\n"
     "\t{rcall} h@dig\n"
     "{TO}\n"
     "14: \tmovf {ZQ2H},w\n"
     "16: \tmovfw {ZQ2H}\n"
     "\t{rcall} h@dig\n"
     "{TO}\n"
     "\tswapf {ZQ2},w\n"
     "\t{rcall} h@dig\n"
     "{TO}\n"
     "\tmovfw {ZQ2}"},

    // The 14-bit core: the low nibble of W as a digit value that send@it turns into '0'-'9',
    // 'A'-'F'; the writer decides when it is needed.
    // The 16-bit core: A nibble of 10 or more becomes n + 7, so that send@it's '0' gives A-F.
    {.name = "h@dig", .cores = k14 | k16,
     .text = "h@dig andlw 15\n"
     "\taddlw 246\n"
     "\tskpnc\n"
     "\taddlw 7\n"
     "\taddlw 10\n"
     "14: {GS}\n"
     "16: \tbra send@it",
     .outputs = "GEN4 BPF,3"},

    // Decimal of a word or byte: out@sdec sends the sign and leaves the magnitude, the byte entries
    // widen W into ZQ2H:ZQ2, GEN4H holds the digit count (0: leading zeros left out).
    {.name = "out@sdecb", .cores = k14 | k16, .guard = "out@sdecb", .helpers = {"out@sdec"},
     .text = "out@sdecb\n"
     "\tclrf {GEN4H}\n"
     "out@sdecc\n"
     "\tmovwf {ZQ2}\n"
     "\tclrf {ZQ2H}\n"
     "\tbtfsc {ZQ2},7\n"
     "14: \tdecf {ZQ2H},f\n"
     "16: \tsetf {ZQ2H}"},
    {.name = "out@sdec", .cores = k14 | k16, .guard = "out@sdec", .helpers = {"out@dec", "out@sign"},
     .text = "out@sdec\n"
     "\t{rcall} out@sign\n"
     "{TO}\n"
     "14: {JD}\n"
     "16: {BRA}"},
    {.name = "out@decb", .cores = k14 | k16, .guard = "out@decb", .helpers = {"out@dec"},
     .text = "out@decb\n"
     "\tclrf {GEN4H}\n"
     "out@decc\n"
     "\tmovwf {ZQ2}\n"
     "\tclrf {ZQ2H}"},
    // The five digits from bcd@16, the highest first; the last runs on into
    // send@it, which the writer puts right after this block.
    {.name = "out@dec", .cores = k14 | k16, .guard = "out@dec", .helpers = {"bcd@16", "send@it"},
     .text = "out@dec\n"
     "\tbcf {BPF},3\n"
     "14: \tmovf {GEN4H},f\n"
     "16: \tmovfw {GEN4H}\n"
     "\tskpnz\n"
     "\tbsf {BPF},3\n"
     "\tmovlw 5\n"
     "\tmovwf {GEN4}\n"
     "\tcall bcd@16\n"
     "\tmovf {ZQ3},w\n"
     "\t{rcall} send@it\n"
     "{TO}\n"
     "\tswapf {ZQ2H},w\n"
     "\tandlw 15\n"
     "\t{rcall} send@it\n"
     "{TO}\n"
     "\tmovf {ZQ2H},w\n"
     "\tandlw 15\n"
     "\t{rcall} send@it\n"
     "{TO}\n"
     "\tswapf {ZQ2},w\n"
     "\tandlw 15\n"
     "\t{rcall} send@it\n"
     "{TO}\n"
     "\tmovf {ZQ2},w\n"
     "\tandlw 15"},

    // The 12-bit core's RSOUT and DEBUG: ZQ2H:ZQ2 in decimal without leading
    // zeros (r@dec2b: the byte ZQ2), the five digits from bcd@16. A digit to
    // send goes to rsoutd with GPR bit 5 set, which brings rsout back to rs@g
    // by a jump (the core keeps two return addresses); rs@g clears it, so that
    // rsoutb, which keeps it, returns to its caller. GPR bit 7: zeros are still
    // left out; ZQ4: digits left.
    {.name = "r@dec2b", .cores = k12, .guard = "r@dec2b", .helpers = {"r@dec"}, .text = "r@dec2b clrf {ZQ2H}"},
    {.name = "r@dec", .cores = k12, .guard = "r@dec", .helpers = {"bcd@16", "rsout", "i@nt"},
     .text = "r@dec bsf {GPR},7\n\tmovlw 5\n\tmovwf {ZQ4}\n\tcall bcd@16\n\tmovf {ZQ3},w\n\tgoto rd@d\n"
     "r@dec3 swapf {ZQ2H},w\n\tgoto rd@m\n"
     "r@dec2 movf {ZQ2H},w\n\tgoto rd@m\n"
     "r@dec1 swapf {ZQ2},w\n"
     "rd@m andlw 15\n"
     "rd@d movwf {ZQ0}\n\tbtfss {STATUS},2\n\tbcf {GPR},7\n\tbtfsc {GPR},7\n\tgoto rs@g\n"
     "rd@pr movlw 48\n\taddwf {ZQ0},w\n\tbsf {GPR},5\n\tgoto rsoutd\n"
     "r@dec0 movf {ZQ2},w\n\tandlw 15\n\tmovwf {ZQ0}\n\tgoto rd@pr\n"
     "rs@g bcf {GPR},5\n\tdecf {ZQ4},f\n\tmovf {ZQ4},w\n\tbtfsc {STATUS},2\n\tgoto i@nt\n"
     "\tmovlw 1\n\tsubwf {ZQ4},w\n\tbtfsc {STATUS},2\n\tgoto r@dec0\n"
     "\tmovlw 2\n\tsubwf {ZQ4},w\n\tbtfsc {STATUS},2\n\tgoto r@dec1\n"
     "\tmovlw 3\n\tsubwf {ZQ4},w\n\tbtfsc {STATUS},2\n\tgoto r@dec2\n\tgoto r@dec3"},

    // The five decimal digits of ZQ2H:ZQ2 without a division: the value's
    // nibbles a, b, c, e (a the highest) weigh 4096 = 4100 - 4, 256 = 260 - 4
    // and 16 = 20 - 4, so the digit sums, lowest first, are e - 4(a + b + c),
    // 6b + 2c, a + 2b and 4a. Each sum is held below 256 by a bias that the
    // next place takes back; adding 10 to a place until it passes 255 while
    // the next place loses one each time carries the tens and leaves the
    // digit (the biases 237 - 1, 138, 208, 192 and 7 are the 256s of the four
    // lower places in decimal: 284416 = 256 x 1111). The decrement comes
    // first: on the 16-bit core it changes the carry. The result: the highest
    // digit (0 to 6) in ZQ3 (and W on the 14- and 16-bit cores), the other
    // four packed two to a byte in ZQ2H:ZQ2, the thousands on top. At most
    // 33 passes of the carry loops, for every value.
    {.name = "bcd@16", .cores = k12 | k14 | k16, .guard = "bcd@16",
     .text = "bcd@16 swapf {ZQ2H},w\n"
     "\tandlw 15\n"
     "\tmovwf {ZQ1H}\n"
     "\tmovwf {ZQ0}\n"
     "\tmovwf {ZQ1}\n"
     "\taddwf {ZQ1H},f\n"
     "\t{rlf} {ZQ1H},f\n"
     "\tmovf {ZQ2H},w\n"
     "\tandlw 15\n"
     "\taddwf {ZQ0},f\n"
     "\taddwf {ZQ1},f\n"
     "\taddwf {ZQ1},f\n"
     "\tmovwf {ZQ0H}\n"
     "\taddwf {ZQ0H},f\n"
     "\taddwf {ZQ0H},f\n"
     "\t{rlf} {ZQ0H},f\n"
     "\tswapf {ZQ2},w\n"
     "\tandlw 15\n"
     "\taddwf {ZQ0},f\n"
     "\taddwf {ZQ0H},f\n"
     "\taddwf {ZQ0H},f\n"
     "\t{rlf} {ZQ0},f\n"
     "\t{rlf} {ZQ0},f\n"
     "\tcomf {ZQ0},f\n"
     "\tmovf {ZQ2},w\n"
     "\tandlw 15\n"
     "\taddwf {ZQ0},f\n"
     "\tmovlw 237\n"
     "\taddwf {ZQ0},f\n"
     "\tmovlw 138\n"
     "\taddwf {ZQ0H},f\n"
     "\tmovlw 208\n"
     "\taddwf {ZQ1},f\n"
     "\tmovlw 192\n"
     "\taddwf {ZQ1H},f\n"
     "\tmovlw 7\n"
     "\tmovwf {ZQ3}\n"
     "\tmovlw 10\n"
     "{at:ones}\tdecf {ZQ0H},f\n"
     "\taddwf {ZQ0},f\n"
     "\tbtfss {STATUS},0\n"
     "\t{bra} {to:ones}\n"
     "{at:tens}\tdecf {ZQ1},f\n"
     "\taddwf {ZQ0H},f\n"
     "\tbtfss {STATUS},0\n"
     "\t{bra} {to:tens}\n"
     "{at:hundreds}\tdecf {ZQ1H},f\n"
     "\taddwf {ZQ1},f\n"
     "\tbtfss {STATUS},0\n"
     "\t{bra} {to:hundreds}\n"
     "{at:thousands}\tdecf {ZQ3},f\n"
     "\taddwf {ZQ1H},f\n"
     "\tbtfss {STATUS},0\n"
     "\t{bra} {to:thousands}\n"
     "\tswapf {ZQ1H},w\n"
     "\tiorwf {ZQ1},w\n"
     "\tmovwf {ZQ2H}\n"
     "\tswapf {ZQ0H},w\n"
     "\tiorwf {ZQ0},w\n"
     "\tmovwf {ZQ2}\n"
     "14/16: \tmovf {ZQ3},w\n"
     "\t{return}",
     .outputs = "ZQ2 ZQ2H ZQ3"},

    // The ten decimal digits of ZQ7HHH..ZQ7 without a division: bcd@16 gives
    // those of the high word, then the low word's bits, from the top, are
    // shifted into the decimal number, which doubles it each time; a digit of
    // 5 or more gets 3 first, so that it carries into the next one (double
    // dabble). Adding 51 to a byte and taking back the 3 of each half that
    // stayed below 8 adjusts both its digits; the top digit is at most 2
    // before a shift (the number is below 2^31 then), so the top byte's low
    // digit alone is adjusted. The digits, packed two to a byte from the top:
    // ZQ7HHH, ZQ7HH, ZQ3, ZQ2H, ZQ2. The low word is shifted out.
    {.name = "bcd@32", .cores = k14 | k16, .guard = "bcd@32", .helpers = {"bcd@16"},
     .text = "bcd@32 movf {ZQ7HH},w\n"
     "\tmovwf {ZQ2}\n"
     "\tmovf {ZQ7HHH},w\n"
     "\tmovwf {ZQ2H}\n"
     "\t{rcall} bcd@16\n"
     "\tclrf {ZQ7HH}\n"
     "\tclrf {ZQ7HHH}\n"
     "\tmovlw 16\n"
     "\tmovwf {GEN4}\n"
     "{at:bit}\tmovlw 51\n"
     "\taddwf {ZQ2},f\n"
     "\tbtfsc {ZQ2},3\n"
     "\tandlw 240\n"
     "\tbtfsc {ZQ2},7\n"
     "\tandlw 15\n"
     "\tsubwf {ZQ2},f\n"
     "\tmovlw 51\n"
     "\taddwf {ZQ2H},f\n"
     "\tbtfsc {ZQ2H},3\n"
     "\tandlw 240\n"
     "\tbtfsc {ZQ2H},7\n"
     "\tandlw 15\n"
     "\tsubwf {ZQ2H},f\n"
     "\tmovlw 51\n"
     "\taddwf {ZQ3},f\n"
     "\tbtfsc {ZQ3},3\n"
     "\tandlw 240\n"
     "\tbtfsc {ZQ3},7\n"
     "\tandlw 15\n"
     "\tsubwf {ZQ3},f\n"
     "\tmovlw 51\n"
     "\taddwf {ZQ7HH},f\n"
     "\tbtfsc {ZQ7HH},3\n"
     "\tandlw 240\n"
     "\tbtfsc {ZQ7HH},7\n"
     "\tandlw 15\n"
     "\tsubwf {ZQ7HH},f\n"
     "\tmovlw 3\n"
     "\taddwf {ZQ7HHH},f\n"
     "\tbtfss {ZQ7HHH},3\n"
     "\tsubwf {ZQ7HHH},f\n"
     "\t{rlf} {ZQ7},f\n"
     "\t{rlf} {ZQ7H},f\n"
     "\t{rlf} {ZQ2},f\n"
     "\t{rlf} {ZQ2H},f\n"
     "\t{rlf} {ZQ3},f\n"
     "\t{rlf} {ZQ7HH},f\n"
     "\t{rlf} {ZQ7HHH},f\n"
     "\tdecfsz {GEN4},f\n"
     "\t{bra} {to:bit}\n"
     "\treturn",
     .outputs = "ZQ2 ZQ2H ZQ3 ZQ7HH ZQ7HHH"},

    // The 14-bit core: the digit filter: positions before the count asked for and leading zeros are
    // dropped; the last position is always sent.
    // The 16-bit core: GEN4 counts the positions down; the last always ends the suppression, so at
    // least one digit is sent. With a count, positions at or above it are not sent.
    {.name = "send@it", .cores = k14 | k16, .guard = "send@it", .helpers = {"ch@snd"},
     .text = "send@it movwf {ZQ0}\n"
     "14: \tdecf {GEN4},f\n"
     "14: \tskpnz\n"
     "16: \tdcfsnz {GEN4},f\n"
     "\tbcf {BPF},3\n"
     "14: \tmovf {GEN4H},w\n"
     "14: \tskpnz\n"
     "14: \tgoto {to:skip}\n"
     "16: \tmovfw {GEN4H}\n"
     "16: \tbz {to:skip}\n"
     "\tsubwf {GEN4},w\n"
     "\tskpnc\n"
     "\t{bra} ex@send@it\n"
     "14: {at:skip}\tmovf {ZQ0},f\n"
     "16: {at:skip}\tmovfw {ZQ0}\n"
     "\tskpz\n"
     "\tbcf {BPF},3\n"
     "\tbtfsc {BPF},3\n"
     "\t{bra} ex@send@it\n"
     "14: \tmovf {ZQ0},w\n"
     "\taddlw '0'\n"
     "\tgoto ch@snd\n"
     "ex@send@it\n"
     "{SETC}\n"
     "\treturn",
     .outputs = "GEN4 BPF,3"},

    // The 14-bit core: A '-' for a negative value, which is left as its magnitude.
    // The 16-bit core: A negative ZQ2H:ZQ2 becomes its magnitude and "-" is sent.
    {.name = "out@sign", .cores = k14 | k16, .guard = "out@sign", .helpers = {"ch@snd"},
     .text = "out@sign\n"
     "{SETC}\n"
     "\tbtfss {ZQ2H},7\n"
     "\treturn\n"
     "16: \tmovfw {ZQ2}\n"
     "16: \tiorwf {ZQ2H},w\n"
     "16: {SETC}\n"
     "16: \tskpnz\n"
     "16: \treturn\n"
     "\tcomf {ZQ2},f\n"
     "\tcomf {ZQ2H},f\n"
     "14: \tincf {ZQ2},f\n"
     "14: \tskpnz\n"
     "16: \tinfsnz {ZQ2},f\n"
     "\tincf {ZQ2H},f\n"
     "\tmovlw '-'\n"
     "\tgoto ch@snd",
     .outputs = "ZQ2 ZQ2H"},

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
    {.name = "out@float", .cores = k14, .guard = "out@float", .helpers = {"i@nt", "ch@snd"},
     .text = "out@float\n\tmovwf {_AEXP}\n\tbtfss {ZQ7H},7\n\tgoto {to:skip}\n\tmovlw 45\n\tcall ch@snd\n"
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
     "\tdecfsz {_AEXP},f\n\tgoto fl@out\n{FLEND}\n\tgoto i@nt", .registers = "FSR", .walks = "FP#BCD*"},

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
    {.name = "out@float", .cores = k16, .guard = "out@float", .helpers = {"i@nt", "ch@snd"},
     .text = "out@float\n\tmovwf _AEXP\n"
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
     "{FLEND}\n\tgoto i@nt", .registers = "FSR1H FSR1L", .walks = "FP#BCD*"},

    // 32-bit decimal: the ten digits from bcd@32, two from its top byte a
    // pass, the lower bytes moved up after each pass. bcd@32's middle pair
    // moves from ZQ3 into ZQ7H, which it leaves free: the sinks the digits
    // go to use ZQ3 (the text LCD's print shifts its character through it).
    {.name = "out@sdec32", .cores = k14 | k16, .guard = "out@sdec32", .helpers = {"out@dec32", "out@sign32"},
     .text = "out@sdec32\n"
     "\t{rcall} out@sign32\n"
     "{TO}"},
    {.name = "out@dec32", .cores = k14 | k16, .guard = "out@dec32", .helpers = {"bcd@32", "send@it", "i@nt"},
     .text = "out@dec32\n"
     "\tbcf {BPF},3\n"
     "\tmovf {GEN4H},f\n"
     "\tskpnz\n"
     "\tbsf {BPF},3\n"
     "\tcall bcd@32\n"
     "\tmovf {ZQ3},w\n"
     "\tmovwf {ZQ7H}\n"
     "\tmovlw 10\n"
     "\tmovwf {GEN4}\n"
     "o@d32p\n"
     "\tswapf {ZQ7HHH},w\n"
     "\tandlw 15\n"
     "\tcall send@it\n"
     "{TO}\n"
     "\tmovf {ZQ7HHH},w\n"
     "\tandlw 15\n"
     "\tcall send@it\n"
     "{TO}\n"
     "\tmovf {GEN4},f\n"
     "\tskpnz\n"
     "\tgoto i@nt\n"
     "\tmovf {ZQ7HH},w\n"
     "\tmovwf {ZQ7HHH}\n"
     "\tmovf {ZQ7H},w\n"
     "\tmovwf {ZQ7HH}\n"
     "\tmovf {ZQ2H},w\n"
     "\tmovwf {ZQ7H}\n"
     "\tmovf {ZQ2},w\n"
     "\tmovwf {ZQ2H}\n"
     "\t{bra} o@d32p"},
    {.name = "out@sign32", .cores = k14, .guard = "out@sign32",
     .text = "out@sign32\n{SETC}\n\tbtfss {ZQ7HHH},7\n\treturn\n\tcomf {ZQ7},f\n\tcomf {ZQ7H},f\n\tcomf {ZQ7HH},f\n"
     "\tcomf {ZQ7HHH},f\n\tincf {ZQ7},f\n\tbtfsc {STATUS},2\n\tincf {ZQ7H},f\n\tbtfsc {STATUS},2\n\tincf {ZQ7HH},f\n"
     "\tbtfsc {STATUS},2\n\tincf {ZQ7HHH},f\n\tmovlw 45\n\tgoto ch@snd"},
    {.name = "out@sign32", .cores = k16, .guard = "out@sign32", .helpers = {"ch@snd"},
     .text = "out@sign32\n{SETC}\n\tbtfss ZQ7HHH,7\n\treturn\n"
     "\tcomf {ZQ7},f\n\tcomf {ZQ7H},f\n\tcomf ZQ7HH,f\n\tcomf ZQ7HHH,f\n"
     "\tincf {ZQ7},f\n\tbtfsc {STATUS},Z\n\tincf {ZQ7H},F\n\tbtfsc {STATUS},Z\n\tincf ZQ7HH,F\n"
     "\tbtfsc {STATUS},Z\n\tincf ZQ7HHH,F\n\tmovlw 45\n\tgoto ch@snd"},

    // ---- strings: an array in one bank, one that may cross banks, and one
    // character repeated
    {.name = "sb@strout", .cores = k14, .guard = "sb@strout", .helpers = {"i@nt", "ch@snd"},
     .text = "sb@strout movwf {ZQ2}\nsb@stroutlp movfw {GEN4}\n{SETC}\n\tskpnz\n\tgoto i@nt\n{IRPSET}\n"
     "\tmovf {ZQ2},w\n\tmovwf {FSR}\n\tmovf {INDF},w\n{IRPCLR}\n\tskpnz\n\tgoto i@nt\n\tcall ch@snd\n{TO}\n"
     "\tincf {ZQ2},f\n\tdecf {GEN4},f\n\tgoto sb@stroutlp", .registers = "FSR"},

    // ---- strings. sb@strout: the bytes at ZQ2H:W up to the count in GEN4 or
    // a 0 byte; FSR0 is pointed at each byte afresh.
    {.name = "sb@strout", .cores = k16, .guard = "sb@strout", .helpers = {"i@nt", "ch@snd"},
     .text = "sb@strout movwf {ZQ2}\nsb@stroutlp movfw {GEN4}\n{SETC}\n\tskpnz\n\tgoto i@nt\n"
     "\tmovff {ZQ2},{FSR0L}\n\tmovff {ZQ2H},{FSR0H}\n\tmovfw {INDF0}\n\tskpnz\n\tgoto i@nt\n"
     "\tcall ch@snd\n{TOI}\n\tincf {ZQ2},f\n\tclrw\n\taddwfc {ZQ2H},f\n\tdecf {GEN4},f\n\tbra sb@stroutlp", .registers = "FSR0H FSR0L"},
    {.name = "mb@strout", .cores = k14, .guard = "mb@strout", .helpers = {"get@array", "i@nt", "ch@snd"},
     .text = "mb@strout movwf {ZQ2}\n\tclrf {GEN4H}\nmb@stroutlp\n\tmovf {GEN4},f\n\tskpnz\n\tgoto i@nt\n"
     "\tmovf {ZQ2},w\n\tmovwf {GEN3H}\n\tmovf {GEN4H},w\n\tcall get@array\n\tskpnz\n\tgoto i@nt\n\tcall ch@snd\n"
     "\tincf {GEN4H},f\n\tdecf {GEN4},f\n\tgoto mb@stroutlp"},

    // SEROUT's mb@strout: get@array takes the array's address in GEN3H, where
    // the SEROUT routines keep the pace, so ZQ4H holds it meanwhile.
    {.name = "somb@st", .cores = k14, .guard = "somb@st", .helpers = {"get@array", "i@nt", "ch@snd"},
     .text = "somb@st movwf {ZQ2}\n\tclrf {GEN4H}\nsomb@stlp\n{SETC}\n\tmovf {GEN4},f\n\tskpnz\n\tgoto i@nt\n"
     "\tmovf {GEN3H},w\n\tmovwf {ZQ4H}\n\tmovf {ZQ2},w\n\tmovwf {GEN3H}\n\tmovf {GEN4H},w\n\tcall get@array\n"
     "\tmovwf {ZQ2H}\n\tmovf {ZQ4H},w\n\tmovwf {GEN3H}\n\tmovf {ZQ2H},w\n{SETC}\n\tskpnz\n\tgoto i@nt\n"
     "\tcall ch@snd\n{TO}\n\tincf {GEN4H},f\n\tdecf {GEN4},f\n\tgoto somb@stlp"},
    {.name = "rep", .cores = k14, .guard = "rep", .helpers = {"i@nt", "ch@snd"},
     .text = "rep movwf {GEN4}\n{at:loop}\tmovf {GEN4H},w\n{SETC}\n\tskpnz\n\tgoto i@nt\n\tmovf {GEN4},w\n\tcall ch@snd\n{TOREP}\n"
     "\tdecf {GEN4H},f\n\tgoto {to:loop}"},

    // rep: the character in W sent GEN4H times.
    {.name = "rep", .cores = k16, .guard = "rep", .helpers = {"i@nt", "ch@snd"},
     .text = "rep movwf {GEN4}\nrep@lp movfw {GEN4H}\n{SETC}\n\tbnz rp@sk1\n\tgoto i@nt\n"
     "rp@sk1 movfw {GEN4}\n\tcall ch@snd\n{TOI}\n\tdecf {GEN4H},f\n\tbra rep@lp"},

    // print@mstr: a 0-ended text in code memory to the LCD's print. The text
    // LCD reads it through the table pointer; the graphic print moves the
    // table pointer itself (font), so there the text's address is kept in
    // GEN4:GEN4H and at most 256 characters are printed. {PRINT} is the call,
    // {END} and {BACK} the branches around it (byte offsets).
    {.name = "print@mstr", .cores = k16, .guard = "print@mstr", .helpers = {"print"},
     .text = "print@mstr clrf TBLPTRU\n\tclrf EECON1\n\tbsf EECON1,EEPGD"},
    {.name = "print@mstr/text", .cores = k16,
     .text = "{at:loop}\ttblrd*+\n\tmovfw {TABLAT}\n\tbz {to:skip}\n\trcall Print\n\tbra {to:loop}\n{at:skip}\treturn"},
    {.name = "print@mstr/graphic", .cores = k16,
     .text = "\tclrf CSTR@CT\n{at:loop}\tmovff {GEN4},{TBLPTRL}\n\tmovff {GEN4H},{TBLPTRH}\n\ttblrd*+\n\tmovfw {TABLAT}\n"
     "\tbz {to:end}\n{PRINT}\n\tincf {GEN4},f\n\tskpnz\n\tincf {GEN4H},f\n\tincfsz CSTR@CT,f\n"
     "\tbra {to:loop}\n{at:end}\treturn"},
};

} // namespace

LibraryBlockTable LibraryBlocksOutput() { return {kRows, std::size(kRows)}; }
