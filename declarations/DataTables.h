#pragma once
// DATA, LDATA, CDATA and EDATA, and the READ statements and values.
#include <cstdint>
#include <string>

// Adds 1 to a WORD in RAM without touching W (the DATA reader returns the
// byte it has in W through the jump that follows).
void IncrementWordKeepingW(const std::string& word);

// The READ pointer cleared before the program's first statement, when a
// DATA table was compiled in an earlier pass.
void ClearReadPointerAtStart();

// The table statements: DATA, LDATA, CDATA (per core) and EDATA.
void CompileData();
void CompileLdata();
void CompileCdataCore14();
void CompileCdataCore16();
void CompileEdata();

// READ, RESTORE and INCLUDE as statements; READ and LREAD as values into a
// destination of the kind (a TypeCode), its name and bit.
void CompileRead();
void CompileRestore();
void CompileReadInline(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompileLreadInline(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompileInclude();
