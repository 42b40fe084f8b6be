// The unsigned 16-bit comparisons of the three cores, side by side (see
// LibraryBlocks.h; a line marked "12: " or "14/16: " belongs to those cores
// alone). A byte entry clears the left high byte and runs into the word-byte
// entry, which clears the right one and runs into the word entry; that passes
// its relation's mask (1 greater, 2 equal, 4 less) to t@st. The 14-bit core
// has the ordering relations only.
//
// t@st: the high bytes decide unless they are equal; the literal loads leave
// the deciding subtraction's flags alone. On the 14- and 16-bit cores the Z
// flag of the AND reaches the caller through i@nt (Z clear and W 1 when the
// relation holds). On the 12-bit core the common exit's retlw would give W 0
// in both cases, so the holding case returns by a retlw 1 of its own.
#include "library/LibraryBlocks.h"

#include <iterator>

namespace {

constexpr LibraryBlockRow kRows[] = {
    {.name = "t@eb", .cores = k12 | k16, .guard = "t@eb", .helpers = {"t@ew"}, .text = "t@eb clrf {ZQ0H}"},
    {.name = "t@ew", .cores = k12 | k16, .guard = "t@ew", .helpers = {"t@e"}, .text = "t@ew clrf {ZQ1H}"},
    {.name = "t@e", .cores = k12 | k16, .guard = "t@e", .helpers = {"t@st"},
     .text = "t@e movwf {ZQ1}\n"
     "\tmovlw 2\n"
     "\t{bra} t@st"},
    {.name = "t@geb", .cores = k12 | k14 | k16, .guard = "t@geb", .helpers = {"t@gew"}, .text = "t@geb clrf {ZQ0H}"},
    {.name = "t@gew", .cores = k12 | k14 | k16, .guard = "t@gew", .helpers = {"t@ge"}, .text = "t@gew clrf {ZQ1H}"},
    {.name = "t@ge", .cores = k12 | k14 | k16, .guard = "t@ge", .helpers = {"t@st"},
     .text = "t@ge movwf {ZQ1}\n"
     "\tmovlw 3\n"
     "\t{bra} t@st"},
    {.name = "t@gtb", .cores = k12 | k14 | k16, .guard = "t@gtb", .helpers = {"t@gtw"}, .text = "t@gtb clrf {ZQ0H}"},
    {.name = "t@gtw", .cores = k12 | k14 | k16, .guard = "t@gtw", .helpers = {"t@gt"}, .text = "t@gtw clrf {ZQ1H}"},
    {.name = "t@gt", .cores = k12 | k14 | k16, .guard = "t@gt", .helpers = {"t@st"},
     .text = "t@gt movwf {ZQ1}\n"
     "\tmovlw 1\n"
     "\t{bra} t@st"},
    {.name = "t@leb", .cores = k12 | k14 | k16, .guard = "t@leb", .helpers = {"t@lew"}, .text = "t@leb clrf {ZQ0H}"},
    {.name = "t@lew", .cores = k12 | k14 | k16, .guard = "t@lew", .helpers = {"t@le"}, .text = "t@lew clrf {ZQ1H}"},
    {.name = "t@le", .cores = k12 | k14 | k16, .guard = "t@le", .helpers = {"t@st"},
     .text = "t@le movwf {ZQ1}\n"
     "\tmovlw 6\n"
     "\t{bra} t@st"},
    {.name = "t@ltb", .cores = k12 | k14 | k16, .guard = "t@ltb", .helpers = {"t@ltw"}, .text = "t@ltb clrf {ZQ0H}"},
    {.name = "t@ltw", .cores = k12 | k14 | k16, .guard = "t@ltw", .helpers = {"t@lt"}, .text = "t@ltw clrf {ZQ1H}"},
    {.name = "t@lt", .cores = k12 | k14 | k16, .guard = "t@lt", .helpers = {"t@st"},
     .text = "t@lt movwf {ZQ1}\n"
     "\tmovlw 4\n"
     "\t{bra} t@st"},
    {.name = "t@st", .cores = k12 | k14 | k16, .guard = "t@st", .helpers = {"i@nt"},
     .text = "12: t@st movwf {ZQ4}\n"
     "14/16: t@st movwf {GPR}\n"
     "\tmovfw {ZQ1H}\n"
     "\tsubwf {ZQ0H},w\n"
     "12/14: \tskpz\n"
     "12/14: \tgoto {to:skip}\n"
     "16: \tbnz cn@eq\n"
     "\tmovfw {ZQ1}\n"
     "\tsubwf {ZQ0},w\n"
     "12/14: {at:skip}\tmovlw 4\n"
     "16: cn@eq movlw 4\n"
     "\tskpnc\n"
     "\tmovlw 1\n"
     "\tskpnz\n"
     "\tmovlw 2\n"
     "12: \tandwf {ZQ4},w\n"
     "12: \tskpnz\n"
     "12: \tgoto i@nt\n"
     "12: \tbcf {FSR},6\n"
     "12: \tbcf {FSR},5\n"
     "12: \tretlw 1\n"
     "14/16: \tandwf {GPR},w\n"
     "14/16: \tskpz\n"
     "14/16: \tmovlw 1\n"
     "14/16: \tgoto i@nt", .registers = "FSR"},
};

} // namespace

LibraryBlockTable LibraryBlocksCompare() { return {kRows, std::size(kRows)}; }
