#pragma once
// SYMBOL name [=] value: another name for a variable, register, label, part
// or bit of a variable, or a named integer or float constant. It adds
// VariableTable rows through the DIM declarers and writes no code.
void CompileSymbol();
