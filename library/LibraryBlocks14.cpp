// Routine blocks only the 14-bit core has (see LibraryBlocks.h): the common
// exit, the vectors and the start-up code's settings.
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
