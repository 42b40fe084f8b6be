#pragma once
// 12-bit core: expression temporaries share the byte of a scratch row
// (ZQ0 to ZQ3 and their H bytes) that no statement uses together with them,
// the held rows of loops and SELECTs that never run nested share bytes, and
// so do the library's scratch rows that its routines never use at once
// (LibraryScratchSharing.h).
//
// The last pass notes where each statement's lines begin (StatementStarts);
// a statement's rows are the ones its lines name, and when it reaches the
// run-time library (a call, a macro, any name its own text does not define)
// every scratch row and every row the library names. Scratch and temporaries
// hold nothing from one statement to the next, save the temporaries a FOR or
// SELECT keeps reserved over the statements it encloses (HeldTemporaries),
// which never share. Nor does a temporary whose address the code takes, one
// the library names, or any row of a program with assembler of its own.
//
// A held row (QMZ#HLD0 ...: a FOR's computed end, a SELECT's computed
// operand) holds its value from the line that writes it to the last that
// reads it, over the statements between and the subroutines they call: the
// program's flow (ProgramFlow) tells which held rows are in use at once, and
// the others share.
#include <set>
#include <string>

// After a round of the last passes: checks the sharing in force against the
// code just made and, when it no longer holds, drops it; when none was tried
// yet and `mayShare`, chooses one. `libraryNames`: the names the library
// refers to. True when the round must run again.
bool UpdateSharedSystemRows(const std::set<std::string>& libraryNames, bool mayShare);
