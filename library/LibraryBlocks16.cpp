// Routine blocks only the 16-bit core has (see LibraryBlocks.h): the code
// memory read and the label every library holds.
#include "library/LibraryBlocks.h"

#include <iterator>

namespace {
constexpr std::uint8_t k16 = kLibraryCore16;

constexpr LibraryBlockRow kRows[] = {
    // ---- code memory: c@read returns the byte at the table pointer in W and
    // the byte after it in TABLAT, the pointer one byte on. {EEPGD}: the lines
    // that point EECON1 at program memory, on devices that have it.
    {"c@read", k16, "c@read", {"i@nt"}, "CREAD",
     "c@read\n"
     "\tclrf {TBLPTRU}\n"
     "{EEPGD}\n"
     "\tTBLRD*+\n"
     "\tmovfw {TABLAT}\n"
     "\tTBLRD*\n"
     "\tgoto i@nt"},

    // The label every library holds, whether RSOUT is used or not.
    {"rsout@", k16, {}, {}, {}, "rsout@"},
};

} // namespace

LibraryBlockTable LibraryBlocks16() { return {kRows, std::size(kRows)}; }
