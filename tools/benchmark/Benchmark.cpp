// Compile-speed benchmark: generates programs of 1,000, 10,000 and 50,000
// lines with the statements users write (assignments with expressions, array
// elements, loops, subroutine calls, macro calls, PIC mnemonics on variables
// in every RAM bank, labels and jumps) and compiles each for the 16F877A in a
// process of its own. For each it reports, measured in that one run:
//   - the compiler's own processor time and its peak memory,
//   - the assembler's processor time (the compiler's child),
//   - the compiler's own time again with standard error on a pseudo-terminal,
//     where it draws its progress view (up to 10,000 lines).
//
//   tavrin_benchmark [lines ...]
//
// The programs are larger than the device's code space: the assembler reports
// that, after assembling every line, which is what is measured.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver/StartUp.h"
#include "platform/Files.h"

namespace {

// A program of about `lines` lines.
std::string Program(int lines) {
  const int bytes = 40, words = 16;
  std::vector<std::string> out = {"DEVICE 16F877A", "DECLARE XTAL 20"};
  for (int i = 0; i < bytes; ++i) out.push_back("DIM B" + std::to_string(i) + " AS BYTE");
  for (int i = 0; i < words; ++i) out.push_back("DIM W" + std::to_string(i) + " AS WORD");
  out.insert(out.end(), {"DIM ARR0[16] AS BYTE", "DIM ARR1[16] AS BYTE", "DIM I AS BYTE",
                         "DECLARE MAX_MACRO_PARAMS 3", "STORE MACRO VALUE, PLACE", "ASM", " movf VALUE,W",
                         " movwf PLACE", "ENDASM", "ENDM"});
  int k = 0;
  auto b = [](int n) { return "B" + std::to_string(n); };
  while (static_cast<int>(out.size()) < lines) {
    const int x = k % bytes, y = (k * 7 + 3) % bytes, z = (k * 13 + 5) % bytes;
    const std::string w = "W" + std::to_string(k % words), v = "W" + std::to_string((k * 5 + 1) % words);
    const std::string arr = "ARR" + std::to_string(k % 2);
    if (k % 20 == 0) out.push_back("L" + std::to_string(k / 20) + ":");
    out.insert(out.end(), {"  " + b(x) + " = " + b(y) + " + " + b(z) + " * 3", "  " + w + " = " + v + " - " + b(z),
                           "  " + arr + "[I] = " + arr + "[I - 1] + " + b(x), "  FOR I = 0 TO 9",
                           "    INC " + b(x), "  NEXT", "  GOSUB S" + std::to_string(k % 10),
                           "  STORE " + b(x) + ", " + b(y), "  MOVF " + b(x) + ", W", "  MOVWF " + b(y),
                           "  DEC " + w, "  SWAP " + b(x) + ", " + b(z)});
    if (k % 20 == 19) out.push_back("  GOTO L" + std::to_string(k / 20 + 1));
    ++k;
  }
  out.insert(out.end(), {"L" + std::to_string(k / 20 + 1) + ":", "L" + std::to_string(k / 20 + 2) + ":", "  END"});
  for (int s = 0; s < 10; ++s) out.insert(out.end(), {"S" + std::to_string(s) + ":", "  INC " + b(s), "  RETURN"});
  std::string text;
  for (const std::string& line : out) text += line + "\n";
  return text;
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

struct Figures {
  double own = 0, assembler = 0, wall = 0;
  long peakKilobytes = 0;
};

// Compiles the program in a child process; standard error on a
// pseudo-terminal when `terminal` is set.
bool Compile(const std::string& path, const std::string& folder, bool terminal, Figures& figures) {
  int master = -1;
  std::string slaveName;
  if (terminal) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
    slaveName = ptsname(master);
  }
  int report[2];
  if (pipe(report) != 0) return false;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    close(report[0]);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(terminal ? open(slaveName.c_str(), O_RDWR) : quiet, 2);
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
  if (terminal) {
    // The terminal's output is read and dropped, as a terminal would show it.
    char buffer[4096];
    fcntl(master, F_SETFL, O_NONBLOCK);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      while (read(master, buffer, sizeof buffer) > 0) {
      }
      usleep(1000);
    }
    close(master);
  } else {
    waitpid(pid, nullptr, 0);
  }
  figures.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const bool got = read(report[0], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
  close(report[0]);
  if (got) figures.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return got;
}

} // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {1000, 10000, 50000};
  const std::string folder = platform::ExecutableFolder();
  char pattern[] = "/tmp/tavrin-benchmark-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string dir = pattern;
  std::printf("%8s %14s %16s %12s %14s %16s\n", "lines", "compiler s", "per 1k lines s", "peak MB",
              "assembler s", "on terminal s");
  double previous = 0;
  for (int lines : sizes) {
    const std::string path = dir + "/B" + std::to_string(lines) + ".BAS";
    std::ofstream(path) << Program(lines);
    // The terminal run repeats the assembler's long work on the largest
    // program: it is measured on the smaller ones.
    Figures plain, terminal;
    const bool onTerminal = lines <= 10000;
    if (!Compile(path, folder, false, plain) || (onTerminal && !Compile(path, folder, true, terminal))) {
      std::fprintf(stderr, "the compile of %d lines did not report\n", lines);
      return 1;
    }
    std::printf("%8d %14.3f %16.4f %12.1f %14.3f", lines, plain.own, plain.own * 1000 / lines,
                plain.peakKilobytes / 1024.0, plain.assembler);
    if (onTerminal) std::printf(" %16.3f", terminal.own);
    else std::printf(" %16s", "-");
    if (previous > 0) std::printf("   (x%.2f)", plain.own / previous);
    std::printf("\n");
    previous = plain.own;
  }
  std::filesystem::remove_all(dir);
  return 0;
}
