/*
 * Writes a program to disk, runs the compiler on it as a child process under a time limit, and
 * collects the outcome from the files left behind. The result file gives the status line and
 * messages, and the assembler's files are read through ReadAssemblerOutputs.
 */
#include "tests/rig/Compile.h"
#include "tests/support/Paths.h"

#include "platform/Files.h"
#include "platform/Process.h"
#include "tests/rig/Pattern.h"
#include "tests/rig/TimeLimits.h"

namespace rig {

std::string CompilerPath() { return std::string(TAVRIN_BINARY_DIR) + "/tavrin"; }

bool Compilation::Succeeded() const {
  // An empty status line does not match, so a run that left no result file counts as failed.
  static const Pattern success(R"(^[0-9A-Za-z]+,\d+,\d+,$)");
  return success.Match(statusLine);
}

std::string Compilation::ResultText() const {
  std::string text = statusLine;
  for (const std::string& line : messages) text += "\n" + line;
  if (!assembly.errorFile.empty()) text += "\n(error file)" + assembly.ErrorText();
  return text;
}

Compilation CompileBasic(const TempDir& dir, const std::string& name, const std::string& source,
                         const std::vector<std::string>& extraArguments, const std::string& compiler) {
  Compilation compilation;
  compilation.basPath = dir.Write(name, source);
  compilation.resultPath = platform::ChangeExtension(compilation.basPath, ".QMR");
  // A result file left by an earlier compile under the same name must not pass for this run's.
  platform::DeleteFile(compilation.resultPath);

  platform::ProcessRequest request;
  request.program = "timeout";
  request.arguments = {kCompilerTimeLimitSeconds, compiler};
  request.arguments.insert(request.arguments.end(), extraArguments.begin(), extraArguments.end());
  request.arguments.push_back(compilation.basPath);
  request.workingDirectory = dir.Path();
  request.outputFile = dir.File(name + ".console");
  platform::ProcessResult run = platform::RunProcess(request);
  // timeout itself exits with 124 when it stops the command, so a normal exit alone does not show
  // that the compiler finished.
  compilation.ran = run.outcome == platform::ProcessOutcome::Exited && run.exitCode != 124;
  compilation.exitStatus = run.exitCode;

  std::vector<std::string> lines;
  if (platform::LoadTextLines(compilation.resultPath, lines) && !lines.empty()) {
    compilation.statusLine = lines.front();
    compilation.messages.assign(lines.begin() + 1, lines.end());
  }

  // What the assembler left beside the source (nothing when it did not run).
  compilation.assembly = ReadAssemblerOutputs(platform::ChangeExtension(compilation.basPath, ".ASM"));
  // The assembler's own status is not seen here, so the listing stands for it; assembly errors
  // still show in errorLines, which Clean also checks.
  compilation.assembly.ran = platform::FileExists(compilation.assembly.lstPath);
  compilation.assembly.exitStatus = compilation.assembly.ran ? 0 : -1;
  return compilation;
}

} // namespace rig
