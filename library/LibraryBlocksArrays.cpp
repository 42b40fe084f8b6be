// Routine blocks of the arrays family: RAM clear, bit arrays, the element
// address on banked devices, array reads and writes, LOOKUPL and the
// LREAD table read, the three cores side by side (see LibraryBlocks.h).
#include "library/LibraryBlocks.h"

#include <iterator>

namespace {

// find@address turns the address base + index, counted as if the banks' RAM
// followed one another without gaps, into the real address in FSR and IRP.
// It enters with W = the address's low byte, the carry = its bit 8, and ZQ3H =
// the base's low byte, whose bit 7 marks a base in bank 1 (no gap of bank 0
// to skip). A base in bank 2 enters with IRP set instead: only the gap
// below bank 3 may then lie ahead. {LnH}/{LnL}: bank n's end + 1, high and
// low byte; {GAPn}: the gap below bank n.
#define FA_HEAD "\tmovwf {ZQ6}\n\tclrf {ZQ6H}\n\trlf {ZQ6H},f\n"
#define FA_COMPARE(n) "{at:compare" #n "}\tmovlw {L" #n "H}\n\tsubwf {ZQ6H},w\n\tmovlw {L" #n "L}\n\tskpnz\n\tsubwf {ZQ6},w\n\tskpc\n"
#define FA_BANK1                                                                                          \
  "\tgoto {to:compare1}\n\tbtfsc {ZQ3H},7\n\tgoto {to:compare1}\n\tmovlw {GAP1}\n\taddwf {ZQ6},f\n\tskpnc\n\tincf {ZQ6H},f\n"
#define FA_EXIT "fa@ext movfw {ZQ6}\n\tmovwf {FSR}\n\treturn"

constexpr LibraryBlockRow kRows[] = {
    // LREAD's table read: the Retlw at the program address ZQ8H:ZQ8 returns
    // its byte to read@dat's caller.
    {.name = "read@dat", .cores = k14, .guard = "read@dat",
     .text = "read@dat movfw ZQ8H\n"
     "read@datw movwf {PCLATH}\n"
     "\tmovfw ZQ8\n"
     "\tmovwf {PCL}", .registers = "PCLATH"},

    // RAM clear and random numbers. {CLRH} is the bank-2/3 entry and {CLRWDT}
    // the watchdog line, each empty when not wanted.
    {.name = "cl@r", .cores = k14, .guard = "cl@r", .helpers = {"i@nt"},
     .text = "{CLRH}\n"
     "{CLRWDT}\n"
     "{at:loop}cl@r clrf {INDF}\n"
     "\tincf {FSR},F\n"
     "\taddlw 255\n"
     "\tskpz\n"
     "\tgoto {to:loop}\n"
     "\tgoto i@nt", .registers = "FSR"},

    // CLEAR: the 16 registers of a bank from the address in W (bit 4 set) on.
    {.name = "cl@r", .cores = k12, .guard = "cl@r", .helpers = {"i@nt"},
     .text = "cl@r movwf {FSR}\n"
     "{at:loop}\tclrf {INDF}\n"
     "\tincf {FSR},f\n"
     "\tbtfsc {FSR},4\n"
     "\tgoto {to:loop}\n"
     "\tgoto i@nt", .registers = "FSR"},

    // LOOKUPL entry fetch and the pin-number helpers.
    {.name = "l@kl", .cores = k14, .guard = "l@kl", .helpers = {"c@bt", "i@nt"},
     .text = "l@kl iorlw 0\n"
     "\tskpnz\n"
     "\tgoto {to:skip}\n"
     "\tmovwf {ZQ4}\n"
     "\tmovfw {ZQ0}\n"
     "\tmovwf {FSR}\n"
     "\tbtfsc {ZQ0H},0\n"
     "\t{irp1}\n"
     "\tclrf {ZQ0H}\n"
     "\tclrf {ZQ0}\n"
     "\tbtfsc {ZQ4},7\n"
     "\tgoto {to:skip2}\n"
     "\tmovfw {INDF}\n"
     "\tmovwf {ZQ0}\n"
     "\tbtfss {ZQ4},1\n"
     "\tgoto {to:skip}\n"
     "\tincf {FSR},f\n"
     "\tmovfw {INDF}\n"
     "\tmovwf {ZQ0H}\n"
     "\tgoto {to:skip}\n"
     "{at:skip2}\tcall c@bt\n"
     "\tandwf {INDF},w\n"
     "\tskpz\n"
     "\tincf {ZQ0},f\n"
     "{at:skip}\tgoto i@nt", .registers = "FSR"},

    // ---- LOOKUPL entry fetch and the pin-number helpers.
    {.name = "l@kl", .cores = k16, .guard = "l@kl", .helpers = {"c@bt", "i@nt"},
     .text = "l@kl iorlw 0\n"
     "\tskpnz\n"
     "\tgoto i@nt\n"
     "\tmovwf {ZQ4}\n"
     "\tmovff {ZQ0},{FSR0L}\n"
     "\tmovff {ZQ0H},{FSR0H}\n"
     "\tclrf {ZQ0H}\n"
     "\tclrf {ZQ0}\n"
     "\tbtfsc {ZQ4},7\n"
     "\tbra lk@b\n"
     "\tmovfw {POSTINC0}\n"
     "\tmovwf {ZQ0}\n"
     "\tbtfss {ZQ4},1\n"
     "\tgoto i@nt\n"
     "\tmovfw {INDF0}\n"
     "\tmovwf {ZQ0H}\n"
     "\tgoto i@nt\n"
     "lk@b call c@bt\n"
     "\tandwf {INDF0},w\n"
     "\tskpz\n"
     "\tincf {ZQ0},f\n"
     "\tgoto i@nt", .registers = "FSR0H FSR0L"},

    // LOOKUPL entry fetch; {BANKED}: FSR cleared after each indirect read on
    // a banked device.
    {.name = "l@kl", .cores = k12, .guard = "l@kl", .helpers = {"c@bt", "i@nt"},
     .text = "l@kl iorlw 0\n"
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
     "\tmovfw {INDF}\n"
     "{if:BANKED}\tclrf {FSR}\n"
     "\tmovwf {ZQ0}\n"
     "\tbtfss {ZQ4},1\n"
     "\tgoto i@nt\n"
     "\tincf {ZQ1},w\n"
     "\tmovwf {FSR}\n"
     "\tmovfw {INDF}\n"
     "{if:BANKED}\tclrf {FSR}\n"
     "\tmovwf {ZQ0H}\n"
     "\tgoto i@nt\n"
     "{at:bit}\tcall c@bt\n"
     "\tmovwf {ZQ1H}\n"
     "\tmovfw {ZQ1}\n"
     "\tmovwf {FSR}\n"
     "\tmovfw {INDF}\n"
     "{if:BANKED}\tclrf {FSR}\n"
     "\tandwf {ZQ1H},w\n"
     "\tbtfss {STATUS},2\n"
     "\tincf {ZQ0},f\n"
     "\tgoto i@nt", .registers = "FSR"},

    // ---- bit arrays: a@bit finds a bit (W = byte AND mask), c2@fb stores the
    // carry into it.
    {.name = "a@bit", .cores = k16, .guard = "a@bit", .helpers = {"c@bt"},
     .text = "a@bit movwf {ZQ4}\n"
     "\tandlw 248\n"
     "\trrcf {WREG},f\n"
     "\trrcf {WREG},f\n"
     "\trrcf {WREG},f\n"
     "\taddwf {FSR0L},f\n"
     "\tskpnc\n"
     "\tincf {FSR0H},f\n"
     "\tcall c@bt\n"
     "\tmovwf {ZQ4}\n"
     "\tandwf {INDF0},w\n"
     "\treturn"},

    // sees, so it stays reachable while FSR selects the element.
    {.name = "a@bit", .cores = k12, .guard = "a@bit", .helpers = {"i@nt", "c@bt"},
     .text = "a@bit movwf {ZQ4}\n"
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

    // Bit arrays: a@bit finds the bit at position W (bit 8 in the carry) of
    // the area at FSR: FSR points at its byte, ZQ4 holds its mask and W the
    // byte AND the mask. c2@fb copies the carry into that bit.
    {.name = "a@bit", .cores = k14, .guard = "a@bit", .helpers = {"c@bt", "i@nt"},
     .text = "a@bit movwf {ZQ4}\n"
     "\tandlw 248\n"
     "\tmovwf {ZQ0}\n"
     "\trrf {ZQ0},f\n"
     "\trrf {ZQ0},f\n"
     "\trrf {ZQ0},w\n"
     "\taddwf {FSR},f\n"
     "\tcall c@bt\n"
     "\tmovwf {ZQ4}\n"
     "\tandwf {INDF},w\n"
     "\tgoto i@nt"},
    {.name = "c2@fb", .cores = k12 | k14 | k16, .guard = "c2@fb", .helpers = {"i@nt"},
     .text = "14/16: c2@fb movfw {ZQ4}\n"
     "14/16: \tskpc\n"
     "16: \tclrf WREG\n"
     "12: c2@fb movfw {ZQ0}\n"
     "12: \tmovwf {FSR}\n"
     "12: \tmovfw {ZQ4}\n"
     "12: \tbtfss {STATUS},C\n"
     "12/14: \tclrw\n"
     "\txorwf {indf},w\n"
     "\tandwf {ZQ4},w\n"
     "\txorwf {indf},f\n"
     "\tgoto i@nt"},

    // The RAM address of an array element on a device whose RAM is split over
    // banks: ZQ4 (the byte offset; find@addressw doubles an element number
    // first) plus W (the array's address, counted as if the banks' 16-byte
    // windows followed each other from 16), then 16 added at each bank
    // boundary passed ({FIX}: a find@address/fix for each). ZQ4 and FSR are
    // left at the element. ZQ4 lies below 16, which every bank reaches.
    {.name = "find@address", .cores = k12, .guard = "find@address", .helpers = {"i@nt"},
     .text = "{if:WORD}find@addressw\n"
     "{if:WORD}\tbcf {STATUS},0\n"
     "{if:WORD}\trlf {ZQ4},f\n"
     "find@address\n"
     "\taddwf {ZQ4},f\n"
     "{FIX}\n"
     "\tmovfw {ZQ4}\n"
     "\tmovwf {FSR}\n"
     "\tretlw 0"},
    {.name = "find@address/fix", .cores = k12,
     .text = "\tmovlw {BOUNDARY}\n"
     "\tsubwf {ZQ4},w\n"
     "\tbtfss {STATUS},0\n"
     "\tgoto {after}\n"
     "\tmovlw 16\n"
     "\taddwf {ZQ4},f"},
    {.name = "find@address/1", .cores = k14, .text = "find@address\n\t{irp0}\n" FA_HEAD FA_EXIT, .registers = "FSR"},
    {.name = "find@address/2", .cores = k14,
     .text = "find@address\n\t{irp0}\n" FA_HEAD FA_COMPARE(0)
     "\tgoto fa@ext\n\tbtfsc {ZQ3H},7\n\tgoto fa@ext\n\tmovlw {GAP1}\n\taddwf {ZQ6},f\n" FA_EXIT, .registers = "FSR"},
    {.name = "find@address/3", .cores = k14,
     .text = "find@address\n\t{irp0}\n" FA_HEAD FA_COMPARE(0) FA_BANK1 FA_COMPARE(1)
     "\tgoto fa@ext\n\t{irp1}\n\tmovlw {GAP2}\n\taddwf {ZQ6},f\n" FA_EXIT, .registers = "FSR"},
    {.name = "find@address/4", .cores = k14,
     .text = "find@address\n\t{skpnirp}\n\tgoto fa@hi\n" FA_HEAD FA_COMPARE(0) FA_BANK1 FA_COMPARE(1)
     "\tgoto {to:bank2}\n\t{irp1}\n\tmovlw {GAP2}\n\taddwf {ZQ6},f\n\tskpnc\n\tincf {ZQ6H},f\n"
     "{at:bank2}fa@l2 movlw {L2H}\n\tsubwf {ZQ6H},w\n\tmovlw {L2L}\n\tskpnz\n\tsubwf {ZQ6},w\n\tskpc\n"
     "\tgoto fa@ext\n\tmovlw {GAP3}\n\taddwf {ZQ6},f\n" FA_EXIT "\n"
     // From a base in bank 2 every address lies at 256 or above.
     "fa@hi movwf {ZQ6}\n\tclrf {ZQ6H}\n\tincf {ZQ6H},f\n\tgoto fa@l2", .registers = "FSR"},

    // Element helpers: base in GEN4 (stores) or GEN3H (loads), the index in
    // GEN4H, W or ZQ3; a WORD's high byte in ZQ0, or returned in ZQ0H.
    // find@address leaves IRP set for an address in bank 2 or 3, and takes
    // IRP set on entry for a base there: the WORD helpers keep the entry
    // IRP in ZQ0H bit 0 and give it back before the high byte's call, or a
    // low byte in bank 2 would send the high byte of a base in bank 0 or 1
    // through the bank-2 path, 0x20 too low.
    {.name = "put@array", .cores = k14, .guard = "put@array",
     .text = "put@array\n"
     "\tmovwf {ZQ3}\n"
     "put@arrayw\n"
     "\tmovfw {GEN4}\n"
     "\tmovwf {ZQ3H}\n"
     "\taddwf {GEN4H},w\n"
     "{L}\n"
     "\tcall find@address\n"
     "\tmovfw {ZQ3}\n"
     "\tmovwf {INDF}\n"
     "{L}\n"
     "\tgoto i@nt"},
    {.name = "get@array", .cores = k14, .guard = "get@array",
     .text = "get@array\n"
     "\tmovwf {ZQ3}\n"
     "get@arrayW\n"
     "\tmovfw {GEN3H}\n"
     "\tmovwf {ZQ3H}\n"
     "\tmovfw {ZQ3}\n"
     "\taddwf {GEN3H},w\n"
     "{L}\n"
     "\tcall find@address\n"
     "{L}\n"
     "\tmovfw {INDF}\n"
     "\tgoto i@nt", .registers = "FSR PCLATH"},
    {.name = "put@warray", .cores = k14, .guard = "put@warray",
     .text = "put@warray\n"
     "\tmovwf {ZQ3}\n"
     "put@warrayw\n"
     "\tclrf {ZQ0H}\n"
     "\t{skpnirp}\n"
     "\tincf {ZQ0H},f\n"
     "\tclrc\n"
     "\trlf {GEN4H},f\n"
     "\tmovfw {GEN4}\n"
     "\tmovwf {ZQ3H}\n"
     "\taddwf {GEN4H},w\n"
     "{L}\n"
     "\tcall find@address\n"
     "\tmovfw {ZQ3}\n"
     "\tmovwf {INDF}\n"
     "\t{irp0}\n"
     "\tbtfsc {ZQ0H},0\n"
     "\t{irp1}\n"
     "\tmovfw {GEN4}\n"
     "\tincf {GEN4H},f\n"
     "\taddwf {GEN4H},w\n"
     "{L}\n"
     "\tcall find@address\n"
     "\tmovfw {ZQ0}\n"
     "\tmovwf {INDF}\n"
     "{L}\n"
     "\tgoto i@nt"},
    {.name = "get@warray", .cores = k14, .guard = "get@warray",
     .text = "get@warray\n"
     "\tmovwf {ZQ3}\n"
     "get@warrayw\n"
     "\tclrf {ZQ0H}\n"
     "\t{skpnirp}\n"
     "\tincf {ZQ0H},f\n"
     "\tclrc\n"
     "\trlf {ZQ3},f\n"
     "\tmovfw {GEN3H}\n"
     "\tmovwf {ZQ3H}\n"
     "\tmovfw {ZQ3}\n"
     "\taddwf {GEN3H},w\n"
     "{L}\n"
     "\tcall find@address\n"
     "\tmovfw {INDF}\n"
     "\tmovwf {ZQ0}\n"
     "\t{irp0}\n"
     "\tbtfsc {ZQ0H},0\n"
     "\t{irp1}\n"
     "\tincf {ZQ3},w\n"
     "\taddwf {GEN3H},w\n"
     "{L}\n"
     "\tcall find@address\n"
     "\tmovfw {INDF}\n"
     "\tmovwf {ZQ0H}\n"
     "\tmovfw {ZQ0}\n"
     "{L}\n"
     "\tgoto i@nt"},
};

} // namespace

LibraryBlockTable LibraryBlocksArrays() { return {kRows, std::size(kRows)}; }
