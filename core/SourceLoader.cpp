#include "core/SourceLoader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Progress.h"
#include "core/Scanner.h"
#include "core/TextFiles.h"
#include "platform/Files.h"

namespace {

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// A line as the list holds it: trailing blanks and control characters gone.
std::string TrimEnd(const std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return text.substr(0, end);
}

std::string Upper(std::string text) {
  for (auto& c : text)  // ASCII letters only, as the C library's toupper in the "C" locale
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Position just after the "[n][k]" prefix of a list line (0 without one).
std::size_t PrefixEnd(const std::string& line) {
  if (line.empty() || line[0] != '[') return 0;
  std::size_t close = line.find(']');
  if (close == std::string::npos || close + 1 >= line.size() || line[close + 1] != '[') return 0;
  close = line.find(']', close + 1);
  return close == std::string::npos ? 0 : close + 1;
}

// The bytes of source text loaded so far by this LoadSource.
std::uintmax_t g_loadedBytes = 0;

std::string TooLargeProblem(const std::string& path) {
  return "\tFile " + path + " makes the program too large: a program and its INCLUDE files may hold no more than " +
         std::to_string(kMaxSourceBytes >> 20) + " MB!";
}

// Reads a file's lines with the appended empty line every file gets. A file
// that is not text, one that would make the program larger than its limit,
// one that changes at every read or one another program is writing
// (ReadTextFile) is refused with the problem in *problem. No more than the
// limit is ever read, whatever size the file reports (a file of /proc
// reports none). The problem names the file shownName (path when empty).
bool ReadFileLines(const std::string& path, std::vector<std::string>& lines, std::string* problem = nullptr,
                   const std::string& shownName = {}) {
  const std::string& shown = shownName.empty() ? path : shownName;
  lines.clear();
  const std::uintmax_t room = kMaxSourceBytes - std::min(g_loadedBytes, kMaxSourceBytes);
  const TextFileRead read = ReadTextFile(path, room);
  switch (read.refusal) {
    case TextRefusal::None:
      break;
    case TextRefusal::CannotRead:
      return false;
    case TextRefusal::TooLarge:
      if (problem) *problem = TooLargeProblem(shown);
      return false;
    default:
      if (problem) *problem = TextRefusalMessage(read, shown);
      return false;
  }
  g_loadedBytes += read.text.size();
  lines = platform::SplitTextLines(read.text);
  // The byte-order mark some editors put first is no part of the text.
  if (!lines.empty() && lines[0].rfind("\xEF\xBB\xBF", 0) == 0) lines[0].erase(0, 3);
  lines.emplace_back();
  return true;
}

// Finds a relative path below folder, each part matched without regard to
// case; "." stays in the folder and ".." goes up to its parent.
std::optional<std::string> FindBelow(const std::string& folder, const std::string& name) {
  std::string current = folder.empty() ? "/" : folder;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = name.find('/', start);
    const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == "..") {
      // Up from where the system has arrived: after a linked folder, from
      // the folder it names.
      current = platform::AbsolutePath(current + "/..");
    } else if (!part.empty() && part != ".") {
      auto found = platform::FindFileNoCase(current, part);
      if (!found) {
        // A folder part: look for a folder entry of that name.
        if (slash == std::string::npos) return std::nullopt;
        std::error_code ec;
        std::optional<std::string> dir;
        for (const auto& entry : std::filesystem::directory_iterator(current, ec)) {
          if (entry.is_directory(ec) && Upper(entry.path().filename().string()) == Upper(part)) {
            dir = entry.path().string();
            break;
          }
        }
        if (!dir) return std::nullopt;
        current = *dir;
      } else {
        current = *found;
      }
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return platform::FileExists(current) ? std::optional<std::string>(current) : std::nullopt;
}

// The folders an INCLUDE name is looked for in, in order: the source's, the
// compiler's and its INC folder; none for an absolute name.
std::vector<std::string> IncludeFolders(const std::string& name) {
  const auto& s = State();
  if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return {};
  // A source named without a folder lies in the current folder, not in "/".
  return {platform::FolderOf(platform::AbsolutePath(s.SourcePath)), s.CompilerFolder, s.CompilerFolder + "/INC"};
}

// The place an INCLUDE name refers to: beside the source, in the compiler's
// folder, then in its INC folder.
std::optional<std::string> FindIncludeFile(const std::string& name) {
  std::string relative = name;
  std::replace(relative.begin(), relative.end(), '\\', '/');
  if (!relative.empty() && relative[0] == '/') return FindBelow("", relative);
  for (const std::string& folder : IncludeFolders(name)) {
    if (auto found = FindBelow(folder, relative)) return found;
  }
  return std::nullopt;
}

std::string CanonicalPath(const std::string& path) {
  std::error_code ec;
  auto canonical = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : canonical.string();
}

std::string MarkerLine(std::uint32_t file, std::uint32_t line, char which, const std::string& path) {
  return SourceLinePrefix(file, line) + "FILE_REF " + which + " " + std::to_string(file) + "," + path;
}

bool Fail(const std::string& message) {
  State().LoaderMessage = message;
  return false;
}

// A file being inserted while the scan runs: its path and the list position
// of its end marker. The chain is kept by position, never by reading marker
// text back: a program line that looks like a marker changes nothing.
struct OpenFile {
  std::string canonical;
  std::size_t end;
};

// Looks at one list line during the scan: an INCLUDE line inserts its file
// after the line.
bool ScanLoaderLine(std::size_t i, std::vector<OpenFile>& openFiles) {
  auto& s = State();
  while (!openFiles.empty() && openFiles.back().end < i) openFiles.pop_back();
  const std::string line = Upper(s.SourceList[i]);
  std::size_t pos = PrefixEnd(line);
  while (pos < line.size() && IsBlankOrTab(line[pos])) ++pos;
  std::size_t wordEnd = pos;
  while (wordEnd < line.size() && std::isalnum(static_cast<unsigned char>(line[wordEnd]))) ++wordEnd;
  const std::string word = line.substr(pos, wordEnd - pos);

  if (word != "INCLUDE") return true;

  pos = wordEnd;
  while (pos < line.size() && IsBlankOrTab(line[pos])) ++pos;
  if (pos >= line.size() || line[pos] != '"') return Fail("\tQuotes missing in INCLUDE directive!");
  const std::size_t nameEnd = line.find('"', pos + 1);
  // Without its closing quote the name would run to the line's end, taking
  // in whatever follows it.
  if (nameEnd == std::string::npos) return Fail("\tEnd Quote missing in INCLUDE directive!");
  // The name as written: the upper-cased line has the same positions.
  const std::string name = s.SourceList[i].substr(pos + 1, nameEnd - pos - 1);
  if (name.size() > kMaxIncludeNameLength)
    return Fail("\tInclude file name " + name.substr(0, 40) + "... is longer than 199 characters!");

  auto path = FindIncludeFile(name);
  if (!path) {
    std::string searched;
    for (const std::string& folder : IncludeFolders(name)) searched += (searched.empty() ? "" : ", ") + folder;
    return Fail("\tInclude file " + name + " Cannot be found!" +
                (searched.empty() ? std::string() : " Folders searched: " + searched));
  }
  const std::string canonical = CanonicalPath(*path);
  for (const OpenFile& open : openFiles)
    if (open.canonical == canonical) return Fail("\tInclude file " + name + " includes itself!");
  if (s.FileNumberCounter + 1u > kMaxSourceFiles)
    return Fail("\tToo many INCLUDE files. No more than " + std::to_string(kMaxSourceFiles - 1) +
                " allowed!");
  ShowPhase("INSERTING " + platform::FileNameOf(*path));
  std::string problem;
  const std::size_t before = s.SourceList.size();
  // The messages name the file as the INCLUDE line wrote it, as they name the
  // program as the command line gave it (-z: by its full path).
  const std::string shown = s.RelativePathFlag ? *path : name;
  if (!InsertIncludeFile(i + 1, *path, &problem, shown))
    return Fail(problem.empty() ? "\tInclude file " + name + " Cannot be read!" : problem);
  // The files that hold the INCLUDE line end later by the block inserted.
  const std::size_t inserted = s.SourceList.size() - before;
  for (OpenFile& open : openFiles) open.end += inserted;
  openFiles.push_back({canonical, i + inserted});
  return true;
}

}  // namespace

std::string SourceLinePrefix(std::uint32_t file, std::uint32_t line) {
  std::string prefix = "[";
  prefix.append(std::to_string(file)).append("][").append(std::to_string(line)).push_back(']');
  return prefix;
}

bool InsertIncludeFile(std::size_t at, const std::string& path, std::string* problem, const std::string& shownName) {
  auto& s = State();
  const std::uint32_t n = s.FileNumberCounter + 1u;
  const std::string& shown = shownName.empty() ? path : shownName;
  s.FileBuffer.clear();
  if (!ReadFileLines(path, s.FileBuffer, problem, shown)) return false;
  SetGaugeMaximum(static_cast<long>(s.FileBuffer.size()));

  std::vector<std::string> block;
  block.reserve(s.FileBuffer.size() + 2);
  block.push_back(MarkerLine(n, 0, 'S', shown));
  for (std::uint32_t k = 0; k < s.FileBuffer.size(); ++k)
    block.push_back(SourceLinePrefix(n, k) + TrimEnd(s.FileBuffer[k]));
  block.push_back(MarkerLine(n, static_cast<std::uint32_t>(s.FileBuffer.size()), 'E', shown));
  s.SourceList.insert(s.SourceList.begin() + static_cast<std::ptrdiff_t>(at), block.begin(), block.end());
  SetGaugeProgress(static_cast<long>(s.FileBuffer.size()));
  PumpMessages();
  s.FileBuffer.clear();
  s.FileNumberCounter = static_cast<std::uint8_t>(n);
  return true;
}

int LoadSource() {
  auto& s = State();
  s.SourceList.clear();
  s.FileBuffer.clear();
  s.FileNumberCounter = 0;
  s.LoaderMessage.clear();
  g_loadedBytes = 0;

  const std::string scanning = "SCANNING " + platform::FileNameOf(s.SourcePath);
  std::string problem;
  bool ok = ReadFileLines(s.SourcePath, s.FileBuffer, &problem);
  if (!ok) s.LoaderMessage = problem.empty() ? "\tFile " + s.SourcePath + " cannot be read" : problem;
  SetGaugeMaximum(static_cast<long>(s.FileBuffer.size()));
  ShowPhase(scanning);

  if (ok) {
    s.SourceList.reserve(s.FileBuffer.size() + 2);
    s.SourceList.push_back(MarkerLine(1, 0, 'S', s.SourcePath));
    for (std::uint32_t k = 0; k < s.FileBuffer.size(); ++k)
      s.SourceList.push_back(SourceLinePrefix(1, k) + TrimEnd(s.FileBuffer[k]));
  }
  s.FileBuffer.clear();
  s.FileNumberCounter = 1;
  // A Cancel given while the main file was read still counts.

  // The main file ends with the list (its end marker is added last).
  std::vector<OpenFile> openFiles;
  if (ok) openFiles.push_back({CanonicalPath(s.SourcePath), s.SourceList.size()});
  for (std::size_t i = 0; ok && i < s.SourceList.size(); ++i) {
    if (s.CancelFlag) {
      ok = Fail("\tCompilation Cancelled");
      break;
    }
    if (!ScanLoaderLine(i, openFiles)) {
      ok = false;
      break;
    }
    ShowPhase(scanning);
    SetGaugeMaximum(static_cast<long>(s.SourceList.size()));
    SetGaugeProgress(static_cast<long>(i));
    PumpMessages();
  }

  s.SourceList.push_back(MarkerLine(1, 0, 'E', s.SourcePath));
  s.LineCount = static_cast<std::uint32_t>(s.SourceList.size());
  return ok ? 1 : 0;
}
