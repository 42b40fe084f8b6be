#pragma once
// String constants in code memory, and the string functions this compiler
// refuses.
#include <cstddef>
#include <string>

// Appends the text (its characters as the scanner left them, length of them)
// to the .STR text as a table labelled "str@lb" and the string counter's
// value, which it advances; the .ASM then includes the .STR file. Callers
// read the counter first to name the label they load.
bool AddStringConstant(const std::string& text, std::size_t length);

// LEFT$, RIGHT$, MID$, LEN and STRCMP: error 93, false.
bool ReportLeftStrUnsupported();
bool ReportRightStrUnsupported();
bool ReportMidStrUnsupported();
bool ReportLenUnsupported();
bool ReportStrcmpUnsupported();
bool CompileLeftStr();
bool CompileRightStr();
bool CompileMidStr();
