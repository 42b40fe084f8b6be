// Routine blocks of the pins family: a pin number turned into its port and
// mask, HIGH, LOW, TOGGLE, INPUT and OUTPUT through the direction registers,
// and the bit-mask table, the three cores side by side (see LibraryBlocks.h).
#include "library/LibraryBlocks.h"

#include <iterator>

namespace {

constexpr LibraryBlockRow kRows[] = {
    {.name = "p@gen", .cores = k12 | k14 | k16, .guard = "p@gen", .helpers = {"c@pin"},
     .text = "p@gen {rcall} c@pin\n"
     "\tmovwf {GENH}\n"
     "12/14: \tmovfw {FSR}\n"
     "12/14: \tmovwf {GEN}\n"
     "16: \tmovff {FSR0H},GENL\n"
     "16: \tmovff {FSR0L},{GEN}\n"
     "\treturn", .registers = "FSR0H FSR0L"},
    {.name = "p@gen2", .cores = k14, .guard = "p@gen2", .helpers = {"c@pin"},
     .text = "p@gen2 call c@pin\n"
     "\tmovwf {GEN2H}\n"
     "\tmovfw {FSR}\n"
     "\tmovwf {GEN2}\n"
     "\treturn"},
    {.name = "p@gen2", .cores = k16, .guard = "p@gen2", .helpers = {"c@pin"},
     .text = "p@gen2 rcall c@pin\n"
     "\tmovwf {GEN2H}\n"
     "\tmovff {FSR0H},GEN2L\n"
     "\tmovff {FSR0L},{GEN2}\n"
     "\treturn"},
    {.name = "p@gen2", .cores = k12, .guard = "p@gen2", .helpers = {"c@pin"},
     .text = "p@gen2 call c@pin\n"
     "\tmovwf {ZQ2H}\n"
     "\tmovfw {FSR}\n"
     "\tmovwf {ZQ2}\n"
     "\treturn"},
    {.name = "t@gl", .cores = k12 | k14 | k16, .guard = "t@gl", .helpers = {"c@pin", "out@t"},
     .text = "t@gl {rcall} c@pin\n"
     "\txorwf {indf},f\n"
     "\t{bra} out@t", .registers = "FSR FSR0H FSR0L", .walks = "registers"},

    // The 12- and 14-bit cores: {LO} and {HI}: the ports of pins 0-7 and 8-15.
    // The 16-bit core: FSR0 at the port of pins 0-7 ({LO}) or 8-15 ({HI}); runs on into c@bt.
    {.name = "c@pin", .cores = k12 | k14 | k16, .guard = "c@pin", .helpers = {"c@bt"},
     .text = "c@pin movwf {ZQ4}\n"
     "12/14: \tmovlw {LO}\n"
     "16: \tlfsr 0,{LO}\n"
     "\tbtfsc {ZQ4},3\n"
     "12/14: \tmovlw {HI}\n"
     "12/14: \tmovwf {FSR}\n"
     "16: \tlfsr 0,{HI}", .registers = "FSR FSR0H FSR0L"},

    // W = 1 shifted left by the low three bits of ZQ4, made without a jump
    // into a table, so that it works wherever the block lands: 1 or 4 by bit
    // 1, doubled by bit 0, its nibbles exchanged (times 16) by bit 2.
    {.name = "c@bt", .cores = k16, .guard = "c@bt",
     .text = "c@bt movlw 1\n"
     "\tbtfsc {ZQ4},1\n"
     "\tmovlw 4\n"
     "\tbtfsc {ZQ4},0\n"
     "\trlncf WREG,w\n"
     "\tbtfsc {ZQ4},2\n"
     "\tswapf WREG,w\n"
     "\treturn"},

    // The 14-bit core: the caller places nops ahead of it so that the table stays in one 256-word
    // block; the assembler stops if it does not.
    // The 12-bit core: computed jumps take their page from STATUS: c@bt clears it, v@g loads it.
    {.name = "c@bt", .cores = k12 | k14, .guard = "c@bt",
     .text = "14: c@bt movlw high c@tbl\n"
     "14: \tmovwf {PCLATH}\n"
     "12: c@bt clrf {STATUS}\n"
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
     "14: \tif ((c@tbl & 255) > 248)\n"
     "14: \terror \"c@tbl crosses a 256-word block\"\n"
     "14: \tendif", .registers = "PCLATH"},

    // The 12- and 14-bit cores: pin statements and the common exit; each entry runs on into the
    // block written after it.
    // The 16-bit core: pin statements; each entry runs on into the block written after it, and o@bi
    // into the common exit. {EXIT}: i@bi's jump to the exit when an output block follows it.
    {.name = "high@n", .cores = k12 | k14 | k16, .guard = "high@n", .helpers = {"c@pin", "b@hi"}, .text = "high@n {rcall} c@pin"},
    {.name = "b@hi", .cores = k12 | k14 | k16, .guard = "b@hi", .helpers = {"o@bi", "out@t"},
     .text = "b@hi iorwf {indf},f\n"
     "\t{bra} out@t", .registers = "FSR FSR0H FSR0L", .walks = "registers"},
    {.name = "low@n", .cores = k12 | k14 | k16, .guard = "low@n", .helpers = {"c@pin", "b@lo"}, .text = "low@n {rcall} c@pin"},
    {.name = "b@lo", .cores = k12 | k14 | k16, .guard = "b@lo", .helpers = {"o@bi"},
     .text = "b@lo xorlw 255\n"
     "\tandwf {indf},f\n"
     "\t{bra} o@bi", .registers = "FSR FSR0H FSR0L", .walks = "registers"},
    {.name = "input", .cores = k12 | k14 | k16, .guard = "input", .helpers = {"c@pin", "i@bi"}, .text = "input {rcall} c@pin"},
    {.name = "i@bi", .cores = k14, .guard = "i@bi", .helpers = {"i@nt"},
     .text = "i@bi bsf {FSR},7\n"
     "\tiorwf {INDF},f\n"
     "\tgoto i@nt", .registers = "FSR", .walks = "registers"},
    {.name = "i@bi", .cores = k16, .guard = "i@bi", .helpers = {"i@nt"},
     .text = "i@bi bsf {FSR0L},4\n"
     "\tincf {FSR0L},f\n"
     "\tiorwf {PREINC0},f\n"
     "{EXIT}", .registers = "FSR0H FSR0L", .walks = "registers"},

    // Directions through the TRIS copies; the port by FSR bits 1 and 0
    // (5 PORTA, 6 PORTB or GPIO, 7 PORTC), with branches for the ports A
    // ({A}) and C ({C}) the device has.
    {.name = "i@bi", .cores = k12, .guard = "i@bi", .helpers = {"i@nt"},
     .text = "i@bi\n"
     "{if:A}\tbtfss\t{FSR},1\n"
     "{if:A}\tgoto in@a\n"
     "{if:C}\tbtfss {FSR},0\n"
     "{if:C}\tgoto in@b\n"
     "{if:C}\tiorwf {TRISC},w\n"
     "{if:C}\tmovwf {TRISC}\n"
     "{if:C}\ttris {PORTC}\n"
     "{if:C}\tgoto i@nt\n"
     "in@b iorwf {TRISB},w\n"
     "\tmovwf {TRISB}\n"
     "\ttris {PORTB}\n"
     "\tgoto i@nt\n"
     "{if:A}in@a iorwf {TRISA},w\n"
     "{if:A}\tmovwf {TRISA}\n"
     "{if:A}\ttris {PORTA}\n"
     "{if:A}\tgoto i@nt", .registers = "FSR", .walks = "registers"},
    {.name = "output", .cores = k12 | k14 | k16, .guard = "output", .helpers = {"c@pin", "out@t"}, .text = "output {rcall} c@pin"},
    {.name = "out@t", .cores = k12 | k14 | k16, .guard = "out@t", .helpers = {"o@bi"}, .text = "out@t xorlw 255"},
    {.name = "o@bi", .cores = k14, .guard = "o@bi", .helpers = {"i@nt"},
     .text = "o@bi bsf {FSR},7\n"
     "\tandwf {INDF},f", .registers = "FSR", .walks = "registers"},
    {.name = "o@bi", .cores = k16, .guard = "o@bi", .helpers = {"i@nt"},
     .text = "o@bi bsf {FSR0L},4\n"
     "\tincf {FSR0L},f\n"
     "\tandwf {PREINC0},f", .registers = "FSR0H FSR0L", .walks = "registers"},
    // o@bi's last branch falls into i@nt, which follows it.
    {.name = "o@bi", .cores = k12, .guard = "o@bi", .helpers = {"i@nt"},
     .text = "o@bi\n"
     "{if:A}\tbtfss {FSR},1\n"
     "{if:A}\tgoto out@a\n"
     "{if:C}\tbtfss {FSR},0\n"
     "{if:C}\tgoto out@b\n"
     "{if:C}\tandwf {TRISC},w\n"
     "{if:C}\tmovwf {TRISC}\n"
     "{if:C}\ttris {PORTC}\n"
     "{if:C}\tgoto i@nt\n"
     "out@b andwf {TRISB},w\n"
     "\tmovwf {TRISB}\n"
     "\ttris {PORTB}\n"
     "{if:A}\tgoto i@nt\n"
     "{if:A}out@a andwf {TRISA},w\n"
     "{if:A}\tmovwf {TRISA}\n"
     "{if:A}\ttris {PORTA}", .registers = "FSR", .walks = "registers"},
    {.name = "c@pin/bytes", .cores = k16, .guard = "c@pin", .helpers = {"c@bt"},
     .text = "c@pin movwf {ZQ4}\n"
     "\tmovlw low {LO}\n"
     "\tbtfsc {ZQ4},3\n"
     "\tmovlw low {HI}\n"
     "\tmovwf {FSR0L}\n"
     "\tmovlw high {LO}\n"
     "\tbtfsc {ZQ4},3\n"
     "\tmovlw high {HI}\n"
     "\tmovwf {FSR0H}", .registers = "FSR0H FSR0L"},
    {.name = "v@g", .cores = k12, .guard = "v@g", .helpers = {"i@nt"},
     .text = "v@g movwf {STATUS}\n"
     "\tmovfw {ZQ4}\n"
     "\tmovwf {PCL}"},
};

} // namespace

LibraryBlockTable LibraryBlocksPins() { return {kRows, std::size(kRows)}; }
