// Two compiles of one program never mix their outputs: an editor saves the
// program (a new file renamed over the old) while it compiles, and a second
// compile starts at once. Whatever the timing, the outputs left at the end
// are all the new program's, and agree with one another.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "platform/Process.h"
#include "tests/rig/Rig.h"


namespace {

// Starts the built compiler quietly on path; its screen goes nowhere. With
// binFolder, that folder comes first on its PATH (a fake assembler lies there).
pid_t StartCompile(const std::string& path, const std::string& binFolder = "") {
  std::vector<std::string> words;
  if (!binFolder.empty()) words = {"/usr/bin/env", "PATH=" + binFolder + ":/usr/bin:/bin"};
  for (const std::string& word : {rig::CompilerPath(), std::string("-q"), path}) words.push_back(word);
  return rig::StartProcess(words, {rig::ReadFrom("/dev/null"), rig::WriteTo("/dev/null"), rig::WriteTo("/dev/null"), {}});
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return rig::ExitStatusOf(status);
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

const char* const kStaleSuccess = "16F84,9,1,\r\n\tPROGRAM COMPILED OK. stale result of an earlier run\r\n";

// A lock that cannot be taken (a folder or a link in the place of its file)
// refuses the compile with the reason; it never runs without the lock, and
// leaves nothing of an earlier build to pass for this one's.
TEST(DriverOutputLock, ALockThatCannotBeTakenRefusesTheCompile) {
  struct Case {
    const char* what;
    const char* reason;
  };
  for (const Case& c : {Case{"folder", "a folder is in its place"}, Case{"link", "a link is in its place"},
                        Case{"dangling link", "a link is in its place"}}) {
    SCOPED_TRACE(c.what);
    rig::TempDir dir;
    dir.Write("P.BAS", Program(7, false));
    dir.Write("P.QMR", kStaleSuccess);
    dir.Write("P.hex", ":00000001FF\n");
    const std::string lock = dir.File(".P.tavrin-lock");
    const std::string victim = dir.Write("victim", "precious\n");
    if (std::string(c.what) == "folder") std::filesystem::create_directory(lock);
    else ASSERT_EQ(symlink(std::string(c.what) == "link" ? victim.c_str() : dir.File("nothing").c_str(), lock.c_str()), 0);
    EXPECT_EQ(Wait(StartCompile(dir.File("P.BAS"))), 1);
    std::vector<std::string> result;
    ASSERT_TRUE(platform::LoadTextLines(dir.File("P.QMR"), result));
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0], "ERROR");
    EXPECT_EQ(result[1], "\t*** Unable to take the lock " + lock + " that keeps other compiles of this program out: " +
                             c.reason + " ***");
    for (const char* name : {"P.hex", "P.ASM", "P.QMZ"}) EXPECT_FALSE(platform::FileExists(dir.File(name))) << name;
    EXPECT_EQ(platform::ReadWholeFile(victim).value_or(""), "precious\n");
    EXPECT_FALSE(platform::FileExists(dir.File("nothing")));
  }
}

// A program whose name is too long for a lock file of its own name locks
// under a short one: two compiles of it at once assemble one after the other.
TEST(DriverOutputLock, ProgramsWithTheLongestNamesLockToo) {
  for (const std::size_t length : {247u, 255u}) {
    SCOPED_TRACE(length);
    rig::TempDir dir;
    std::filesystem::create_directories(dir.File("bin"));
    const std::string log = dir.File("assemblies");
    const std::string fake = dir.Write("bin/gpasm", "#!/bin/sh\necho start >> '" + log + "'\nsleep 0.4\necho end >> '" +
                                                        log + "'\nexec '" + platform::FindProgram("gpasm") + "' \"$@\"\n");
    chmod(fake.c_str(), 0755);
    const std::string source = dir.Write(std::string(length - 4, 'P') + ".BAS", Program(7, false));
    const pid_t first = StartCompile(source, dir.File("bin"));
    const pid_t second = StartCompile(source, dir.File("bin"));
    EXPECT_EQ(Wait(first), 0);
    EXPECT_EQ(Wait(second), 0);
    EXPECT_EQ(platform::ReadWholeFile(log).value_or(""), "start\nend\nstart\nend\n");
    EXPECT_TRUE(platform::FileExists(platform::ChangeExtension(source, ".hex")));
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      EXPECT_NE(entry.path().filename().string().rfind(".tavrin-", 0), 0u) << entry.path();
  }
}

}  // namespace
