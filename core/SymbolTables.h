#pragma once
// Variable, label, macro and file-name tables.
#include <string>
#include <vector>

struct VariableTable {};
struct LabelTable {};
struct MacroTable {};
struct FileNameTable {};
struct ResolvedOperand {};
