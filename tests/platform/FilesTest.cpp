#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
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

// What compiles ended outright leave (private folders, the new files of
// unfinished writes) is swept once no process holds it locked, whatever it
// holds and whether or not its maker got as far as saying who it was; what a
// live process holds stays, though the process runs in another process
// namespace or on another machine (its number and boot tell nothing here).
// Links, other users' entries and other names stay too.
TEST(Files, WorkFilesNoProcessHoldsLockedAreSwept) {
  rig::TempDir dir;
  // Live: a folder of this process's, with a note naming a process of
  // another boot (as a compile on another machine sharing the folder might
  // leave); a folder held locked through another open of it, whose note
  // names a process number that is someone else's here; a write under way.
  platform::PrivateFolder running;
  ASSERT_TRUE(running.Make(dir.Path()));
  dir.Write(platform::FileNameOf(running.Path()) + "/.maker", "tavrin 1 1 another-boot\n");
  std::filesystem::create_directory(dir.File(".tavrin-alive1"));
  dir.Write(".tavrin-alive1/.maker", "tavrin 1 1 " + platform::ReadWholeFile("/proc/sys/kernel/random/boot_id")
                                                      .value_or("boot\n"));
  const int held = open(dir.File(".tavrin-alive1").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  platform::FileReplacement writing;
  ASSERT_TRUE(writing.Open(dir.File("OUT.ASM")));
  ASSERT_TRUE(writing.Write("half of it"));

  // Abandoned: a folder without a note (its maker killed at once), one with
  // an old note, a new file of a write killed part way.
  std::filesystem::create_directory(dir.File(".tavrin-nonote"));
  dir.Write(".tavrin-nonote/console.txt", "x");
  std::filesystem::create_directory(dir.File(".tavrin-oldnte"));
  dir.Write(".tavrin-oldnte/.maker", "tavrin 999999 1 boot\n");
  const std::string litter = dir.Write(".tavrin-litter", std::string(1 << 16, 'x'));

  // Not ours to take.
  rig::TempDir elsewhere;
  std::filesystem::create_directory(elsewhere.File("target"));
  ASSERT_EQ(symlink(elsewhere.File("target").c_str(), dir.File(".tavrin-linkd1").c_str()), 0);
  std::filesystem::create_directory(dir.File(".tavrin-longer1"));
  std::filesystem::create_directory(dir.File(".tavrin-others"));
  const bool asRoot = geteuid() == 0;
  if (asRoot) {
    ASSERT_EQ(chown(dir.File(".tavrin-others").c_str(), 65534, 65534), 0);
  }

  platform::RemoveAbandonedWorkFiles(dir.Path());
  EXPECT_TRUE(platform::FolderExists(running.Path()));
  EXPECT_TRUE(platform::FolderExists(dir.File(".tavrin-alive1")));
  EXPECT_FALSE(std::filesystem::exists(dir.File(".tavrin-nonote")));
  EXPECT_FALSE(std::filesystem::exists(dir.File(".tavrin-oldnte")));
  EXPECT_FALSE(std::filesystem::exists(litter));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File(".tavrin-linkd1")));
  EXPECT_TRUE(platform::FolderExists(elsewhere.File("target")));
  EXPECT_TRUE(platform::FolderExists(dir.File(".tavrin-longer1")));
  if (asRoot) EXPECT_TRUE(platform::FolderExists(dir.File(".tavrin-others")));
  ASSERT_TRUE(writing.Write(", then the rest"));
  ASSERT_TRUE(writing.Commit());
  EXPECT_EQ(platform::ReadWholeFile(dir.File("OUT.ASM")).value_or(""), "half of it, then the rest");

  // Let go of, the folder goes with the next sweep.
  close(held);
  platform::RemoveAbandonedWorkFiles(dir.Path());
  EXPECT_FALSE(std::filesystem::exists(dir.File(".tavrin-alive1")));
  EXPECT_TRUE(platform::FolderExists(running.Path()));
}

// A file that other names link to is never emptied nor written over in
// place (its other names would change too); one of a single name is.
TEST(Files, InPlaceWritesLeaveFilesWithOtherNamesAlone) {
  rig::TempDir dir;
  std::filesystem::create_directory(dir.File("release"));
  const std::string hex = dir.Write("BLINK.hex", ":00000001FF\n");
  const std::string result = dir.Write("BLINK.QMR", "16F84,9,1,\r\n");
  ASSERT_EQ(link(hex.c_str(), dir.File("release/BLINK-v1.hex").c_str()), 0);
  ASSERT_EQ(link(result.c_str(), dir.File("release/BLINK-v1.QMR").c_str()), 0);
  EXPECT_TRUE(platform::HasOtherLinks(hex));
  EXPECT_FALSE(platform::EmptyInPlace(hex));
  std::string reason;
  EXPECT_FALSE(platform::OverwriteInPlace(result, "ERROR\r\n", &reason));
  EXPECT_EQ(reason, "other names link to it");
  for (const char* name : {"BLINK.hex", "release/BLINK-v1.hex"})
    EXPECT_EQ(platform::ReadWholeFile(dir.File(name)).value_or(""), ":00000001FF\n") << name;
  for (const char* name : {"BLINK.QMR", "release/BLINK-v1.QMR"})
    EXPECT_EQ(platform::ReadWholeFile(dir.File(name)).value_or(""), "16F84,9,1,\r\n") << name;

  // Once the other name is gone, the one name left is emptied and dated back.
  std::filesystem::remove(dir.File("release/BLINK-v1.hex"));
  EXPECT_FALSE(platform::HasOtherLinks(hex));
  EXPECT_TRUE(platform::EmptyInPlace(hex));
  EXPECT_EQ(platform::ReadWholeFile(hex).value_or("x"), "");
  struct stat info {};
  ASSERT_EQ(stat(hex.c_str(), &info), 0);
  EXPECT_EQ(info.st_mtime, 0);
  EXPECT_TRUE(platform::SetFileDate(hex, true));
  ASSERT_EQ(stat(hex.c_str(), &info), 0);
  EXPECT_GT(info.st_mtime, 0);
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
  // Other users' compiles may open it whatever this user's mask.
  const mode_t mask = umask(077);
  const bool acquired = first.Acquire(path);
  umask(mask);
  ASSERT_TRUE(acquired);
  EXPECT_TRUE(platform::FileExists(path));
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0444, 0444u);
  platform::FileLock second;
  int asked = 0;
  EXPECT_FALSE(second.Acquire(path, [&] { return ++asked >= 3; }));
  EXPECT_EQ(asked, 3);
  first.Release();
  EXPECT_FALSE(platform::FileExists(path));
  EXPECT_TRUE(second.Acquire(path, [] { return true; }));
  second.Release();
  platform::FileLock nowhere;
  EXPECT_FALSE(nowhere.Acquire(dir.File("missing/lock")));
  EXPECT_FALSE(nowhere.NoFileInItsPlace());
  ASSERT_EQ(symlink(dir.File("elsewhere").c_str(), path.c_str()), 0);
  std::string reason;
  platform::FileLock onALink;
  EXPECT_FALSE(onALink.Acquire(path, {}, &reason));
  EXPECT_EQ(reason, "a link is in its place");
  EXPECT_TRUE(onALink.NoFileInItsPlace());
  EXPECT_FALSE(platform::FileExists(dir.File("elsewhere")));
  std::filesystem::create_directory(dir.File("folder"));
  platform::FileLock onAFolder;
  EXPECT_FALSE(onAFolder.Acquire(dir.File("folder"), {}, &reason));
  EXPECT_EQ(reason, "a folder is in its place");
  EXPECT_EQ(onAFolder.FailureError(), EISDIR);
  EXPECT_TRUE(onAFolder.NoFileInItsPlace());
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
