// Routine blocks only the 14-bit core has (see LibraryBlocks.h): the common
// exit.
#include "library/LibraryBlocks.h"

#include <iterator>

namespace {

constexpr LibraryBlockRow kRows[] = {
    // The common exit: RAM bank 0 (IRP, RP0 and RP1 clear), which the
    // generated code assumes after a call; i@nt2 leaves IRP as it is.
    {"i@nt", k14, "i@nt", {}, {},
     "i@nt bcf {STATUS},7\n"
     "i@nt2 bcf {STATUS},5\n"
     "\tbcf {STATUS},6\n"
     "\t{WD}\n"
     "\treturn"},
};

} // namespace

LibraryBlockTable LibraryBlocks14() { return {kRows, std::size(kRows)}; }
