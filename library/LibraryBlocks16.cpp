// Routine blocks only the 16-bit core has (see LibraryBlocks.h): the label
// every library holds.
#include "library/LibraryBlocks.h"

#include <iterator>

namespace {

constexpr LibraryBlockRow kRows[] = {
    // The label every library holds, whether RSOUT is used or not.
    {.name = "rsout@", .cores = k16, .text = "rsout@"},
};

} // namespace

LibraryBlockTable LibraryBlocks16() { return {kRows, std::size(kRows)}; }
