// Stand-ins for library writers that are not built yet: they write nothing.
#include "library/LibraryInterface.h"

std::uint32_t WriteLibrary12Bit() { return 0; }
