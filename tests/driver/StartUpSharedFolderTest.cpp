// Compiles that share a folder: other users' compiles, compiles in another
// process namespace (a container sharing the project folder), and folders or
// mounts that take no change. One compile never changes another's files, and
// a file that is no longer this compile's to change is named, never emptied
// under another name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "platform/Process.h"
#include "tests/rig/Rig.h"


namespace {

constexpr uid_t kNobody = 65534;

std::string Program(int mark) {
  return "DEVICE 16F628A\nDIM A AS BYTE\nA = " + std::to_string(mark) + "\nLoop1: GOTO Loop1\n";
}

// The command that runs the compiler quietly on source with the fake
// assembler's folder first on PATH; as nobody with asNobody (the tests run
// as root then).
std::vector<std::string> CompileCommand(const std::string& source, const std::string& bin, bool asNobody = false) {
  std::vector<std::string> command;
  if (asNobody)
    command = {"setpriv", "--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody),
               "--clear-groups"};
  for (const std::string& word :
       {std::string("env"), "PATH=" + bin + ":/usr/bin:/bin", rig::CompilerPath(), std::string("-q"), source})
    command.push_back(word);
  return command;
}

// Starts a command, its screen output (both streams) to console.
pid_t Start(const std::vector<std::string>& command, const std::string& console) {
  return rig::StartProcess(command, {rig::ReadFrom("/dev/null"), rig::WriteTo(console), rig::AsStandardOutput(), {}});
}

// The exit status once the process has ended (-1 for a signal), waiting at
// most the limit; nothing when it is still running then.
std::optional<int> WaitAtMost(pid_t pid, std::chrono::milliseconds limit) {
  const std::optional<int> status = rig::WaitAtMost(pid, limit);
  if (!status) return std::nullopt;
  return rig::ExitStatusOf(*status);
}

int WaitToEnd(pid_t pid) {
  const std::optional<int> status = WaitAtMost(pid, std::chrono::seconds(120));
  if (status) return *status;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -2;
}

// A gpasm that says it started (signals/NAME.started for NAME.ASM), waits
// for signals/NAME.go, then runs the real one: the test decides when a
// compile's assembly goes on, its private folder made and its outputs
// written.
std::string GatedAssembler(const rig::TempDir& bin, const rig::TempDir& signals) {
  const std::string script = "#!/bin/sh\nfor a; do last=$a; done\nname=$(basename \"$last\" .ASM)\n"
                             "touch '" + signals.Path() + "'/\"$name.started\"\n"
                             "while [ ! -e '" + signals.Path() + "'/\"$name.go\" ]; do sleep 0.02; done\n"
                             "exec '" + platform::FindProgram("gpasm") + "' \"$@\"\n";
  const std::string path = bin.Write("gpasm", script);
  chmod(path.c_str(), 0755);
  chmod(bin.Path().c_str(), 0755);
  chmod(signals.Path().c_str(), 0777);
  return bin.Path();
}

bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 3000; ++i) {
    if (std::filesystem::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string Read(const std::string& path) { return platform::ReadWholeFile(path).value_or("<none>"); }

std::string FirstLine(const std::string& path) {
  std::vector<std::string> lines;
  platform::LoadTextLines(path, lines);
  return lines.empty() ? "<none>" : lines.front();
}

// The private folders in a folder.
std::vector<std::string> PrivateFolders(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().rfind(".tavrin-", 0) == 0 && entry.is_directory())
      found.push_back(entry.path().string());
  return found;
}

// A second user compiles the program in a shared folder while the first
// one's compile of it runs. Whatever mask the first made its files with, the
// second waits for it and then compiles; and where it cannot even open the
// lock (a lock file it may not read), it is refused and changes nothing:
// the first's assembler source, library and result stay, and its compile
// succeeds.
TEST(SharedFolder, AnotherUsersCompileWaitsOrIsRefusedWithoutTouchingAFile) {
  if (geteuid() != 0) GTEST_SKIP() << "compiling as a second user needs root";
  for (const bool unreadableLock : {false, true}) {
    SCOPED_TRACE(unreadableLock ? "a lock file the second user may not open" : "files made under umask 077");
    rig::TempDir dir, bin, signals, consoles;
    chmod(dir.Path().c_str(), 0777);
    chmod(consoles.Path().c_str(), 0777);
    const std::string source = dir.Write("P.BAS", Program(7));
    const std::string path = GatedAssembler(bin, signals);
    std::vector<std::string> first = {"sh", "-c", "umask 077; exec \"$@\"", "sh"};
    for (const std::string& word : CompileCommand(source, path)) first.push_back(word);
    const pid_t firstPid = Start(first, consoles.File("first.txt"));
    ASSERT_GT(firstPid, 0);
    ASSERT_TRUE(WaitForFile(signals.File("P.started")));
    const std::string asmText = Read(dir.File("P.ASM")), library = Read(dir.File("P.QMZ"));
    const std::string result = Read(dir.File("P.QMR"));
    ASSERT_NE(asmText, "<none>");
    ASSERT_NE(library, "<none>");
    if (unreadableLock) {
      ASSERT_EQ(chmod(dir.File(".P.tavrin-lock").c_str(), 0600), 0);
    }

    const pid_t secondPid = Start(CompileCommand(source, path, true), consoles.File("second.txt"));
    ASSERT_GT(secondPid, 0);
    const std::optional<int> second = WaitAtMost(secondPid, std::chrono::milliseconds(unreadableLock ? 60000 : 500));
    if (unreadableLock) {
      EXPECT_EQ(second, std::optional<int>(1));
      EXPECT_NE(Read(consoles.File("second.txt")).find("Unable to take the lock " + dir.File(".P.tavrin-lock")),
                std::string::npos)
          << Read(consoles.File("second.txt"));
    } else {
      EXPECT_FALSE(second.has_value()) << "the second compile did not wait: " << Read(consoles.File("second.txt"));
    }
    // The first compile's files are as it wrote them.
    EXPECT_EQ(Read(dir.File("P.ASM")), asmText);
    EXPECT_EQ(Read(dir.File("P.QMZ")), library);
    EXPECT_EQ(Read(dir.File("P.QMR")), result);

    signals.Write("P.go", "");
    EXPECT_EQ(WaitToEnd(firstPid), 0) << Read(consoles.File("first.txt"));
    if (!unreadableLock) {
      EXPECT_EQ(WaitToEnd(secondPid), 0) << Read(consoles.File("second.txt"));
    }
    EXPECT_EQ(FirstLine(dir.File("P.QMR")).rfind("16F628A,", 0), 0u) << Read(dir.File("P.QMR"));
    EXPECT_TRUE(platform::FileExists(dir.File("P.hex")));
    EXPECT_NE(Read(dir.File("P.ASM")).find("Movlw 7\r\n"), std::string::npos);
  }
}

// The unshare command that runs a command in a new user and process
// namespace of its own (the user in it is root, mapped to the test's user);
// empty when the system does not allow it, with why in *why.
std::vector<std::string> NamespaceCommand(const std::vector<std::string>& options, std::string* why) {
  std::vector<std::string> command = {"unshare", "--user", "--map-root-user"};
  command.insert(command.end(), options.begin(), options.end());
  platform::ProcessRequest probe;
  probe.program = command.front();
  probe.arguments.assign(command.begin() + 1, command.end());
  probe.arguments.push_back("true");
  probe.timeLimitSeconds = 30;
  const platform::ProcessResult ran = platform::RunProcess(probe);
  if (ran.ExitedWith(0)) return command;
  *why = "'unshare --user --map-root-user";
  for (const std::string& option : options) *why += " " + option;
  *why += " true' is not allowed here (" + (ran.error.empty() ? "status " + std::to_string(ran.exitCode) : ran.error) +
          ")";
  return {};
}

// A compile that runs in another process namespace (a container sharing the
// project folder, where its process numbers mean other processes) keeps its
// private folder while a compile of another program in the folder starts and
// sweeps it, and succeeds.
TEST(SharedFolder, ACompileInAnotherProcessNamespaceKeepsItsPrivateFolder) {
  std::string why;
  const std::vector<std::string> unshare = NamespaceCommand({"--pid", "--fork", "--mount-proc"}, &why);
  if (unshare.empty()) GTEST_SKIP() << why;
  rig::TempDir dir, bin, signals, consoles;
  const std::string path = GatedAssembler(bin, signals);
  const std::string inContainer = dir.Write("A.BAS", Program(5));
  const std::string onHost = dir.Write("B.BAS", Program(6));
  signals.Write("B.go", "");
  std::vector<std::string> command = unshare;
  for (const std::string& word : CompileCommand(inContainer, path)) command.push_back(word);
  const pid_t container = Start(command, consoles.File("A.txt"));
  ASSERT_GT(container, 0);
  ASSERT_TRUE(WaitForFile(signals.File("A.started"))) << Read(consoles.File("A.txt"));
  ASSERT_EQ(PrivateFolders(dir.Path()).size(), 1u);

  EXPECT_EQ(WaitToEnd(Start(CompileCommand(onHost, path), consoles.File("B.txt"))), 0) << Read(consoles.File("B.txt"));
  EXPECT_EQ(PrivateFolders(dir.Path()).size(), 1u) << "the compile on the host took the container's folder";
  signals.Write("A.go", "");
  EXPECT_EQ(WaitToEnd(container), 0) << Read(consoles.File("A.txt")) << Read(dir.File("A.QMR"));
  EXPECT_EQ(FirstLine(dir.File("A.QMR")).rfind("16F628A,", 0), 0u) << Read(dir.File("A.QMR"));
  EXPECT_TRUE(platform::FileExists(dir.File("A.hex")));
  EXPECT_TRUE(PrivateFolders(dir.Path()).empty());
}

// Runs a compile to its end; the exit status.
int Compile(const std::vector<std::string>& command, const std::string& console) {
  platform::ProcessRequest request;
  request.program = command.front();
  request.arguments.assign(command.begin() + 1, command.end());
  request.outputFile = console;
  request.timeLimitSeconds = rig::kCompilerTimeLimit;
  const platform::ProcessResult ended = platform::RunProcess(request);
  return ended.outcome == platform::ProcessOutcome::Exited ? ended.exitCode : -1;
}

const char* const kStaleHexLine = " is left from an earlier compile and cannot be removed, nor emptied while other "
                                  "names link to it: it is not built from this source";

// A failed compile in a folder that takes no new file cannot remove the
// program file of an earlier build; where a release kept under another name
// links to it (a hard link), neither name is emptied: the result names it.
TEST(SharedFolder, AProgramFileWithOtherNamesIsNeverEmptied) {
  rig::TempDir dir, consoles;
  const std::string source = dir.Write("BLINK.BAS", Program(7));
  ASSERT_EQ(Compile(CompileCommand(source, "/usr/bin"), consoles.File("built.txt")), 0);
  const std::string built = Read(dir.File("BLINK.hex"));
  ASSERT_NE(built.find(":00000001FF"), std::string::npos);
  std::filesystem::create_directory(dir.File("release"));
  ASSERT_EQ(link(dir.File("BLINK.hex").c_str(), dir.File("release/BLINK-v1.hex").c_str()), 0);
  dir.Write("BLINK.BAS", Program(8));
  const bool asRoot = geteuid() == 0;
  for (const char* name : {"BLINK.hex", "BLINK.cod", "BLINK.QMR"}) {
    if (asRoot) {
      ASSERT_EQ(chown(dir.File(name).c_str(), kNobody, kNobody), 0);
    }
  }
  chmod(dir.Path().c_str(), 0555);
  const int status = Compile(CompileCommand(source, "/usr/bin", asRoot), consoles.File("failed.txt"));
  chmod(dir.Path().c_str(), 0755);
  std::vector<std::string> result;
  platform::LoadTextLines(dir.File("BLINK.QMR"), result);
  std::string text;
  for (const std::string& line : result) text += line + "\n";
  EXPECT_EQ(status, 1) << text;
  ASSERT_FALSE(result.empty());
  EXPECT_EQ(result.front(), "ERROR") << text;
  EXPECT_EQ(Read(dir.File("BLINK.hex")), built);
  EXPECT_EQ(Read(dir.File("release/BLINK-v1.hex")), built);
  EXPECT_NE(text.find("\t*** " + dir.File("BLINK.hex") + kStaleHexLine + " ***"), std::string::npos) << text;
  // The debug file, of one name, is emptied as before.
  EXPECT_EQ(Read(dir.File("BLINK.cod")), "");
}

// On a mount that is read-only, a failed compile can neither remove what an
// earlier build left nor write its result: the message it prints names the
// program files and the result file that stay from that build.
TEST(SharedFolder, OnAReadOnlyMountTheMessageNamesWhatStays) {
  std::string why;
  const std::vector<std::string> unshare = NamespaceCommand({"--mount"}, &why);
  if (unshare.empty()) GTEST_SKIP() << why;
  rig::TempDir dir, consoles;
  const std::string source = dir.Write("P.BAS", Program(7));
  ASSERT_EQ(Compile(CompileCommand(source, "/usr/bin"), consoles.File("built.txt")), 0);
  const std::string built = Read(dir.File("P.hex")), result = Read(dir.File("P.QMR"));
  dir.Write("P.BAS", Program(8));
  std::vector<std::string> command = unshare;
  for (const std::string& word :
       {std::string("sh"), std::string("-c"),
        std::string("mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && shift && exec \"$@\""),
        std::string("sh"), dir.Path()})
    command.push_back(word);
  for (const std::string& word : CompileCommand(source, "/usr/bin")) command.push_back(word);
  EXPECT_EQ(Compile(command, consoles.File("failed.txt")), 1);
  const std::string console = Read(consoles.File("failed.txt"));
  EXPECT_NE(console.find("Unable to write the result file " + dir.File("P.QMR")), std::string::npos) << console;
  for (const char* name : {"P.hex", "P.cod"})
    EXPECT_NE(console.find(dir.File(name) +
                           " is left from an earlier compile and can be neither removed nor emptied: it is not "
                           "built from this source"),
              std::string::npos)
        << name << "\n" << console;
  EXPECT_NE(console.find(dir.File("P.QMR") +
                         " is left from an earlier compile and can be neither removed nor written over: it is not "
                         "this compile's result"),
            std::string::npos)
      << console;
  EXPECT_EQ(Read(dir.File("P.hex")), built);
  EXPECT_EQ(Read(dir.File("P.QMR")), result);
}

}  // namespace
