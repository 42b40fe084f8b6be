// Routine blocks of the data EEPROM and code memory (EREAD, EWRITE, CREAD,
// CWRITE, CERASE) on the 14- and 16-bit cores, one row each (see
// LibraryBlocks.h); LibraryEeprom.cpp chooses the variants and fills in the
// values.
//
// Every routine leaves its address register one step on, so that a statement
// reads or writes several bytes (words) in a row through the "@w" entries,
// and leaves through i@nt, which returns in bank 0.
#include <iterator>

#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"

namespace {

// The device's write-unlock sequence, then the write started. An interrupt
// inside the sequence would cancel the write, so interrupts are held off
// around it; the carry keeps whether they were enabled (no instruction of the
// sequence touches it), and INTERRUPTS_BACK enables them again.
#define UNLOCK_AND_WRITE(SET_WR) \
     "\tbcf {STATUS},0\n" \
     "\tbtfsc {INTCON},7\n" \
     "\tbsf {STATUS},0\n" \
     "\tbcf {INTCON},7\n" \
     "\tmovlw 85\n" \
     "\tmovwf {EECON2}\n" \
     "\tmovlw 170\n" \
     "\tmovwf {EECON2}\n" \
     SET_WR "\n"
#define INTERRUPTS_BACK \
     "\tbtfsc {STATUS},0\n" \
     "\tbsf {INTCON},7\n"

constexpr LibraryBlockRow kRows[] = {
    // ---- 14-bit core. Where EEADR lies decides the bank selection: bank 0
    // (EECON1 and EECON2 in bank 1), bank 1 (all four registers there) or
    // bank 2 (EECON1 and EECON2 in bank 3, with EEPGD choosing data or code).
    // The lines after Ee@rd@w select the bank again for a caller in bank 0.
    {.name = "Ee@rd", .cores = k14, .guard = "Ee@rd", .helpers = {"i@nt"}, .disable = "EREAD",
     .text = "{ENTRY}\n"
     "\tmovfw {EEDAT}\n"
     "\tincf {EEADR},f\n"
     "\tgoto i@nt"},
    {.name = "Ee@rd/0", .cores = k14,
     .text = "Ee@rd\n"
     "\tmovwf {EEADR}\n"
     "Ee@rd@w\n"
     "\t{bank1}\n"
     "\tbsf {EECON1},RD\n"
     "\t{bank0}", .registers = "EEADR EECON1 EEDATA"},
    {.name = "Ee@rd/1", .cores = k14,
     .text = "Ee@rd\n"
     "\t{bank1}\n"
     "\tmovwf {EEADR}\n"
     "Ee@rd@w\n"
     "\t{bank1}\n"
     "\tbsf {EECON1},RD", .registers = "EEADR EECON1 EEDATA"},
    {.name = "Ee@rd/2", .cores = k14,
     .text = "Ee@rd\n"
     "\tbsf {STATUS},6\n"
     "\tmovwf {EEADR}\n"
     "Ee@rd@w\n"
     "\tbsf {STATUS},6\n"
     "\t{bank1}\n"
     "\tbcf {EECON1},EEPGD\n"
     "\tbsf {EECON1},RD\n"
     "\t{bank0}", .registers = "EEADR EECON1 EEDATA"},

    // The byte in W to EEDAT, then the unlock sequence; the routine waits for
    // the write to end, so the next byte may follow at once.
    {.name = "ee@wr", .cores = k14, .guard = "ee@wr", .helpers = {"i@nt"}, .disable = "EWRITE",
     .text = "ee@wr\n"
     "ee@wr@w\n"
     "{ENTRY}\n"
     "\tbsf {EECON1},WREN\n"
     UNLOCK_AND_WRITE("\tbsf {EECON1},WR")
     INTERRUPTS_BACK
     "{at:wait}{if:WDT}\tclrwdt\n"
     "\tbtfsc {EECON1},WR\n"
     "\tgoto {to:wait}\n"
     "\tbcf {EECON1},WREN\n"
     "{if:BACK}\t{bank0}\n"
     "\tincf {EEADR},f\n"
     "\tgoto i@nt", .registers = "EEADR EECON1 EEDATA"},
    {.name = "ee@wr/0", .cores = k14,
     .text = "\tmovwf {EEDAT}\n"
     "\t{bank1}"},
    {.name = "ee@wr/1", .cores = k14,
     .text = "\t{bank1}\n"
     "\tmovwf {EEDAT}"},
    {.name = "ee@wr/2", .cores = k14,
     .text = "\tbsf {STATUS},6\n"
     "\tmovwf {EEDAT}\n"
     "\t{bank1}\n"
     "\tbcf {EECON1},EEPGD"},

    // Program memory: the word at EEADRH:EEADR, its low byte in W and its
    // high bits left in EEDATH. The read takes two cycles after RD.
    {.name = "c@read", .cores = k14, .guard = "c@read", .helpers = {"i@nt"}, .disable = "CREAD",
     .text = "c@read\n"
     "\t{bank1}\n"
     "\tbsf {STATUS},6\n"
     "\tbsf {EECON1},EEPGD\n"
     "\tbsf {EECON1},RD\n"
     "\tgoto {next}\n"
     "\t{bank0}\n"
     "\tmovfw {EEDAT}\n"
     "\tgoto i@nt", .registers = "EECON1 EEDATA"},
    // The 16-bit core's: the byte at the table pointer in W and the byte
    // after it in TABLAT, the pointer one byte on. {EEPGD}: EECON1 pointed at
    // program memory, on devices that have it.
    {.name = "c@read", .cores = k16, .guard = "c@read", .helpers = {"i@nt"}, .disable = "CREAD",
     .text = "c@read\n"
     "\tclrf {TBLPTRU}\n"
     "{if:EEPGD}\tclrf {EECON1}\n"
     "{if:EEPGD}\tbsf {EECON1},7\n"
     "\tTBLRD*+\n"
     "\tmovfw {TABLAT}\n"
     "\tTBLRD*\n"
     "\tgoto i@nt", .registers = "EECON1 TABLAT TBLPTRH TBLPTRL TBLPTRU"},
    // W and EEDATH to the word at EEADRH:EEADR. The processor stalls while
    // the word is written; the two instructions after WR are not executed.
    {.name = "c@write", .cores = k14, .guard = "c@write", .helpers = {"i@nt"},
     .text = "c@write\n"
     "\tbsf {STATUS},6\n"
     "\tmovwf {EEDAT}\n"
     "\t{bank1}\n"
     "\tbsf {EECON1},EEPGD\n"
     "\tbsf {EECON1},WREN\n"
     UNLOCK_AND_WRITE("\tbsf {EECON1},WR")
     "\tnop\n"
     "\tnop\n"
     INTERRUPTS_BACK
     "\tbcf {EECON1},WREN\n"
     "\t{bank0}\n"
     "\tincf {EEADR},f\n"
     "\tskpnz\n"
     "\tincf {EEADRH},f\n"
     "\tgoto i@nt", .registers = "EEADR EEADRH EECON1 EEDATA"},

    // ---- 16-bit core. {LARGE}: an EEPROM larger than 256 bytes, whose
    // 8-bit entries clear EEADRH and whose address steps on through it.
    {.name = "Ee@rd", .cores = k16, .guard = "Ee@rd", .helpers = {"i@nt"}, .disable = "EREAD",
     .text = "Ee@rd\n"
     "{if:LARGE}\tclrf {EEADRH}\n"
     "\tmovwf {EEADR}\n"
     "Ee@rd@w\n"
     "\tclrf {EECON1}\n"
     "\tbsf\t{EECON1},RD\n"
     "\tmovfw {EEDATA}\n"
     "\tincf {EEADR},f\n"
     "{if:LARGE}\tskpnz\n"
     "{if:LARGE}\tincf {EEADRH},f\n"
     "\tgoto i@nt", .registers = "EEADR EEADRH EECON1 EEDATA"},
    {.name = "ee@wr", .cores = k16, .guard = "ee@wr", .helpers = {"i@nt"}, .disable = "EWRITE",
     .text = "ee@wr\n"
     "{if:LARGE}\tclrf {EEADRH}\n"
     "ee@wr@w\n"
     "\tmovwf {EEDATA}\n"
     "\tclrf {EECON1}\n"
     "\tbsf\t{EECON1},WREN\n"
     UNLOCK_AND_WRITE("\tbsf\t{EECON1},WR")
     INTERRUPTS_BACK
     "{if:WDT}wr@lp clrwdt\n"
     "{if:WDT}\tbtfsc {EECON1},WR\n"
     "{if:!WDT}wr@lp btfsc {EECON1},WR\n"
     "\tbra wr@lp\n"
     "\tbcf\t{EECON1},WREN\n"
     "\tincf {EEADR},f\n"
     "{if:LARGE}\tclrw\n"
     "{if:LARGE}\taddwfc {EEADRH},f\n"
     "\tgoto i@nt", .registers = "EEADR EEADRH EECON1 EEDATA wr@lp: EEADR EEADRH EECON1 EEDATA"},
    // The byte in W to the holding register at the table pointer. The
    // device writes program memory eight bytes at a time, from its holding
    // registers: the write cycle (EEPGD and WREN) starts when the last byte
    // of a block is held, and c@wrend starts it for a block left part-filled
    // at the end of a statement (the pointer then stands inside it).
    {.name = "c@write", .cores = k16, .guard = "c@write", .helpers = {"i@nt"},
     .text = "c@write\n"
     "{if:WDT}\tclrwdt\n"
     "\tclrf {TBLPTRU}\n"
     "\tmovwf {TABLAT}\n"
     "\ttblwt*\n"
     "\tmovf {TBLPTRL},w\n"
     "\tandlw 7\n"
     "\txorlw 7\n"
     "\tbnz cr@exit\n"
     "\trcall cr@wr\n"
     "cr@exit incf {TBLPTRL},f\n"
     "\tskpnz\n"
     "\tincf {TBLPTRH},f\n"
     "\tgoto i@nt\n"
     "c@wrend movf {TBLPTRL},w\n"
     "\tandlw 7\n"
     "\tskpz\n"
     "\trcall cr@wr\n"
     "\tgoto i@nt\n"
     "cr@wr movlw 132\n"
     "\tmovwf {EECON1}\n"
     UNLOCK_AND_WRITE("\tbsf {EECON1},WR")
     "\tnop\n"
     INTERRUPTS_BACK
     "\tbcf {EECON1},WREN\n"
     "\treturn", .registers = "EECON1 TABLAT TBLPTRH TBLPTRL TBLPTRU"},
    // Erases the block that holds the address (EEPGD, FREE and WREN).
    {.name = "c@erase", .cores = k16, .guard = "c@erase", .helpers = {"i@nt"},
     .text = "c@erase movwf {TBLPTRL}\n"
     "c@erase2 clrf {TBLPTRU}\n"
     "\tmovlw 148\n"
     "\tmovwf {EECON1}\n"
     UNLOCK_AND_WRITE("\tbsf {EECON1},WR")
     "\tnop\n"
     INTERRUPTS_BACK
     "\tbcf {EECON1},WREN\n"
     "\tgoto i@nt", .registers = "EECON1 TBLPTRL TBLPTRU"},
};

#undef UNLOCK_AND_WRITE
#undef INTERRUPTS_BACK

} // namespace

LibraryBlockTable LibraryBlocksEeprom() { return {kRows, std::size(kRows)}; }
