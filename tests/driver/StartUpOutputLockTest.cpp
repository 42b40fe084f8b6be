// Two compiles of one program never mix their outputs: an editor saves the
// program (a new file renamed over the old) while it compiles, and a second
// compile starts at once. Whatever the timing, the outputs left at the end
// are all the new program's, and agree with one another.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "tests/rig/Rig.h"

extern char** environ;

namespace {

// Starts the built compiler quietly on path; its screen goes nowhere.
pid_t StartCompile(const std::string& path) {
  std::string compiler = rig::CompilerPath(), quiet = "-q", source = path;
  char* argv[] = {compiler.data(), quiet.data(), source.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A program that stores mark in A. The old program's mark is 250 and it
// also calls DELAYMS, so its library differs from the new one's too: an
// .ASM of one with the .QMZ of the other makes a .hex of neither.
std::string Program(int mark, bool withDelay) {
  std::string text = "DEVICE 16F84\nDIM A AS BYTE\nDIM B AS BYTE\nA = " + std::to_string(mark) + "\n";
  if (withDelay) text += "DELAYMS 1\n";
  // Enough lines that the compile lasts a while for the save to fall into.
  for (int i = 0; i < 60; ++i) text += "B = B + " + std::to_string(i % 7 + 1) + "\n";
  return text + "STOP\n";
}

// Why the outputs in dir are not all the new program's (mark), or empty.
std::string Problem(const rig::TempDir& dir, int mark) {
  std::vector<std::string> result;
  if (!platform::LoadTextLines(dir.File("P.QMR"), result) || result.empty()) return "no result file";
  if (result[0].rfind("16F84,", 0) != 0) return "result " + result[0];
  const std::string asmText = platform::ReadWholeFile(dir.File("P.ASM")).value_or("");
  if (asmText.find("Movlw " + std::to_string(mark) + "\r\n") == std::string::npos) return "the .ASM is not the new one";
  if (asmText.find("Movlw 250\r\n") != std::string::npos) return "the .ASM is the old one";
  if (platform::ReadWholeFile(dir.File("P.QMZ")).value_or("dl@ms").find("dl@ms") != std::string::npos)
    return "the library is the old one";
  // The .hex holds the new program's movlw and not the old one's, and as many
  // program words as the result reports.
  const std::map<std::uint32_t, std::uint8_t> hex = rig::HexFileBytes(dir.File("P.hex"));
  bool newMark = false, oldMark = false;
  std::uint32_t words = 0;
  for (const auto& [address, byte] : hex) {
    if (address % 2 != 0 || address >= 2 * 1024) continue;
    ++words;
    const auto high = hex.find(address + 1);
    if (high == hex.end() || high->second != 0x30) continue;
    newMark = newMark || byte == mark;
    oldMark = oldMark || byte == 250;
  }
  if (!newMark || oldMark) return "the .hex is not the new program's";
  const std::string used = result[0].substr(6, result[0].find(',', 6) - 6);
  if (used != std::to_string(words)) return "the result counts " + used + " words, the .hex holds " + std::to_string(words);
  return {};
}

TEST(DriverOutputLock, ASaveDuringACompileNeverMixesTwoCompiles) {
  constexpr int kWorkers = 4, kTries = 50;
  std::vector<std::string> failures(kWorkers);
  auto worker = [&](int w) {
    rig::TempDir dir;
    std::mt19937 random(1234u + static_cast<unsigned>(w));
    // How long one compile takes here, to spread the saves over it.
    dir.Write("P.BAS", Program(250, true));
    const auto start = std::chrono::steady_clock::now();
    Wait(StartCompile(dir.File("P.BAS")));
    const auto once = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    std::uniform_int_distribution<long> delay(0, std::max<long>(1, once.count()));
    for (int k = 0; k < kTries && failures[w].empty(); ++k) {
      const int mark = 1 + w * kTries + k;
      dir.Write("P.BAS", Program(250, true));
      dir.Write("P.new", Program(mark, false));
      const pid_t first = StartCompile(dir.File("P.BAS"));
      std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
      std::rename(dir.File("P.new").c_str(), dir.File("P.BAS").c_str());
      const pid_t second = StartCompile(dir.File("P.BAS"));
      Wait(first);
      const int status = Wait(second);
      std::string problem = Problem(dir, mark);
      if (problem.empty() && status != 0) problem = "the second compile ended with " + std::to_string(status);
      if (problem.empty() && platform::FileExists(dir.File(".P.tavrin-lock"))) problem = "the lock file was left";
      if (!problem.empty()) failures[w] = "try " + std::to_string(k) + ": " + problem;
    }
  };
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) workers.emplace_back(worker, w);
  for (std::thread& t : workers) t.join();
  for (const std::string& failure : failures) EXPECT_EQ(failure, "");
}

}  // namespace
