#pragma once
// DATA, LDATA, CDATA and EDATA (their compilers are declared with the other
// statement compilers in core/StatementCompilers.h).
#include <string>

// Adds 1 to a WORD in RAM without touching W (the DATA reader returns the
// byte it has in W through the jump that follows).
void IncrementWordKeepingW(const std::string& word);
