#pragma once
// Variable, label, macro and file-name tables.
#include <string>
#include <vector>

struct VariableTable {};
struct LabelTable {};
struct MacroTable {};
struct FileNameTable {
  std::vector<std::string> paths = std::vector<std::string>(50); // by file number; 0 unused
};
struct ResolvedOperand {};
