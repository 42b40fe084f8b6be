// Routine blocks of the pins family: a pin number turned into its port and
// mask, HIGH, LOW, TOGGLE, INPUT and OUTPUT through the direction registers,
// and the bit-mask table, the three cores side by side (see LibraryBlocks.h).
#include "library/LibraryBlocks.h"

#include <iterator>

namespace {

constexpr LibraryBlockRow kRows[] = {
    {"p@gen", k12 | k14 | k16, "p@gen", {"c@pin"}, {},
     "p@gen {rcall} c@pin\n"
     "\tmovwf {GENH}\n"
     "12/14: \tmovfw {FSR}\n"
     "12/14: \tmovwf {GEN}\n"
     "16: \tmovff {FSR0H},GENL\n"
     "16: \tmovff {FSR0L},{GEN}\n"
     "\treturn"},
    {"p@gen2", k14, "p@gen2", {"c@pin"}, {},
     "p@gen2 call c@pin\n"
     "\tmovwf {GEN2H}\n"
     "\tmovfw {FSR}\n"
     "\tmovwf {GEN2}\n"
     "\treturn"},
    {"p@gen2", k16, "p@gen2", {"c@pin"}, {},
     "p@gen2 rcall c@pin\n"
     "\tmovwf {GEN2H}\n"
     "\tmovff {FSR0H},GEN2L\n"
     "\tmovff {FSR0L},{GEN2}\n"
     "\treturn"},
    {"p@gen2", k12, "p@gen2", {"c@pin"}, {},
     "p@gen2 call c@pin\n"
     "\tmovwf {ZQ2H}\n"
     "\tmovfw {FSR}\n"
     "\tmovwf {ZQ2}\n"
     "\treturn"},
    {"t@gl", k12 | k14 | k16, "t@gl", {"c@pin", "out@t"}, {},
     "t@gl {rcall} c@pin\n"
     "\txorwf {indf},f\n"
     "\t{bra} out@t"},

    // The 12- and 14-bit cores: {LO} and {HI}: the ports of pins 0-7 and 8-15.
    // The 16-bit core: FSR0 at the port of pins 0-7 ({LO}) or 8-15 ({HI}); runs on into c@bt.
    {"c@pin", k12 | k14 | k16, "c@pin", {"c@bt"}, {},
     "c@pin movwf {ZQ4}\n"
     "12/14: \tmovlw {LO}\n"
     "16: \tlfsr 0,{LO}\n"
     "\tbtfsc {ZQ4},3\n"
     "12/14: \tmovlw {HI}\n"
     "12/14: \tmovwf {FSR}\n"
     "16: \tlfsr 0,{HI}"},

    // W = 1 shifted left by the low three bits of ZQ4, made without a jump
    // into a table, so that it works wherever the block lands: 1 or 4 by bit
    // 1, doubled by bit 0, its nibbles exchanged (times 16) by bit 2.
    {"c@bt", k16, "c@bt", {}, {},
     "c@bt movlw 1\n"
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
    {"c@bt", k12 | k14, "c@bt", {}, {},
     "14: c@bt movlw high c@tbl\n"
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
     "14: \tendif"},

    // The 12- and 14-bit cores: pin statements and the common exit; each entry runs on into the
    // block written after it.
    // The 16-bit core: pin statements; each entry runs on into the block written after it, and o@bi
    // into the common exit. {EXIT}: i@bi's jump to the exit when an output block follows it.
    {"high@n", k12 | k14 | k16, "high@n", {"c@pin", "b@hi"}, {}, "high@n {rcall} c@pin"},
    {"b@hi", k12 | k14 | k16, "b@hi", {"o@bi", "out@t"}, {},
     "b@hi iorwf {indf},f\n"
     "\t{bra} out@t"},
    {"low@n", k12 | k14 | k16, "low@n", {"c@pin", "b@lo"}, {}, "low@n {rcall} c@pin"},
    {"b@lo", k12 | k14 | k16, "b@lo", {"o@bi"}, {},
     "b@lo xorlw 255\n"
     "\tandwf {indf},f\n"
     "\t{bra} o@bi"},
    {"input", k12 | k14 | k16, "input", {"c@pin", "i@bi"}, {}, "input {rcall} c@pin"},
    {"i@bi", k14, "i@bi", {"i@nt"}, {},
     "i@bi bsf {FSR},7\n"
     "\tiorwf {INDF},f\n"
     "\tgoto i@nt"},
    {"i@bi", k16, "i@bi", {"i@nt"}, {},
     "i@bi bsf {FSR0L},4\n"
     "\tincf {FSR0L},f\n"
     "\tiorwf {PREINC0},f\n"
     "{EXIT}"},

    // Directions through the TRIS copies; the port by FSR bits 1 and 0
    // (5 PORTA, 6 PORTB or GPIO, 7 PORTC), with branches for the ports A
    // ({A}) and C ({C}) the device has.
    {"i@bi", k12, "i@bi", {"i@nt"}, {},
     "i@bi\n"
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
     "{if:A}\tgoto i@nt"},
    {"output", k12 | k14 | k16, "output", {"c@pin", "out@t"}, {}, "output {rcall} c@pin"},
    {"out@t", k12 | k14 | k16, "out@t", {"o@bi"}, {}, "out@t xorlw 255"},
    {"o@bi", k14, "o@bi", {"i@nt"}, {},
     "o@bi bsf {FSR},7\n"
     "\tandwf {INDF},f"},
    {"o@bi", k16, "o@bi", {"i@nt"}, {},
     "o@bi bsf {FSR0L},4\n"
     "\tincf {FSR0L},f\n"
     "\tandwf {PREINC0},f"},
    // o@bi's last branch falls into i@nt, which follows it.
    {"o@bi", k12, "o@bi", {"i@nt"}, {},
     "o@bi\n"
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
     "{if:A}\ttris {PORTA}"},
    {"c@pin/bytes", k16, "c@pin", {"c@bt"}, {},
     "c@pin movwf {ZQ4}\n"
     "\tmovlw low {LO}\n"
     "\tbtfsc {ZQ4},3\n"
     "\tmovlw low {HI}\n"
     "\tmovwf {FSR0L}\n"
     "\tmovlw high {LO}\n"
     "\tbtfsc {ZQ4},3\n"
     "\tmovlw high {HI}\n"
     "\tmovwf {FSR0H}"},
    {"v@g", k12, "v@g", {"i@nt"}, {},
     "v@g movwf {STATUS}\n"
     "\tmovfw {ZQ4}\n"
     "\tmovwf {PCL}"},
};

} // namespace

LibraryBlockTable LibraryBlocksPins() { return {kRows, std::size(kRows)}; }
