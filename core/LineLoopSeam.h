#pragma once
// The line loop (driver/LineLoop.h) as the layers below the driver reach it: a
// macro definition, and every statement with a body, compiles the lines of
// the body through this entry. The driver fills it when its line loop is
// linked in (driver/LineLoop.cpp), before main runs.
#include <string>

struct LineLoopEntries {
  // Compiles SourceList lines from LineIndex on until a closing word; returns
  // what CompileLines returns.
  int (*compileLines)(const std::string& exitLabel) = nullptr;
  // Compiles the statements of the current line from the cursor on.
  void (*compileLineStatements)(const std::string& exitLabel) = nullptr;
};

LineLoopEntries& LineLoopSeam();

// Compiles the lines of a body through the seam.
inline int CompileBodyLines(const std::string& exitLabel) { return LineLoopSeam().compileLines(exitLabel); }
// Compiles the rest of the current line through the seam.
inline void CompileBodyStatements(const std::string& exitLabel) { LineLoopSeam().compileLineStatements(exitLabel); }
