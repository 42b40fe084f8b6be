// Stand-ins for the statement compilers that are not built yet. Each reports
// its statement as not available, so no statement is silently dropped; the
// statement's own compiler replaces its stand-in here when it lands.
#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "driver/PendingStatements.h"
#include "declarations/VarCon.h"

namespace {
void NotAvailable() { ReportStatementNotAvailable(State().Statement.statementKeyword); }
}  // namespace

void CompileRem() {}  // Comments compile to nothing.
void CompileOread() { NotAvailable(); }
void CompileOwrite() { NotAvailable(); }
void CompileUsbin() { NotAvailable(); }
void CompileUsbout() { NotAvailable(); }
void CompileXin() { NotAvailable(); }
void CompileXout() { NotAvailable(); }
void CompileCls() { NotAvailable(); }
void CompileCursor() { NotAvailable(); }
void CompileLcdwrite() { NotAvailable(); }
void CompilePlotUnplot(int) { NotAvailable(); }
void CompileCircle() { NotAvailable(); }
void CompileBox() { NotAvailable(); }
void CompileLine() { NotAvailable(); }
void CompileLineto() { NotAvailable(); }
void CompilePrint() { NotAvailable(); }
void CompilePrintCore12() { NotAvailable(); }
void CompileRsoutCore12() { NotAvailable(); }
void CompileRsinCore12() { NotAvailable(); }
