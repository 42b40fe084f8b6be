// Input that would be silently dropped, wrapped or expanded for ever is an
// error: sources that are not text, numbers beyond 32 bits, 8-bit literals out
// of range, AT addresses beyond the device's RAM, a second DEVICE, macros that
// call themselves, a source folder the #include lines cannot name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Process.h"
#include "tests/rig/Rig.h"

namespace {

std::string AllLines(const rig::Compilation& c) {
  std::string text = c.statusLine;
  for (const std::string& line : c.messages) text += "\n" + line;
  return text;
}

// Each program fails to compile with the error at the line given.
struct Refused {
  const char* what;
  std::string source;
  const char* message;  // the error's text
  int line;             // where it is reported
};

TEST(DriverInputChecks, RefusedPrograms) {
  const std::string utf16Bom = std::string("\xFF\xFE", 2) + std::string("D\0E\0V\0I\0C\0E\0 \0""1\0""6\0F\0""8\0""4\0\n\0", 26);
  const std::string utf16 = std::string("D\0E\0V\0I\0C\0E\0 \0""1\0""6\0F\0""8\0""4\0\n\0", 26);
  const Refused cases[] = {
      {"UTF-16 with a byte-order mark", utf16Bom, "The file is UTF-16 text", 1},
      {"UTF-16 without a byte-order mark", utf16, "holds a NUL character", 1},
      {"a NUL byte", std::string("DEVICE 16F84\n@ nop\n@ n\0op\n", 26), "holds a NUL character", 3},
      {"a number beyond 32 bits", "DEVICE 16F84\nMOVLW 99999999999999999999\n",
       "Number 99999999999999999999 is beyond 32 bits: value out of range", 2},
      {"an AT address beyond 32 bits", "DEVICE 16F84\nDIM A AS BYTE AT 99999999999999999999\n",
       "value out of range", 2},
      {"an 8-bit literal out of range", "DEVICE 16F84\nMOVLW 256\n",
       "Value 256 out of range for an 8-bit literal (-128 to 255)", 2},
      {"an AT address beyond the RAM", "DEVICE 16F84\nDIM B AS WORD AT 2147483647\nDIM X AS B\n",
       "Address 2147483647 is outside the RAM of the 16F84 (0 to 255)", 2},
      {"an AT address just beyond the banks", "DEVICE 16F877A\nDIM B AS BYTE AT 512\n",
       "Address 512 is outside the RAM of the 16F877A (0 to 511)", 2},
      {"a second DEVICE", "DEVICE 16F84\n@ nop\nDEVICE 16F877A\n",
       "DEVICE directive already used in program. Only one iteration allowed", 3},
      {"a macro that calls itself", "DEVICE 16F84\nM1 MACRO\n  M1\nENDM\nM1\n",
       "Recursive call of macro 'M1'", 3},
      {"two macros that call each other", "DEVICE 16F84\nM1 MACRO\n  M2\nENDM\nM2 MACRO\n  M1\nENDM\nM1\n",
       "Recursive call of macro 'M2'", 3},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.what);
    rig::TempDir dir;
    rig::Compilation run = rig::CompileBasic(dir, "PROG.BAS", c.source);
    ASSERT_TRUE(run.ran) << "the compiler did not end by itself";
    EXPECT_EQ(run.statusLine, "ERROR") << AllLines(run);
    EXPECT_EQ(run.exitStatus, 1);
    const std::string at = "Error at Line [" + std::to_string(c.line) + "]";
    bool found = false;
    for (const std::string& line : run.messages)
      found = found || (line.rfind(at, 0) == 0 && line.find(c.message) != std::string::npos);
    EXPECT_TRUE(found) << "wanted '" << c.message << "' " << at << "\n" << AllLines(run);
  }
}

// What the checks leave alone still compiles: the edges of the ranges, a
// macro calling another, the first of the UTF-8 byte-order mark.
TEST(DriverInputChecks, AcceptedEdges) {
  rig::TempDir dir;
  const std::string source =
      "\xEF\xBB\xBF"
      "DEVICE 16F877A\n"
      "DIM TOP AS BYTE AT 511\n"
      "INNER MACRO\n  @ nop\nENDM\n"
      "OUTER MACRO\n  INNER\n  INNER\nENDM\n"
      "OUTER\n"
      "MOVLW 255\nMOVLW -128\nMOVLW 4294967295 & 255\n"
      "Done: @ goto Done\n";
  rig::Compilation run = rig::CompileBasic(dir, "PROG.BAS", source);
  EXPECT_TRUE(run.Succeeded()) << AllLines(run);
}

// A source whose folder name holds a line break is refused before anything is
// written: the generated #include lines could not name its files.
TEST(DriverInputChecks, FolderNameWithALineBreakIsRefused) {
  rig::TempDir dir;
  const std::string folder = dir.File("two\nlines");
  std::filesystem::create_directory(folder);
  platform::WriteWholeFile(folder + "/PROG.BAS", "DEVICE 16F84\n@ nop\n");
  platform::ProcessRequest request;
  request.program = rig::CompilerPath();
  request.arguments = {folder + "/PROG.BAS"};
  request.outputFile = dir.File("console.txt");
  request.timeLimitSeconds = 60;
  const platform::ProcessResult ended = platform::RunProcess(request);
  const std::string console = platform::ReadWholeFile(dir.File("console.txt")).value_or("");
  EXPECT_TRUE(ended.ExitedWith(1)) << console;
  EXPECT_NE(console.find("holds a line break"), std::string::npos) << console;
  EXPECT_FALSE(platform::FileExists(folder + "/PROG.ASM"));
}

// A source another program is writing. The whole program, and the half of it
// an editor that rewrites the file in place has written when it pauses: each
// compiles alone, to another size.
struct HalfWritten {
  std::string first, rest;
  HalfWritten() {
    first = "DEVICE 16F628A\nDIM X AS BYTE\nX = 1\n";
    for (int i = 0; i < 20; ++i) first += "X = X + " + std::to_string(i) + "\n";
    for (int i = 0; i < 20; ++i) rest += "X = X ^ " + std::to_string(i) + "\n";
  }
};

void Pause(long milliseconds) {
  timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1000000};
  while (nanosleep(&pause, &pause) != 0) {
  }
}

// Writes all of text to fd from a forked writer (no allocation there).
void WriteAll(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote <= 0) _exit(3);
    done += static_cast<std::size_t>(wrote);
  }
}

struct SourceCompile {
  int exitStatus = -1;
  std::string console, statusLine;
  bool hex = false;
  double seconds = 0;
};

SourceCompile CompileSource(const rig::TempDir& dir, const std::string& source) {
  platform::DeleteFile(dir.File("PROG.hex"));
  platform::ProcessRequest request;
  request.program = rig::CompilerPath();
  request.arguments = {source};
  request.outputFile = dir.File("console.txt");
  request.timeLimitSeconds = 120;
  const auto start = std::chrono::steady_clock::now();
  const platform::ProcessResult ended = platform::RunProcess(request);
  SourceCompile run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.exitStatus = ended.outcome == platform::ProcessOutcome::Exited ? ended.exitCode : -1;
  run.console = platform::ReadWholeFile(dir.File("console.txt")).value_or("");
  std::vector<std::string> result;
  platform::LoadTextLines(dir.File("PROG.QMR"), result);
  run.statusLine = result.empty() ? "" : result.front();
  run.hex = platform::FileExists(dir.File("PROG.hex"));
  return run;
}

// A source that another process holds open for writing, half written, is
// waited for a moment and then refused: never compiled from the half. Once
// the writer has written the rest and closed it, it compiles whole.
TEST(DriverInputChecks, ASourceBeingWrittenIsRefusedNeverCompiledHalfWritten) {
  rig::TempDir dir;
  const HalfWritten text;
  const std::string source = dir.Write("PROG.BAS", text.first + text.rest);
  const SourceCompile whole = CompileSource(dir, source);
  ASSERT_EQ(whole.exitStatus, 0) << whole.console;
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    const int fd = open(source.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0) _exit(2);
    WriteAll(fd, text.first);
    char c = 1;
    if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1) _exit(4);
    WriteAll(fd, text.rest);
    close(fd);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  const SourceCompile held = CompileSource(dir, source);
  ASSERT_EQ(write(go[1], &c, 1), 1);
  int status = 0;
  waitpid(writer, &status, 0);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(held.exitStatus, 1) << held.console;
  EXPECT_EQ(held.statusLine, "ERROR");
  EXPECT_NE(held.console.find("PROG.BAS is being written by another program"), std::string::npos) << held.console;
  EXPECT_FALSE(held.hex);
  // It waited for the writer a moment, as for one about to close the file.
  EXPECT_GE(held.seconds, 0.15);
  const SourceCompile after = CompileSource(dir, source);
  EXPECT_EQ(after.exitStatus, 0) << after.console;
  EXPECT_EQ(after.statusLine, whole.statusLine);
}

// An editor that rewrites the source in place, pausing a third of a second
// between its two writes, while the program is compiled again and again:
// each compile either compiles the whole program or is refused as the file
// being written.
TEST(DriverInputChecks, AnEditorPausingMidSaveNeverGivesAHalfProgram) {
  rig::TempDir dir;
  const HalfWritten text;
  const std::string source = dir.Write("PROG.BAS", text.first + text.rest);
  const SourceCompile whole = CompileSource(dir, source);
  ASSERT_EQ(whole.exitStatus, 0) << whole.console;
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    for (int save = 0; save < 6; ++save) {
      const int fd = open(source.c_str(), O_WRONLY | O_TRUNC);
      if (fd < 0) _exit(2);
      WriteAll(fd, text.first);
      Pause(350);
      WriteAll(fd, text.rest);
      close(fd);
      Pause(60);
    }
    _exit(0);
  }
  int compiles = 0, refused = 0, status = 0;
  while (waitpid(writer, &status, WNOHANG) == 0 && compiles < 20) {
    const SourceCompile run = CompileSource(dir, source);
    ++compiles;
    if (run.exitStatus == 0) {
      EXPECT_EQ(run.statusLine, whole.statusLine) << "compile " << compiles << " took a half-written program";
    } else {
      ++refused;
      EXPECT_NE(run.console.find("is being written by another program"), std::string::npos) << run.console;
      EXPECT_FALSE(run.hex);
    }
  }
  if (compiles == 20) waitpid(writer, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_GT(compiles, 0);
  RecordProperty("refused", refused);
}

}  // namespace
