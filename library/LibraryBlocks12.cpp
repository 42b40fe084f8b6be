// Routine blocks only the 12-bit core has (see LibraryBlocks.h): the
// run-time half of GOSUB and the common exit. The core returns only with
// retlw, so results come back in system variables or in the flags.
#include "library/LibraryBlocks.h"

#include <iterator>

namespace {

constexpr LibraryBlockRow kRows[] = {
    // The common exit: RAM bank 0, which the generated code assumes after a call.
    {.name = "i@nt", .cores = k12, .guard = "i@nt",
     .text = "i@nt bcf {FSR},6\n"
     "\tbcf {FSR},5\n"
     "\t{WD}\n"
     "\tretlw 0", .registers = "FSR"},

    // GOSUB's run-time half: push the entry number of the return-jump table.
    {.name = "go@sub", .cores = k12, .guard = "go@sub", .helpers = {"i@nt"},
     .text = "go@sub movwf ZQ4\n"
     "\tmovfw {S@STP}\n"
     "\tincf {S@STP},f\n"
     "\tmovwf {FSR}\n"
     "\tmovfw {ZQ4}\n"
     "\tmovwf {INDF}\n"
     "\tgoto i@nt"},
};

} // namespace

LibraryBlockTable LibraryBlocks12() { return {kRows, std::size(kRows)}; }
