// Routine blocks of PWM, PULSOUT, PULSIN, RCIN, POT, COUNTER and HPWM, one row
// each (see LibraryBlocks.h); LibraryPulses.cpp fills their values and puts
// them in their places. Each pin-number entry ("pwm@n call c@pin") stands
// directly above its routine and runs on into it.
//
// The timing loops count instruction cycles: a skip that is taken costs what
// the skipped instruction would have, so every path of a loop pass takes the
// same time. {WD} is the watchdog line (clrwdt, or nop when it is off).
#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"

#include <iterator>

namespace {

// HPWM: a frequency below {LOW1}:{LOW0}, the lowest that Timer2 can make at
// the crystal, is raised to it (0 included): ZQ1H:ZQ1 less the lowest, the
// low byte's borrow carried into the high byte's subtraction.
#define HPWM_RAISE_TO_LOWEST(jump) \
     "\tmovlw {LOW0}\n" \
     "\tsubwf {ZQ1},w\n" \
     "\tmovlw {LOW1}\n" \
     "\tskpc\n" \
     "\taddlw 1\n" \
     "\tsubwf {ZQ1H},w\n" \
     "\tskpnc\n" \
     "\t" jump " hpw@ok\n" \
     "\tmovlw {LOW0}\n" \
     "\tmovwf {ZQ1}\n" \
     "\tmovlw {LOW1}\n" \
     "\tmovwf {ZQ1H}\n" \
     "hpw@ok\n"

constexpr LibraryBlockRow kRows[] = {
    // PWM: FSR = port, W = mask, ZQ1 = duty, ZQ0:ZQ0H = cycles. 256 steps of
    // 17 cycles a cycle; the carry out of the duty accumulator ZQ1H is the
    // pin's level for the step. The pin is left an input.
    {.name = "pwm@n", .cores = k14, .guard = "pwm@n", .helpers = {"pwm", "c@pin"}, .text = "pwm@n call c@pin"},
    {.name = "pwm", .cores = k14, .guard = "pwm", .helpers = {"i@nt", "n@gt"},
     .text = "pwm movwf {GEN}\n"
     "\tmovfw {ZQ0}\n"
     "\tiorwf {ZQ0H},w\n"
     "\tskpnz\n"
     "\tgoto i@nt\n"
     "\tcall n@gt\n"
     "\tclrf {ZQ1H}\n"
     "\tclrf {ZQ2}\n"
     "\tcomf {GEN},w\n"
     "\tbsf {FSR},7\n"
     "\tandwf {INDF},f\n"
     "\tbcf {FSR},7\n"
     "{at:loop}\t{WD}\n"
     "\tgoto {next}\n"
     "\tmovfw {ZQ1}\n"
     "\taddwf {ZQ1H},f\n"
     "\tmovf {INDF},w\n"
     "\tiorwf {GEN},w\n"
     "\tskpc\n"
     "\txorwf {GEN},w\n"
     "\tmovwf {INDF}\n"
     "\tincf {ZQ2},f\n"
     "\tskpnz\n"
     "\tincf {ZQ0},f\n"
     "\tskpnz\n"
     "\tincfsz {ZQ0H},f\n"
     "\tgoto {to:loop}\n"
     "\tmovfw {GEN}\n"
     "\tbsf {FSR},7\n"
     "\tiorwf {INDF},f\n"
     "\tgoto i@nt", .registers = "FSR", .walks = "registers"},
    // PULSOUT: ZQ0:ZQ0H = width; the pin is toggled for 10 cycles a unit and
    // left an output at its level of entry.
    {.name = "p@outn", .cores = k14, .guard = "p@outn", .helpers = {"p@out", "c@pin"}, .text = "p@outn call c@pin"},
    {.name = "p@out", .cores = k14, .guard = "p@out", .helpers = {"i@nt", "n@gt"},
     .text = "p@out movwf {GEN}\n"
     "\txorlw 255\n"
     "\tbsf {FSR},7\n"
     "\tandwf {INDF},f\n"
     "\tmovfw {ZQ0}\n"
     "\tiorwf {ZQ0H},w\n"
     "\tskpnz\n"
     "\tgoto i@nt\n"
     "\tcall n@gt\n"
     "\tbcf {FSR},7\n"
     "\tmovfw {GEN}\n"
     "\txorwf {INDF},f\n"
     "{at:loop}\tgoto {next}\n"
     "\t{WD}\n"
     "\tgoto {next}\n"
     "\tincf {ZQ0},f\n"
     "\tskpnz\n"
     "\tincfsz {ZQ0H},f\n"
     "\tgoto {to:loop}\n"
     "\txorwf {INDF},f\n"
     "\tgoto i@nt", .registers = "FSR", .walks = "registers"},
    // PULSIN: bit 0 of ZQ0 = the level of the pulse. Waits out a pulse under
    // way, then the edge, then counts the pulse; each wait may time out
    // (ZQ0:ZQ0H = 0, zero flag set).
    {.name = "p@inn", .cores = k14, .guard = "p@inn", .helpers = {"p@in", "c@pin"}, .text = "p@inn call c@pin"},
    {.name = "p@in", .cores = k14, .guard = "p@in", .helpers = {"i@nt", "fl@st"},
     .text = "p@in movwf {GEN}\n"
     "\tbsf {FSR},7\n"
     "\tiorwf {INDF},f\n"
     "\tbcf {FSR},7\n"
     "\tclrf {ZQ1}\n"
     "\tbtfss {ZQ0},0\n"
     "\tmovwf {ZQ1}\n"
     "\tcall fl@st\n"
     "\tskpnz\n"
     "\tgoto i@nt\n"
     "\tcall fl@st\n"
     "\tskpnz\n"
     "\tgoto i@nt\n"
     "\tgoto fl@st", .registers = "FSR", .walks = "registers"},
    // POT: ZQ2 = scale. Charges the capacitor through the pin for 10 ms, then
    // discharges it a little each pass and sums the scale while the pin still
    // reads high; the result is the sum's high byte (255 once it overflows).
    // {FILL} makes the discharge about 2 us at every crystal.
    {.name = "potn", .cores = k14, .guard = "potn", .helpers = {"pot", "c@pin"}, .text = "potn call c@pin"},
    {.name = "pot", .cores = k14, .guard = "pot", .helpers = {"i@nt", "b@hi", "dl@us"},
     .text = "pot movwf {GEN}\n"
     "\tcall b@hi\n"
     "\tmovlw 39\n"
     "\tmovwf {ZQ0H}\n"
     "\tmovlw 16\n"
     "\tcall dlus@w\n"
     "\tmovfw {GEN}\n"
     "\tiorwf {INDF},f\n"
     "\tbcf {FSR},7\n"
     "\txorwf {INDF},f\n"
     "\tclrf {ZQ0H}\n"
     "\tclrf {ZQ0}\n"
     "p@lp bsf {FSR},7\n"
     "\tmovfw {GEN}\n"
     "\txorwf {INDF},f\n"
     "\t{WD}\n"
     "{FILL}\n"
     "\txorwf {INDF},f\n"
     "\tbcf {FSR},7\n"
     "\tandwf {INDF},w\n"
     "\tskpnz\n"
     "\tgoto {to:skip}\n"
     "\tmovfw {ZQ2}\n"
     "\taddwf {ZQ0},f\n"
     "\tskpnc\n"
     "\tincfsz {ZQ0H},f\n"
     "\tgoto p@lp\n"
     "\tdecf {ZQ0H},f\n"
     "{at:skip}\tmovfw {ZQ0H}\n"
     "\tgoto i@nt", .registers = "FSR", .walks = "registers"},
    // RCIN: as PULSIN's set-up, then one wait: fl@st, written directly
    // below, counts while the pin stays at the level.
    {.name = "rc@inn", .cores = k14, .guard = "rc@inn", .helpers = {"rc@in", "c@pin"}, .text = "rc@inn call c@pin"},
    {.name = "rc@in", .cores = k14, .guard = "rc@in", .helpers = {"fl@st"},
     .text = "rc@in movwf {GEN}\n"
     "\tbsf {FSR},7\n"
     "\tiorwf {INDF},f\n"
     "\tbcf {FSR},7\n"
     "\tclrf {ZQ1}\n"
     "\tbtfss {ZQ0},0\n"
     "\tmovwf {ZQ1}", .registers = "FSR", .walks = "registers"},
    // Counts 10-cycle passes while the pin's bit equals ZQ1 (flipped first);
    // the count + 1 in ZQ0:ZQ0H with the zero flag clear, or 0 with it set on
    // a time-out. {START_LO} and {START_HI} start the counter ({LIMIT}: a
    // PULSIN_MAXIMUM, else 1), {LEAVE} leaves on a change;
    // with PULSIN_MAXIMUM the counter starts that much higher and fl@stext
    // takes it off again.
    {.name = "fl@st", .cores = k14, .guard = "fl@st",
     .text = "fl@st movfw {GEN}\n"
     "\txorwf {ZQ1},f\n"
     "\tmovlw {START_LO}\n"
     "\tmovwf {ZQ0}\n"
     "{if:LIMIT}\tmovlw {START_HI}\n"
     "{if:LIMIT}\tmovwf {ZQ0H}\n"
     "{if:!LIMIT}\tclrf {ZQ0H}\n"
     "{at:loop}\tmovfw {INDF}\n"
     "\tandwf {GEN},w\n"
     "\txorwf {ZQ1},w\n"
     "\tskpz\n"
     "\t{LEAVE}\n"
     "\tincf {ZQ0},f\n"
     "\tskpnz\n"
     "\tincfsz {ZQ0H},f\n"
     "\tgoto {to:loop}\n"
     "\treturn",
     .outputs = "ZQ0 ZQ0H ZQ1", .registers = "FSR"},
    {.name = "fl@stext", .cores = k14,
     .text = "fl@stext movlw {LOW}\n"
     "\taddwf {ZQ0},f\n"
     "\tmovlw {HIGH}\n"
     "\tskpnc\n"
     "\taddlw 1\n"
     "\taddwf {ZQ0H},f\n"
     "\tclrz\n"
     "\treturn"},

    // COUNTER: FSR = port, W = mask, ZQ1:ZQ1H = milliseconds. Samples the
    // pin every 20 cycles for milliseconds x {LOOP} passes (the low 24 bits
    // of the product, counted down in ZQ2, ZQ2H and ZQ0) and counts its
    // rising edges into ZQ1:ZQ1H (low byte in W).
    {.name = "c@ntn", .cores = k14, .guard = "c@ntn", .helpers = {"c@nt", "c@pin"}, .text = "c@ntn call c@pin"},
    {.name = "c@nt", .cores = k14, .guard = "c@nt", .helpers = {"i@nt", "m@py"},
     .text = "c@nt movwf {GENH}\n"
     "\tbsf {FSR},7\n"
     "\tiorwf {INDF},f\n"
     "\tbcf {FSR},7\n"
     "\tmovlw {LOOPLOW}\n"
     "\tmovwf {ZQ3}\n"
     "\tmovlw {LOOPHIGH}\n"
     "\tmovwf {ZQ3H}\n"
     "\tcall m@py\n"
     "\tincf {ZQ0},f\n"
     "\tincf {ZQ2H},f\n"
     "\tclrf {ZQ1}\n"
     "\tclrf {ZQ1H}\n"
     "\tmovfw {INDF}\n"
     "\tandwf {GENH},w\n"
     "\tmovwf {ZQ3}\n"
     "{at:loop}\t{WD}\n"
     "\tmovfw {INDF}\n"
     "\tandwf {GENH},w\n"
     "\tmovwf {ZQ3H}\n"
     "\txorwf {ZQ3},w\n"
     "\tandwf {ZQ3H},w\n"
     "\txorwf {GENH},w\n"
     "\tskpnz\n"
     "\tincf {ZQ1},f\n"
     "\tskpnz\n"
     "\tincf {ZQ1H},f\n"
     "\tmovfw {ZQ3H}\n"
     "\tmovwf {ZQ3}\n"
     "\tdecf {ZQ2},f\n"
     "\tskpnz\n"
     "\tdecf {ZQ2H},f\n"
     "\tskpnz\n"
     "\tdecfsz {ZQ0},f\n"
     "\tgoto {to:loop}\n"
     "\tmovfw {ZQ1}\n"
     "\tgoto i@nt", .registers = "FSR", .walks = "registers"},

    // HPWM: W = channel, GEN = duty (0-255), ZQ1:ZQ1H = frequency in Hz.
    // Q = {A} / frequency picks the Timer2 prescaler (1, 4 or 16); the period
    // P = {B} (the instruction rate) / prescaler / frequency gives PR2 = P - 1;
    // P x duty holds the 10-bit duty in its bits 6 to 15 (duty 255 multiplies
    // by 65535, so the output stays high). {CHANNEL} and {CCP2} are empty on
    // a device with one CCP module.
    {.name = "h@pwm", .cores = k14, .guard = "h@pwm", .helpers = {"i@nt", "d@vd", "m@py"},
     .text = "h@pwm movwf {ZQ4H}\n"
     HPWM_RAISE_TO_LOWEST("goto")
     "\tmovlw {A0}\n"
     "\tmovwf {ZQ0}\n"
     "\tmovlw {A1}\n"
     "\tmovwf {ZQ0H}\n"
     "\tcall d@vd\n"
     "\tskpnz\n"
     "\tbcf {T2CON},T2CKPS0\n"
     "\tskpz\n"
     "\tbsf\t{T2CON},T2CKPS0\n"
     "\taddlw 252\n"
     "\tskpc\n"
     "\tbcf\t{T2CON},T2CKPS1\n"
     "\tskpnc\n"
     "\tbsf\t{T2CON},T2CKPS1\n"
     "\tmovlw {B0}\n"
     "\tmovwf {ZQ0}\n"
     "\tmovlw {B1}\n"
     "\tmovwf {ZQ0H}\n"
     "\tmovlw {B2}\n"
     "\tmovwf {ZQ2}\n"
     "\tclrf {ZQ2H}\n"
     "\tbtfsc {T2CON},T2CKPS0\n"
     "\tcall hpw@2s\n"
     "\tbtfsc {T2CON},T2CKPS1\n"
     "\tcall hpw@2s\n"
     "\tcall d@vd2\n"
     "\tdecf {ZQ0},w\n"
     "\t{bank1}\n"
     "\tmovwf {PR2}\n"
     "\tbcf\t{STATUS},5\n"
     "\tmovfw {ZQ0}\n"
     "\tmovwf {ZQ1}\n"
     "\tmovfw {ZQ0H}\n"
     "\tmovwf {ZQ1H}\n"
     "\tmovfw {GEN}\n"
     "\tmovwf {ZQ3}\n"
     "\tmovwf {ZQ3H}\n"
     "\tincfsz {GEN},w\n"
     "\tclrf {ZQ3H}\n"
     "\tcall m@py\n"
     "\tmovfw {ZQ2H}\n"
     "{CHANNEL}\n"
     "\tmovwf {CCPR1L}\n"
     "\tmovlw 12\n"
     "\tmovwf {CCP1CON}\n"
     "\tbtfsc {ZQ2},7\n"
     "\tbsf {CCP1CON},5\n"
     "\tbtfsc {ZQ2},6\n"
     "\tbsf {CCP1CON},4\n"
     "\t{bank1}\n"
     "\tbcf {PIN1}\n"
     "\t{bank0}\n"
     "\tbsf {T2CON},TMR2ON\n"
     "\tgoto i@nt\n"
     "{CCP2}\n"
     "hpw@2s call hpw@2l\n"
     "hpw@2l clrc\n"
     "\trrf {ZQ2},f\n"
     "\trrf {ZQ0H},f\n"
     "\trrf {ZQ0},f\n"
     "\treturn",
     .outputs = "hpw@2s: ZQ0 ZQ0H ZQ2 hpw@2l: ZQ0 ZQ0H ZQ2"},
    {.name = "h@pwm/channel", .cores = k14,
     .text = "\tdecfsz {ZQ4H},f\n"
     "\tgoto $ + 13"},
    {.name = "h@pwm/ccp2", .cores = k14,
     .text = "\tmovwf {CCPR2L}\n"
     "\tmovlw 12\n"
     "\tmovwf {CCP2CON}\n"
     "\tbtfsc {ZQ2},7\n"
     "\tbsf {CCP2CON},5\n"
     "\tbtfsc {ZQ2},6\n"
     "\tbsf {CCP2CON},4\n"
     "\t{bank1}\n"
     "\tbcf {PIN2}\n"
     "\tgoto $ - 12"},
    // ---- the 16-bit core: the pin in GEN, GENL (its port's address) and
    // GENH (the mask); a pin number goes through p@gen. The direction
    // register lies 18 above the port; o@bi and i@bi reach it from FSR0.
    {.name = "pwm@n", .cores = k16, .guard = "pwm@n", .helpers = {"pwm", "p@gen"}, .text = "pwm@n call p@gen"},
    // 19 cycles a step; i@nt3 is a call that costs five.
    {.name = "pwm", .cores = k16, .guard = "pwm", .helpers = {"i@nt", "i@bi", "o@bi", "n@gt"},
     .text = "pwm movfw {ZQ0}\n"
     "\tiorwf {ZQ0H},w\n"
     "\tskpnz\n"
     "\tgoto i@nt\n"
     "\tcall n@gt\n"
     "\tclrf {ZQ1H}\n"
     "\tclrf {ZQ2}\n"
     "\tmovff GENL,{FSR0H}\n"
     "\tmovff {GEN},{FSR0L}\n"
     "\tcomf {GENH},w\n"
     "\tcall o@bi\n"
     "\tmovff {GEN},{FSR0L}\n"
     "pwmloop call i@nt3\n"
     "\tmovfw {ZQ1}\n"
     "\taddwf {ZQ1H},f\n"
     "\tmovfw {INDF0}\n"
     "\tiorwf {GENH},w\n"
     "\tskpc\n"
     "\txorwf {GENH},w\n"
     "\tmovwf {INDF0}\n"
     "\tincf {ZQ2},f\n"
     "\tskpnz\n"
     "\tincf {ZQ0},f\n"
     "\tskpnz\n"
     "\tincfsz {ZQ0H},f\n"
     "\tbra pwmloop\n"
     "\tmovfw {GENH}\n"
     "\tgoto i@bi", .registers = "FSR0H FSR0L", .walks = "registers"},
    {.name = "potn", .cores = k16, .guard = "potn", .helpers = {"pot", "p@gen"}, .text = "potn call p@gen"},
    {.name = "pot", .cores = k16, .guard = "pot", .helpers = {"i@nt", "b@hi", "dl@ms"},
     .text = "pot movff GENL,{FSR0H}\n"
     "\tmovff {GEN},{FSR0L}\n"
     "\tmovfw {GENH}\n"
     "\tcall b@hi\n"
     "\tmovlw 10\n"
     "\tcall dl@ms\n"
     "\tmovfw {GENH}\n"
     "\tiorwf {INDF0},f\n"
     "\tmovff GENL,{FSR1H}\n"
     "\tmovff {GEN},{FSR1L}\n"
     "\txorwf {INDF1},f\n"
     "\tclrf {ZQ0}\n"
     "\tclrf {ZQ0H}\n"
     "pt@lp movfw {GENH}\n"
     "\txorwf {INDF0},f\n"
     "\t{WD}\n"
     "{FILL}\n"
     "\txorwf {INDF0},f\n"
     "\tandwf {INDF1},w\n"
     "\tbz {to:skip}\n"
     "\tmovfw {ZQ2}\n"
     "\taddwf {ZQ0},f\n"
     "\tskpnc\n"
     "\tincfsz {ZQ0H},f\n"
     "\tbra pt@lp\n"
     "\tdecf {ZQ0H},f\n"
     "{at:skip}\tmovfw {ZQ0H}\n"
     "\tgoto i@nt", .registers = "FSR0H FSR0L FSR1H FSR1L", .walks = "registers"},
    {.name = "p@inn", .cores = k16, .guard = "p@inn", .helpers = {"p@in", "p@gen"}, .text = "p@inn call p@gen"},
    {.name = "p@in", .cores = k16, .guard = "p@in", .helpers = {"i@nt", "i@bi", "fl@st"},
     .text = "p@in movff GENL,{FSR0H}\n"
     "\tmovff {GEN},{FSR0L}\n"
     "\tmovfw {GENH}\n"
     "\tcall i@bi\n"
     "\tmovff {GEN},{FSR0L}\n"
     "\tclrf {ZQ1}\n"
     "\tbtfss {ZQ0},0\n"
     "\tmovwf {ZQ1}\n"
     "\tcall fl@st\n"
     "\tskpnz\n"
     "\tgoto i@nt\n"
     "\tcall fl@st\n"
     "\tskpnz\n"
     "\tgoto i@nt\n"
     "\tcall fl@st\n"
     "\tgoto i@nt", .registers = "FSR0H FSR0L", .walks = "registers"},
    {.name = "p@outn", .cores = k16, .guard = "p@outn", .helpers = {"p@out", "p@gen"}, .text = "p@outn call p@gen"},
    {.name = "p@out", .cores = k16, .guard = "p@out", .helpers = {"i@nt", "o@bi", "n@gt"},
     .text = "p@out movff GENL,{FSR0H}\n"
     "\tmovff {GEN},{FSR0L}\n"
     "\tcomf {GENH},w\n"
     "\tcall o@bi\n"
     "\tmovfw {ZQ0}\n"
     "\tiorwf {ZQ0H},w\n"
     "\tskpnz\n"
     "\tgoto i@nt\n"
     "\tcall n@gt\n"
     "\tmovff {GEN},{FSR0L}\n"
     "\tmovfw {GENH}\n"
     "\txorwf {INDF0},f\n"
     "{at:loop}\t{WD}\n"
     "\tbra {next}\n"
     "\tbra {next}\n"
     "\tincf {ZQ0},f\n"
     "\tskpnz\n"
     "\tincfsz {ZQ0H},f\n"
     "\tbra {to:loop}\n"
     "\txorwf {INDF0},f\n"
     "\tgoto i@nt", .registers = "FSR0H FSR0L", .walks = "registers"},
    {.name = "rc@inn", .cores = k16, .guard = "rc@inn", .helpers = {"rc@in", "p@gen"}, .text = "rc@inn call p@gen"},
    {.name = "rc@in", .cores = k16, .guard = "rc@in", .helpers = {"i@nt", "i@bi", "fl@st"},
     .text = "rc@in movff GENL,{FSR0H}\n"
     "\tmovff {GEN},{FSR0L}\n"
     "\tmovfw {GENH}\n"
     "\tcall i@bi\n"
     "\tmovff {GEN},{FSR0L}\n"
     "\tclrf {ZQ1}\n"
     "\tbtfss {ZQ0},0\n"
     "\tmovwf {ZQ1}\n"
     "\trcall fl@st\n"
     "\tgoto i@nt", .registers = "FSR0H FSR0L", .walks = "registers"},
    {.name = "fl@st", .cores = k16, .guard = "fl@st",
     .text = "fl@st movfw {GENH}\n"
     "\txorwf {ZQ1},f\n"
     "\tmovlw {START_LO}\n"
     "\tmovwf {ZQ0}\n"
     "{if:LIMIT}\tmovlw {START_HI}\n"
     "{if:LIMIT}\tmovwf {ZQ0H}\n"
     "{if:!LIMIT}\tclrf {ZQ0H}\n"
     "{at:loop}\tmovfw {INDF0}\n"
     "\tandwf {GENH},w\n"
     "\txorwf {ZQ1},w\n"
     "\tskpz\n"
     "\t{LEAVE}\n"
     "\tincf {ZQ0},f\n"
     "\tskpnz\n"
     "\tincfsz {ZQ0H},f\n"
     "\tbra {to:loop}\n"
     "\treturn",
     .outputs = "ZQ0 ZQ0H ZQ1", .registers = "FSR0H FSR0L"},
    {.name = "fl@ex", .cores = k16,
     .text = "fl@ex movlw {LOW}\n"
     "\taddwf {ZQ0},f\n"
     "\tmovlw {HIGH}\n"
     "\taddwfc {ZQ0H},f\n"
     "\tbcf {STATUS},2\n"
     "\treturn"},
    // COUNTER: 20 cycles a pass; the pass counter is the 32-bit product of
    // the milliseconds and {LOOP...}, its upper bytes raised by one for the
    // chained decrement.
    {.name = "c@ntn", .cores = k16, .guard = "c@ntn", .helpers = {"c@nt", "p@gen"}, .text = "c@ntn call p@gen"},
    {.name = "c@nt", .cores = k16, .guard = "c@nt", .helpers = {"i@nt", "i@bi", "m@py"},
     .text = "c@nt movff GENL,{FSR0H}\n"
     "\tmovff {GEN},{FSR0L}\n"
     "\tmovfw {GENH}\n"
     "\tcall i@bi\n"
     "\tmovff {GEN},{FSR0L}\n"
     "\tmovlw {LOOPLOW}\n"
     "\tmovwf {ZQ3}\n"
     "\tmovlw {LOOPHIGH}\n"
     "\tmovwf {ZQ3H}\n"
     "\tcall m@py\n"
     "\tincf {ZQ0H},f\n"
     "\tincf {ZQ0},f\n"
     "\tincf {ZQ2H},f\n"
     "\tclrf {ZQ1}\n"
     "\tclrf {ZQ1H}\n"
     "\tmovfw {INDF0}\n"
     "\tandwf {GENH},w\n"
     "\tmovwf {ZQ3}\n"
     "cnt@lp {WD}\n"
     "\tmovfw {INDF0}\n"
     "\tandwf {GENH},w\n"
     "\txorwf {GENH},w\n"
     "\tiorwf {ZQ3},f\n"
     "\tskpnz\n"
     "\tincf {ZQ1},f\n"
     "\tskpnz\n"
     "\tincf {ZQ1H},f\n"
     "\txorwf {GENH},w\n"
     "\tmovwf {ZQ3}\n"
     "\tdecf {ZQ2},f\n"
     "\tskpnz\n"
     "\tdecf {ZQ2H},f\n"
     "\tskpnz\n"
     "\tdecf {ZQ0},f\n"
     "\tskpnz\n"
     "\tdecfsz {ZQ0H},f\n"
     "\tbra cnt@lp\n"
     "\tmovfw {ZQ1}\n"
     "\tgoto i@nt", .registers = "FSR0H FSR0L", .walks = "registers"},
    {.name = "h@pwm", .cores = k16, .guard = "h@pwm", .helpers = {"i@nt", "d@vd", "m@py"},
     .text = "h@pwm movwf {ZQ4H}\n"
     HPWM_RAISE_TO_LOWEST("bra")
     "\tmovlw {A0}\n"
     "\tmovwf {ZQ0}\n"
     "\tmovlw {A1}\n"
     "\tmovwf {ZQ0H}\n"
     "\tcall d@vd\n"
     "\tskpnz\n"
     "\tbcf {T2CON},T2CKPS0\n"
     "\tskpz\n"
     "\tbsf\t{T2CON},T2CKPS0\n"
     "\taddlw 252\n"
     "\tskpc\n"
     "\tbcf\t{T2CON},T2CKPS1\n"
     "\tskpnc\n"
     "\tbsf\t{T2CON},T2CKPS1\n"
     "\tmovlw {B0}\n"
     "\tmovwf {ZQ0}\n"
     "\tmovlw {B1}\n"
     "\tmovwf {ZQ0H}\n"
     "\tmovlw {B2}\n"
     "\tmovwf {ZQ2}\n"
     "\tclrf {ZQ2H}\n"
     "\tbtfsc {T2CON},T2CKPS0\n"
     "\trcall hpw@2s\n"
     "\tbtfsc {T2CON},T2CKPS1\n"
     "\trcall hpw@2s\n"
     "\tcall d@vd2\n"
     "\tdecf {ZQ0},w\n"
     "\tmovwf {PR2}\n"
     "\tmovff {ZQ0},{ZQ1}\n"
     "\tmovff {ZQ0H},{ZQ1H}\n"
     "\tmovfw {GEN}\n"
     "\tmovwf {ZQ3}\n"
     "\tmovwf {ZQ3H}\n"
     "\tincfsz {GEN},w\n"
     "\tclrf {ZQ3H}\n"
     "\tcall m@py\n"
     "\tmovfw {ZQ2H}\n"
     "{CHANNEL}\n"
     "\tmovwf {CCPR1L}\n"
     "\tmovlw 12\n"
     "\tmovwf {CCP1CON}\n"
     "\tbtfsc {ZQ2},7\n"
     "\tbsf {CCP1CON},5\n"
     "\tbtfsc {ZQ2},6\n"
     "\tbsf {CCP1CON},4\n"
     "\tbcf {PIN1}\n"
     "hpwm@fin bsf {T2CON},TMR2ON\n"
     "\tgoto i@nt\n"
     "hpw@sk1\n"
     "{CCP2}\n"
     "hpw@2s rcall hpw@2l\n"
     "hpw@2l clrc\n"
     "\trrcf {ZQ2},f\n"
     "\trrcf {ZQ0H},f\n"
     "\trrcf {ZQ0},f\n"
     "\treturn",
     .outputs = "hpw@2s: ZQ0 ZQ0H ZQ2 hpw@2l: ZQ0 ZQ0H ZQ2"},
    {.name = "h@pwm/channel", .cores = k16,
     .text = "\tdecfsz {ZQ4H},f\n"
     "\tbra hpw@sk1"},
    {.name = "h@pwm/ccp2", .cores = k16,
     .text = "\tmovwf {CCPR2L}\n"
     "\tmovlw 12\n"
     "\tmovwf {CCP2CON}\n"
     "\tbtfsc {ZQ2},7\n"
     "\tbsf {CCP2CON},5\n"
     "\tbtfsc {ZQ2},6\n"
     "\tbsf {CCP2CON},4\n"
     "\tbcf {PIN2}\n"
     "\tbra hpwm@fin"},
    // ---- the 12-bit core: FSR = port, W = mask (kept in GENH). Every
    // routine leaves with retlw, so results stay in the registers; each may
    // call only routines that call nothing further.
    {.name = "potn", .cores = k12, .guard = "potn", .helpers = {"pot", "c@pin"}, .text = "potn call c@pin"},
    {.name = "pot", .cores = k12, .guard = "pot", .helpers = {"i@nt", "b@hi", "i@bi", "dl@us"},
     .text = "pot movwf {GENH}\n"
     "\tcall b@hi\n"
     "\tmovlw 39\n"
     "\tmovwf {ZQ0H}\n"
     "\tmovlw 16\n"
     "\tcall dlus@w\n"
     "\tmovfw {GENH}\n"
     "\tcall i@bi\n"
     "\tmovfw {GENH}\n"
     "\txorwf {INDF},f\n"
     "\tclrf {ZQ0H}\n"
     "\tclrf {ZQ0}\n"
     "{at:loop}\tcomf {GENH},w\n"
     "\tcall o@bi\n"
     "\tmovfw {GENH}\n"
     "\tcall i@bi\n"
     "\tmovfw {GENH}\n"
     "\tandwf {INDF},w\n"
     "\tbtfsc {STATUS},2\n"
     "\tretlw 0\n"
     "\tmovfw {ZQ2}\n"
     "\taddwf {ZQ0},f\n"
     "\tbtfsc {STATUS},0\n"
     "\tincfsz {ZQ0H},f\n"
     "\tgoto {to:loop}\n"
     "\tdecf {ZQ0H},f\n"
     "\tretlw 0", .registers = "FSR", .walks = "registers"},
    {.name = "p@inn", .cores = k12, .guard = "p@inn", .helpers = {"p@in", "c@pin"}, .text = "p@inn call c@pin"},
    {.name = "p@in", .cores = k12, .guard = "p@in", .helpers = {"i@nt", "i@bi", "fl@st"},
     .text = "p@in movwf {GENH}\n"
     "\tcall i@bi\n"
     "\tmovfw {GENH}\n"
     "\tmovwf {ZQ1}\n"
     "\tbtfsc {ZQ0},0\n"
     "\tclrf {ZQ1}\n"
     "\tcall fl@st\n"
     "\tbtfsc {STATUS},2\n"
     "\tgoto i@nt\n"
     "\tcall fl@st\n"
     "\tbtfsc {STATUS},2\n"
     "\tgoto i@nt\n"
     "\tcall fl@st\n"
     "\tgoto i@nt", .walks = "registers"},
    {.name = "p@outn", .cores = k12, .guard = "p@outn", .helpers = {"p@out", "c@pin"}, .text = "p@outn call c@pin"},
    {.name = "p@out", .cores = k12, .guard = "p@out", .helpers = {"i@nt", "n@gt", "o@bi"},
     .text = "p@out movwf {GENH}\n"
     "\txorlw 255\n"
     "\tcall o@bi\n"
     "\tmovfw {ZQ0}\n"
     "\tiorwf {ZQ0H},w\n"
     "\tskpnz\n"
     "\tgoto i@nt\n"
     "\tcall n@gt\n"
     "\tmovfw {GENH}\n"
     "\txorwf {INDF},f\n"
     "{at:loop}\tgoto {next}\n"
     "\t{WD}\n"
     "\tgoto {next}\n"
     "\tincf {ZQ0},f\n"
     "\tskpnz\n"
     "\tincfsz {ZQ0H},f\n"
     "\tgoto {to:loop}\n"
     "\txorwf {INDF},f\n"
     "\tgoto i@nt", .registers = "FSR", .walks = "registers"},
    {.name = "rc@inn", .cores = k12, .guard = "rc@inn", .helpers = {"rc@in", "c@pin"}, .text = "rc@inn call c@pin"},
    {.name = "rc@in", .cores = k12, .guard = "rc@in", .helpers = {"i@nt", "i@bi", "fl@st"},
     .text = "rc@in movwf {GENH}\n"
     "\tcall i@bi\n"
     "\tmovfw {GENH}\n"
     "\tmovwf {ZQ1}\n"
     "\tbtfsc {ZQ0},0\n"
     "\tclrf {ZQ1}\n"
     "\tcall fl@st\n"
     "\tgoto i@nt", .walks = "registers"},
    {.name = "fl@st", .cores = k12, .guard = "fl@st",
     .text = "fl@st movfw {GENH}\n"
     "\txorwf {ZQ1},f\n"
     "\tmovlw {START_LO}\n"
     "\tmovwf {ZQ0}\n"
     "{if:LIMIT}\tmovlw {START_HI}\n"
     "{if:LIMIT}\tmovwf {ZQ0H}\n"
     "{if:!LIMIT}\tclrf {ZQ0H}\n"
     "{at:loop}\tmovfw {INDF}\n"
     "\tandwf {GENH},w\n"
     "\txorwf {ZQ1},w\n"
     "\tbtfss {STATUS},2\n"
     "\t{LEAVE}\n"
     "\tincf {ZQ0},f\n"
     "\tbtfsc {STATUS},2\n"
     "\tincfsz {ZQ0H},f\n"
     "\tgoto {to:loop}\n"
     "\tretlw 0",
     .outputs = "ZQ0 ZQ0H ZQ1", .registers = "FSR"},
    // With PULSIN_MAXIMUM: a change of level leaves through these lines.
    {.name = "fl@st/limit", .cores = k12,
     .text = "\tmovlw {LOW}\n"
     "\taddwf {ZQ0},f\n"
     "\tmovlw {HIGH}\n"
     "\tbtfsc {STATUS},0\n"
     "\tmovlw {HIGHPLUS}\n"
     "\taddwf {ZQ0H},f\n"
     "\tbcf {STATUS},2\n"
     "\tretlw 0"},
    {.name = "pwm@n", .cores = k12, .guard = "pwm@n", .helpers = {"pwm", "c@pin"}, .text = "pwm@n call c@pin"},
    {.name = "pwm", .cores = k12, .guard = "pwm", .helpers = {"i@nt", "n@gt", "o@bi", "i@bi"},
     .text = "pwm movwf {GENH}\n"
     "\tmovfw {ZQ0}\n"
     "\tiorwf {ZQ0H},w\n"
     "\tbtfsc {STATUS},2\n"
     "\tgoto i@nt\n"
     "\tcall n@gt\n"
     "\tclrf {ZQ1H}\n"
     "\tclrf {ZQ2}\n"
     "\tcomf {GENH},w\n"
     "\tcall o@bi\n"
     "{at:loop}\t{WD}\n"
     "\tgoto {next}\n"
     "\tmovfw {ZQ1}\n"
     "\taddwf {ZQ1H},f\n"
     "\tmovfw {INDF}\n"
     "\tiorwf {GENH},w\n"
     "\tbtfss {STATUS},0\n"
     "\txorwf {GENH},w\n"
     "\tmovwf {INDF}\n"
     "\tincf {ZQ2},f\n"
     "\tbtfsc {STATUS},2\n"
     "\tincf {ZQ0},f\n"
     "\tbtfsc {STATUS},2\n"
     "\tincfsz {ZQ0H},f\n"
     "\tgoto {to:loop}\n"
     "\tmovfw {GENH}\n"
     "\tgoto i@bi", .registers = "FSR", .walks = "registers"},
    {.name = "c@ntn", .cores = k12, .guard = "c@ntn", .helpers = {"c@nt", "c@pin"}, .text = "c@ntn call c@pin"},
    {.name = "c@nt", .cores = k12, .guard = "c@nt", .helpers = {"i@nt", "m@py", "i@bi"},
     .text = "c@nt movwf {GENH}\n"
     "\tcall i@bi\n"
     "\tmovlw {LOOPLOW}\n"
     "\tmovwf {ZQ3}\n"
     "\tmovlw {LOOPHIGH}\n"
     "\tmovwf {ZQ3H}\n"
     "\tcall m@py\n"
     "\tincf {ZQ0},f\n"
     "\tincf {ZQ2H},f\n"
     "\tclrf {ZQ1}\n"
     "\tclrf {ZQ1H}\n"
     "\tmovfw {INDF}\n"
     "\tandwf {GENH},w\n"
     "\tmovwf {ZQ3}\n"
     "{at:loop}\t{WD}\n"
     "\tmovfw {INDF}\n"
     "\tandwf {GENH},w\n"
     "\tmovwf {ZQ3H}\n"
     "\txorwf {ZQ3},w\n"
     "\tandwf {ZQ3H},w\n"
     "\txorwf {GENH},w\n"
     "\tbtfsc {STATUS},2\n"
     "\tincf {ZQ1},f\n"
     "\tbtfsc {STATUS},2\n"
     "\tincf {ZQ1H},f\n"
     "\tmovfw {ZQ3H}\n"
     "\tmovwf {ZQ3}\n"
     "\tdecf {ZQ2},f\n"
     "\tbtfsc {STATUS},2\n"
     "\tdecf {ZQ2H},f\n"
     "\tbtfsc {STATUS},2\n"
     "\tdecfsz {ZQ0},f\n"
     "\tgoto {to:loop}\n"
     "\tgoto i@nt", .registers = "FSR", .walks = "registers"},
};

} // namespace

#undef HPWM_RAISE_TO_LOWEST

LibraryBlockTable LibraryBlocksPulses() { return {kRows, std::size(kRows)}; }
