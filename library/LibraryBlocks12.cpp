// Routine blocks of the 12-bit core's library, one row each (see
// LibraryBlocks.h); Library_12.cpp puts them in file order. The core returns
// only with retlw, so results come back in system variables or in the flags;
// rows it shares with the 14-bit core stand in that core's table.
#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"

#include <iterator>

namespace {
constexpr std::uint8_t k12 = kLibraryCore12;

constexpr LibraryBlockRow kRows[] = {
    // Sine and cosine: the angle in W or ZQ0 (256 to a turn), the result in
    // ZQ0; the quarter-wave table holds 127 x sin(i x 90/64 degrees), i = 0 to 64.
    {"cos", k12, "cos", {"sin"}, {},
     "cos movwf {ZQ0}\n"
     "cos@a movlw 64\n"
     "\taddwf {ZQ0},w"},
    {"sin", k12, "sin", {}, {},
     "sin movwf {ZQ0}\n"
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
    // sees, so it stays reachable while FSR selects the element.
    {"a@bit", k12, "a@bit", {"i@nt", "c@bt"}, {},
     "a@bit movwf {ZQ4}\n"
     "\tmovwf {ZQ0H}\n"
     "\trrf {ZQ0H},f\n"
     "\trrf {ZQ0H},f\n"
     "\trrf {ZQ0H},w\n"
     "\tandlw 31\n"
     "\taddwf {ZQ0},w\n"
     "\tmovwf {ZQ0}\n"
     "\tmovwf {FSR}\n"
     "\tcall c@bt\n"
     "\tmovwf {ZQ4}\n"
     "\tandwf {INDF},w\n"
     "\tgoto i@nt"},
    {"c2@fb", k12, "c2@fb", {"i@nt"}, {},
     "c2@fb movfw {ZQ0}\n"
     "\tmovwf {FSR}\n"
     "\tmovfw {ZQ4}\n"
     "\tbtfss {STATUS},C\n"
     "\tclrw\n"
     "\txorwf {INDF},w\n"
     "\tandwf {ZQ4},w\n"
     "\txorwf {INDF},f\n"
     "\tgoto i@nt"},
    // CLEAR: the 16 registers of a bank from the address in W (bit 4 set) on.
    {"cl@r", k12, "cl@r", {"i@nt"}, {},
     "cl@r movwf {FSR}\n"
     "{at:loop}\tclrf {INDF}\n"
     "\tincf {FSR},f\n"
     "\tbtfsc {FSR},4\n"
     "\tgoto {to:loop}\n"
     "\tgoto i@nt"},
    // The RAM address of an array element on a device whose RAM is split over
    // banks: ZQ4 (the byte offset; find@addressw doubles an element number
    // first) plus W (the array's address, counted as if the banks' 16-byte
    // windows followed each other from 16), then 16 added at each bank
    // boundary passed ({FIX}). ZQ4 and FSR are left at the element. ZQ4 lies
    // below 16, which every bank reaches.
    {"find@address", k12, "find@address", {"i@nt"}, {},
     "{WORD}find@address\n"
     "\taddwf {ZQ4},f\n"
     "{FIX}\n"
     "\tmovfw {ZQ4}\n"
     "\tmovwf {FSR}\n"
     "\tretlw 0"},
    // GOSUB's run-time half: push the entry number of the return-jump table.
    {"go@sub", k12, "go@sub", {"i@nt"}, {},
     "go@sub movwf ZQ4\n"
     "\tmovfw {S@STP}\n"
     "\tincf {S@STP},f\n"
     "\tmovwf {FSR}\n"
     "\tmovfw {ZQ4}\n"
     "\tmovwf {INDF}\n"
     "\tgoto i@nt"},
    // SNOOZE and SLEEP: the new prescaler goes to OPTION only, its copy keeps
    // the program's value for the wake-up to put back. Both sleep through
    // e@sleep.
    {"sn@ze", k12, "sn@ze", {"i@nt"}, {},
     "sn@ze iorlw 8\n"
     "\tandlw 15\n"
     "\txorwf {OPTION_REG},w\n"
     "\tandlw 15\n"
     "\txorwf {OPTION_REG},w\n"
     "\toption\n"
     "\tcall e@sleep\n"
     "\tgoto i@nt"},
    {"dl@s", k12, "dl@s", {"i@nt", "m@py"}, {},
     "dl@s clrf {ZQ3H}\n"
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
    // Every sleep of the program: BPF bit 7 tells the start-up code that the
    // reset the watchdog's wake-up makes is to return from this call.
    {"e@sleep", k12, {}, {}, {},
     "e@sleep bsf {BPF},7\n"
     "\tsleep"},
    // DELAYMS: {HI} and {LO} are the microseconds dlus@w burns per pass.
    {"dl@ms", k12, "dl@ms", {"i@nt", "dl@us"}, {},
     "dl@ms clrf {ZQ1H}\n"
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
    // DELAYUS by crystal: a fixed deduction, an inner loop of S microseconds a
    // pass, then the last cycles spent on the low bits the loop left.
    {"dl@us/4", k12, {}, {}, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w movwf {ZQ0}\n"
     "\tmovlw 231\n"
     "\taddwf {ZQ0},f\n"
     "\tcomf {ZQ0H},f\n"
     "\tmovlw 252\n"
     "\tbtfss {STATUS},0\n"
     "\tgoto {to:skip}\n"
     "{at:loop}\taddwf {ZQ0},f\n"
     "\tbtfsc {STATUS},0\n"
     "\tgoto {to:loop}\n"
     "\taddwf {ZQ0},f\n"
     "{at:skip}\t{WD}\n"
     "\tincfsz {ZQ0H},f\n"
     "\tgoto {to:loop}\n"
     "\tbtfsc {ZQ0},0\n"
     "\tgoto {next}\n"
     "\tbtfss {ZQ0},1\n"
     "\tgoto {to:skip2}\n"
     "\t{WD}\n"
     "\tgoto {next}\n"
     "{at:skip2}\tretlw 0"},
    {"dl@us/8", k12, {}, {}, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w movwf {ZQ0}\n"
     "\tmovlw 244\n"
     "\taddwf {ZQ0},f\n"
     "\tcomf {ZQ0H},f\n"
     "\tmovlw 254\n"
     "\tbtfss {STATUS},0\n"
     "\tgoto {to:skip}\n"
     "{at:loop}\taddwf {ZQ0},f\n"
     "\tbtfsc {STATUS},0\n"
     "\tgoto {to:loop}\n"
     "\taddwf {ZQ0},f\n"
     "{at:skip}\t{WD}\n"
     "\tincfsz {ZQ0H},f\n"
     "\tgoto {to:loop}\n"
     "\tbtfsc {ZQ0},0\n"
     "\tgoto {next}\n"
     "\tbtfsc {ZQ0},0\n"
     "\tgoto {next}\n"
     "\tretlw 0"},
    {"dl@us/10", k12, {}, {}, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w movwf {ZQ0}\n"
     "\tmovlw 246\n"
     "\taddwf {ZQ0},f\n"
     "\tcomf {ZQ0H},f\n"
     "\tbtfss {STATUS},0\n"
     "\tgoto {to:skip}\n"
     "{at:loop2}\tmovlw 254\n"
     "{at:loop}\t{WD}\n"
     "\taddwf {ZQ0},f\n"
     "\tbtfsc {STATUS},0\n"
     "\tgoto {to:loop}\n"
     "\taddwf {ZQ0},f\n"
     "{at:skip}\t{WD}\n"
     "\tincfsz {ZQ0H},f\n"
     "\tgoto {to:loop2}\n"
     "\tbtfsc {ZQ0},0\n"
     "\tgoto {next}\n"
     "\tbtfsc {ZQ0},0\n"
     "\tgoto {next}\n"
     "\tretlw 0"},
    {"dl@us/12", k12, {}, {}, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w movwf {ZQ0}\n"
     "\tmovlw 247\n"
     "\taddwf {ZQ0},f\n"
     "\tcomf {ZQ0H},f\n"
     "\tbtfss {STATUS},0\n"
     "\tgoto {to:skip}\n"
     "{at:loop2}\tmovlw 254\n"
     "{at:loop}\tgoto {next}\n"
     "\taddwf {ZQ0},f\n"
     "\tbtfsc {STATUS},0\n"
     "\tgoto {to:loop}\n"
     "\taddwf {ZQ0},f\n"
     "{at:skip}\t{WD}\n"
     "\tnop\n"
     "\tincfsz {ZQ0H},f\n"
     "\tgoto {to:loop2}\n"
     "\tgoto {next}\n"
     "\tbtfss {ZQ0},0\n"
     "\tgoto {to:skip2}\n"
     "\tgoto {next}\n"
     "\tgoto {next}\n"
     "{at:skip2}\tretlw 0"},
    {"dl@us/16", k12, {}, {}, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w movwf {ZQ0}\n"
     "\tmovlw 251\n"
     "\taddwf {ZQ0},f\n"
     "\tcomf {ZQ0H},f\n"
     "\tmovlw 255\n"
     "\tbtfss {STATUS},0\n"
     "\tgoto {to:skip}\n"
     "{at:loop}\taddwf {ZQ0},f\n"
     "\tbtfsc {STATUS},0\n"
     "\tgoto {to:loop}\n"
     "\taddwf {ZQ0},f\n"
     "{at:skip}\t{WD}\n"
     "\tincfsz {ZQ0H},f\n"
     "\tgoto {to:loop}\n"
     "\tretlw 0"},
    {"dl@us/20", k12, {}, {}, {},
     "dl@us clrf {ZQ0H}\n"
     "dlus@w movwf {ZQ0}\n"
     "\tmovlw 252\n"
     "\taddwf {ZQ0},f\n"
     "\tcomf {ZQ0H},f\n"
     "\tbtfss {STATUS},0\n"
     "\tgoto {to:skip}\n"
     "{at:loop2}\tmovlw 255\n"
     "{at:loop}\t{WD}\n"
     "\taddwf {ZQ0},f\n"
     "\tbtfsc {STATUS},0\n"
     "\tgoto {to:loop}\n"
     "\taddwf {ZQ0},f\n"
     "{at:skip}\t{WD}\n"
     "\tincfsz {ZQ0H},f\n"
     "\tgoto {to:loop2}\n"
     "\tretlw 0"},
    // Integer routines on ZQ0H:ZQ0 (the result too) and ZQ1H:ZQ1; a byte
    // entry clears a high byte and falls into the word entry.
    {"ab@s", k12, "ab@s", {"abs@w"}, {}, "ab@s movwf {ZQ0H}"},
    {"abs@w", k12, "abs@w", {"i@nt", "n@gt"}, {},
     "abs@w movwf {ZQ0}\n"
     "abs@p btfsc {ZQ0H},7\n"
     "\tcall n@gt\n"
     "\tgoto i@nt"},
    {"dc@d", k12, "dc@d", {"c@bt", "i@nt"}, {},
     "dc@d movwf {ZQ4}\n"
     "\tcall c@bt\n"
     "\tclrf {ZQ0}\n"
     "\tclrf {ZQ0H}\n"
     "\tbtfss {ZQ4},3\n"
     "\tmovwf {ZQ0}\n"
     "\tbtfsc {ZQ4},3\n"
     "\tmovwf {ZQ0H}\n"
     "\tgoto i@nt"},
    {"nc@d", k12, "nc@d", {"ncd@w"}, {}, "nc@d clrf {ZQ0H}"},
    {"ncd@w", k12, "ncd@w", {"i@nt"}, {},
     "ncd@w movwf {ZQ0}\n"
     "ncd@p movlw 17\n"
     "\tmovwf {ZQ1}\n"
     "\tmovlw (256 -1)\n"
     "{at:loop}\taddwf {ZQ1}\n"
     "\trlf {ZQ0},f\n"
     "\trlf {ZQ0H},f\n"
     "\tskpc\n"
     "\tgoto {to:loop}\n"
     "\tmovfw {ZQ1}\n"
     "\tmovwf {ZQ0}\n"
     "\tgoto i@nt"},
    {"max@b", k12, "max@b", {"max@w"}, {}, "max@b clrf {ZQ0H}"},
    {"max@w", k12, "max@w", {"ma@x"}, {}, "max@w clrf {ZQ1H}"},
    // {LINK}: the jump to max@min when the MIN blocks stand between.
    {"ma@x", k12, "ma@x", {"t@lt", "max@min"}, {}, "ma@x call t@lt{LINK}"},
    {"min@b", k12, "min@b", {"min@w"}, {}, "min@b clrf {ZQ0H}"},
    {"min@w", k12, "min@w", {"mi@n"}, {}, "min@w clrf {ZQ1H}"},
    {"mi@n", k12, "mi@n", {"t@gt", "max@min"}, {}, "mi@n call t@gt"},
    {"max@min", k12, "max@min", {}, {},
     "max@min skpnz\n"
     "\tgoto {to:skip}\n"
     "\tmovfw {ZQ1H}\n"
     "\tmovwf {ZQ0H}\n"
     "\tmovfw {ZQ1}\n"
     "\tmovwf {ZQ0}\n"
     "{at:skip}\tmovfw {ZQ0}\n"
     "\treturn"},
    {"sq@r", k12, "sq@r", {"sqr@w"}, {}, "sq@r clrf {ZQ0H}"},
    // {CLRWDT}: a clrwdt line with WATCHDOG on.
    {"sqr@w", k12, "sqr@w", {"i@nt"}, {},
     "sqr@w movwf {ZQ0}\n"
     "sqr@p clrf {ZQ1}\n"
     "\tclrf {ZQ1H}\n"
     "\tclrf {ZQ2}\n"
     "\tclrf {ZQ2H}{CLRWDT}\n"
     "\tmovlw 8\n"
     "\tmovwf {ZQ3}\n"
     "{at:loop}\tsetc\n"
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
     "\tgoto {to:skip}\n"
     "\tmovwf {ZQ2H}\n"
     "\tmovfw {ZQ1}\n"
     "\tsubwf {ZQ2},f\n"
     "\tincf {ZQ1},f\n"
     "\tskpnz\n"
     "\tincf {ZQ1H},f\n"
     "\tgoto {to:skip2}\n"
     "{at:skip}\tmovlw 1\n"
     "\tsubwf {ZQ1},f\n"
     "\tskpc\n"
     "\tsubwf {ZQ1H},f\n"
     "{at:skip2}\tdecfsz {ZQ3},f\n"
     "\tgoto {to:loop}\n"
     "\trrf {ZQ1H},w\n"
     "\trrf {ZQ1},w\n"
     "\tmovwf {ZQ0}\n"
     "\tgoto i@nt"},
    {"dig", k12, "dig", {"d@vd", "i@nt"}, {},
     "dig movwf {ZQ3H}\n"
     "\tincf {ZQ3H},f\n"
     "\tmovlw 10\n"
     "d@b movwf {ZQ1}\n"
     "\tclrf {ZQ1H}\n"
     "{at:loop}\tcall d@vd\n"
     "\tdecfsz {ZQ3H},f\n"
     "\tgoto {to:loop}\n"
     "\tretlw 0"},
    // The words exchange places through ZQ3; the jump passes over the
    // division's two clearing lines into d@vd2.
    {"dv@32w", k12, "dv@32w", {"d@vd"}, {},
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
     "\tmovwf {ZQ2H}\n"
     "\tgoto {to:d@vd:passes}"},
    {"d@vd", k12, "d@vd", {"i@nt"}, {},
     "d@vd clrf {ZQ2H}\n"
     "\tclrf {ZQ2}\n"
     "{at:passes}d@vd2 movlw 16\n"
     "\tmovwf {ZQ3}\n"
     "{at:loop}\trlf {ZQ0H},w\n"
     "\trlf {ZQ2},f\n"
     "\trlf {ZQ2H},f\n"
     "\tskpnc\n"
     "\tgoto {to:skip}\n"
     "\tmovfw {ZQ1}\n"
     "\tsubwf {ZQ2},f\n"
     "\tmovfw {ZQ1H}\n"
     "\tskpc\n"
     "\tincfsz {ZQ1H},w\n"
     "\tsubwf {ZQ2H},f\n"
     "\tskpnc\n"
     "\tgoto {to:skip2}\n"
     "\tmovfw {ZQ1}\n"
     "\taddwf {ZQ2},f\n"
     "\tmovfw {ZQ1H}\n"
     "\tskpnc\n"
     "\tincfsz {ZQ1H},w\n"
     "\taddwf {ZQ2H},f\n"
     "\tclrc\n"
     "{at:skip2}\trlf {ZQ0},f\n"
     "\trlf {ZQ0H},f\n"
     "\tdecfsz {ZQ3},f\n"
     "\tgoto {to:loop}\n"
     "\tgoto i@nt\n"
     "{at:skip}\tmovfw {ZQ1}\n"
     "\tsubwf {ZQ2},f\n"
     "\tmovfw {ZQ1H}\n"
     "\tskpc\n"
     "\tincfsz {ZQ1H},w\n"
     "\tsubwf {ZQ2H},f\n"
     "\tsetc\n"
     "\tgoto {to:skip2}"},
    {"m@py", k12, "m@py", {"i@nt"}, {},
     "m@py movlw 16\n"
     "\tmovwf {ZQ4}\n"
     "\tclrf {ZQ0H}\n"
     "\tclrf {ZQ0}\n"
     "{at:loop}\trrf {ZQ3H},f\n"
     "\trrf {ZQ3},f\n"
     "\tskpc\n"
     "\tgoto {to:skip}\n"
     "\tmovfw {ZQ1}\n"
     "\taddwf {ZQ0},f\n"
     "\tmovfw {ZQ1H}\n"
     "\tskpnc\n"
     "\tincfsz {ZQ1H},w\n"
     "\taddwf {ZQ0H},f\n"
     "{at:skip}\trrf {ZQ0H},f\n"
     "\trrf {ZQ0},f\n"
     "\trrf {ZQ2H},f\n"
     "\trrf {ZQ2},f\n"
     "\tdecfsz {ZQ4},f\n"
     "\tgoto {to:loop}\n"
     "\tgoto i@nt"},
    {"r@bs", k12, "r@bs", {"i@nt"}, {},
     "r@bs movwf ZQ4\n"
     "\tincf {ZQ4},f\n"
     "\tclrf {ZQ1}\n"
     "\tclrf {ZQ1H}\n"
     "\tgoto {to:skip}\n"
     "{at:loop}\trrf {ZQ0H},f\n"
     "\trrf {ZQ0},f\n"
     "\trlf {ZQ1},f\n"
     "\trlf {ZQ1H},f\n"
     "{at:skip}\tdecfsz {ZQ4},f\n"
     "\tgoto {to:loop}\n"
     "\tmovfw {ZQ1H}\n"
     "\tmovwf {ZQ0H}\n"
     "\tmovfw {ZQ1}\n"
     "\tmovwf {ZQ0}\n"
     "\tgoto i@nt"},
    {"l@sh", k12, "l@sh", {"i@nt"}, {},
     "l@sh movwf {ZQ2}\n"
     "\tincf {ZQ2},f\n"
     "\tgoto {to:skip}\n"
     "{at:loop}\tclrc\n"
     "\trlf {ZQ0},f\n"
     "\trlf {ZQ0H},f\n"
     "{at:skip}\tdecfsz {ZQ2},f\n"
     "\tgoto {to:loop}\n"
     "\tgoto i@nt"},
    {"r@sh", k12, "r@sh", {"i@nt"}, {},
     "r@sh movwf {ZQ2}\n"
     "\tincf {ZQ2},f\n"
     "\tgoto {to:skip}\n"
     "{at:loop}\tclrc\n"
     "\trrf {ZQ0H},f\n"
     "\trrf {ZQ0},f\n"
     "{at:skip}\tdecfsz {ZQ2},f\n"
     "\tgoto {to:loop}\n"
     "\tgoto i@nt"},
    {"n@gt", k12, "n@gt", {"i@zq0"}, {},
     "n@gt comf {ZQ0},f\n"
     "\tcomf {ZQ0H},f"},
    {"i@zq0", k12, "i@zq0", {}, {},
     "i@zq0 incf {ZQ0},f\n"
     "\tskpnz\n"
     "\tincf {ZQ0H},f\n"
     "\tretlw 0"},
    // LOOKUPL entry fetch; {BANK0} clears FSR after each indirect read on a
    // banked device.
    {"l@kl", k12, "l@kl", {"c@bt", "i@nt"}, {},
     "l@kl iorlw 0\n"
     "\tbtfsc {STATUS},2\n"
     "\tgoto i@nt\n"
     "\tmovwf {ZQ4}\n"
     "\tmovfw {ZQ0}\n"
     "\tmovwf {ZQ1}\n"
     "\tclrf {ZQ0}\n"
     "\tclrf {ZQ0H}\n"
     "\tbtfsc {ZQ4},7\n"
     "\tgoto {to:bit}\n"
     "\tmovwf {FSR}\n"
     "\tmovfw {INDF}{BANK0}\n"
     "\tmovwf {ZQ0}\n"
     "\tbtfss {ZQ4},1\n"
     "\tgoto i@nt\n"
     "\tincf {ZQ1},w\n"
     "\tmovwf {FSR}\n"
     "\tmovfw {INDF}{BANK0}\n"
     "\tmovwf {ZQ0H}\n"
     "\tgoto i@nt\n"
     "{at:bit}\tcall c@bt\n"
     "\tmovwf {ZQ1H}\n"
     "\tmovfw {ZQ1}\n"
     "\tmovwf {FSR}\n"
     "\tmovfw {INDF}{BANK0}\n"
     "\tandwf {ZQ1H},w\n"
     "\tbtfss {STATUS},2\n"
     "\tincf {ZQ0},f\n"
     "\tgoto i@nt"},
    {"p@gen2", k12, "p@gen2", {"c@pin"}, {},
     "p@gen2 call c@pin\n"
     "\tmovwf {ZQ2H}\n"
     "\tmovfw {FSR}\n"
     "\tmovwf {ZQ2}\n"
     "\treturn"},
    // Computed jumps take their page from STATUS: c@bt clears it, v@g loads it.
    {"c@bt", k12, "c@bt", {}, {},
     "c@bt clrf {STATUS}\n"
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
     "\tretlw 128"},
    {"v@g", k12, "v@g", {"i@nt"}, {},
     "v@g movwf {STATUS}\n"
     "\tmovfw {ZQ4}\n"
     "\tmovwf {PCL}"},
    // Directions through the TRIS copies; the port by FSR bits 1 and 0
    // (5 PORTA, 6 PORTB or GPIO, 7 PORTC). {ABRANCH}, {CBRANCH} and {AENTRY}
    // are the branches of the ports A and C the device has.
    {"i@bi", k12, "i@bi", {"i@nt"}, {},
     "i@bi{ABRANCH}{CBRANCH}\n"
     "in@b iorwf {TRISB},w\n"
     "\tmovwf {TRISB}\n"
     "\ttris {PORTB}\n"
     "\tgoto i@nt{AENTRY}"},
    {"o@bi", k12, "o@bi", {"i@nt"}, {},
     "o@bi{ABRANCH}{CBRANCH}\n"
     "out@b andwf {TRISB},w\n"
     "\tmovwf {TRISB}\n"
     "\ttris {PORTB}{AENTRY}"},
    // The common exit: RAM bank 0, which the generated code assumes after a call.
    {"i@nt", k12, "i@nt", {}, {},
     "i@nt bcf {FSR},6\n"
     "\tbcf {FSR},5\n"
     "\t{WD}\n"
     "\tretlw 0"},
};

} // namespace

LibraryBlockTable LibraryBlocks12() { return {kRows, std::size(kRows)}; }
