#pragma once
// The line being compiled: held upper-cased for scanning and as written for
// quoted text, with one cursor.
#include <string>

struct StatementBuffer {
  std::string upper;    // upper-cased line
  std::string original; // line as written
  int cursor = 0;
  int length = 0;
  std::string word;     // current word
};
