#pragma once
// The statements whose compilers are not built yet: each stand-in
// (PendingStatements.cpp) reports its statement as not available, so no
// statement is silently dropped. A statement's own compiler, declared in its
// family's header, replaces its stand-in when it lands.
#include <cstdint>

void CompileRem();  // comments compile to nothing

// 1-wire, USB and X-10.
void CompileOread();
void CompileOwrite();
void CompileUsbin();
void CompileUsbout();
void CompileXin();
void CompileXout();

// Serial input, print and display.
void CompileCls();
void CompileCursor();
void CompileHserin();
void CompileHserin2();
void CompileHrsin();
void CompileHrsin2();
void CompileLcdwrite();
void CompilePlotUnplot(int plot);
void CompileCircle();
void CompileBox();
void CompileLine();
void CompileLineto();
void CompilePrint();
void CompilePrintCore12();
void CompileRsoutCore12();
void CompileRsin();
void CompileRsinCore12();
void CompileSerin();
void CompileSerout();
