// Compile-speed benchmark: generates programs of the kind users write
// (subroutines, IF/ELSE, SELECT, FOR, WHILE and REPEAT blocks, expressions of
// one to four operands, array elements, pins, FLOAT and DWORD arithmetic,
// labels and jumps) and compiles each in a process of its own. Every program
// fits its device and must compile with success. For each it reports, measured
// in that one run:
//   - the compiler's own processor time and its peak memory,
//   - the assembler's processor time (the compiler's child),
//   - the program memory used, from the result file.
//
//   tavrin_benchmark                       the standard set (below)
//   tavrin_benchmark DEVICE:LINES ...      e.g. 18F8722:10000 16F877A:3000
//   tavrin_benchmark --keep DIR ...        leave the programs and outputs in DIR
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/StartUp.h"
#include "platform/Files.h"
#include "platform/Memory.h"

namespace {

struct Run {
  std::string device;
  int lines;
};

// The standard set: the largest programs of each kind that fit the devices.
const std::vector<Run> kStandard = {{"18F8722", 10000}, {"18F4620", 5000}, {"16F877A", 3000}};

// Program text of about `lines` lines for `device`. The statement mix is the
// same for every core; the 14-bit programs use fewer FLOAT and DWORD lines,
// as programs written for those devices do.
class Generator {
public:
  Generator(const std::string& device, int lines) : lines_(lines), wide_(device.rfind("18F", 0) == 0) {}

  std::string Text() {
    Out("DEVICE " + Device());
    Out("DECLARE XTAL 20");
    for (int i = 0; i < kBytes; ++i) Out("DIM B" + std::to_string(i) + " AS BYTE");
    for (int i = 0; i < kWords; ++i) Out("DIM W" + std::to_string(i) + " AS WORD");
    for (int i = 0; i < kDwords; ++i) Out("DIM D" + std::to_string(i) + " AS DWORD");
    for (int i = 0; i < kFloats; ++i) Out("DIM F" + std::to_string(i) + " AS FLOAT");
    Out("DIM ARR[16] AS BYTE");
    Out("DIM WARR[8] AS WORD");
    Out("DIM I AS BYTE");
    Out("DIM J AS BYTE");
    Out("SYMBOL LED = PORTB.0");
    const int subroutines = lines_ / 120 + 2;
    // The main program runs its blocks and ends; the subroutines follow.
    int block = 0;
    const int mainLines = lines_ - subroutines * 12;
    while (count_ < mainLines) {
      if (block % 25 == 0) Out("Part" + std::to_string(block / 25) + ":");
      Block(block, subroutines);
      if (block % 25 == 24) Out("  IF B" + B(block) + " = 255 THEN GOTO Part" + std::to_string(block / 25));
      ++block;
    }
    Out("  END");
    for (int s = 0; s < subroutines; ++s) Subroutine(s);
    return text_.str();
  }

private:
  static constexpr int kBytes = 40, kWords = 16, kDwords = 4, kFloats = 6;

  std::string Device() const { return device_; }
  void Out(const std::string& line) {
    text_ << line << '\n';
    ++count_;
  }
  static std::string B(int n) { return std::to_string((n * 7 + 3) % kBytes); }
  static std::string Byte(int n) { return "B" + B(n); }
  // On the 14-bit core most of the arithmetic is on bytes: its code for words
  // is about twice the size, and the program must fit the 16F877A's 8K words.
  std::string Word(int n) const {
    return !wide_ && n % 4 ? Byte(n + 11) : "W" + std::to_string((n * 5 + 1) % kWords);
  }
  static std::string Float(int n) { return "F" + std::to_string((n * 3 + 1) % kFloats); }
  static std::string Dword(int n) { return "D" + std::to_string(n % kDwords); }

  // An expression of 1 to 4 operands over bytes and words (on the 14-bit
  // core mostly of bytes and at most 3 operands, or the program outgrows the
  // 16F877A's 8K words).
  std::string Expression(int n) const {
    static const char* const ops[] = {" + ", " - ", " * ", " & ", " | ", " / ", " << "};
    const int operands = wide_ ? n % 4 + 1 : n % 3 + 1;
    std::string e = n % 2 || (!wide_ && n % 8) ? Byte(n) : Word(n);
    for (int i = 1; i < operands; ++i) {
      const char* op = ops[(n + i * 3) % (wide_ ? 7 : 5)];
      std::string operand = (n + i) % 3 == 0 ? std::to_string((n * 11 + i) % 97 + 1) : Byte(n + i * 5);
      if (std::string(op) == " << " || std::string(op) == " / ") operand = std::to_string(i + 1);
      e += op + operand;
    }
    return e;
  }

  void Block(int n, int subroutines) {
    Out("");
    Out("  ' step " + std::to_string(n) + ": " + Byte(n) + " and " + Word(n));
    if (!wide_) Out("  ' (the 14-bit programs carry more remarks per line of code)");
    switch (n % 12) {
      case 0:
        Out("  " + Byte(n) + " = " + Expression(n));
        Out("  " + Word(n) + " = " + Expression(n + 1));
        break;
      case 1:
        Out("  IF " + Byte(n) + " > " + Byte(n + 1) + " THEN");
        Out("    HIGH LED");
        Out("    " + Word(n) + " = " + Word(n + 1) + " + " + Byte(n));
        Out("  ELSE");
        Out("    LOW LED");
        Out("  ENDIF");
        break;
      case 2:
        Out("  SELECT " + Byte(n));
        Out("    CASE 1");
        Out("      " + Byte(n + 1) + " = 2");
        Out("    CASE 2 TO 5");
        Out("      " + Byte(n + 1) + " = " + Byte(n + 2) + " + 1");
        Out("    CASE ELSE");
        Out("      " + Byte(n + 1) + " = 0");
        Out("  ENDSELECT");
        break;
      case 3:
        Out("  FOR I = 0 TO 7");
        Out(wide_ ? "    ARR[I] = ARR[I] + " + Byte(n) : "    ARR[I] = " + Byte(n));
        Out("  NEXT");
        break;
      case 4:
        Out("  GOSUB Sub" + std::to_string(n % subroutines));
        Out("  " + Byte(n) + " = ARR[" + std::to_string(n % 16) + "] + " + Byte(n + 3));
        break;
      case 5:
        Out("  WHILE " + Byte(n) + " < 10");
        Out("    INC " + Byte(n));
        Out("  WEND");
        break;
      case 6:
        if (wide_ || n % 10 == 0) {
          Out("  " + Float(n) + " = " + Float(n + 1) + " * " + Float(n + 2) + " + " + Float(n + 3));
          Out("  " + Word(n) + " = " + Float(n));
        } else {
          Out("  " + Word(n) + " = " + Word(n + 1) + " * " + Word(n + 2));
        }
        break;
      case 7:
        Out("  IF PORTB.1 = 1 THEN TOGGLE PORTB.2");
        Out("  " + Byte(n) + " = PORTC");
        break;
      case 8:
        if (wide_) Out("  WARR[J] = WARR[J] + " + Word(n));
        else Out("  ARR[J] = " + Byte(n + 4));
        Out("  J = J + 1 & 7");
        break;
      case 9:
        if (wide_ || n % 5 == 0)
          Out("  " + Dword(n) + " = " + Dword(n + 1) + " + " + Word(n));
        else
          Out("  " + Word(n) + " = " + Word(n + 1) + " - " + Byte(n));
        Out("  IF " + Word(n) + " >= " + std::to_string(n % 1000) + " THEN " + Byte(n) + " = 0");
        break;
      case 10:
        Out("  REPEAT");
        Out("    DEC " + Byte(n));
        Out("  UNTIL " + Byte(n) + " = 0");
        break;
      default:
        if (wide_ || n % 2)
          Out("  IF " + Byte(n) + " = " + std::to_string(n % 200) + " AND " + Byte(n + 1) + " <> 0 THEN");
        else
          Out("  IF " + Byte(n) + " = " + std::to_string(n % 200) + " THEN");
        Out("    " + Byte(n + 2) + " = " + Byte(n + 2) + " + 1");
        Out("  ELSEIF " + Word(n) + " < 1000 THEN");
        Out("    " + Word(n) + " = " + Word(n) + " * 2");
        Out("  ENDIF");
        break;
    }
  }

  void Subroutine(int s) {
    Out("Sub" + std::to_string(s) + ":");
    Out("  " + Byte(s) + " = " + Expression(s + 2));
    Out("  IF " + Byte(s) + " > 100 THEN");
    Out("    " + Word(s) + " = " + Word(s + 1) + " + 1");
    Out("  ENDIF");
    Out("  FOR J = 1 TO 3");
    Out("    ARR[J] = " + Byte(s + 1));
    Out("  NEXT");
    Out(wide_ ? "  " + Word(s + 2) + " = " + Expression(s + 3) : "  ' done");
    Out("  RETURN");
  }

  int lines_;
  bool wide_;
  int count_ = 0;
  std::string device_;
  std::ostringstream text_;

public:
  Generator& For(const std::string& device) {
    device_ = device;
    return *this;
  }
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

struct Figures {
  double own = 0, assembler = 0, wall = 0;
  long peakKilobytes = 0;
};

// Compiles the program in a child process.
bool Compile(const std::string& path, const std::string& folder, Figures& figures) {
  int report[2];
  if (pipe(report) != 0) return false;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    close(report[0]);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    platform::PrepareHeapForAShortRun(); // as the compiler's main does
    ParseCommandLine({path}, folder);
    RunCompiler();
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    Figures f;
    f.own = Seconds(self.ru_utime) + Seconds(self.ru_stime);
    f.assembler = Seconds(children.ru_utime) + Seconds(children.ru_stime);
    f.peakKilobytes = self.ru_maxrss;
    if (write(report[1], &f, sizeof f) != static_cast<ssize_t>(sizeof f)) _exit(2);
    _exit(0);
  }
  close(report[1]);
  waitpid(pid, nullptr, 0);
  const bool got = read(report[0], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
  close(report[0]);
  figures.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return got;
}

// The result file's first line: "DEVICE,code,variables," on success.
std::string StatusLine(const std::string& path) {
  std::ifstream in(platform::ChangeExtension(path, ".QMR"));
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

} // namespace

int main(int argc, char** argv) {
  std::vector<Run> runs;
  std::string keep;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--keep" && i + 1 < argc) {
      keep = argv[++i];
      continue;
    }
    const auto colon = arg.find(':');
    if (colon == std::string::npos) {
      std::fprintf(stderr, "usage: tavrin_benchmark [--keep DIR] [DEVICE:LINES ...]\n");
      return 2;
    }
    runs.push_back({arg.substr(0, colon), std::atoi(arg.c_str() + colon + 1)});
  }
  if (runs.empty()) runs = kStandard;
  const std::string folder = platform::ExecutableFolder();
  std::string dir = keep;
  if (dir.empty()) {
    char pattern[] = "/tmp/tavrin-benchmark-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    dir = pattern;
  } else {
    std::filesystem::create_directories(dir);
  }
  std::printf("%-9s %7s %12s %12s %10s %10s %9s  %s\n", "device", "lines", "compiler s", "assembler s",
              "total s", "wall s", "peak MB", "result");
  bool allCompiled = true;
  for (const Run& run : runs) {
    const std::string path = dir + "/P" + run.device + "_" + std::to_string(run.lines) + ".BAS";
    std::ofstream(path) << Generator(run.device, run.lines).For(run.device).Text();
    Figures f;
    if (!Compile(path, folder, f)) {
      std::fprintf(stderr, "the compile of %s did not report\n", path.c_str());
      return 1;
    }
    const std::string status = StatusLine(path);
    const bool compiled = status.rfind(run.device + ",", 0) == 0;
    allCompiled = allCompiled && compiled;
    std::printf("%-9s %7d %12.3f %12.3f %10.3f %10.3f %9.1f  %s\n", run.device.c_str(), run.lines, f.own,
                f.assembler, f.own + f.assembler, f.wall, f.peakKilobytes / 1024.0, status.c_str());
  }
  if (keep.empty()) std::filesystem::remove_all(dir);
  return allCompiled ? 0 : 1;
}
