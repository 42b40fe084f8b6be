// Routine blocks of the delays family: SNOOZE, SLEEP, DELAYMS and DELAYUS
// (one variant a crystal), the three cores side by side (see
// LibraryBlocks.h; the marks and dialect words as in LibraryBlocksMaths.cpp).
#include "library/LibraryBlocks.h"

#include <iterator>

namespace {

constexpr LibraryBlockRow kRows[] = {
    // SNOOZE and SLEEP; {OPT} is the OPTION register's address in bank 1.
    {.name = "sn@ze", .cores = k14, .guard = "sn@ze", .helpers = {"i@nt"}, .disable = "SNOOZE",
     .text = "sn@ze {bank1}\n"
     "\tiorlw 248\n"
     "\tandwf {OPT},f\n"
     "\tandlw 15\n"
     "\tiorwf {OPT},f\n"
     "\tclrwdt\n"
     "\tsleep\n"
     "\tmovlw 15\n"
     "\tiorwf {OPT},f\n"
     "\tgoto i@nt"},

    // ---- SNOOZE, SLEEP and the delays. SLEEP counts watchdog wake-ups: the
    // seconds times 28444 / 65536, plus one.
    {.name = "sn@ze", .cores = k16, .guard = "sn@ze", .helpers = {"i@nt"}, .disable = "SNOOZE",
     .text = "sn@ze sleep\n"
     "\tgoto i@nt"},

    // SNOOZE and SLEEP: the new prescaler goes to OPTION only, its copy keeps
    // the program's value for the wake-up to put back. Both sleep through
    // e@sleep.
    {.name = "sn@ze", .cores = k12, .guard = "sn@ze", .helpers = {"i@nt", "e@sleep"},
     .text = "sn@ze iorlw 8\n"
     "\tandlw 15\n"
     "\txorwf {OPTION_REG},w\n"
     "\tandlw 15\n"
     "\txorwf {OPTION_REG},w\n"
     "\toption\n"
     "\tcall e@sleep\n"
     "\tgoto i@nt"},
    {.name = "dl@s", .cores = k14 | k16, .guard = "dl@s", .helpers = {"i@nt"}, .disable = "SLEEP",
     .text = "dl@s clrf {ZQ3H}\n"
     "dl@sw movwf {ZQ3}\n"
     "\tmovlw 28\n"
     "\tmovwf {ZQ1}\n"
     "\tmovlw 111\n"
     "\tmovwf {ZQ1H}\n"
     "\tcall m@py\n"
     "14: \tmovlw 15\n"
     "14: \t{bank1}\n"
     "14: \tiorwf {OPT},f\n"
     "14: \t{bank0}\n"
     "\tmovlw 255\n"
     "14: {at:loop}\tclrwdt\n"
     "14: \tsleep\n"
     "16: slp@lp sleep\n"
     "\taddwf {ZQ0},f\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "14: \tskpnc\n"
     "14: \tgoto {to:loop}\n"
     "16: \tbc slp@lp\n"
     "\tgoto i@nt"},
    {.name = "dl@s", .cores = k12, .guard = "dl@s", .helpers = {"i@nt", "m@py", "e@sleep"},
     .text = "dl@s clrf {ZQ3H}\n"
     "dl@sw movwf {ZQ3}\n"
     "\tmovlw 28\n"
     "\tmovwf {ZQ1}\n"
     "\tmovlw 111\n"
     "\tmovwf {ZQ1H}\n"
     "\tcall m@py\n"
     "{at:loop}\tmovfw {OPTION_REG}\n"
     "\tiorlw 15\n"
     "\toption\n"
     "\tcall e@sleep\n"
     "\tmovlw 255\n"
     "\taddwf {ZQ0},f\n"
     "\tbtfss {STATUS},0\n"
     "\taddwf {ZQ0H},f\n"
     "\tbtfsc {STATUS},0\n"
     "\tgoto {to:loop}\n"
     "\tgoto i@nt"},

    // The 14-bit core: DELAYMS ({HI} and {LO}: the microseconds of one millisecond's pass) and the
    // DELAYUS variants, one per crystal ({WD}: the watchdog-or-nop filler).
    // The 16-bit core: {HI} and {LO}: the microseconds dlus@w waits in one millisecond's pass.
    {.name = "dl@ms", .cores = k14 | k16, .guard = "dl@ms", .helpers = {"i@nt"}, .disable = "DELAYMS",
     .text = "dl@ms clrf {ZQ1H}\n"
     "dly@w movwf {ZQ1}\n"
     "14: {at:loop}\tmovlw 255\n"
     "16: dl@lp movlw 255\n"
     "\taddwf {ZQ1},f\n"
     "\tskpc\n"
     "\taddwf {ZQ1H},f\n"
     "\tskpc\n"
     "\tgoto i@nt\n"
     "\tmovlw {HI}\n"
     "\tmovwf {ZQ0H}\n"
     "\tmovlw {LO}\n"
     "\t{rcall} dlus@w\n"
     "14: \tgoto {to:loop}\n"
     "16: \tbra dl@lp"},

    // DELAYMS: {HI} and {LO} are the microseconds dlus@w burns per pass.
    {.name = "dl@ms", .cores = k12, .guard = "dl@ms", .helpers = {"i@nt", "dl@us"},
     .text = "dl@ms clrf {ZQ1H}\n"
     "dly@w movwf {ZQ1}\n"
     "{at:loop}\tmovlw 255\n"
     "\taddwf {ZQ1},f\n"
     "\tbtfss {STATUS},0\n"
     "\taddwf {ZQ1H},f\n"
     "\tbtfss {STATUS},0\n"
     "\tgoto i@nt\n"
     "\tmovlw {HI}\n"
     "\tmovwf {ZQ0H}\n"
     "\tmovlw {LO}\n"
     "\tcall dlus@w\n"
     "\tgoto {to:loop}"},

    // DELAYUS ({WD}: the watchdog-or-nop filler). The crystals whose
    // routine has a shape of its own are rows by the crystal ("dl@us/3");
    // the others take one of the three shapes after these. XTAL 3 (3.58 MHz,
    // 0.895 cycles a microsecond) takes 10 counts in a 9-cycle pass after a
    // first deduction ({DEDUCT}) small enough that no count is cut short;
    // XTAL 14 (14.32 MHz, 3.58 cycles a microsecond) takes 5 counts in an
    // 18-cycle pass, never short.
    {.name = "dl@us/3", .cores = k14 | k16,
     .text = "dl@us clrf {ZQ0H}\n"
     "dlus@w movwf {ZQ0}\n"
     "\tmovlw {DEDUCT}\n"
     "14: \tgoto {to:skip}\n"
     "14: {at:loop}\tmovlw 246\n"
     "14: {at:skip}\t{WD}\n"
     "16: \tbra dl@h\n"
     "16: dlus@lp movlw 246\n"
     "16: dl@h {WD}\n"
     "\taddwf {ZQ0},f\n"
     "\tmovlw 255\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tskpnc\n"
     "14: \tgoto {to:loop}\n"
     "16: \tbra dlus@lp\n"
     "\treturn"},

    // DELAYUS by crystal, in three shapes whose constants LibraryDelays.cpp
    // takes from the crystal: a fixed deduction ({DEDUCT}, the call's own
    // microseconds), then passes of an inner loop that take {STEP} off the
    // count (256 - {STEP} microseconds a pass), then the cycles spent on the
    // low bits the loop left.
    // The four-cycle loop ({TWO}: two bits left, {ONE}: one).
    {.name = "dl@us/loop", .cores = k12 | k14 | k16,
     .text = "dl@us clrf {ZQ0H}\n"
     "14/16: dlus@w addlw {DEDUCT}\n"
     "14/16: \tmovwf {ZQ0}\n"
     "12: dlus@w movwf {ZQ0}\n"
     "12: \tmovlw {DEDUCT}\n"
     "12: \taddwf {ZQ0},f\n"
     "\tcomf {ZQ0H},f\n"
     "\tmovlw {STEP}\n"
     "\t{skpc}\n"
     "12/14: \tgoto {to:skip}\n"
     "12/14: {at:loop}\taddwf {ZQ0},f\n"
     "16: \tbra dl@h\n"
     "16: dlus@lp addwf {ZQ0},f\n"
     "\t{skpnc}\n"
     "12/14: \tgoto {to:loop}\n"
     "14: {at:skip}\taddwf {ZQ0},f\n"
     "16: \tbra dlus@lp\n"
     "16: dl@h addwf {ZQ0},f\n"
     "14/16: \t{WD}\n"
     "12: \taddwf {ZQ0},f\n"
     "12: {at:skip}\t{WD}\n"
     "\tincfsz {ZQ0H},f\n"
     "12/14: \tgoto {to:loop}\n"
     "14: {if:!TWO}\t{WD}\n"
     "16: \tbra dlus@lp\n"
     "16: {if:!TWO}\tnop\n"
     "{if:TWO}\tbtfsc {ZQ0},0\n"
     "{if:TWO}\t{bra} {next}\n"
     "{if:TWO}\tbtfss {ZQ0},1\n"
     "12/14: {if:TWO}\tgoto {to:skip2}\n"
     "12/14: {if:TWO}\t{WD}\n"
     "16: {if:TWO}\tbra dlus@d\n"
     "16: {if:TWO}\tnop\n"
     "{if:TWO}\t{bra} {next}\n"
     "{if:ONE}\tbtfsc {ZQ0},0\n"
     "{if:ONE}\t{bra} {next}\n"
     "{if:ONE}\tbtfsc {ZQ0},0\n"
     "{if:ONE}\t{bra} {next}\n"
     "12/14: {if:TWO}{at:skip2}\t{return}\n"
     "16: {if:TWO}dlus@d return\n"
     "{if:!TWO}\t{return}"},
    // The loop that reloads {STEP} each pass, five cycles ({WD}) or six
    // ({SLOW}: a two-cycle line, and the odd half microsecond left after it).
    {.name = "dl@us/reload", .cores = k12 | k14 | k16,
     .text = "dl@us clrf {ZQ0H}\n"
     "14/16: dlus@w addlw {DEDUCT}\n"
     "14/16: \tmovwf {ZQ0}\n"
     "12: dlus@w movwf {ZQ0}\n"
     "12: \tmovlw {DEDUCT}\n"
     "12: \taddwf {ZQ0},f\n"
     "\tcomf {ZQ0H},f\n"
     "\t{skpc}\n"
     "12/14: \tgoto {to:skip}\n"
     "12/14: {at:loop2}\tmovlw {STEP}\n"
     "12/14: {if:SLOW}{at:loop}\tgoto {next}\n"
     "12/14: {if:!SLOW}\t{WD}\n"
     "16: \tbra dl@h\n"
     "16: dlus@lp0 movlw {STEP}\n"
     "16: {if:SLOW}dlus@lp bra {next}\n"
     "16: {if:!SLOW}dlus@lp nop\n"
     "\taddwf {ZQ0},f\n"
     "\t{skpnc}\n"
     "12/14: \tgoto {to:loop}\n"
     "16: \tbra dlus@lp\n"
     "\taddwf {ZQ0},f\n"
     "12/14: {at:skip}\t{WD}\n"
     "16: dl@h {WD}\n"
     "{if:SLOW}\tnop\n"
     "\tincfsz {ZQ0H},f\n"
     "12/14: \tgoto {to:loop2}\n"
     "16: \tbra dlus@lp0\n"
     "{if:SLOW}\t{bra} {next}\n"
     "{if:SLOW}\tbtfss {ZQ0},0\n"
     "12/14: {if:SLOW}\tgoto {to:skip2}\n"
     "16: {if:SLOW}\tbra dlus@rt\n"
     "{if:SLOW}\t{bra} {next}\n"
     "{if:SLOW}\t{bra} {next}\n"
     "12/14: {if:SLOW}{at:skip2}\t{return}\n"
     "16: {if:SLOW}dlus@rt return\n"
     "{if:!SLOW}\t{return}"},
    // The fast crystals: passes of one microsecond each that count the
    // 16-bit count down, one pass ({PAD1} the cycles that make it a
    // microsecond) or four unrolled ({FOUR}; {PAD2} ... before each further
    // pass), where the crystal's cycles a microsecond are not whole; {PRE}
    // the cycles before the first.
    {.name = "dl@us/pass", .cores = k14 | k16,
     .text = "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 253\n"
     "\tmovwf {ZQ0}\n"
     "\tmovlw 255\n"
     "{PRE}\n"
     "\t{bra} dl@h\n"
     "dlus@lp addwf {ZQ0},f\n"
     "dl@h {WD}\n"
     "{PAD1}\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tskpc\n"
     "\treturn\n"
     "{if:FOUR}{PAD2}\n"
     "{if:FOUR}\taddwf {ZQ0},f\n"
     "{if:FOUR}\tskpc\n"
     "{if:FOUR}\taddwf {ZQ0H},f\n"
     "{if:FOUR}\tskpc\n"
     "{if:FOUR}\treturn\n"
     "{if:FOUR}{PAD3}\n"
     "{if:FOUR}\taddwf {ZQ0},f\n"
     "{if:FOUR}\tskpc\n"
     "{if:FOUR}\taddwf {ZQ0H},f\n"
     "{if:FOUR}\tskpc\n"
     "{if:FOUR}\treturn\n"
     "{if:FOUR}{PAD4}\n"
     "{if:FOUR}\taddwf {ZQ0},f\n"
     "{if:FOUR}\tskpc\n"
     "{if:FOUR}\taddwf {ZQ0H},f\n"
     "{if:FOUR}\tskpc\n"
     "{if:FOUR}\treturn\n"
     "\t{bra} dlus@lp"},
    // 10 MHz: 2.5 cycles a microsecond, the low bit left to two tests; the
    // Nop before the loop keeps an odd count from half a cycle short.
    {.name = "dl@us/10", .cores = k12 | k14 | k16,
     .text = "dl@us clrf {ZQ0H}\n"
     "14/16: dlus@w addlw 246\n"
     "14/16: \tmovwf {ZQ0}\n"
     "14: \tcomf {ZQ0H},F\n"
     "12: dlus@w movwf {ZQ0}\n"
     "12: \tmovlw 246\n"
     "12: \taddwf {ZQ0},f\n"
     "12/16: \tcomf {ZQ0H},f\n"
     "\tnop\n"
     "\t{skpc}\n"
     "12/14: \tgoto {to:skip}\n"
     "12/14: {at:loop2}\tmovlw 254\n"
     "12/14: {at:loop}\t{WD}\n"
     "14: \taddwf {ZQ0},F\n"
     "16: \tbra dl@h\n"
     "16: dlus@lp0 movlw 254\n"
     "16: dlus@lp nop\n"
     "12/16: \taddwf {ZQ0},f\n"
     "\t{skpnc}\n"
     "12/14: \tgoto {to:loop}\n"
     "14: \taddwf {ZQ0},F\n"
     "12: \taddwf {ZQ0},f\n"
     "12/14: {at:skip}\t{WD}\n"
     "14: \tincfsz {ZQ0H},F\n"
     "12: \tincfsz {ZQ0H},f\n"
     "12/14: \tgoto {to:loop2}\n"
     "16: \tbra dlus@lp\n"
     "16: \taddwf {ZQ0},f\n"
     "16: dl@h {WD}\n"
     "16: \tincfsz {ZQ0H},f\n"
     "16: \tbra dlus@lp0\n"
     "14/16: \t{WD}\n"
     "\tbtfsc {ZQ0},0\n"
     "\t{bra} {next}\n"
     "\tbtfsc {ZQ0},0\n"
     "\t{bra} {next}\n"
     "\t{return}"},
    {.name = "dl@us/14", .cores = k14 | k16,
     .text = "dl@us clrf {ZQ0H}\n"
     "dlus@w movwf {ZQ0}\n"
     "\tmovlw 248\n"
     "\t{bra} dl@h\n"
     "dlus@lp movlw 251\n"
     "dl@h {WD}\n"
     "\t{bra} {next}\n"
     "\t{bra} {next}\n"
     "\t{bra} {next}\n"
     "\t{bra} {next}\n"
     "\tnop\n"
     "\taddwf {ZQ0},f\n"
     "\tmovlw 255\n"
     "\tskpc\n"
     "\taddwf {ZQ0H},f\n"
     "\tskpnc\n"
     "\t{bra} dlus@lp\n"
     "\treturn"},
    // 24 MHz: six cycles a microsecond, and six for the two counts of each
    // pass over the high byte, so that a long count gains nothing.
    {.name = "dl@us/24", .cores = k14,
     .text = "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 252\n"
     "\tmovwf {ZQ0}\n"
     "\tcomf {ZQ0H},f\n"
     "\t{WD}\n"
     "\tnop\n"
     "\tskpc\n"
     "\tgoto {to:skip}\n"
     "{at:loop2}\tmovlw 255\n"
     "{at:loop}\tgoto {next}\n"
     "\taddwf {ZQ0},f\n"
     "\tskpnc\n"
     "\tgoto {to:loop}\n"
     "\taddwf {ZQ0},f\n"
     "{at:skip}\t{WD}\n"
     "\tnop\n"
     "\tincfsz {ZQ0H},f\n"
     "\tgoto {to:loop2}\n"
     "\treturn"},
    {.name = "dl@us/24", .cores = k16,
     .text = "dl@us clrf {ZQ0H}\n"
     "dlus@w addlw 252\n"
     "\tmovwf {ZQ0}\n"
     "\tcomf {ZQ0H},f\n"
     "\tnop\n"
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
     "\tnop\n"
     "\tincfsz {ZQ0H},f\n"
     "\tbra\tdlus@lp0\n"
     "\treturn"},
    // Every sleep of the program: BPF bit 7 tells the start-up code that the
    // reset the watchdog's wake-up makes is to return from this call.
    {.name = "e@sleep", .cores = k12,
     .text = "e@sleep bsf {BPF},7\n"
     "\tsleep"},
};

} // namespace

LibraryBlockTable LibraryBlocksDelays() { return {kRows, std::size(kRows)}; }
