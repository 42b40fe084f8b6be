// The tone routines of FREQOUT, DTMFOUT, SOUND and SOUND2, one row per block
// and core (see LibraryBlocks.h); library/LibrarySound.cpp fills in what
// follows from the crystal and writes them in file order.
//
// {FR1} is the single-tone entry (empty when no FREQOUT has one value),
// {SCALE} the lines that turn frequencies into phase steps at the crystal,
// {D} the tone-loop passes in one millisecond, {WD} "clrwdt" or "nop",
// {PAD} the lines that keep a tone-loop pass 76 cycles long, {FILL} the
// filler of a SOUND or SOUND2 pass, {UNIT} the SOUND passes of a 12 ms
// unit, {DOUBLE} SOUND2's extra doubling at 4 MHz and below, {CLRWDT} a watchdog line or nothing.
#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"

#include <iterator>

namespace {

// The pin an output on the 14-bit core: FSR at the port, and with bit 7 set
// at its direction register in bank 1; FSR left at the port.
#define PIN_TO_OUTPUT \
     "\tmovfw {GEN}\n" \
     "\tmovwf {FSR}\n" \
     "\tcomf {GENH},w\n" \
     "\tbsf {FSR},7\n" \
     "\tandwf {INDF},f\n" \
     "\tbcf {FSR},7\n"

// The frequencies less their 1/256, scaled; the duration's negative count,
// the millisecond counter and the accumulators cleared.
#define FREQOUT_STEPS \
     "fr@out movwf {ZQ2}\n" \
     "{at:common}fr@outc movfw {ZQ2H}\n" \
     "\tsubwf {ZQ2},f\n" \
     "\tskpc\n" \
     "\tdecf {ZQ2H},f\n" \
     "\tmovfw {ZQ7H}\n" \
     "\tsubwf {ZQ7},f\n" \
     "\tskpc\n" \
     "\tdecf {ZQ7H},f\n" \
     "{SCALE}\n" \
     "\tcomf {GEN2},w\n" \
     "\tmovwf {ZQ1}\n" \
     "\tcomf {GEN2H},w\n" \
     "\tmovwf {ZQ1H}\n" \
     "\tincf {ZQ1},f\n" \
     "\tskpnz\n" \
     "\tincf {ZQ1H},f\n" \
     "\tmovlw {D}\n" \
     "\tmovwf {ZQ4H}\n" \
     "\tclrf {ZQ5}\n" \
     "\tclrf {ZQ5H}\n" \
     "\tclrf {ZQ6}\n" \
     "\tclrf {ZQ6H}\n" \
     "\tclrf {ZQ4}\n"
// The two phases advanced by their steps; the first phase's angle in W.
#define FREQOUT_PHASES \
     "\tmovfw {ZQ2}\n" \
     "\taddwf {ZQ5},f\n" \
     "\tskpnc\n" \
     "\tincf {ZQ5H},f\n" \
     "\tmovfw {ZQ2H}\n" \
     "\taddwf {ZQ5H},f\n" \
     "\tmovfw {ZQ7}\n" \
     "\taddwf {ZQ6},f\n" \
     "\tskpnc\n" \
     "\tincf {ZQ6H},f\n" \
     "\tmovfw {ZQ7H}\n" \
     "\taddwf {ZQ6H},f\n" \
     "\tmovfw {ZQ5H}\n"
// A pass counted; every D passes a millisecond counted up towards 0.
#define FREQOUT_COUNT \
     "\tdecf {ZQ4H},w\n" \
     "\tskpnz\n" \
     "\tmovlw {D}\n" \
     "\tmovwf {ZQ4H}\n" \
     "\tskpnz\n" \
     "\tincf {ZQ1},f\n" \
     "\tskpnz\n" \
     "\tincfsz {ZQ1H},f\n"

// The pins are outputs and the accumulators start at 0; each pass adds the
// first frequency to its accumulator (the carry: the pin's toggle).
#define SOUND2_FIRST_PHASE \
     "\tbsf {GPR},0\n" \
     "\tclrf {ZQ5}\n" \
     "\tclrf {ZQ5H}\n" \
     "\tclrf {ZQ6}\n" \
     "\tclrf {ZQ6H}\n" \
     "snd2@lp\n" \
     "{CLRWDT}\n" \
     "\tmovfw {ZQ1}\n" \
     "\taddwf {ZQ5},f\n" \
     "\tmovfw {ZQ1H}\n" \
     "\tskpnc\n" \
     "\taddlw 1\n" \
     "\taddwf {ZQ5H},f\n"
// The second frequency to its accumulator.
#define SOUND2_SECOND_PHASE \
     "\tmovfw {ZQ2}\n" \
     "\taddwf {ZQ6},f\n" \
     "\tmovfw {ZQ2H}\n" \
     "\tskpnc\n" \
     "\taddlw 1\n" \
     "\taddwf {ZQ6H},f\n"

// A SOUND pass: {UNIT} passes a duration unit of 12 ms; the half-period
// counter reloaded with the note OR 128 after each toggle.
#define SOUND_PASS \
     "\tmovlw {UNIT}\n" \
     "\tmovwf {ZQ2H}\n" \
     "n@lp movfw {ZQ1}\n" \
     "\tiorlw 128\n" \
     "\tmovwf {ZQ2}\n" \
     "n@lp1 movlw {UNIT}\n" \
     "\tdecf {ZQ2H},f\n"

// The rest of a pass: the pin's toggle mask (the pin for a tone, the pin
// or nothing by the new random bit for noise, nothing for a rest), and the
// toggle when the half-period counter overflows; both ways take 8 cycles.
#define SOUND_TOGGLE \
     "{FILL}\n" \
     "\tcall rn@dm\n" \
     "\tclrw\n" \
     "\tbtfsc QMZ#RND,0\n" \
     "\tmovfw {GENH}\n" \
     "\tbtfss {ZQ1},7\n" \
     "\tmovfw {GENH}\n" \
     "\tmovf {ZQ1},f\n" \
     "\tbtfsc {STATUS},2\n" \
     "\tclrw\n" \
     "\tincfsz {ZQ2},f\n" \
     "\tgoto {to:wrap}\n" \
     "\txorwf {INDF},f\n" \
     "\tgoto n@lp\n" \
     "{at:wrap}\tgoto {next}\n" \
     "\t{WD}\n" \
     "\tgoto n@lp1"

constexpr LibraryBlockRow kRows[] = {
    // Two tones mixed by direct digital synthesis: two 16-bit phase
    // accumulators, a sine lookup each and a one-bit sigma-delta output on
    // the pin. Every path through a pass takes 76 cycles, D passes make one
    // millisecond, and the negative count in ZQ1H:ZQ1 ends the tone.
    {.name = "fr@out", .cores = k14, .helpers = {"sin"},
     .text = "{FR1}\n"
     FREQOUT_STEPS
     PIN_TO_OUTPUT
     "fr@lp goto {next}\n"
     "\t{WD}\n"
     "\tgoto {next}\n"
     FREQOUT_PHASES
     "\tcall sin\n"
     "\taddlw 128\n"
     "\tmovwf {ZQ0H}\n"
     "\tmovfw {ZQ6H}\n"
     "\tcall sin\n"
     "\taddlw 128\n"
     "\taddwf {ZQ0H},f\n"
     "\trrf {ZQ0H},w\n"
     "\taddwf {ZQ4},f\n"
     "\tmovfw {INDF}\n"
     "\tiorwf {GENH},w\n"
     "\tskpc\n"
     "\txorwf {GENH},w\n"
     "\tmovwf {INDF}\n"
     FREQOUT_COUNT
     "\tgoto fr@lp\n"
     "\tgoto i@nt", .registers = "FSR", .walks = "registers"},
    {.name = "fr@out", .cores = k16, .helpers = {"sin", "o@bi"},
     .text = "{FR1}\n"
     FREQOUT_STEPS
     "\tmovff GENL,{FSR0H}\n"
     "\tmovff {GEN},{FSR0L}\n"
     "\tcomf {GENH},w\n"
     "\tcall o@bi\n"
     "fre@lp bra {next}\n"
     "\tbra {next}\n"
     "\t{WD}\n"
     FREQOUT_PHASES
     "\trcall sin\n"
     "\taddlw 128\n"
     "\tmovwf {ZQ0H}\n"
     "\tmovfw {ZQ6H}\n"
     "\trcall sin\n"
     "\taddlw 128\n"
     "\taddwf {ZQ0H},f\n"
     "\trrcf {ZQ0H},w\n"
     "\taddwf {ZQ4},f\n"
     "\tmovff {GEN},{FSR0L}\n"
     "\tmovfw {INDF0}\n"
     "\tiorwf {GENH},w\n"
     "\tskpc\n"
     "\txorwf {GENH},w\n"
     "\tmovwf {INDF0}\n"
     FREQOUT_COUNT
     "\tbra fre@lp\n"
     "\tgoto i@nt", .registers = "FSR0H FSR0L", .walks = "registers"},

    // The pieces of {SCALE} for one frequency pair LO:HI and its copy
    // SLO:SHI: the copy taken, and the copy added to the pair (its carry out
    // the sum's 17th bit, which the shift right after it takes in).
    {.name = "fr@out/keep", .cores = k14 | k16,
     .text = "14: \tmovfw {LO}\n"
     "14: \tmovwf {SLO}\n"
     "14: \tmovfw {HI}\n"
     "14: \tmovwf {SHI}\n"
     "16: \tmovff {LO},{SLO}\n"
     "16: \tmovff {HI},{SHI}"},
    {.name = "fr@out/add", .cores = k14 | k16,
     .text = "\tmovfw {SLO}\n"
     "\taddwf {LO},f\n"
     "\tmovfw {SHI}\n"
     "14: \tskpnc\n"
     "14: \tincfsz {SHI},w\n"
     "14: \taddwf {HI},f\n"
     "16: \taddwfc {HI},f"},

    // The DTMF dialler: the key's row tone to ZQ7H:ZQ7, its column tone to
    // ZQ2H and W, then the pause through the millisecond delay. The key and
    // tone tables of dtmf@l and dtmf@r are reached by a computed jump that
    // carries into PCLATH, so they may lie anywhere, across a 256-word
    // boundary too.
    {.name = "dtmf@o", .cores = k14 | k16,
     .text = "dtmf@o movwf {ZQ0}\n"
     "\t{rcall} dtmf@l\n"
     "\tmovwf {ZQ0}\n"
     "\t{rcall} dtmf@r\n"
     "\tmovwf {ZQ7H}\n"
     "\tincf {ZQ0},f\n"
     "\t{rcall} dtmf@r\n"
     "\tmovwf {ZQ7}\n"
     "\tswapf {ZQ0},f\n"
     "\t{rcall} dtmf@r\n"
     "\tmovwf {ZQ2H}\n"
     "\tincf {ZQ0},f\n"
     "\t{rcall} dtmf@r\n"
     "\t{rcall} fr@out\n"
     "\tmovf {GEN4H},w\n"
     "\tmovwf {ZQ1H}\n"
     "\tmovf {GEN4},w\n"
     "\tgoto dly@w"},
    {.name = "dtmf@l", .cores = k14,
     .text = "dtmf@l movlw high dtf@tbl\n"
     "\tmovwf {PCLATH}\n"
     "\tmovfw {ZQ0}\n"
     "\tandlw 15\n"
     "\taddlw low dtf@tbl\n"
     "\tskpnc\n"
     "\tincf {PCLATH},f\n"
     "\tmovwf {PCL}\n"
     "dtf@tbl\n"
     "\tdt 166,128,160,192,130,162,194,132\n"
     "\tdt 164,196,134,198,224,226,228,230\n"
     "dtmf@r movlw high dtf@rtb\n"
     "\tmovwf {PCLATH}\n"
     "\tmovfw {ZQ0}\n"
     "\tandlw 15\n"
     "\taddlw low dtf@rtb\n"
     "\tskpnc\n"
     "\tincf {PCLATH},f\n"
     "\tmovwf {PCL}\n"
     "dtf@rtb\n"
     "\tdt 2,185,3,2,3,84,3,173,4,185,5,56,5,197,6,97", .registers = "PCLATH"},
    {.name = "dtmf@l", .cores = k16,
     .text = "dtmf@l movlw upper dtf@tbl\n"
     "\tmovwf {PCLATU}\n"
     "\tmovlw high dtf@tbl\n"
     "\tmovwf {PCLATH}\n"
     "\trlcf {ZQ0},w\n"
     "\tandlw 30\n"
     "\taddlw low dtf@tbl\n"
     "\tskpnc\n"
     "\tincf {PCLATH},f\n"
     "\tmovwf {PCL}\n"
     "dtf@tbl retlw 166\n"
     "\tretlw 128\n\tretlw 160\n\tretlw 192\n\tretlw 130\n\tretlw 162\n\tretlw 194\n\tretlw 132\n"
     "\tretlw 164\n\tretlw 196\n\tretlw 134\n\tretlw 198\n\tretlw 224\n\tretlw 226\n\tretlw 228\n"
     "\tretlw 230\n"
     "dtmf@r movlw upper dtf@rtb\n"
     "\tmovwf {PCLATU}\n"
     "\tmovlw high dtf@rtb\n"
     "\tmovwf {PCLATH}\n"
     "\trlcf {ZQ0},w\n"
     "\tandlw 30\n"
     "\taddlw low dtf@rtb\n"
     "\tskpnc\n"
     "\tincf {PCLATH},f\n"
     "\tmovwf {PCL}\n"
     "dtf@rtb retlw 2\n"
     "\tretlw 185\n\tretlw 3\n\tretlw 2\n\tretlw 3\n\tretlw 84\n\tretlw 3\n\tretlw 173\n\tretlw 4\n"
     "\tretlw 185\n\tretlw 5\n\tretlw 56\n\tretlw 5\n\tretlw 197\n\tretlw 6\n\tretlw 97", .registers = "PCLATH PCLATU"},

    // SOUND: one note (1-127 a tone, 128-255 noise, 0 a rest) for W units of
    // 12 ms, {UNIT} passes of 50 us where the crystal allows ({FILL} makes
    // the pass that long). The half-period counter ZQ2 counts up from
    // the note OR 128; at its overflow the pin toggles (noise: when the new
    // random bit is 1). Both ways through a pass take the same cycles.
    {.name = "noise", .cores = k14, .helpers = {"rn@dm"},
     .text = "noise movwf {ZQ1H}\n"
     PIN_TO_OUTPUT
     "\ttstf {ZQ1H}\n"
     "\tskpnz\n"
     "\tgoto snd@exit\n"
     SOUND_PASS
     "\tskpnz\n"
     "\tmovwf {ZQ2H}\n"
     "\tskpnz\n"
     "\tdecf {ZQ1H},f\n"
     "\tskpnz\n"
     "\tgoto snd@exit\n"
     SOUND_TOGGLE "\n"
     "snd@exit\n"
     "\tmovfw {GENH}\n"
     "\tbsf {FSR},7\n"
     "\tiorwf {INDF},f\n"
     "\tgoto i@nt", .registers = "FSR", .walks = "registers"},
    {.name = "noise", .cores = k16, .helpers = {"rn@dm", "o@bi"},
     .text = "noise movwf {ZQ1H}\n"
     "\tmovff GENL,{FSR0H}\n"
     "\tmovff {GEN},{FSR0L}\n"
     "\tcomf {GENH},w\n"
     "\tcall o@bi\n"
     "\tmovff {GEN},{FSR0L}\n"
     "\tmovfw {ZQ1H}\n"
     "\tskpnz\n"
     "\tbra snd@exit\n"
     "\tmovlw {UNIT}\n"
     "\tmovwf {ZQ2H}\n"
     "snd@lp movfw {ZQ1}\n"
     "\tiorlw 128\n"
     "\tmovwf {ZQ2}\n"
     "snd@lp1 movlw {UNIT}\n"
     "\tdecf {ZQ2H},f\n"
     "\tskpnz\n"
     "\tmovwf {ZQ2H}\n"
     "\tskpnz\n"
     "\tdecf {ZQ1H},f\n"
     "\tskpnz\n"
     "\tbra snd@exit\n"
     "{FILL}\n"
     "\trcall rn@dm\n"
     "\tbra {next}\n"
     "\tclrf {WREG}\n"
     "\tbtfsc QMZ#RND,0\n"
     "\tmovfw {GENH}\n"
     "\tbtfss {ZQ1},7\n"
     "\tmovfw {GENH}\n"
     "\tmovf {ZQ1},f\n"
     "\tskpnz\n"
     "\tclrf {WREG}\n"
     "\tincfsz {ZQ2},f\n"
     "\tbra {to:skip}\n"
     "\txorwf {INDF0},f\n"
     "\tbra snd@lp\n"
     "{at:skip}\tbra {next}\n"
     "\tnop\n"
     "\tbra snd@lp1\n"
     "snd@exit\n"
     "\tmovfw {GENH}\n"
     "\tbsf {FSR0L},4\n"
     "\tincf {FSR0L},f\n"
     "\tiorwf {PREINC0},f\n"
     "\tgoto i@nt", .registers = "FSR0H FSR0L", .walks = "registers"},
    // The 12-bit core's SOUND leaves the pin an output (its direction
    // register cannot be read back) and returns with W cleared.
    {.name = "noise", .cores = k12, .helpers = {"rn@dm", "o@bi"},
     .text = "noise movwf {ZQ1H}\n"
     "\tmovfw {GEN}\n"
     "\tmovwf {FSR}\n"
     "\tcomf {GENH},w\n"
     "\tcall o@bi\n"
     "\tmovf {ZQ1H},f\n"
     "\tbtfsc {STATUS},2\n"
     "\tgoto i@nt\n"
     SOUND_PASS
     "\tbtfsc {STATUS},2\n"
     "\tmovwf {ZQ2H}\n"
     "\tbtfsc {STATUS},2\n"
     "\tdecf {ZQ1H},f\n"
     "\tbtfsc {STATUS},2\n"
     "\tgoto i@nt\n"
     SOUND_TOGGLE, .walks = "registers"},

    // SOUND2: two square waves, each pin toggled at the carry out of its
    // 16-bit phase accumulator; a pass of the sample loop lasts a fixed number
    // of cycles ({FILL}), and the duration count runs {REPEAT} times, so that
    // a count lasts about a millisecond at the loop's rate.
    {.name = "snd@2", .cores = k14,
     .text = "snd@2 movlw {REPEAT}\n"
     "\tmovwf {ZQ4}\n"
     "\tincf {ZQ0H},f\n"
     "\tmovfw {ZQ0}\n"
     "\tmovwf {ZQ3}\n"
     "\tmovfw {ZQ0H}\n"
     "\tmovwf {ZQ3H}\n"
     "\tclrf {GPR}\n"
     "\tclrc\n"
     "\trlf {ZQ1},f\n"
     "\trlf {ZQ1H},f\n"
     "\tclrc\n"
     "\trlf {ZQ2},f\n"
     "\trlf {ZQ2H},f\n"
     "{DOUBLE}\n"
     "\tmovfw {GEN}\n"
     "\tmovwf {FSR}\n"
     "\tcomf {GENH},w\n"
     "\tbsf {FSR},7\n"
     "\tandwf {INDF},f\n"
     "\tmovfw {GEN2}\n"
     "\tmovwf {FSR}\n"
     "\tcomf {GEN2H},w\n"
     "\tbsf {FSR},7\n"
     "\tandwf {INDF},f\n"
     SOUND2_FIRST_PHASE
     "\tmovfw {GEN}\n"
     "\tmovwf {FSR}\n"
     "\tmovfw {GENH}\n"
     "\tskpnc\n"
     "\txorwf {INDF},f\n"
     SOUND2_SECOND_PHASE
     "\tmovfw {GEN2}\n"
     "\tmovwf {FSR}\n"
     "\tmovfw {GEN2H}\n"
     "\tskpnc\n"
     "\txorwf {INDF},f\n"
     "{FILL}\n"
     "\tdecf {ZQ0},f\n"
     "\tskpnz\n"
     "\tdecfsz {ZQ0H},f\n"
     "\tgoto snd2@lp\n"
     "\tmovfw {ZQ3}\n"
     "\tmovwf {ZQ0}\n"
     "\tmovfw {ZQ3H}\n"
     "\tmovwf {ZQ0H}\n"
     "\tdecfsz {ZQ4},f\n"
     "\tgoto snd2@lp\n"
     "\tgoto i@nt", .registers = "FSR", .walks = "registers"},
    {.name = "snd@2", .cores = k16,
     .text = "snd@2 movlw {REPEAT}\n"
     "\tmovwf {ZQ4}\n"
     "\tincf {ZQ0H},f\n"
     "\tmovff {ZQ0},{ZQ3}\n"
     "\tmovff {ZQ0H},{ZQ3H}\n"
     "\tclrf {GPR}\n"
     "\tclrc\n"
     "\trlcf {ZQ1},f\n"
     "\trlcf {ZQ1H},f\n"
     "\tclrc\n"
     "\trlcf {ZQ2},f\n"
     "\trlcf {ZQ2H},f\n"
     "{DOUBLE}\n"
     "\tmovff GENL,{FSR0H}\n"
     "\tmovff {GEN},{FSR0L}\n"
     "\tmovfw {GENH}\n"
     "\tbsf {FSR0L},4\n"
     "\tincf {FSR0L},f\n"
     "\txorlw 255\n"
     "\tandwf {PREINC0},f\n"
     "\tmovff GEN2L,{FSR0H}\n"
     "\tmovff {GEN2},{FSR0L}\n"
     "\tmovfw {GEN2H}\n"
     "\tbsf {FSR0L},4\n"
     "\tincf {FSR0L},f\n"
     "\txorlw 255\n"
     "\tandwf {PREINC0},f\n"
     SOUND2_FIRST_PHASE
     "\tmovff GENL,{FSR0H}\n"
     "\tmovff {GEN},{FSR0L}\n"
     "\tmovfw {GENH}\n"
     "\tskpnc\n"
     "\txorwf {INDF0},f\n"
     SOUND2_SECOND_PHASE
     "\tmovff GEN2L,{FSR0H}\n"
     "\tmovff {GEN2},{FSR0L}\n"
     "\tmovfw {GEN2H}\n"
     "\tskpnc\n"
     "\txorwf {INDF0},f\n"
     "{FILL}\n"
     "\tdcfsnz {ZQ0},f\n"
     "\tdecfsz {ZQ0H},f\n"
     "\tbra snd2@lp\n"
     "\tmovff {ZQ3},{ZQ0}\n"
     "\tmovff {ZQ3H},{ZQ0H}\n"
     "\tdecfsz {ZQ4},f\n"
     "\tbra snd2@lp\n"
     "\tgoto i@nt", .registers = "FSR0H FSR0L", .walks = "registers"},
};

} // namespace

LibraryBlockTable LibraryBlocksSound() { return {kRows, std::size(kRows)}; }
