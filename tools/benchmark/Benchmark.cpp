// Compile-speed benchmark: generates programs of the kind users write
// (subroutines, IF/ELSE, SELECT, FOR, WHILE and REPEAT blocks, expressions of
// one to four operands, array elements, pins, FLOAT and DWORD arithmetic,
// labels and jumps) and compiles each in a process of its own. Every program
// fits its device and must compile with success. For each it reports, measured
// in that one run:
//   - the compiler's own processor time and its peak memory,
//   - the assembler's processor time (the compiler's children) and how often
//     the compiler ran it,
//   - gpasm's processor time alone on the .ASM the compile produced (run as
//     the compiler runs it), and the whole compile's time against it,
//   - the program memory used, from the result file.
// With --repeat N each program is compiled (and assembled alone) N times and
// the least time of each kind is given: the machine may be shared.
//
//   tavrin_benchmark                       the standard set (below)
//   tavrin_benchmark DEVICE:LINES ...      e.g. 18F8722:10000 16F877A:3000 12F509:300
//   tavrin_benchmark --keep DIR ...        leave the programs and outputs in DIR
//   tavrin_benchmark --repeat N ...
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
#include "platform/Assembler.h"
#include "platform/Files.h"
#include "platform/Memory.h"
#include "state/CompilerState.h"

namespace {

struct Run {
  std::string device;
  int lines;
};

// The standard set: the largest programs of each kind that fit the devices
// (the 16F877A's of four code pages, the 12F509's of two).
const std::vector<Run> kStandard = {{"18F8722", 10000}, {"18F4620", 5000}, {"16F877A", 3000}, {"12F509", 400}};

// Program text of about `lines` lines for `device`. The statement mix is the
// same for every core; the 14-bit programs use fewer FLOAT and DWORD lines,
// as programs written for those devices do, and the 12-bit ones (whose core
// has neither) few variables, BYTE and WORD.
class Generator {
public:
  Generator(const std::string& device, int lines)
      : lines_(lines), wide_(device.rfind("18F", 0) == 0), twelve_(IsTwelveBit(device)),
        bytes_(twelve_ ? 8 : 40), words_(twelve_ ? 2 : 16) {}

  static bool IsTwelveBit(const std::string& device) {
    for (const char* name : {"12F50", "12C50", "16F5", "16C5", "10F"})
      if (device.rfind(name, 0) == 0) return true;
    return false;
  }

  std::string Text() {
    Out("DEVICE " + Device());
    Out("DECLARE XTAL 20");
    for (int i = 0; i < bytes_; ++i) Out("DIM B" + std::to_string(i) + " AS BYTE");
    for (int i = 0; i < words_; ++i) Out("DIM W" + std::to_string(i) + " AS WORD");
    if (!twelve_) {
      for (int i = 0; i < kDwords; ++i) Out("DIM D" + std::to_string(i) + " AS DWORD");
      for (int i = 0; i < kFloats; ++i) Out("DIM F" + std::to_string(i) + " AS FLOAT");
    }
    Out(twelve_ ? "DIM ARR[8] AS BYTE" : "DIM ARR[16] AS BYTE");
    if (!twelve_) Out("DIM WARR[8] AS WORD");
    Out("DIM I AS BYTE");
    Out("DIM J AS BYTE");
    Out(twelve_ ? "SYMBOL LED = GPIO.0" : "SYMBOL LED = PORTB.0");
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
  static constexpr int kDwords = 4, kFloats = 6;

  std::string Device() const { return device_; }
  void Out(const std::string& line) {
    text_ << line << '\n';
    ++count_;
  }
  std::string B(int n) const { return std::to_string((n * 7 + 3) % bytes_); }
  std::string Byte(int n) const { return "B" + B(n); }
  // On the 14-bit core most of the arithmetic is on bytes: its code for words
  // is about twice the size, and the program must fit the 16F877A's 8K words.
  std::string Word(int n) const {
    return !wide_ && n % 4 ? Byte(n + 11) : "W" + std::to_string((n * 5 + 1) % words_);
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
        Out("  " + Byte(n) + " = ARR[" + std::to_string(n % (twelve_ ? 8 : 16)) + "] + " + Byte(n + 3));
        break;
      case 5:
        Out("  WHILE " + Byte(n) + " < 10");
        Out("    INC " + Byte(n));
        Out("  WEND");
        break;
      case 6:
        if (!twelve_ && (wide_ || n % 10 == 0)) {
          Out("  " + Float(n) + " = " + Float(n + 1) + " * " + Float(n + 2) + " + " + Float(n + 3));
          Out("  " + Word(n) + " = " + Float(n));
        } else {
          Out("  " + Word(n) + " = " + Word(n + 1) + " * " + Word(n + 2));
        }
        break;
      case 7:
        Out(twelve_ ? "  IF GPIO.1 = 1 THEN TOGGLE GPIO.2" : "  IF PORTB.1 = 1 THEN TOGGLE PORTB.2");
        Out("  " + Byte(n) + (twelve_ ? " = GPIO" : " = PORTC"));
        break;
      case 8:
        if (wide_) Out("  WARR[J] = WARR[J] + " + Word(n));
        else Out("  ARR[J] = " + Byte(n + 4));
        Out("  J = J + 1 & 7");
        break;
      case 9:
        if (!twelve_ && (wide_ || n % 5 == 0))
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
  bool wide_, twelve_;
  int bytes_, words_;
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
  double own = 0, assembler = 0, wall = 0, alone = 0;
  long peakKilobytes = 0;
  std::uint32_t assemblies = 0;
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
    f.assemblies = State().AssemblerRuns;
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

// gpasm's processor time on the .ASM beside `path`, run as the compiler runs
// it (its arguments, the INC folder as its working folder), into a folder of
// its own; a negative time when it did not run.
double AssembleAlone(const std::string& path, const std::string& folder) {
  const std::string asmPath = platform::AbsolutePath(platform::ChangeExtension(path, ".ASM"));
  const std::string inc = platform::AbsolutePath(folder + "/INC");
  const std::string out = platform::FolderOf(asmPath) + "/alone";
  std::filesystem::create_directories(out);
  std::vector<std::string> arguments = platform::AssemblerArguments(asmPath, inc);
  arguments.insert(arguments.end() - 1, {"-o", out + "/" + platform::FileNameOf(platform::ChangeExtension(asmPath, ".hex"))});
  arguments.insert(arguments.begin(), platform::kAssemblerProgram);
  rusage before{};
  getrusage(RUSAGE_CHILDREN, &before);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    if (chdir(inc.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  rusage after{};
  getrusage(RUSAGE_CHILDREN, &after);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) return -1;
  return Seconds(after.ru_utime) + Seconds(after.ru_stime) - Seconds(before.ru_utime) - Seconds(before.ru_stime);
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
  int repeat = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--keep" && i + 1 < argc) {
      keep = argv[++i];
      continue;
    }
    if (arg == "--repeat" && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
      continue;
    }
    const auto colon = arg.find(':');
    if (colon == std::string::npos) {
      std::fprintf(stderr, "usage: tavrin_benchmark [--keep DIR] [--repeat N] [DEVICE:LINES ...]\n");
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
  std::printf("%-9s %6s %10s %11s %4s %8s %8s %7s %7s %7s  %s\n", "device", "lines", "compiler s", "assembler s",
              "runs", "total s", "gpasm s", "ratio", "wall s", "peak MB", "result");
  bool allCompiled = true;
  for (const Run& run : runs) {
    const std::string path = dir + "/P" + run.device + "_" + std::to_string(run.lines) + ".BAS";
    std::ofstream(path) << Generator(run.device, run.lines).For(run.device).Text();
    // The least of each time over the repeats: others' work on the machine
    // only adds to a time.
    Figures f;
    for (int r = 0; r < repeat; ++r) {
      Figures once;
      if (!Compile(path, folder, once)) {
        std::fprintf(stderr, "the compile of %s did not report\n", path.c_str());
        return 1;
      }
      once.alone = AssembleAlone(path, folder);
      if (r == 0) {
        f = once;
        continue;
      }
      f.own = std::min(f.own, once.own);
      f.assembler = std::min(f.assembler, once.assembler);
      f.wall = std::min(f.wall, once.wall);
      f.alone = std::min(f.alone, once.alone);
    }
    const std::string status = StatusLine(path);
    const bool compiled = status.rfind(run.device + ",", 0) == 0;
    allCompiled = allCompiled && compiled;
    const double total = f.own + f.assembler;
    std::printf("%-9s %6d %10.3f %11.3f %4u %8.3f %8.3f %6.2fx %7.3f %7.1f  %s\n", run.device.c_str(), run.lines,
                f.own, f.assembler, f.assemblies, total, f.alone, f.alone > 0 ? total / f.alone : 0.0, f.wall,
                f.peakKilobytes / 1024.0, status.c_str());
  }
  if (keep.empty()) std::filesystem::remove_all(dir);
  return allCompiled ? 0 : 1;
}
