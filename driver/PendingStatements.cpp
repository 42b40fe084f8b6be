// Stand-ins for the statement compilers that are not built yet. Each reports
// its statement as not available, so no statement is silently dropped; the
// statement's own compiler replaces its stand-in here when it lands.
#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "driver/PendingStatements.h"
#include "declarations/VarCon.h"

void CompileRem() {}  // Comments compile to nothing.
