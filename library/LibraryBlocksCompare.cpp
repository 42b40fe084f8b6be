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
    {"t@eb", k12 | k16, "t@eb", {"t@ew"}, {}, "t@eb clrf {ZQ0H}"},
    {"t@ew", k12 | k16, "t@ew", {"t@e"}, {}, "t@ew clrf {ZQ1H}"},
    {"t@e", k12 | k16, "t@e", {"t@st"}, {},
     "t@e movwf {ZQ1}\n"
     "\tmovlw 2\n"
     "\t{bra} t@st"},
    {"t@geb", k12 | k14 | k16, "t@geb", {"t@gew"}, {}, "t@geb clrf {ZQ0H}"},
    {"t@gew", k12 | k14 | k16, "t@gew", {"t@ge"}, {}, "t@gew clrf {ZQ1H}"},
    {"t@ge", k12 | k14 | k16, "t@ge", {"t@st"}, {},
     "t@ge movwf {ZQ1}\n"
     "\tmovlw 3\n"
     "\t{bra} t@st"},
    {"t@gtb", k12 | k14 | k16, "t@gtb", {"t@gtw"}, {}, "t@gtb clrf {ZQ0H}"},
    {"t@gtw", k12 | k14 | k16, "t@gtw", {"t@gt"}, {}, "t@gtw clrf {ZQ1H}"},
    {"t@gt", k12 | k14 | k16, "t@gt", {"t@st"}, {},
     "t@gt movwf {ZQ1}\n"
     "\tmovlw 1\n"
     "\t{bra} t@st"},
    {"t@leb", k12 | k14 | k16, "t@leb", {"t@lew"}, {}, "t@leb clrf {ZQ0H}"},
    {"t@lew", k12 | k14 | k16, "t@lew", {"t@le"}, {}, "t@lew clrf {ZQ1H}"},
    {"t@le", k12 | k14 | k16, "t@le", {"t@st"}, {},
     "t@le movwf {ZQ1}\n"
     "\tmovlw 6\n"
     "\t{bra} t@st"},
    {"t@ltb", k12 | k14 | k16, "t@ltb", {"t@ltw"}, {}, "t@ltb clrf {ZQ0H}"},
    {"t@ltw", k12 | k14 | k16, "t@ltw", {"t@lt"}, {}, "t@ltw clrf {ZQ1H}"},
    {"t@lt", k12 | k14 | k16, "t@lt", {"t@st"}, {},
     "t@lt movwf {ZQ1}\n"
     "\tmovlw 4\n"
     "\t{bra} t@st"},
    {"t@st", k12 | k14 | k16, "t@st", {"i@nt"}, {},
     "12: t@st movwf {ZQ4}\n"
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
     "14/16: \tgoto i@nt"},
};

} // namespace

LibraryBlockTable LibraryBlocksCompare() { return {kRows, std::size(kRows)}; }
