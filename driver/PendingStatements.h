#pragma once
// The statements whose compilers are not built yet: each stand-in
// (PendingStatements.cpp) reports its statement as not available, so no
// statement is silently dropped. A statement's own compiler, declared in its
// family's header, replaces its stand-in when it lands.
#include <cstdint>

void CompileRem();  // comments compile to nothing

// Serial input, print and display.
void CompileHserin();
void CompileHserin2();
void CompileHrsin();
void CompileHrsin2();
void CompileRsin();
void CompileSerin();
void CompileSerout();
