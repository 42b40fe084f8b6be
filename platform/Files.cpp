#include "platform/Files.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <ctime>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

bool Fail(std::string* reason, const std::string& text) {
  if (reason) *reason = text;
  return false;
}

bool Fail(std::string* reason) { return Fail(reason, std::strerror(errno)); }

// A pattern for mkstemp and mkdtemp in folder: a short hidden name, so that
// it fits wherever the longest file name does.
std::string TemporaryNameIn(const std::string& folder) {
  return (folder.empty() ? std::string(".") : folder) + "/.tavrin-XXXXXX";
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// True when fd is the entry at path itself (not one made at the same name
// since, nor one gone).
bool NamesTheEntry(int fd, const std::string& path) {
  struct stat held {}, named {};
  return fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// How many entries a maker makes, each taken away by a sweep before its
// lock, before it gives up (a sweep takes one only in the moment between its
// making and its lock).
constexpr int kMakeAttempts = 100;

// Locks an entry (a file or folder) this process has just made at path, open
// as fd, for as long as fd stays open. A sweep of abandoned entries
// (RemoveAbandonedWorkFiles) may have locked it first, between its making
// and this lock: the lock then waits for the sweep, and the entry is no
// longer at the path (false: the caller makes another). On a file system
// that does not lock, the entry stays unlocked, and no sweep can lock it
// either.
bool LockNewEntry(int fd, const std::string& path) {
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return true;
  }
  return NamesTheEntry(fd, path);
}

} // namespace

bool WriteAllTo(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t wrote = write(fd, content.data(), content.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    content.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

void KeepStandardDescriptorsTaken() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (opened < 0 || opened == fd) continue;
    dup2(opened, fd);
    close(opened);
  }
}

FileReplacement::~FileReplacement() { Abandon(); }

void FileReplacement::Abandon() {
  // Removed while still locked: once the lock is let go, the name may be
  // another writer's.
  if (fd_ >= 0 && !temporary_.empty()) unlink(temporary_.c_str());
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  temporary_.clear();
}

bool FileReplacement::Open(const std::string& path, std::string* reason) {
  Abandon();
  error_ = 0;
  if (path.empty()) return Fail(reason, "no file name");
  target_ = path;
  // The entry itself is looked at, never what a link names: a link planted in
  // place of an output is replaced by the new file, and the file it pointed
  // to stays as it was.
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return Fail(reason, "a folder of that name is in the way");
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
      // A device or a pipe is written in place; non-blocking open, so that a
      // pipe without a reader is a failure rather than a hang.
      fd_ = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
      if (fd_ < 0) return Fail(reason);
      fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
      return true;
    }
  }
  // A short name of its own, whatever the length of the target's name, held
  // locked until it is renamed into place: a file of that name no process
  // holds locked is the leftover of a writer killed part way.
  for (int attempt = 0;; ++attempt) {
    if (attempt == kMakeAttempts) return Fail(reason, "each new file made was taken away at once");
    std::string temporary = TemporaryNameIn(FolderOf(target_));
    fd_ = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd_ < 0) return Fail(reason);
    if (LockNewEntry(fd_, temporary)) {
      temporary_ = temporary;
      break;
    }
    close(fd_);
    fd_ = -1;
  }
  if (fchmod(fd_, NewFileMode()) != 0) {
    const int error = errno;
    Abandon();
    errno = error;
    return Fail(reason);
  }
  return true;
}

bool FileReplacement::Write(std::string_view content, std::string* reason) {
  if (fd_ < 0) return Fail(reason, "the file is not open");
  if (error_ == 0 && !WriteAllTo(fd_, content)) error_ = errno;
  if (error_ == 0) return true;
  errno = error_;
  return Fail(reason);
}

bool FileReplacement::Commit(std::string* reason) {
  if (fd_ < 0) return Fail(reason, "the file is not open");
  int error = error_;
  const int fd = fd_;
  fd_ = -1;
  // The lock stays with a second descriptor of the file until it is in
  // place; closing the first reports a write the system could not finish.
  const int held = temporary_.empty() ? -1 : fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && !temporary_.empty() && rename(temporary_.c_str(), target_.c_str()) != 0) error = errno;
  if (error != 0 && !temporary_.empty()) unlink(temporary_.c_str());
  if (held >= 0) close(held);
  temporary_.clear();
  if (error == 0) return true;
  errno = error;
  return Fail(reason);
}

bool WriteWholeFile(const std::string& path, std::string_view content, std::string* reason) {
  FileReplacement file;
  return file.Open(path, reason) && file.Write(content, reason) && file.Commit(reason);
}

bool OverwriteInPlace(const std::string& path, std::string_view content, std::string* reason) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return Fail(reason);
  if (!S_ISREG(info.st_mode)) return Fail(reason, "not a regular file");
  if (info.st_nlink > 1) return Fail(reason, "other names link to it");
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return Fail(reason);
  // Looked at again once open: a link made meanwhile keeps it as it is.
  const bool linked = fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink > 1;
  if (linked || ftruncate(fd, 0) != 0) {
    const int error = errno;
    close(fd);
    if (linked) return Fail(reason, "other names link to it");
    errno = error;
    return Fail(reason);
  }
  const bool wrote = WriteAllTo(fd, content);
  int error = wrote ? 0 : errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return true;
  errno = error;
  return Fail(reason);
}

bool EmptyInPlace(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return true;
  if (info.st_size == 0) return true;
  // Another name of the file (a copy kept as a release, by a hard link)
  // would lose its content too.
  if (info.st_nlink > 1) return false;
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  // Looked at again once open: a link made meanwhile keeps it as it is.
  const bool emptied = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink <= 1 && ftruncate(fd, 0) == 0;
  const timespec epoch[2] = {{0, 0}, {0, 0}};
  if (emptied) futimens(fd, epoch);  // only its owner may; the empty file is the point
  close(fd);
  return emptied;
}

bool HasOtherLinks(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink > 1;
}

bool SetFileDate(const std::string& path, bool now) {
  const timespec times[2] = {{0, UTIME_OMIT}, {0, now ? UTIME_NOW : 0}};
  return utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

std::string TextOfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

bool SaveTextLines(const std::string& path, const std::vector<std::string>& lines, std::string* reason) {
  return WriteWholeFile(path, TextOfLines(lines), reason);
}

std::vector<std::string> SplitTextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(text.substr(start, i - start));
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
    ++i;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  return ReadFileUpTo(path, std::numeric_limits<std::size_t>::max() - 1, nullptr);
}

namespace {

// ReadFileUpTo on a file this process has open; the file stays open.
std::optional<std::string> ReadOpenFileUpTo(int fd, std::size_t limit, bool* tooLarge) {
  // Room for the whole file at once where it has a size; read in whole
  // chunks in any case (a file of /proc takes only reads of whole records),
  // until its end or past the limit.
  std::string text;
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
    text.reserve(std::min(static_cast<std::size_t>(status.st_size), limit) + 1);
  constexpr std::size_t kChunk = 1 << 16;
  std::unique_ptr<char[]> chunk(new char[kChunk]);
  for (;;) {
    const ssize_t got = ::read(fd, chunk.get(), kChunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    text.append(chunk.get(), static_cast<std::size_t>(got));
    if (text.size() > limit) {
      if (tooLarge) *tooLarge = true;
      text.resize(limit);
      break;
    }
  }
  return text;
}

// True when two looks at a file saw one version of it: the same file, of the
// same size, last written at the same time.
bool SameVersion(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// How long a file last written just before it was read is watched for a
// write that follows (a writer between emptying the file and filling it): a
// few steps of the coarse clock file times are taken from.
constexpr auto kSettleTime = std::chrono::milliseconds(20);

// Whether a program has a file open for writing, told by the read lease the
// system grants only on a file no one has open for writing: Leased (granted
// and held until ReleaseLease; a writer's open then waits for it), Writer
// (someone has it open for writing) or Unknown (no lease for this process:
// another user's file, a file system without leases).
enum class Lease { Leased, Writer, Unknown };

Lease TakeReadLease(int fd) {
  // A writer that opens the file while the lease is held makes the system
  // send a signal: one that is ignored unless handled, never the default
  // signal, which would end the process.
  if (fcntl(fd, F_SETSIG, SIGURG) != 0) return Lease::Unknown;
  if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0) return Lease::Leased;
  return errno == EAGAIN || errno == EBUSY ? Lease::Writer : Lease::Unknown;
}

void ReleaseLease(int fd) { fcntl(fd, F_SETLEASE, F_UNLCK); }

bool WrittenWithin(const struct stat& info, std::chrono::milliseconds span) {
  timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  const auto written = std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
  const auto current = std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
  return current - written < span;
}

} // namespace

std::optional<std::string> ReadFileUpTo(const std::string& path, std::size_t limit, bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  if (FolderExists(path)) return std::nullopt;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> text = ReadOpenFileUpTo(fd, limit, tooLarge);
  ::close(fd);
  return text;
}

std::optional<std::string> ReadSteadyFile(const std::string& path, std::size_t limit, bool* tooLarge, bool* unsteady,
                                          bool* beingWritten) {
  if (unsteady) *unsteady = false;
  if (beingWritten) *beingWritten = false;
  constexpr int kReads = 10;
  for (int attempt = 0; attempt < kReads; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kSettleTime);
    bool over = false;
    if (tooLarge) *tooLarge = false;
    if (FolderExists(path)) return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat before {}, after {}, named {};
    const bool regular = ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode);
    // A program that has the file open for writing may be between its
    // writes (it may pause for seconds between them): the read waits for it
    // to close the file, and with the lease held no writer opens it until
    // the read is done. What a writer still holds when the wait ends is never
    // taken for the file's text.
    const Lease lease = regular ? TakeReadLease(fd) : Lease::Unknown;
    if (lease == Lease::Writer) {
      ::close(fd);
      if (attempt + 1 < kReads) continue;
      if (beingWritten) *beingWritten = true;
      return std::nullopt;
    }
    std::optional<std::string> text = ReadOpenFileUpTo(fd, limit, &over);
    const bool steady = regular && ::fstat(fd, &after) == 0 && ::stat(path.c_str(), &named) == 0 &&
                        SameVersion(before, after) && SameVersion(after, named);
    if (lease == Lease::Leased) ReleaseLease(fd);
    ::close(fd);
    if (tooLarge) *tooLarge = over;
    // A pipe or a device is read once, as it comes; a file too large is
    // refused whatever its version.
    if (!text || !regular || over) return text;
    // Written to, replaced or moved while it was read: read again.
    if (!steady) continue;
    // Without the lease, a file written just before the read may have been
    // read between a writer's steps: a while later it must still be the same.
    if (lease != Lease::Leased && WrittenWithin(after, kSettleTime)) {
      std::this_thread::sleep_for(kSettleTime);
      struct stat later {};
      bool laterOver = false;
      const std::optional<std::string> again = ReadFileUpTo(path, limit, &laterOver);
      if (!again || laterOver || *again != *text || ::stat(path.c_str(), &later) != 0 || !SameVersion(after, later))
        continue;
    }
    return text;
  }
  if (unsteady) *unsteady = true;
  return std::nullopt;
}

bool ForEachFileLine(const std::string& path, std::size_t maxLine,
                     const std::function<void(std::string_view line)>& each) {
  if (FolderExists(path)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  constexpr std::size_t kChunk = 1 << 16;
  std::unique_ptr<char[]> chunk(new char[kChunk]);
  std::string line;
  bool started = false, afterReturn = false, readAll = true;
  for (;;) {
    const ssize_t got = ::read(fd, chunk.get(), kChunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      readAll = got == 0;
      break;
    }
    for (ssize_t i = 0; i < got; ++i) {
      const char c = chunk[static_cast<std::size_t>(i)];
      const bool lineFeedOfPair = afterReturn && c == '\n';
      afterReturn = false;
      if (lineFeedOfPair) continue;
      if (c == '\r' || c == '\n') {
        each(line);
        line.clear();
        started = false;
        afterReturn = c == '\r';
        continue;
      }
      started = true;
      if (line.size() < maxLine) line.push_back(c);
    }
  }
  ::close(fd);
  if (started) each(line);
  return readAll;
}

bool LoadTextLines(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  std::optional<std::string> text = ReadWholeFile(path);
  if (!text) return false;
  lines = SplitTextLines(*text);
  return true;
}

bool LoadTextLines(const std::string& path, std::vector<std::string>& lines, std::size_t limit, bool* tooLarge) {
  lines.clear();
  bool over = false;
  std::optional<std::string> text = ReadFileUpTo(path, limit, &over);
  if (tooLarge) *tooLarge = over;
  if (!text || over) return false;
  lines = SplitTextLines(*text);
  return true;
}

bool FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_regular_file(path, error);
}

bool FolderExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_directory(path, error);
}

bool MoveFile(const std::string& from, const std::string& to, std::string* reason) {
  struct stat info {};
  if (lstat(to.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return Fail(reason, "a folder of that name is in the way");
  if (rename(from.c_str(), to.c_str()) != 0) return Fail(reason);
  return true;
}

PrivateFolder::~PrivateFolder() { Remove(); }

bool PrivateFolder::Make(const std::string& inFolder, std::string* reason) {
  Remove();
  // Held locked while it exists: a later compile takes it away only once it
  // can take that lock, after this process has gone however it ended.
  for (int attempt = 0;; ++attempt) {
    if (attempt == kMakeAttempts) return Fail(reason, "each folder made was taken away at once");
    std::string pattern = TemporaryNameIn(inFolder);
    if (mkdtemp(pattern.data()) == nullptr) return Fail(reason);
    const int fd = open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && errno != ENOENT) {
      const int error = errno;
      rmdir(pattern.c_str());
      errno = error;
      return Fail(reason);
    }
    // Gone already, or taken by a sweep before its lock: another one.
    if (fd < 0) continue;
    if (!LockNewEntry(fd, pattern)) {
      close(fd);
      continue;
    }
    path_ = pattern;
    fd_ = fd;
    return true;
  }
}

void PrivateFolder::Remove() {
  if (path_.empty()) return;
  // Removed while still locked, so that no sweep takes a part of it.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  path_.clear();
}

void RemoveAbandonedWorkFiles(const std::string& inFolder) {
  const std::string folder = inFolder.empty() ? std::string(".") : inFolder;
  const std::string pattern = FileNameOf(TemporaryNameIn(folder));
  const std::size_t prefix = pattern.size() - 6;
  std::error_code error;
  std::vector<std::string> names;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() == pattern.size() && name.compare(0, prefix, pattern, 0, prefix) == 0) names.push_back(name);
  }
  for (const std::string& name : names) {
    // Only a folder or a file itself (never a link) of this user's.
    const std::string path = folder + "/" + name;
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || info.st_uid != geteuid()) continue;
    const bool isFolder = S_ISDIR(info.st_mode);
    if (!isFolder && !S_ISREG(info.st_mode)) continue;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (isFolder ? O_DIRECTORY : 0));
    if (fd < 0) continue;
    // The lock taken, its maker is gone; it is removed before the lock is let
    // go, so that a maker that made it just now and waits for the lock finds
    // it gone and makes another.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && NamesTheEntry(fd, path)) {
      if (isFolder) fs::remove_all(path, error);
      else unlink(path.c_str());
    }
    close(fd);
  }
}

FileLock::~FileLock() { Release(); }

bool FileLock::Acquire(const std::string& path, const std::function<bool()>& shouldStop, std::string* reason) {
  Release();
  error_ = 0;
  noFile_ = false;
  const auto failed = [&](int error, const std::string& why) {
    error_ = error;
    return Fail(reason, why);
  };
  const auto noFile = [&](int error, const std::string& why) {
    noFile_ = true;
    return failed(error, why);
  };
  for (;;) {
    // Read-only is enough for flock, and lets another user's compile in a
    // shared folder lock the same file.
    const int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
      const int error = errno;
      struct stat there {};
      if (lstat(path.c_str(), &there) == 0 && S_ISLNK(there.st_mode)) return noFile(error, "a link is in its place");
      if (error == EISDIR) return noFile(error, "a folder is in its place");
      return failed(error, std::strerror(error));
    }
    struct stat opened {};
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      close(fd);
      return noFile(EINVAL, "something other than a file is in its place");
    }
    // Readable by the other users who may compile here, whatever the mask
    // it was made with: without it their compiles could not wait for this one.
    if (opened.st_uid == geteuid() && (opened.st_mode & 0444) != 0444) fchmod(fd, (opened.st_mode & 07777) | 0444);
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      if (error == EWOULDBLOCK || error == EINTR) {
        if (!shouldStop || !shouldStop()) {
          usleep(20000);
          continue;
        }
        close(fd);
        return failed(EINTR, std::strerror(EINTR));
      }
      close(fd);
      return failed(error, std::string("its file system does not lock files (") + std::strerror(error) + ")");
    }
    // The holder before removed the file as it let go: a lock on a file no
    // longer at the path guards nothing, so the one there now is taken.
    struct stat held {}, named {};
    if (fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      fd_ = fd;
      path_ = path;
      return true;
    }
    close(fd);
  }
}

void FileLock::Release() {
  if (fd_ < 0) return;
  // Removed while still locked: a waiter that then gets this file's lock
  // sees it gone and locks the path's new file instead.
  unlink(path_.c_str());
  close(fd_);
  fd_ = -1;
  path_.clear();
}

std::size_t LongestNameIn(const std::string& folder) {
  const long longest = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return longest > 0 ? static_cast<std::size_t>(longest) : 255;
}

bool FolderTakesNewFiles(const std::string& folder) {
  return faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool DeleteFile(const std::string& path) {
  std::error_code error;
  fs::remove(path, error);
  return !fs::exists(fs::symlink_status(path, error));
}

std::optional<std::string> FindFileNoCase(const std::string& folder, const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  std::string base = folder.empty() ? std::string(".") : folder;
  std::string exact = base + "/" + name;
  if (FileExists(exact)) return exact;
  std::error_code error;
  std::vector<std::string> matches;
  for (fs::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
    std::string entry = it->path().filename().string();
    if (strcasecmp(entry.c_str(), name.c_str()) == 0 && FileExists(it->path().string())) {
      matches.push_back(entry);
    }
  }
  if (matches.empty()) return std::nullopt;
  std::sort(matches.begin(), matches.end());
  return base + "/" + matches.front();
}

std::string ExecutableFolder() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return CurrentFolder();
  return self.parent_path().string();
}

std::string CurrentFolder() {
  std::error_code error;
  std::string folder = fs::current_path(error).string();
  return error ? std::string(".") : folder;
}

std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  if (error) return path;
  // A ".." leads up from where the path has arrived, which after a linked
  // folder is the folder the link names, not the one that holds the link: the
  // part up to the last ".." is resolved as the system resolves it, and only
  // the rest is tidied by its text.
  auto lastUp = absolute.end();
  for (auto part = absolute.begin(); part != absolute.end(); ++part)
    if (*part == "..") lastUp = part;
  if (lastUp == absolute.end()) return absolute.lexically_normal().string();
  fs::path upTo, rest;
  for (auto part = absolute.begin(); part != std::next(lastUp); ++part) upTo /= *part;
  for (auto part = std::next(lastUp); part != absolute.end(); ++part) rest /= *part;
  const fs::path resolved = fs::canonical(upTo, error);
  // A part that is missing, or no folder, leads nowhere: the path cannot be
  // opened either way.
  if (error) return absolute.lexically_normal().string();
  return rest.empty() ? resolved.string() : (resolved / rest).lexically_normal().string();
}

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtensionOf(const std::string& path) {
  std::string name = FileNameOf(path);
  std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ChangeExtension(const std::string& path, const std::string& extension) {
  std::size_t slash = path.find_last_of('/');
  std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + extension;
  return path.substr(0, dot) + extension;
}

} // namespace platform
