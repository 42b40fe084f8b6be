#pragma once
// Whole-file text reading and writing, and file-name helpers.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Writes content as the whole file at path, every step checked (open, write,
// close, rename). A regular file, a link or none is replaced whole: the
// content goes to a new file in the same folder that is then renamed over the
// old entry, so a failure never leaves a half-written file or an old one that
// passes for new (a read-only old file is replaced too). A link is never
// followed: it is replaced by the new file, and what it named stays as it
// was. A path naming a device or a pipe itself is written in place. Returns
// false with the reason in *reason ("No space left on device", "Is a
// directory" ...).
bool WriteWholeFile(const std::string& path, std::string_view content, std::string* reason = nullptr);

// WriteWholeFile in steps, for a writer that learns early whether the file can
// be made at all and writes its content later: Open makes the new file (or
// opens the device), Write adds to it, Commit finishes it and puts it in
// place. A replacement never committed is removed when it goes out of scope,
// leaving the old file as it was. The new file is held locked until it is in
// place, so that it is never taken for the leftover of a killed writer.
class FileReplacement {
public:
  FileReplacement() = default;
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  bool Open(const std::string& path, std::string* reason = nullptr);
  bool Write(std::string_view content, std::string* reason = nullptr);
  bool Commit(std::string* reason = nullptr);
  bool IsOpen() const { return fd_ >= 0; }

private:
  void Abandon();
  int fd_ = -1;              // the new file, locked while it is written (or the device)
  int error_ = 0;            // the first failed write's error
  std::string target_;       // the file that Commit replaces
  std::string temporary_;    // the new file; empty when writing in place
};

// Writes all of content to an open file descriptor, going on after a partial
// write or a signal; false when a write fails.
bool WriteAllTo(int fd, std::string_view content);

// Keeps the standard descriptors 0, 1 and 2 taken: one the caller left
// closed is opened on /dev/null for the other direction. A file the
// compiler opens then never takes its number (so that a message meant for
// standard output never lands in that file), and a write to it fails as one
// to a closed descriptor does.
void KeepStandardDescriptorsTaken();

// Writes each line followed by a carriage return and a line feed, the line
// ends of the result, assembler and library files, through WriteWholeFile. A
// line that itself holds line breaks is written as it stands. Returns false
// (with the reason) when the file cannot be written.
bool SaveTextLines(const std::string& path, const std::vector<std::string>& lines,
                   std::string* reason = nullptr);

// The lines each followed by a carriage return and a line feed.
std::string TextOfLines(const std::vector<std::string>& lines);

// Writes content over the regular file at path in place (never through a
// link): the last resort for a file that cannot be replaced, in a folder that
// takes no new file. A failure part way may leave the file cut short. A file
// that other names link to (hard links) is left as it is: what they name
// would change too.
bool OverwriteInPlace(const std::string& path, std::string_view content, std::string* reason = nullptr);

// Empties the regular file at path in place (never through a link) and
// dates it back to the start of the epoch where this user may, so that it
// looks older than any source. True when nothing is left at path but an
// empty file (or nothing, or what is no file: a folder, a device); false for
// a file it may not write, and for one that other names link to (hard
// links), which would be emptied under those names too.
bool EmptyInPlace(const std::string& path);

// True when other names link to the regular file at path (hard links).
bool HasOtherLinks(const std::string& path);

// Dates the regular file at path (never through a link) back to the start of
// the epoch, or, with now, to the present: a file dated back looks older
// than any source to make. False when the system refuses.
bool SetFileDate(const std::string& path, bool now);

// Renames from to to, replacing a file or link at to (never what a link
// names). Returns false with the reason.
bool MoveFile(const std::string& from, const std::string& to, std::string* reason = nullptr);

// A folder of this process's own (mode 0700, a short hidden name) made in
// another folder; removed with all it holds when it goes out of scope. The
// process holds a lock (flock) on the folder for as long as it has it, which
// the system lets go of however the process ends: a folder no process holds
// locked is an abandoned one (RemoveAbandonedWorkFiles).
class PrivateFolder {
public:
  PrivateFolder() = default;
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  bool Make(const std::string& inFolder, std::string* reason = nullptr);
  void Remove();
  const std::string& Path() const { return path_; }

private:
  std::string path_;
  int fd_ = -1;  // the folder, locked
};

// Removes what compiles ended outright (a kill that leaves no time to clean
// up) left in a folder: private folders and the new files of unfinished
// writes (.tavrin-XXXXXX). Only entries of this user's that are a folder or
// a file themselves (never a link), and only those whose lock it can take:
// their maker is gone, in whatever process namespace or on whatever machine
// it ran. An entry whose lock cannot be taken, or on a file system that
// does not lock, stays.
void RemoveAbandonedWorkFiles(const std::string& inFolder);

// An exclusive lock held through a lock file of its own (flock), made at the
// path when missing and removed again when the lock is let go, so that it
// leaves nothing behind. Acquire waits while another process holds it,
// asking shouldStop between tries; a waiter whose file was removed by the
// holder as it let go takes the lock on the file now at the path, so two
// holders never lock two files of one name. False (with the reason) when the
// file cannot be made or opened (never through a link; a folder, a link or
// anything but a file in its place is named as such), its file system does
// not lock files, or the wait was stopped. The file is made readable by all
// whatever the mask of new files' permissions, so that the compiles of other
// users in a shared folder can wait for it too.
class FileLock {
public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool Acquire(const std::string& path, const std::function<bool()>& shouldStop = {},
               std::string* reason = nullptr);
  void Release();
  bool Held() const { return fd_ >= 0; }
  // The system's error for the last Acquire that failed (EACCES, EISDIR,
  // ENOLCK, EINTR for a stopped wait ...), or 0.
  int FailureError() const { return error_; }
  // True when the last Acquire failed because something other than a file
  // (a folder, a link, a pipe) stands at the path: no process holds a lock
  // there.
  bool NoFileInItsPlace() const { return noFile_; }

private:
  int fd_ = -1;
  int error_ = 0;
  bool noFile_ = false;
  std::string path_;
};

// The longest file name the folder's file system takes (255 where it does
// not say).
std::size_t LongestNameIn(const std::string& folder);

// True when a new file can be made in the folder (it is writable by this
// process, on a file system mounted for writing).
bool FolderTakesNewFiles(const std::string& folder);

// Reads a text file into lines. A carriage return, a line feed or the pair
// ends a line; a last line without an end still counts, and a final line end
// adds no empty line. Returns false (and leaves lines empty) when the file
// cannot be read.
bool LoadTextLines(const std::string& path, std::vector<std::string>& lines);

// LoadTextLines that reads no more than limit bytes, whatever size the file
// reports (a file in /proc reports none, and may never end): a file that
// holds more sets *tooLarge and leaves lines empty.
bool LoadTextLines(const std::string& path, std::vector<std::string>& lines, std::size_t limit, bool* tooLarge);

// Splits text into lines by the rule of LoadTextLines.
std::vector<std::string> SplitTextLines(const std::string& text);

// Reads a text file line by line by the rule of LoadTextLines, holding no
// more than the line at hand: each(line) gets each line cut to its first
// maxLine bytes. False when the file cannot be read.
bool ForEachFileLine(const std::string& path, std::size_t maxLine,
                     const std::function<void(std::string_view line)>& each);

// Reads a whole file as bytes.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Reads a file as bytes, no more than limit of them: a file that holds more
// (whatever size it reports) gives its first limit bytes and sets *tooLarge.
std::optional<std::string> ReadFileUpTo(const std::string& path, std::size_t limit, bool* tooLarge);

// ReadFileUpTo for a file another program may be writing as it is read (a
// source an editor saves in place): the bytes of one whole version of it. The
// read waits (a moment, about a fifth of a second) for a program that has the
// file open for writing to close it, and holds off new writers while it reads,
// where the system grants the lease that does so (this user's own files); a
// file still open for writing when the wait ends sets *beingWritten and gives
// nothing. A file written to, replaced or moved during a read is read again,
// and so, without the lease, is one written just before the read that a
// second read a moment later finds changed. A file that changes at every read
// sets *unsteady and gives nothing. A pipe or a device is read once as it
// comes.
std::optional<std::string> ReadSteadyFile(const std::string& path, std::size_t limit, bool* tooLarge,
                                          bool* unsteady, bool* beingWritten = nullptr);

bool FileExists(const std::string& path);   // a regular file (or a link to one)
bool FolderExists(const std::string& path);
bool DeleteFile(const std::string& path);   // true when it is gone afterwards

// Finds name in folder: the exact name when it exists, otherwise the one entry
// whose name matches without regard to case (the first in name order when
// several do). Returns the full path, or nothing.
std::optional<std::string> FindFileNoCase(const std::string& folder, const std::string& name);

// The folder of the running executable, without a trailing '/'.
std::string ExecutableFolder();

// The process's current folder, without a trailing '/'.
std::string CurrentFolder();

// The path made absolute against the current folder and tidied ("a/./b" is
// "a/b"), naming the file the system opens for it: a ".." after a linked
// folder leads up from the folder the link names ("link/../P.BAS" is the
// P.BAS beside the link's target). It is returned unchanged when that fails.
std::string AbsolutePath(const std::string& path);

// Folder part of a path without the trailing '/' ("" when it has none).
std::string FolderOf(const std::string& path);

// Last component of a path.
std::string FileNameOf(const std::string& path);

// Extension of the last component, with its dot ("" when it has none).
std::string ExtensionOf(const std::string& path);

// Path with the extension of its last component replaced by extension (which
// starts with a dot), or added when it has none.
std::string ChangeExtension(const std::string& path, const std::string& extension);

} // namespace platform
