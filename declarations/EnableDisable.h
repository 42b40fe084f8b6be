#pragma once
// The directives that switch run-time library routines on or off, and #LOCAL.
//
//   #ENABLE NAME, NAME ...   the library holds these routines even when no
//                            statement calls them
//   #DISABLE NAME, NAME ...  these routines are left out; the library writes
//                            their request symbols (NAME#REQ = 1) instead
//   #LOCAL text              " Local text" for the assembler (macro bodies)

void CompileEnableDirective();
void CompileDisableDirective();
void CompileLocalDirective();
