#pragma once
// Reading what a compiled program left beside its source: the lines of the
// .ASM or .QMZ, and the code one statement compiled to.
#include <string>
#include <vector>

// The lines of a text file, without their line ends (LF or CR LF).
std::vector<std::string> FileLines(const std::string& path);

// True for the remark comment that opens a source line's code in an .ASM
// ("; L12_F1 in [PROG.BAS] X = 1").
bool IsSourceLineRemark(const std::string& line);

// The lines a statement compiled to in an .ASM: those after the source-line
// remark that holds `marker`, up to the next label (a line that is
// neither an instruction nor a bank assignment).
std::vector<std::string> StatementCode(const std::vector<std::string>& asmLines, const std::string& marker);

// Compiles `before` + `statement` + `after` (a program whose statement stands
// on the line after `before`) and checks that the error message stands among
// the results, word for word, at the statement's line.
bool ReportsOnItsLine(const std::string& before, const std::string& statement, const std::string& after,
                      const std::string& message, std::string& resultText);
