// Routine blocks of BUTTON (but@n) and ADIN (rd@ad) on the three cores, one
// row each (see LibraryBlocks.h); LibraryIo.cpp fills their values and puts
// them in their places in each core's file.
#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"

#include <iterator>

namespace {

constexpr LibraryBlockRow kRows[] = {
    // BUTTON: W = workvar (0 released, 255 held without repeat, else the
    // calls left to the next repeat); GEN/GENH the pin; the pressed level,
    // the delay, the rate and the action in the registers named below. The
    // answer is the carry (the action bit, inverted where nothing is
    // reported), the new workvar W (ZQ0 on the 12-bit core).
    // {DEBOUNCE} waits BUTTON_DELAY ms.
    // The entry for a pin the statement made an input itself (a direction
    // register that is not the port's address with bit 7 set): it joins
    // but@n, which follows, at the read of the port.
    {.name = "but@nd", .cores = k14, .guard = "but@n",
     .text = "but@nd\tmovwf {ZQ2}\n"
     "\tmovfw {GEN}\n"
     "\tmovwf {FSR}\n"
     "\tmovfw {GENH}\n"
     "\tgoto {to:but@n:read}"},
    {.name = "but@n", .cores = k14, .guard = "but@n", .helpers = {"i@nt"}, .disable = "BUTTON",
     .text = "but@n\tmovwf {ZQ2}\n"
     "\tmovfw {GEN}\n"
     "\tmovwf {FSR}\n"
     "\tmovfw {GENH}\n"
     "\tbsf {FSR},7\n"
     "\tiorwf {INDF},f\n"
     "\tbcf {FSR},7\n"
     "{at:read}\tandwf {INDF},w\n"
     "\tbtfss {ZQ6},0\n"
     "\txorwf {GENH},w\n"
     "\tskpnz\n"
     "\tgoto {to:skip2}\n"
     "\tmovfw {ZQ2}\n"
     "\tskpz\n"
     "\tgoto {to:pressed}\n"
     "\tmovfw {ZQ5}\n"
     "\taddlw 255\n"
     "\tskpc\n"
     "\tgoto {to:skip}\n"
     "{DEBOUNCE}\n"
     "\tmovfw {ZQ5}\n"
     "\tgoto {to:skip}\n"
     "{at:pressed}\tincf {ZQ2},w\n"
     "\tmovlw 255\n"
     "\tskpnz\n"
     "\tgoto {to:skip2}\n"
     "\tdecfsz {ZQ2},w\n"
     "\tgoto {to:skip2}\n"
     "\tmovfw {ZQ5H}\n"
     "\tgoto {to:skip}\n"
     "{at:skip2}\tcomf {ZQ6H},f\n"
     "{at:skip}\trrf {ZQ6H},f\n"
     "\tgoto i@nt", .registers = "FSR", .walks = "registers"},
    // The direction register lies 18 above the port.
    {.name = "but@n", .cores = k16, .guard = "but@n", .helpers = {"i@nt"}, .disable = "BUTTON",
     .text = "but@n movwf {ZQ2}\n"
     "\tmovff GENL,{FSR0H}\n"
     "\tmovfw {GEN}\n"
     "\taddlw 18\n"
     "\tmovwf {FSR0L}\n"
     "\tmovfw {GENH}\n"
     "\tiorwf {INDF0},f\n"
     "\tmovff {GEN},{FSR0L}\n"
     "\tandwf {INDF0},w\n"
     "\tbtfss {ZQ6},0\n"
     "\txorwf {GENH},w\n"
     "\tbz bt@up\n"
     "\ttstfsz {ZQ2}\n"
     "\tbra bt@rp\n"
     "\tmovfw {ZQ5}\n"
     "\taddlw 255\n"
     "\tbnc bt@dn\n"
     "{DEBOUNCE}\n"
     "\tmovfw {ZQ5}\n"
     "\tbra bt@dn\n"
     "bt@rp incf {ZQ2},w\n"
     "\tmovlw 255\n"
     "\tbz bt@up\n"
     "\tdecfsz {ZQ2},w\n"
     "\tbra bt@up\n"
     "\tmovfw {ZQ5H}\n"
     "\tbra bt@dn\n"
     "bt@up comf {ZQ6H},f\n"
     "bt@dn rrcf {ZQ6H},f\n"
     "\tgoto i@nt", .registers = "FSR0H FSR0L", .walks = "registers"},
    // The pin becomes an input through its TRIS copy (i@bi). The routine is
    // the program's first stack level, so the debounce calls dlus@w itself
    // (which calls nothing) rather than dl@ms.
    {.name = "but@n", .cores = k12, .guard = "but@n", .helpers = {"i@nt", "i@bi"},
     .text = "but@n movwf {ZQ0}\n"
     "\tmovfw {GEN}\n"
     "\tmovwf {FSR}\n"
     "\tmovfw {GENH}\n"
     "\tcall i@bi\n"
     "\tmovfw {GENH}\n"
     "\tandwf {INDF},w\n"
     "\tbtfss {ZQ3},0\n"
     "\txorwf {GENH},w\n"
     "\tbtfsc {STATUS},2\n"
     "\tgoto {to:skip2}\n"
     "\tmovfw {ZQ0}\n"
     "\tbtfss {STATUS},2\n"
     "\tgoto {to:pressed}\n"
     "\tmovlw 255\n"
     "\taddwf {ZQ2},w\n"
     "\tbtfss {STATUS},0\n"
     "\tgoto {to:skip}\n"
     "{DEBOUNCE}\n"
     "\tmovfw {ZQ2}\n"
     "\tgoto {to:skip}\n"
     "{at:pressed}\tincf {ZQ0},w\n"
     "\tmovlw 255\n"
     "\tbtfsc {STATUS},2\n"
     "\tgoto {to:skip2}\n"
     "\tdecfsz {ZQ0},w\n"
     "\tgoto {to:skip2}\n"
     "\tmovfw {ZQ2H}\n"
     "\tgoto {to:skip}\n"
     "{at:skip2}\tcomf {ZQ3H},f\n"
     "{at:skip}\trrf {ZQ3H},f\n"
     "\tmovwf {ZQ0}\n"
     "\tgoto i@nt", .registers = "FSR", .walks = "registers"},

    // ADIN: W = the channel; the conversion in ZQ7 (and W on the 14- and
    // 16-bit cores) and ZQ7H. {SELECT} builds and writes the control value,
    // {ACQUIRE} waits the acquisition time, {WAIT} waits for the converter,
    // {FETCH} reads the result into W (and ZQ7H).
    {.name = "rd@ad", .cores = k14, .guard = "rd@ad", .helpers = {"i@nt"}, .disable = "ADIN",
     .text = "rd@ad\n"
     "{SELECT}\n"
     "\tmovwf {ADCON0}\n"
     "{ACQUIRE}\n"
     "\tbsf {ADCON0},GO_DONE\n"
     "{WAIT}\n"
     "{FETCH}\n"
     "\tmovwf {ZQ7}\n"
     "\tgoto i@nt"},
    // The channel and clock bits by the device's register layout: A, the
    // clock in ADCON1 (ANSEL at 145), which takes the whole value; B, both
    // in ADCON0; C, the clock in ANSEL or ADCON1, whose other bits are kept.
    // {CHANNELS} is the channel field's mask before the shift, {KEEP} the
    // ADCON0 bits kept, {CLOCK} the clock bits (with the converter's on bit
    // in B) the writer computes from ADIN_TAD, {CLOCKKEEP} the clock
    // register's bits kept, {CLOCKBANK} the clock register in bank 1. {SHIFTS}
    // shift the channel into place (in B the last shift, into W, follows),
    // and in B {HIGH} copies a channel bit the device keeps apart from the
    // others ({HIGHBIT} of ZQ3 into {HIGHMASK}).
    {.name = "rd@ad/A", .cores = k14,
     .text = "\tandlw {CHANNELS}\n"
     "\tmovwf {ZQ3}\n"
     "\tclrc\n"
     "\trlf {ZQ3},f\n"
     "\trlf {ZQ3},f\n"
     "\tiorlw {CLOCK}\n"
     "\t{bank1}\n"
     "\tmovwf {ADCON1}\n"
     "\t{bank0}\n"
     "\tmovfw {ADCON0}\n"
     "\tandlw {KEEP}\n"
     "\tiorwf {ZQ3},w\n"
     "\tiorlw 1"},
    {.name = "rd@ad/B", .cores = k14,
     .text = "\tmovwf {ZQ3}\n"
     "{SHIFTS}\n"
     "\trlf {ZQ3},w\n"
     "\tandlw {CHANNELS}\n"
     "\tiorlw {CLOCK}\n"
     "{if:HIGH}\tbtfsc {ZQ3},{HIGHBIT}\n"
     "{if:HIGH}\tiorlw {HIGHMASK}"},
    {.name = "rd@ad/C", .cores = k14,
     .text = "\tandlw {CHANNELS}\n"
     "\tmovwf {ZQ3}\n"
     "\tclrc\n"
     "{SHIFTS}\n"
     "{if:CLOCKBANK}\t{bank1}\n"
     "\tmovfw {CLOCKREG}\n"
     "\tandlw {CLOCKKEEP}\n"
     "\tiorlw {CLOCK}\n"
     "\tmovwf {CLOCKREG}\n"
     "{if:CLOCKBANK}\t{bank0}\n"
     "\tmovfw {ADCON0}\n"
     "\tandlw {KEEP}\n"
     "\tiorwf {ZQ3},w\n"
     "\tiorlw 1"},
    {.name = "rd@ad", .cores = k16, .guard = "rd@ad", .helpers = {"i@nt"}, .disable = "ADIN",
     .text = "rd@ad\n"
     "{SELECT}\n"
     "{ACQUIRE}\n"
     "\tbsf\t{ADCON0},GO_DONE\n"
     "{WAIT}\n"
     "{FETCH}\n"
     "\tmovwf {ZQ7}\n"
     "\tgoto i@nt"},
    // With the clock apart from ADCON0 (in ADCON2, or in ADCON1 on the J
    // parts without ADCON2) the channel goes to ADCON0 from bit 2 up
    // ({CHANNELS}, the field's mask in place; {KEEP}, the bits above it,
    // kept) and the clock code to {CLOCKREG}'s clock bits ({CLOCKKEEP}, the
    // others, kept); otherwise ADCON0 is written whole, the channel in bits
    // 5-3 and the clock in bits 7 and 6.
    {.name = "rd@ad/ADCON2", .cores = k16,
     .text = "\trlcf WREG,f\n"
     "\trlcf WREG,f\n"
     "\tandlw {CHANNELS}\n"
     "\tiorlw 1\n"
     "\tiorwf {ADCON0},f\n"
     "\tiorlw {KEEP}\n"
     "\tandwf {ADCON0},f\n"
     "\tmovfw {CLOCKREG}\n"
     "\tandlw {CLOCKKEEP}\n"
     "\tiorlw {CLOCK}\n"
     "\tmovwf {CLOCKREG}"},
    {.name = "rd@ad/ADCON0", .cores = k16,
     .text = "\trlcf WREG,f\n"
     "\trlcf WREG,f\n"
     "\trlcf WREG,f\n"
     "\tandlw 56\n"
     "\tiorlw {CLOCK}\n"
     "\tmovwf {ADCON0}"},
    // The baseline converters (8 bits): ADCON0 holds the analogue-pin
    // selection (bits 7 and 6, kept), the clock (bits 5 and 4), the channel
    // (bits 3 and 2), GO_DONE and the on bit.
    {.name = "rd@ad", .cores = k12, .guard = "rd@ad", .helpers = {"i@nt"},
     .text = "rd@ad andlw 3\n"
     "\tmovwf {ZQ3}\n"
     "\tbcf {STATUS},0\n"
     "\trlf {ZQ3},f\n"
     "\trlf {ZQ3},f\n"
     "\tmovfw {ADCON0}\n"
     "\tandlw 193\n"
     "\tiorlw {CLOCK}\n"
     "\tiorwf {ZQ3},w\n"
     "\tmovwf {ADCON0}\n"
     "{ACQUIRE}\n"
     "\tbsf {ADCON0},GO_DONE\n"
     "{WAIT}\n"
     "\tclrf {ZQ7H}\n"
     "\tmovfw {ADRES}\n"
     "\tmovwf {ZQ7}\n"
     "\tgoto i@nt"},
    // The shifts of the channel (rd@ad/B; rd@ad/C writes them with a tab).
    {.name = "rd@ad/shift", .cores = k14,
     .text = "\trlf {ZQ3},f"},
    {.name = "rd@ad/tabshift", .cores = k14,
     .text = "\trlf\t{ZQ3},f"},
    // The result into W and ZQ7H: {WIDE} both result registers (ADRESL in
    // bank 1 on the 14-bit core where {LOWBANK}), else the one of 8 bits,
    // {RESULT}, and ZQ7H cleared.
    {.name = "rd@ad/fetch", .cores = k14 | k16,
     .text = "14: {if:WIDE}\tmovfw {ADRESH}\n"
     "14: {if:WIDE}\tmovwf {ZQ7H}\n"
     "14: {if:WIDE}{if:LOWBANK}\t{bank1}\n"
     "14: {if:WIDE}\tmovfw {ADRESL}\n"
     "14: {if:WIDE}{if:LOWBANK}\t{bank0}\n"
     "16: {if:WIDE}\tmovff {ADRESH},{ZQ7H}\n"
     "16: {if:WIDE}\tmovfw {ADRESL}\n"
     "{if:!WIDE}\tclrf {ZQ7H}\n"
     "{if:!WIDE}\tmovfw {RESULT}"},
    // The acquisition wait: dl@us up to 255 us, dlus@w (ZQ0H:W) beyond
    // ({WIDE}).
    {.name = "rd@ad/acquire", .cores = k12 | k14 | k16,
     .text = "{if:!WIDE}\tmovlw {US}\n"
     "{if:!WIDE}\tcall dl@us\n"
     "{if:WIDE}\tmovlw {US_HI}\n"
     "{if:WIDE}\tmovwf {ZQ0H}\n"
     "{if:WIDE}\tmovlw {US_LO}\n"
     "{if:WIDE}\tcall dlus@w"},
    // The wait for the conversion's end.
    {.name = "rd@ad/wait", .cores = k12 | k14 | k16,
     .text = "{at:wait}{if:WDT}\tclrwdt\n"
     "\tbtfsc {ADCON0},GO_DONE\n"
     "\t{bra} {to:wait}"},
    // The settings the program's own routine reads when ADIN is disabled
    // ({EQ}: " = ", "=" on the 16-bit core), written whenever the routine is
    // requested.
    {.name = "rd@ad/equates", .cores = k12 | k14 | k16,
     .text = "ADIN_STIME{EQ}{STIME}\n"
     "ADIN_TAD{EQ}{TAD}\n"
     "ADIN_RES{EQ}{RES}"},
    // BUTTON's debounce wait: on the 14- and 16-bit cores dl@ms for up to
    // 255 ms, its 16-bit entry dly@w (ZQ1H:W milliseconds) beyond ({WIDE}),
    // so that the setting is never cut to its low byte; on the 12-bit core,
    // which may call only a routine that calls nothing, a count of
    // milliseconds in ZQ1 (ZQ1H: {WIDE}, {HIGH} passes of 256, the low
    // byte's count first) around calls of dlus@w, which waits one
    // millisecond less the loop's own cycles ({PASS_HI}, {PASS_LO}).
    {.name = "but@n/debounce", .cores = k14 | k16,
     .text = "{if:!WIDE}\tmovlw {MS}\n"
     "{if:!WIDE}\tcall dl@ms\n"
     "{if:WIDE}\tmovlw {MS_HI}\n"
     "{if:WIDE}\tmovwf {ZQ1H}\n"
     "{if:WIDE}\tmovlw {MS_LO}\n"
     "{if:WIDE}\tcall dly@w"},
    {.name = "but@n/debounce", .cores = k12,
     .text = "\tmovlw {MS_LO}\n"
     "\tmovwf {ZQ1}\n"
     "{if:WIDE}\tmovlw {HIGH}\n"
     "{if:WIDE}\tmovwf {ZQ1H}\n"
     "{at:pass}\tmovlw {PASS_HI}\n"
     "\tmovwf {ZQ0H}\n"
     "\tmovlw {PASS_LO}\n"
     "\tcall dlus@w\n"
     "\tdecfsz {ZQ1},f\n"
     "\tgoto {to:pass}\n"
     "{if:WIDE}\tdecfsz {ZQ1H},f\n"
     "{if:WIDE}\tgoto {to:pass}"},
    {.name = "but@n/disabled", .cores = k12 | k14 | k16,
     .text = "BUTTON#DELAY = {DELAY}"},
};

} // namespace

LibraryBlockTable LibraryBlocksIo() { return {kRows, std::size(kRows)}; }
