// The 14-bit library's bit-array and array-element routines (see
// LibraryBlocks.h for the notation). The element helpers stand at the end of
// the library, where they may lie beyond page 0: a line "{L}" there is the
// PCLATH clear that a call or jump back to page 0 needs, written only where
// the routine lies beyond it (Library14Arrays.cpp).
#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"

#include <iterator>

namespace {
constexpr std::uint8_t k14 = kLibraryCore14;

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
    {"find@address/1", k14, {}, {}, {}, "find@address\n\tbcf {STATUS},7\n" FA_HEAD FA_EXIT},
    {"find@address/2", k14, {}, {}, {},
     "find@address\n\tbcf {STATUS},7\n" FA_HEAD FA_COMPARE(0)
     "\tgoto fa@ext\n\tbtfsc {ZQ3H},7\n\tgoto fa@ext\n\tmovlw {GAP1}\n\taddwf {ZQ6},f\n" FA_EXIT},
    {"find@address/3", k14, {}, {}, {},
     "find@address\n\tbcf {STATUS},7\n" FA_HEAD FA_COMPARE(0) FA_BANK1 FA_COMPARE(1)
     "\tgoto fa@ext\n\tbsf {STATUS},7\n\tmovlw {GAP2}\n\taddwf {ZQ6},f\n" FA_EXIT},
    {"find@address/4", k14, {}, {}, {},
     "find@address\n\tbtfsc {STATUS},7\n\tgoto fa@hi\n" FA_HEAD FA_COMPARE(0) FA_BANK1 FA_COMPARE(1)
     "\tgoto {to:bank2}\n\tbsf {STATUS},7\n\tmovlw {GAP2}\n\taddwf {ZQ6},f\n\tskpnc\n\tincf {ZQ6H},f\n"
     "{at:bank2}fa@l2 movlw {L2H}\n\tsubwf {ZQ6H},w\n\tmovlw {L2L}\n\tskpnz\n\tsubwf {ZQ6},w\n\tskpc\n"
     "\tgoto fa@ext\n\tmovlw {GAP3}\n\taddwf {ZQ6},f\n" FA_EXIT "\n"
     // From a base in bank 2 every address lies at 256 or above.
     "fa@hi movwf {ZQ6}\n\tclrf {ZQ6H}\n\tincf {ZQ6H},f\n\tgoto fa@l2"},

    // Bit arrays: a@bit finds the bit at position W (bit 8 in the carry) of
    // the area at FSR: FSR points at its byte, ZQ4 holds its mask and W the
    // byte AND the mask. c2@fb copies the carry into that bit.
    {"a@bit", k14, "a@bit", {"c@bt", "i@nt"}, {},
     "a@bit movwf {ZQ4}\n"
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
    {"c2@fb", k14, "c2@fb", {"i@nt"}, {},
     "c2@fb movfw {ZQ4}\n"
     "\tskpc\n"
     "\tclrw\n"
     "\txorwf {INDF},w\n"
     "\tandwf {ZQ4},w\n"
     "\txorwf {INDF},f\n"
     "\tgoto i@nt"},

    // Element helpers: base in GEN4 (stores) or GEN3H (loads), the index in
    // GEN4H, W or ZQ3; a WORD's high byte in ZQ0, or returned in ZQ0H.
    // find@address leaves IRP set for an address in bank 2 or 3, and takes
    // IRP set on entry for a base there: the WORD helpers keep the entry
    // IRP in ZQ0H bit 0 and give it back before the high byte's call, or a
    // low byte in bank 2 would send the high byte of a base in bank 0 or 1
    // through the bank-2 path, 0x20 too low.
    {"put@array", k14, "put@array", {}, {},
     "put@array\n"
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
    {"get@array", k14, "get@array", {}, {},
     "get@array\n"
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
     "\tgoto i@nt"},
    {"put@warray", k14, "put@warray", {}, {},
     "put@warray\n"
     "\tmovwf {ZQ3}\n"
     "put@warrayw\n"
     "\tclrf {ZQ0H}\n"
     "\tbtfsc {STATUS},7\n"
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
     "\tbcf {STATUS},7\n"
     "\tbtfsc {ZQ0H},0\n"
     "\tbsf {STATUS},7\n"
     "\tmovfw {GEN4}\n"
     "\tincf {GEN4H},f\n"
     "\taddwf {GEN4H},w\n"
     "{L}\n"
     "\tcall find@address\n"
     "\tmovfw {ZQ0}\n"
     "\tmovwf {INDF}\n"
     "{L}\n"
     "\tgoto i@nt"},
    {"get@warray", k14, "get@warray", {}, {},
     "get@warray\n"
     "\tmovwf {ZQ3}\n"
     "get@warrayw\n"
     "\tclrf {ZQ0H}\n"
     "\tbtfsc {STATUS},7\n"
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
     "\tbcf {STATUS},7\n"
     "\tbtfsc {ZQ0H},0\n"
     "\tbsf {STATUS},7\n"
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

#undef FA_HEAD
#undef FA_COMPARE
#undef FA_BANK1
#undef FA_EXIT

} // namespace

LibraryBlockTable LibraryBlocks14Arrays() { return {kRows, std::size(kRows)}; }
