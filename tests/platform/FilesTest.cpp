#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "platform/Files.h"
#include "tests/rig/TempDir.h"

namespace {

using Lines = std::vector<std::string>;

TEST(Files, SavesEveryLineWithCarriageReturnAndLineFeed) {
  rig::TempDir dir;
  std::string path = dir.File("list.txt");
  ASSERT_TRUE(platform::SaveTextLines(path, {"first", "", "\tthird", "two\r\nlines"}));
  EXPECT_EQ(platform::ReadWholeFile(path).value(), "first\r\n\r\n\tthird\r\ntwo\r\nlines\r\n");
  ASSERT_TRUE(platform::SaveTextLines(path, {}));
  EXPECT_EQ(platform::ReadWholeFile(path).value(), "");
  EXPECT_FALSE(platform::SaveTextLines(dir.File("no-folder/x.txt"), {"a"}));
}

TEST(Files, LoadsLinesWhateverTheirEnds) {
  struct Case { std::string text; Lines lines; };
  const Case cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo", {"one", "two"}},
      {"one\rtwo\r", {"one", "two"}},
      {"a\r\n\r\nb\n\nc", {"a", "", "b", "", "c"}},
      {"a\n\r\nb", {"a", "", "b"}},
      {"\n", {""}},
  };
  rig::TempDir dir;
  for (const Case& c : cases) {
    std::string path = dir.Write("in.txt", c.text);
    Lines lines{"stale"};
    ASSERT_TRUE(platform::LoadTextLines(path, lines));
    EXPECT_EQ(lines, c.lines) << "text: " << testing::PrintToString(c.text);
  }
  Lines lines{"stale"};
  EXPECT_FALSE(platform::LoadTextLines(dir.File("absent.txt"), lines));
  EXPECT_TRUE(lines.empty());
  EXPECT_FALSE(platform::LoadTextLines(dir.Path(), lines));
}

TEST(Files, FindsANameWithoutRegardToCaseWhenTheExactOneIsAbsent) {
  rig::TempDir dir;
  dir.Write("Prog.bas", "");
  dir.Write("REG_LD14.INC", "");
  dir.Write("reg_ld14.inc", "");
  EXPECT_EQ(platform::FindFileNoCase(dir.Path(), "Prog.bas"), dir.File("Prog.bas"));
  EXPECT_EQ(platform::FindFileNoCase(dir.Path(), "PROG.BAS"), dir.File("Prog.bas"));
  EXPECT_EQ(platform::FindFileNoCase(dir.Path(), "reg_ld14.inc"), dir.File("reg_ld14.inc"));
  EXPECT_EQ(platform::FindFileNoCase(dir.Path(), "Reg_Ld14.Inc"), dir.File("REG_LD14.INC"));
  EXPECT_EQ(platform::FindFileNoCase(dir.Path(), "OTHER.BAS"), std::nullopt);
  EXPECT_EQ(platform::FindFileNoCase(dir.Path(), ""), std::nullopt);
  EXPECT_EQ(platform::FindFileNoCase(dir.File("absent"), "PROG.BAS"), std::nullopt);
}

TEST(Files, NamePartsAndExtensions) {
  EXPECT_EQ(platform::ChangeExtension("/a/prog.bas", ".QMR"), "/a/prog.QMR");
  EXPECT_EQ(platform::ChangeExtension("/a.b/prog", ".ASM"), "/a.b/prog.ASM");
  EXPECT_EQ(platform::ChangeExtension("prog.bas.txt", ".ASM"), "prog.bas.ASM");
  EXPECT_EQ(platform::ChangeExtension("", ".QMR"), ".QMR");
  EXPECT_EQ(platform::ExtensionOf("/a.b/prog.Bas"), ".Bas");
  EXPECT_EQ(platform::ExtensionOf("/a.b/prog"), "");
  EXPECT_EQ(platform::FolderOf("/a/b/prog.bas"), "/a/b");
  EXPECT_EQ(platform::FolderOf("/prog.bas"), "/");
  EXPECT_EQ(platform::FolderOf("prog.bas"), "");
  EXPECT_EQ(platform::FileNameOf("/a/b/prog.bas"), "prog.bas");
  EXPECT_EQ(platform::AbsolutePath("/a/./b/../c"), "/a/c");
}

// A ".." after a linked folder leads up from the folder the link names, as
// it does when the file is opened; without a ".." the text is only tidied.
TEST(Files, AbsolutePathGoesUpFromWhereALinkLeads) {
  rig::TempDir dir;
  std::filesystem::create_directories(dir.File("real/sub"));
  ASSERT_EQ(symlink("real/sub", dir.File("x").c_str()), 0);
  EXPECT_EQ(platform::AbsolutePath(dir.File("x/../P.BAS")), dir.File("real/P.BAS"));
  EXPECT_EQ(platform::AbsolutePath(dir.File("x/../sub/./../../x/Q.BAS")), dir.File("x/Q.BAS"));
  EXPECT_EQ(platform::AbsolutePath(dir.File("x/..")), dir.File("real"));
  EXPECT_EQ(platform::AbsolutePath(dir.File("x/./P.BAS")), dir.File("x/P.BAS"));
  EXPECT_EQ(platform::AbsolutePath(dir.File("x/missing/../P.BAS")), dir.File("x/P.BAS"));
}

TEST(Files, ExecutableFolderIsWhereTheTestBinaryLies) {
  EXPECT_TRUE(platform::FileExists(platform::ExecutableFolder() + "/tavrin_tests"));
}

// A link in place of the file is replaced, and what it named stays as it was;
// the temporary name fits beside the longest file name.
TEST(Files, WritesReplaceLinksAndNeverWriteThroughThem) {
  rig::TempDir dir;
  rig::TempDir elsewhere;
  const std::string victim = elsewhere.Write("victim", "precious");
  const std::string path = dir.File(std::string(251, 'L') + ".ASM");
  ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
  ASSERT_TRUE(platform::WriteWholeFile(path, "new"));
  EXPECT_EQ(platform::ReadWholeFile(victim).value(), "precious");
  EXPECT_EQ(platform::ReadWholeFile(path).value(), "new");
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
  // A file written over in place is written; a link there is not followed.
  const std::string link = dir.File("link");
  ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
  EXPECT_FALSE(platform::OverwriteInPlace(link, "x"));
  EXPECT_EQ(platform::ReadWholeFile(victim).value(), "precious");
  ASSERT_TRUE(platform::OverwriteInPlace(path, "again"));
  EXPECT_EQ(platform::ReadWholeFile(path).value(), "again");
  // A move replaces a link too.
  const std::string moved = dir.Write("moved", "moved");
  ASSERT_TRUE(platform::MoveFile(moved, link));
  EXPECT_EQ(platform::ReadWholeFile(victim).value(), "precious");
  EXPECT_EQ(platform::ReadWholeFile(link).value(), "moved");
}

// A private folder names its maker; one whose maker has ended (its number
// free, or taken by a process started later, or a boot ago) is removed, any
// other stays.
TEST(Files, PrivateFoldersOfEndedMakersAreRemoved) {
  rig::TempDir dir;
  platform::PrivateFolder running;
  ASSERT_TRUE(running.Make(dir.Path()));
  const std::string maker = platform::ReadWholeFile(running.Path() + "/.maker").value_or("");
  std::istringstream words(maker);
  std::string tag, pid, start, boot;
  ASSERT_TRUE(words >> tag >> pid >> start >> boot) << maker;
  EXPECT_EQ(tag, "tavrin");
  EXPECT_EQ(pid, std::to_string(getpid()));
  const auto folderWith = [&](const std::string& name, const std::string& text) {
    std::filesystem::create_directory(dir.File(name));
    dir.Write(name + "/.maker", text);
    return dir.File(name);
  };
  const std::string reused = folderWith(".tavrin-reused", "tavrin " + pid + " " + start + "1 " + boot + "\n");
  const std::string rebooted = folderWith(".tavrin-booted", "tavrin " + pid + " " + start + " x" + boot + "\n");
  const std::string garbled = folderWith(".tavrin-garble", "tavrin x y z\n");
  const std::string longer = folderWith(".tavrin-notours", "tavrin " + pid + " " + start + "1 " + boot + "\n");
  platform::RemoveAbandonedPrivateFolders(dir.Path());
  EXPECT_TRUE(platform::FolderExists(running.Path()));
  EXPECT_FALSE(std::filesystem::exists(reused));
  EXPECT_FALSE(std::filesystem::exists(rebooted));
  EXPECT_TRUE(platform::FolderExists(garbled));
  EXPECT_TRUE(platform::FolderExists(longer));
}

TEST(Files, PrivateFolderGoesWithAllItHolds) {
  rig::TempDir dir;
  std::string made;
  {
    platform::PrivateFolder folder;
    ASSERT_TRUE(folder.Make(dir.Path()));
    made = folder.Path();
    EXPECT_TRUE(platform::FolderExists(made));
    EXPECT_EQ(platform::FolderOf(made), dir.Path());
    EXPECT_TRUE(platform::WriteWholeFile(made + "/x", "x"));
  }
  EXPECT_FALSE(platform::FolderExists(made));
  platform::PrivateFolder nowhere;
  std::string reason;
  EXPECT_FALSE(nowhere.Make(dir.File("missing"), &reason));
  EXPECT_FALSE(reason.empty());
}

// A lock is held by one holder at a time; the waiting one gives up when told.
// The lock file is made by the first holder and removed by the last, and a
// link in its place is never followed.
TEST(Files, FileLockIsExclusiveAndItsWaitCanBeStopped) {
  rig::TempDir dir;
  const std::string path = dir.File(".PROG.tavrin-lock");
  platform::FileLock first;
  ASSERT_TRUE(first.Acquire(path));
  EXPECT_TRUE(platform::FileExists(path));
  platform::FileLock second;
  int asked = 0;
  EXPECT_FALSE(second.Acquire(path, [&] { return ++asked >= 3; }));
  EXPECT_EQ(asked, 3);
  first.Release();
  EXPECT_FALSE(platform::FileExists(path));
  EXPECT_TRUE(second.Acquire(path, [] { return true; }));
  second.Release();
  EXPECT_FALSE(platform::FileLock().Acquire(dir.File("missing/lock")));
  ASSERT_EQ(symlink(dir.File("elsewhere").c_str(), path.c_str()), 0);
  std::string reason;
  EXPECT_FALSE(platform::FileLock().Acquire(path, {}, &reason));
  EXPECT_EQ(reason, "a link is in its place");
  EXPECT_FALSE(platform::FileExists(dir.File("elsewhere")));
  std::filesystem::create_directory(dir.File("folder"));
  platform::FileLock onAFolder;
  EXPECT_FALSE(onAFolder.Acquire(dir.File("folder"), {}, &reason));
  EXPECT_EQ(reason, "a folder is in its place");
  EXPECT_EQ(onAFolder.FailureError(), EISDIR);
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0644), 0);
  EXPECT_FALSE(platform::FileLock().Acquire(dir.File("fifo"), {}, &reason));
  EXPECT_EQ(reason, "something other than a file is in its place");
}

// A waiter that gets the lock of a file its holder removed as it let go takes
// the lock of the file at the path instead: of two waiters, one holds it at a
// time, though the first one's file is gone.
TEST(Files, FileLockFollowsTheFileAtThePath) {
  rig::TempDir dir;
  const std::string path = dir.File("lock");
  platform::FileLock holder;
  ASSERT_TRUE(holder.Acquire(path));
  std::atomic<int> inside{0}, most{0}, done{0};
  auto waiter = [&] {
    platform::FileLock lock;
    if (!lock.Acquire(path)) return;
    const int now = ++inside;
    most = std::max(most.load(), now);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    --inside;
    ++done;
  };
  std::thread a(waiter), b(waiter);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  holder.Release();
  a.join();
  b.join();
  EXPECT_EQ(done.load(), 2);
  EXPECT_EQ(most.load(), 1);
  EXPECT_FALSE(platform::FileExists(path));
}

} // namespace
