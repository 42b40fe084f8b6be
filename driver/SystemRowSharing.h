#pragma once
// 12-bit core: expression temporaries share the byte of a scratch row
// (ZQ0 to ZQ3 and their H bytes) that no statement uses together with them.
//
// The last pass notes where each statement's lines begin (StatementStarts);
// a statement's rows are the ones its lines name, and when it reaches the
// run-time library (a call, a macro, any name its own text does not define)
// every scratch row and every row the library names. Scratch and temporaries
// hold nothing from one statement to the next, save the temporaries a FOR or
// SELECT keeps reserved over the statements it encloses (HeldTemporaries),
// which never share. Nor does a temporary whose address the code takes, one
// the library names, or any row of a program with assembler of its own.
#include <set>
#include <string>

// After a round of the last passes: checks the sharing in force against the
// code just made and, when it no longer holds, drops it; when none was tried
// yet and `mayShare`, chooses one. `libraryNames`: the names the library
// refers to. True when the round must run again.
bool UpdateSharedSystemRows(const std::set<std::string>& libraryNames, bool mayShare);
