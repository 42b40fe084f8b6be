// The number readers of the 14- and 16-bit libraries, 16 and 32 bits wide,
// and the VAL entries that point the 32-bit ones at text in RAM (see
// LibraryBlocks.h for the notation). LibraryNumberInput.cpp writes them with
// these values:
//   {TO}    after each call of ch@rcv where a receive routine can time out:
//           a clear carry returns at once
//   {VZ}    with a VAL entry in the library: before the first digit, a zero
//           byte read from RAM ends the text (the value is 0), so that an
//           empty text never reads on past its array
//   {SETC}  the carry set before leaving, where callers test it
#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"

#include <iterator>

namespace {

#define IN16_START(label) label " clrf {ZQ2}\n\tclrf {ZQ2H}\n\tbcf {GPR},5\n"
#define IN32_START(label)                                                                                  \
  label " clrf {ZQ2}\n\tclrf {ZQ2H}\n\tclrf ZQ2HH\n\tclrf ZQ2HHH\n\tbcf {GPR},5\n"
// A '-' before the first digit marks the number negative; W is the character again.
#define IN_MINUS "\taddlw 211\n\tskpnz\n\tbsf {GPR},5\n\taddlw 45\n"

// value = value x 10 + the digit in W, kept to 16 bits: a shift gets a clear
// carry, so that a number past 65535 keeps its low 16 bits (as the 32-bit
// reader leaves them) and a BYTE its low 8. {rlf} is the core's rotate.
#define IN16_TIMES_TEN(label, rlf)                                                                          \
  label " movwf {ZQ1}\n\tclrc \n\t" rlf " {ZQ2},w\n\tmovwf {ZQ0}\n\t" rlf " {ZQ2H},w\n\tmovwf {ZQ0H}\n"  \
  "\tclrc\n\t" rlf " {ZQ0},w\n\t" rlf " {ZQ0H},f\n\taddwf {ZQ2},f\n\tskpnc\n\tincf {ZQ0H},f\n"            \
  "\tmovfw {ZQ0H}\n\taddwf {ZQ2H},f\n\tclrc\n\t" rlf " {ZQ2},f\n\t" rlf " {ZQ2H},f\n"                      \
  "\tmovfw {ZQ1}\n\taddwf {ZQ2},f\n\tskpnc\n\tincf {ZQ2H},f\n"
// The end of a number: a '-' before its first digit negates it.
#define IN16_END(jump)                                                                                     \
  "in@bnf btfss {GPR},5\n\t" jump " {to:skip}\n\tcomf {ZQ2},f\n\tcomf {ZQ2H},f\n"                          \
  "\tincf {ZQ2},f\n\tskpnz\n\tincf {ZQ2H},f\n{at:skip}\tmovfw {ZQ2}\n{SETC}\n\tgoto i@nt"

constexpr LibraryBlockRow kRows[] = {
    // ---- 14-bit core, 16 bits: a BYTE or WORD (in@bnf follows in@dec)
    {.name = "in@bin", .cores = k14, .guard = "in@bin", .helpers = {"ch@rcv", "i@nt"},
     .text = IN16_START("in@bin") "in@binb call ch@rcv\n{TO}\n" IN_MINUS
     "\taddlw 206\n\tskpnc\n\tgoto in@binb\n\taddlw 2\n\tskpc\n\tgoto in@binb\n"
     "in@bnl movwf {ZQ1}\n\trrf {ZQ1},w\n\trlf {ZQ2},f\n\trlf {ZQ2H},f\n"
     "\tdecf {GEN4H},f\n\tskpnz\n\tgoto in@bnf\n\tcall ch@rcv\n{TO}\n"
     "\taddlw 206\n\tskpnc\n\tgoto in@bnf\n\taddlw 2\n\tskpnc\n\tgoto in@bnl\n\tgoto in@bnf"},
    {.name = "in@hex", .cores = k14, .guard = "in@hex", .helpers = {"ch@rcv", "i@nt"},
     .text = IN16_START("in@hex") "in@hexb call ch@rcv\n{TO}\n" IN_MINUS
     "\taddlw 198\n\tskpnc\n\tgoto {to:first}\n\taddlw 10\n\tskpc\n\tgoto in@hexb\n\tgoto in@hxl1\n"
     "{at:first}\taddlw 243\n\tskpnc\n\tgoto in@hexb\n\taddlw 6\n\tskpc\n\tgoto in@hexb\n\taddlw 10\n"
     "in@hxl1 movwf {ZQ1}\n\tmovlw 4\n\tmovwf {ZQ1H}\n"
     "in@hxm clrc \n\trlf {ZQ2},f\n\trlf {ZQ2H},f\n\tdecfsz {ZQ1H},f\n\tgoto in@hxm\n\tmovfw {ZQ1}\n\tiorwf {ZQ2},f\n"
     "\tdecf {GEN4H},f\n\tskpnz\n\tgoto in@bnf\n\tcall ch@rcv\n{TO}\n"
     "\taddlw 198\n\tskpnc\n\tgoto {to:next}\n\taddlw 10\n\tskpc\n\tgoto in@bnf\n\tgoto in@hxl1\n"
     "{at:next}\taddlw 243\n\tskpnc\n\tgoto in@bnf\n\taddlw 6\n\tskpc\n\tgoto in@bnf\n\taddlw 10\n"
     "\tgoto in@hxl1"},
    // The last test runs on into in@bnf, which follows.
    {.name = "in@dec", .cores = k14, .guard = "in@dec", .helpers = {"ch@rcv", "i@nt"},
     .text = IN16_START("in@dec") "in@decb call ch@rcv\n{TO}\n" IN_MINUS
     "\taddlw 198\n\tskpnc\n\tgoto in@decb\n\taddlw 10\n\tskpc\n\tgoto in@decb\n"
     IN16_TIMES_TEN("in@dcl1", "rlf")
     "\tdecf {GEN4H},f\n\tskpnz\n\tgoto in@bnf\n\tcall ch@rcv\n{TO}\n"
     "\taddlw 198\n\tskpnc\n\tgoto in@bnf\n\taddlw 10\n\tskpnc\n\tgoto in@dcl1"},
    {.name = "in@bnf", .cores = k14, .helpers = {"i@nt"}, .text = IN16_END("goto")},

    // ---- 14-bit core, 32 bits: a DWORD or FLOAT, and VAL
    {.name = "valdec@32", .cores = k14, .guard = "valdec@32", .helpers = {"in@dec32", "i@nt"},
     .text = "valdec@32\n\tmovwf {FSR}\n\tclrf {GEN4H}\n\tmovlw 128\n\tmovwf RPFH\n{L}\n\tgoto in@dec32", .registers = "FSR PCLATH"},
    {.name = "valhex@32", .cores = k14, .guard = "valhex@32", .helpers = {"in@hex32", "i@nt"},
     .text = "valhex@32\n\tmovwf {FSR}\n\tclrf {GEN4H}\n\tmovlw 128\n\tmovwf RPFH\n{L}\n\tgoto in@hex32", .registers = "FSR PCLATH"},
    {.name = "valbin@32", .cores = k14, .guard = "valbin@32", .helpers = {"in@bin32", "i@nt"},
     .text = "valbin@32\n\tmovwf {FSR}\n\tclrf {GEN4H}\n\tmovlw 128\n\tmovwf RPFH\n{L}\n\tgoto in@bin32", .registers = "FSR PCLATH"},
    {.name = "in@bin32", .cores = k14, .guard = "in@bin32", .helpers = {"ch@rcv", "i@nt"},
     .text = IN32_START("in@bin32") "in@binb32 call ch@rcv\n{TO}\n{VZ}\n" IN_MINUS
     "\taddlw 206\n\tskpnc\n\tgoto in@binb32\n\taddlw 2\n\tskpc\n\tgoto in@binb32\n"
     "in@bnl32 movwf {ZQ1}\n\trrf {ZQ1},w\n\trlf {ZQ2},f\n\trlf {ZQ2H},f\n\trlf ZQ2HH,f\n\trlf ZQ2HHH,f\n"
     "\tdecf {GEN4H},f\n\tskpnz\n\tgoto in@bnf32\n\tcall ch@rcv\n{TO}\n"
     "\taddlw 206\n\tskpnc\n\tgoto in@bnf32\n\taddlw 2\n\tskpnc\n\tgoto in@bnl32\n\tgoto in@bnf32"},
    {.name = "in@hex32", .cores = k14, .guard = "in@hex32", .helpers = {"ch@rcv"},
     .text = IN32_START("in@hex32") "in@hexb32 call ch@rcv\n{TO}\n{VZ}\n" IN_MINUS
     "\taddlw 198\n\tskpnc\n\tgoto {to:first}\n\taddlw 10\n\tskpc\n\tgoto in@hexb32\n\tgoto in@hxl132\n"
     "{at:first}\taddlw 243\n\tskpnc\n\tgoto in@hexb32\n\taddlw 6\n\tskpc\n\tgoto in@hexb32\n\taddlw 10\n"
     "in@hxl132 movwf {ZQ1}\n\tmovlw 4\n\tmovwf {ZQ1H}\n"
     "in@hxm32 clrc \n\trlf {ZQ2},f\n\trlf {ZQ2H},f\n\trlf ZQ2HH,f\n\trlf ZQ2HHH,f\n"
     "\tdecfsz {ZQ1H},f\n\tgoto in@hxm32\n\tmovfw {ZQ1}\n\tiorwf {ZQ2},f\n"
     "\tdecf {GEN4H},f\n\tskpnz\n\tgoto in@bnf32\n\tcall ch@rcv\n{TO}\n"
     "\taddlw 198\n\tskpnc\n\tgoto {to:next}\n\taddlw 10\n\tskpc\n\tgoto in@bnf32\n\tgoto in@hxl132\n"
     "{at:next}\taddlw 243\n\tskpnc\n\tgoto in@bnf32\n\taddlw 6\n\tskpc\n\tgoto in@bnf32\n\taddlw 10\n"
     "\tgoto in@hxl132"},
    // The last test runs on into in@bnf32, which follows.
    {.name = "in@dec32", .cores = k14, .guard = "in@dec32", .helpers = {"ch@rcv", "al@mul"},
     .text = IN32_START("in@dec32") "in@decb32 call ch@rcv\n{TO}\n{VZ}\n" IN_MINUS
     "\taddlw 198\n\tskpnc\n\tgoto in@decb32\n\taddlw 10\n\tskpc\n\tgoto in@decb32\n"
     "in@dcl132 movwf {ZQ1}\n\tclrf ZQ0HHH\n\tclrf ZQ0HH\n\tclrf {ZQ0H}\n\tmovlw 10\n\tmovwf {ZQ0}\n"
     "\tcall al@mul\n\tmovfw {ZQ1}\n\taddwf {ZQ0},w\n\tmovwf {ZQ2}\n"
     "\tmovfw {ZQ0H}\n\tmovwf {ZQ2H}\n\tclrw\n\tskpnc\n\tmovlw 1\n\taddwf {ZQ2H},f\n"
     "\tmovfw ZQ0HH\n\tmovwf ZQ2HH\n\tclrw\n\tskpnc\n\tmovlw 1\n\taddwf ZQ2HH,f\n"
     "\tmovfw ZQ0HHH\n\tmovwf ZQ2HHH\n\tclrw\n\tskpnc\n\tmovlw 1\n\taddwf ZQ2HHH,f\n"
     "\tdecf {GEN4H},f\n\tskpnz\n\tgoto in@bnf32\n\tcall ch@rcv\n{TO}\n"
     "\taddlw 198\n\tskpnc\n\tgoto in@bnf32\n\taddlw 10\n\tskpnc\n\tgoto in@dcl132"},
    {.name = "in@bnf32", .cores = k14, .helpers = {"i@nt"},
     .text = "in@bnf32 btfss {GPR},5\n\tgoto {to:skip}\n"
     "\tcomf {ZQ2},f\n\tcomf {ZQ2H},f\n\tcomf ZQ2HH,f\n\tcomf ZQ2HHH,f\n"
     "\tincf {ZQ2},f\n\tskpnz\n\tincf {ZQ2H},f\n\tskpnz\n\tincf ZQ2HH,f\n\tskpnz\n\tincf ZQ2HHH,f\n"
     "{at:skip}\tmovfw {ZQ2}\n{SETC}\n\tgoto i@nt"},
    {.name = "in@vz32", .cores = k14,
     .text = "\tbtfss {RPFH},7\n\tgoto {after}\n\tiorlw 0\n\tbtfsc {STATUS},2\n\tgoto in@bnf32"},

    // ---- 16-bit core, 16 bits
    {.name = "in@bin", .cores = k16, .guard = "in@bin", .helpers = {"ch@rcv", "i@nt"},
     .text = IN16_START("in@bin") "in@binb call ch@rcv\n{TO}\n" IN_MINUS
     "\taddlw 206\n\tbc in@binb\n\taddlw 2\n\tbnc in@binb\n"
     "in@bnl movwf {ZQ1}\n\trrcf {ZQ1},w\n\trlcf {ZQ2},f\n\trlcf {ZQ2H},f\n"
     "\tdecf {GEN4H},f\n\tbz in@bnf\n\tcall ch@rcv\n{TO}\n"
     "\taddlw 206\n\tbc in@bnf\n\taddlw 2\n\tbnc in@bnf\n\tbra in@bnl"},
    {.name = "in@hex", .cores = k16, .guard = "in@hex", .helpers = {"ch@rcv", "i@nt"},
     .text = IN16_START("in@hex") "in@hexb call ch@rcv\n{TO}\n" IN_MINUS
     "\taddlw 198\n\tbc {to:first}\n\taddlw 10\n\tbnc in@hexb\n\tbra in@hxl1\n"
     "{at:first}\taddlw 243\n\tbc in@hexb\n\taddlw 6\n\tbnc in@hexb\n\taddlw 10\n"
     "in@hxl1 movwf {ZQ1}\n\tmovlw 4\n\tmovwf {ZQ1H}\n"
     "in@hxm clrc \n\trlcf {ZQ2},f\n\trlcf {ZQ2H},f\n\tdecfsz {ZQ1H},f\n\tbra in@hxm\n\tmovfw {ZQ1}\n\tiorwf {ZQ2},f\n"
     "\tdecf {GEN4H},f\n\tbz in@bnf\n\tcall ch@rcv\n{TO}\n"
     "\taddlw 198\n\tbc {to:next}\n\taddlw 10\n\tbnc in@bnf\n\tbra in@hxl1\n"
     "{at:next}\taddlw 243\n\tbc in@bnf\n\taddlw 6\n\tbnc in@bnf\n\taddlw 10\n\tbra in@hxl1"},
    // The last test runs on into in@bnf, which follows.
    {.name = "in@dec", .cores = k16, .guard = "in@dec", .helpers = {"ch@rcv", "i@nt"},
     .text = IN16_START("in@dec") "in@decb call ch@rcv\n{TO}\n" IN_MINUS
     "\taddlw 198\n\tbc in@decb\n\taddlw 10\n\tbnc in@decb\n"
     IN16_TIMES_TEN("in@dcl1", "rlcf")
     "\tdecf {GEN4H},f\n\tbz in@bnf\n\tcall ch@rcv\n{TO}\n"
     "\taddlw 198\n\tbc in@bnf\n\taddlw 10\n\tbc in@dcl1"},
    {.name = "in@bnf", .cores = k16, .helpers = {"i@nt"}, .text = IN16_END("bra")},

    // ---- 16-bit core, 32 bits
    {.name = "valdec@32", .cores = k16, .guard = "valdec@32", .helpers = {"in@dec32"},
     .text = "valdec@32\n\tclrf {GEN4H}\n\tmovlw 128\n\tmovwf RPFH\n\tgoto in@dec32"},
    {.name = "valhex@32", .cores = k16, .guard = "valhex@32", .helpers = {"in@hex32"},
     .text = "valhex@32\n\tclrf {GEN4H}\n\tmovlw 128\n\tmovwf RPFH\n\tgoto in@hex32"},
    {.name = "valbin@32", .cores = k16, .guard = "valbin@32", .helpers = {"in@bin32"},
     .text = "valbin@32\n\tclrf {GEN4H}\n\tmovlw 128\n\tmovwf RPFH\n\tgoto in@bin32"},
    {.name = "in@bin32", .cores = k16, .guard = "in@bin32", .helpers = {"ch@rcv", "i@nt"},
     .text = IN32_START("in@bin32") "in@binb32 call ch@rcv\n{TO}\n{VZ}\n" IN_MINUS
     "\taddlw 206\n\tbc in@binb32\n\taddlw 2\n\tbnc in@binb32\n"
     "in@bnl32 movwf {ZQ1}\n\trrcf {ZQ1},w\n\trlcf {ZQ2},f\n\trlcf {ZQ2H},f\n\trlcf ZQ2HH,f\n\trlcf ZQ2HHH,f\n"
     "\tdecf {GEN4H},f\n\tbz {to:end}\n\tcall ch@rcv\n{TO}\n"
     "\taddlw 206\n\tbc {to:end}\n\taddlw 2\n\tbnc {to:end}\n\tbra in@bnl32\n"
     // in@hex32 and in@dec32 lie between: past a short branch's reach
     "{at:end}\tbra in@bnf32"},
    {.name = "in@hex32", .cores = k16, .guard = "in@hex32", .helpers = {"ch@rcv"},
     .text = IN32_START("in@hex32") "in@hexb32 call ch@rcv\n{TO}\n{VZ}\n"
     "\taddlw 211\n\tskpnz \n\tbsf {GPR},5\n\taddlw 45\n"
     "\taddlw 198\n\tbc in@hxa10a\n\taddlw 10\n\tbnc in@hexb32\n\tbra in@hxl132\n"
     "in@hxa10a addlw 243\n\tbc in@hexb32\n\taddlw 6\n\tbnc in@hexb32\n\taddlw 10\n"
     "in@hxl132 movwf {ZQ1}\n\tmovlw 4\n\tmovwf {ZQ1H}\n"
     "in@hxm32 clrc \n\trlcf {ZQ2},f\n\trlcf {ZQ2H},f\n\trlcf ZQ2HH,f\n\trlcf ZQ2HHH,f\n"
     "\tdecfsz {ZQ1H},f\n\tbra in@hxm32\n\tmovf {ZQ1},w\n\tiorwf {ZQ2},f\n"
     "\tdecf {GEN4H},f\n\tbz in@bnf32\n\tcall ch@rcv\n{TO}\n"
     "\taddlw 198\n\tbc in@hxa10\n\taddlw 10\n\tbnc in@bnf32\n\tbra in@hxl132\n"
     "in@hxa10 addlw 243\n\tbc in@bnf32\n\taddlw 6\n\tbnc in@bnf32\n\taddlw 10\n\tbra in@hxl132"},
    {.name = "in@dec32", .cores = k16, .guard = "in@dec32", .helpers = {"ch@rcv", "al@mul"},
     .text = IN32_START("in@dec32") "in@decb32 call ch@rcv\n{TO}\n{VZ}\n" IN_MINUS
     "\taddlw 198\n\tbc in@decb32\n\taddlw 10\n\tbnc in@decb32\n"
     "in@dcl132 movwf {ZQ1}\n\tclrf ZQ0HHH\n\tclrf ZQ0HH\n\tclrf {ZQ0H}\n\tmovlw 10\n\tmovwf {ZQ0}\n"
     "\tcall al@mul\n\tmovfw {ZQ1}\n\taddwf {ZQ0},w\n\tmovwf {ZQ2}\n"
     "\tmovfw {ZQ0H}\n\tmovwf {ZQ2H}\n\tclrw\n\tskpnc\n\tmovlw 1\n\taddwf {ZQ2H},f\n"
     "\tmovfw ZQ0HH\n\tmovwf ZQ2HH\n\tclrw\n\tskpnc\n\tmovlw 1\n\taddwf ZQ2HH,f\n"
     "\tmovfw ZQ0HHH\n\tmovwf ZQ2HHH\n\tclrw\n\tskpnc\n\tmovlw 1\n\taddwf ZQ2HHH,f\n"
     "\tdecf {GEN4H},f\n\tbz in@bnf32\n\tcall ch@rcv\n{TO}\n"
     "\taddlw 198\n\tbc in@bnf32\n\taddlw 10\n\tbc in@dcl132"},
    {.name = "in@bnf32", .cores = k16, .helpers = {"i@nt"},
     .text = "in@bnf32 btfss {GPR},5\n\tbra {to:skip}\n"
     "\tcomf {ZQ2},f\n\tcomf {ZQ2H},f\n\tcomf ZQ2HH,f\n\tcomf ZQ2HHH,f\n"
     "\tincf {ZQ2},f\n\tskpnz\n\tincf {ZQ2H},f\n\tskpnz\n\tincf ZQ2HH,f\n\tskpnz\n\tincf ZQ2HHH,f\n"
     "{at:skip}\tmovfw {ZQ2}\n{SETC}\n\tgoto i@nt"},
    {.name = "in@vz32", .cores = k16, .text = "\tbtfss {RPFH},7\n\tbra {after}\n\tiorlw 0\n\tbnz {after}\n\tgoto in@bnf32"},
    // ch@rcv: the next character of a number reader, from the receive
    // routine RPFH names (its code: 0 hrsin2, 1 hrsin, 2 srin@ft ... 7 rsin,
    // on the 16-bit core 8 hrsinto@2 and 9 hrsin@2), or with bit 7 set from
    // RAM at FSR (a VAL entry's text). A test stands only where the program
    // has the routine ({if:} by its label); {TIMEOUT}: the carry set for a
    // reader that tests it. A code of no routine the program has returns:
    // the block never runs on into the one after it.
    {.name = "ch@rcv", .cores = k14,
     .text = "ch@rcv\n"
     "{if:HRSIN2}\tmovf {RPFH},f\n"
     "{if:HRSIN2}\tskpnz\n"
     "{if:HRSIN2}\tgoto hrsin2\n"
     "{if:HRSIN}\tdecf {RPFH},w\n"
     "{if:HRSIN}\tskpnz\n"
     "{if:HRSIN}\tgoto hrsin\n"
     "{RECEIVERS}\n"
     "{if:VAL}{if:TIMEOUT}\tsetc\n"
     "{if:VAL}\tbtfss {RPFH},7\n"
     "{if:VAL}\treturn\n"
     "{if:VAL}\tmovfw {INDF}\n"
     "{if:VAL}\tincf {FSR},f\n"
     "\treturn", .registers = "FSR"},
    {.name = "ch@rcv", .cores = k16,
     .text = "ch@rcv\n"
     "{if:HRSIN2}\tmovf {RPFH},f\n"
     "{if:HRSIN2}\tbz hrsin2\n"
     "{if:HRSIN}\tdecf {RPFH},w\n"
     "{if:HRSIN}\tbz hrsin\n"
     "{if:HRSINTO2}\tmovfw {RPFH}\n"
     "{if:HRSINTO2}\txorlw 8\n"
     "{if:HRSINTO2}\tbz hrsinto@2\n"
     "{if:HRSIN_2}\tmovfw {RPFH}\n"
     "{if:HRSIN_2}\txorlw 9\n"
     "{if:HRSIN_2}\tbz hrsin@2\n"
     "{RECEIVERS}\n"
     "{if:VAL}{if:TIMEOUT}\tsetc\n"
     "{if:VAL}\tbtfsc {RPFH},7\n"
     "{if:VAL}\tmovfw POSTINC0\n"
     "\treturn", .registers = "FSR0H FSR0L"},
    // One receive code's test ({CODE}) and the jump to its routine
    // ({TARGET}; {FAR}: a goto on the 16-bit core, where the routine may
    // stand beyond a bra's reach).
    {.name = "ch@rcv/code", .cores = k14 | k16,
     .text = "\tmovfw {RPFH}\n"
     "\txorlw {CODE}\n"
     "\tskpnz\n"
     "14: \tgoto {TARGET}\n"
     "16: {if:FAR}\tgoto {TARGET}\n"
     "16: {if:!FAR}\tbra {TARGET}"},
};

#undef IN16_START
#undef IN32_START
#undef IN_MINUS
#undef IN16_TIMES_TEN
#undef IN16_END

} // namespace

LibraryBlockTable LibraryBlocksInput() { return {kRows, std::size(kRows)}; }
