/*
 * Reads compiler output back for the tests. FileLines splits a file, StatementCode cuts one
 * statement's code out of such lines by the remarks that IsSourceLineRemark recognises, and
 * ReportsOnItsLine compiles a program in a temporary folder and looks for its error message.
 */
#include "tests/support/ProgramText.h"

#include <algorithm>

#include "tests/rig/Rig.h"
#include "tests/support/LibrarySim.h"

std::vector<std::string> FileLines(const std::string& path) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : ReadFile(path)) {
    if (c == '\r') continue;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  // A last line without a line end still counts; a file that ends in one gains no empty line.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool IsSourceLineRemark(const std::string& line) {
  return line.rfind("; L", 0) == 0 && line.find(" in [") != std::string::npos;
}

std::vector<std::string> StatementCode(const std::vector<std::string>& asmLines, const std::string& marker) {
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& line : asmLines) {
    if (IsSourceLineRemark(line)) {
      // Only the first matching remark's code is taken; the next remark ends it.
      if (in) break;
      in = line.find(marker) != std::string::npos;
      continue;
    }
    if (!in) continue;
    if (line.rfind("\t", 0) != 0 && line.rfind("ram_bank", 0) != 0) break;
    out.push_back(line);
  }
  return out;
}

bool ReportsOnItsLine(const std::string& before, const std::string& statement, const std::string& after,
                      const std::string& message, std::string& resultText) {
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", before + statement + "\n" + after);
  resultText = compiled.ResultText();
  const std::string line = std::to_string(std::count(before.begin(), before.end(), '\n') + 1);
  const std::string expected =
      "Error at Line [" + line + "]\tIn file [" + dir.File("PROG.BAS") + "]\t*** " + message + "! ***";
  return !compiled.Succeeded() &&
         std::find(compiled.messages.begin(), compiled.messages.end(), expected) != compiled.messages.end();
}
