#pragma once
// The legacy declarations "name VAR type" and "name CON value", which newer
// programs write as DIM and SYMBOL. Each gives a reminder that the form is
// kept for backward compatibility, then declares through the DIM declarers
// (declarations/Dim.h).
#include <string>

// name: the declared name, read and mangled by the caller; keyword: "VAR" or
// "CON", the cursor before it.
void CompileVarConDeclaration(const std::string& name, const std::string& keyword);

// For the statement that starts with no keyword: when its second word is VAR
// or CON, compiles the declaration and returns true; otherwise reads nothing
// and returns false. name: the statement's first word.
bool TryCompileVarConDeclaration(const std::string& name);
