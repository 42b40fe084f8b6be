// Routine blocks only the 14-bit core has (see LibraryBlocks.h): the common
// exit, the vectors, the interrupt vector's context save and the start-up
// code's settings.
#include "library/LibraryBlocks.h"

#include <iterator>

namespace {

constexpr LibraryBlockRow kRows[] = {
    // The common exit: RAM bank 0 (IRP, RP0 and RP1 clear), which the
    // generated code assumes after a call; i@nt2 leaves IRP as it is.
    {.name = "i@nt", .cores = k14, .guard = "i@nt",
     .text = "i@nt {irp0}\n"
     "i@nt2 {bank0}\n"
     "\tbcf {STATUS},6\n"
     "\t{WD}\n"
     "\treturn"},
    // The reset vector's jump to the start-up code; behind a bootloader
    // three words ahead of it ({PAGED}: PCLATH pointed at its page).
    {.name = "Start@/vector", .cores = k14,
     .text = "{if:ICD}\tnop\n"
     "{if:BOOT}\tnop\n"
     "{if:BOOT}{if:!PAGED}\tnop\n"
     "{if:BOOT}{if:!PAGED}\tnop\n"
     "{if:BOOT}{if:PAGED}\tmovlw high Start@\n"
     "{if:BOOT}{if:PAGED}\tmovwf {PCLATH}\n"
     "\tgoto Start@"},
    // The interrupt vector's context save, then the jump to the handler
    // ({HANDLER}), with PCLATH pointed at its page on a device of several
    // pages ({PAGED}) and FSR kept with FSR_CONTEXT_SAVE ({KEEPFSR}). With
    // the debugger ({ICD}) the copies lie in the slots below BANK0_START,
    // addressed by number ({FSRCOPY}, {PCLATHCOPY}), after W and STATUS
    // ({SAVE}: Start@/icdsave or Start@/icdspare).
    {.name = "Start@/interrupt", .cores = k14,
     .text = "{if:WDT}\tclrwdt\n"
     "{SAVE}\n"
     "{if:ICD}{if:KEEPFSR}\tmovfw FSR\n"
     "{if:ICD}{if:KEEPFSR}\tmovwf {FSRCOPY}\n"
     "{if:ICD}{if:PAGED}\tmovfw PCLATH\n"
     "{if:ICD}{if:PAGED}\tmovwf {PCLATHCOPY}\n"
     "{if:ICD}{if:PAGED}\tmovlw high {HANDLER}\n"
     "{if:ICD}{if:PAGED}\tmovwf PCLATH\n"
     "{if:!ICD}\tmovwf wsave\n"
     "{if:!ICD}\tmovfw {STATUS}\n"
     "{if:!ICD}\tclrf {STATUS}\n"
     "{if:!ICD}\tmovwf ssave\n"
     "{if:!ICD}{if:KEEPFSR}\tmovfw {FSR}\n"
     "{if:!ICD}{if:KEEPFSR}\tmovwf fsrsave\n"
     "{if:!ICD}{if:PAGED}\tmovfw {PCLATH}\n"
     "{if:!ICD}{if:PAGED}\tmovwf psave\n"
     "{if:!ICD}{if:PAGED}\tmovlw high {HANDLER}\n"
     "{if:!ICD}{if:PAGED}\tmovwf {PCLATH}\n"
     "\tgoto {HANDLER}"},
    // The debugger's save of W and STATUS ({W}, {S}: their slots, in bank
    // 0). W can only be stored before STATUS is touched, so the bank that
    // the interrupted code had selected is left first, one path per bank,
    // and its bank bits are put back into the saved copy of STATUS; W and
    // the flags pass every path unchanged (bit operations, skips and jumps
    // leave them alone, and iorlw only changes the Z flag after STATUS has
    // been read).
    {.name = "Start@/icdsave", .cores = k14,
     .text = "\tbtfsc STATUS,6\n"
     "\tgoto {to:bank23}\n"
     "\tbtfss STATUS,5\n"
     "\tgoto {to:bank0}\n"
     "\tbcf STATUS,5\n"
     "\tmovwf {W}\n"
     "\tmovfw STATUS\n"
     "\tiorlw 32\n"
     "\tgoto {to:save}\n"
     "{at:bank23}\tbcf STATUS,6\n"
     "\tbtfss STATUS,5\n"
     "\tgoto {to:bank2}\n"
     "\tbcf STATUS,5\n"
     "\tmovwf {W}\n"
     "\tmovfw STATUS\n"
     "\tiorlw 96\n"
     "\tgoto {to:save}\n"
     "{at:bank2}\tmovwf {W}\n"
     "\tmovfw STATUS\n"
     "\tiorlw 64\n"
     "\tgoto {to:save}\n"
     "{at:bank0}\tmovwf {W}\n"
     "\tmovfw STATUS\n"
     "{at:save}\tclrf STATUS\n"
     "\tmovwf {S}"},
    // The same save with no jump before PCLATH is saved, where a spare byte
    // at one offset in banks 0 and 1 ({LOW}) and one in banks 2 and 3
    // ({HIGH}) take W in the bank the code had selected.
    {.name = "Start@/icdspare", .cores = k14,
     .text = "\tbtfss STATUS,6\n"
     "\tmovwf {LOW}\n"
     "\tbtfsc STATUS,6\n"
     "\tmovwf {HIGH}\n"
     "\tswapf STATUS,W\n"
     "\tclrf STATUS\n"
     "\tmovwf {S}\n"
     "\tswapf {S},F\n"
     "\tmovfw {S}\n"
     "\tandlw 96\n"
     "\tmovwf STATUS\n"
     "\tbtfss STATUS,6\n"
     "\tmovfw {LOW}\n"
     "\tbtfsc STATUS,6\n"
     "\tmovfw {HIGH}\n"
     "\tclrf STATUS\n"
     "\tmovwf {W}"},
    // The start-up code's settings: the USART ({USART}: its rate and modes)
    // and the MSSP ({MSSP}: its bit rate, the master mode on), the internal
    // oscillator's calibration from the last word of a 1K or 2K device
    // ({OSCCAL}), the floating-point flags ({FP}) and BPF cleared ({CLEAR_BPF}).
    {.name = "Start@", .cores = k14,
     .text = "{if:USART}\t{bank1}\n"
     "{if:USART}\tmovlw {SPBRGV}\n"
     "{if:USART}\tmovwf {SPBRG}\n"
     "{if:USART}\tmovlw {TXSTAV}\n"
     "{if:USART}\tmovwf {TXSTA}\n"
     "{if:MSSP}{if:!USART}\tmovlw 40\n"
     "{if:MSSP}{if:!USART}\tmovwf {SSPCON}\n"
     "{if:MSSP}{if:!USART}\t{bank1}\n"
     "{if:MSSP}\tmovlw {SSPADDV}\n"
     "{if:MSSP}\tmovwf {SSPADD}\n"
     "{if:MSSP}\tmovlw B'10000000'\n"
     "{if:MSSP}\tmovwf {SSPSTAT}\n"
     "{if:USART}\t{bank0}\n"
     "{if:USART}\tmovlw {RCSTAV}\n"
     "{if:USART}\tmovwf {RCSTA}\n"
     "{if:MSSP}{if:USART}\tmovlw 40\n"
     "{if:MSSP}{if:USART}\tmovwf {SSPCON}\n"
     "{if:MSSP}{if:!USART}\t{bank0}\n"
     "{if:OSCCAL1K}\tcall 1023\n"
     "{if:OSCCAL1K}\t{bank1}\n"
     "{if:OSCCAL1K}\tmovwf OSCCAL\n"
     "{if:OSCCAL1K}\t{bank0}\n"
     "{if:OSCCAL2K}\tcall 2047\n"
     "{if:OSCCAL2K}\t{bank1}\n"
     "{if:OSCCAL2K}\tmovwf OSCCAL\n"
     "{if:OSCCAL2K}\t{bank0}\n"
     "{if:FP}\tmovlw B'1100000'\n"
     "{if:FP}\tmovwf _FP_FLAGS\n"
     "{if:CLEAR_BPF}\tclrf {BPF}"},
};

} // namespace

LibraryBlockTable LibraryBlocks14() { return {kRows, std::size(kRows)}; }
