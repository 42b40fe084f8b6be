#include "emit/AssemblerIncludes.h"

#include <set>

#include "core/TextFiles.h"
#include "emit/AsmLineText.h"
#include "platform/Assembler.h"
#include "platform/Files.h"
#include "state/CompilerState.h"

namespace {

using asm_text::IsBlank;
using asm_text::Lower;
using asm_text::SameWord;
using asm_text::Trim;

// The next blank-separated word of `rest`, taken off its front.
std::string_view NextWord(std::string_view& rest) {
  rest = Trim(rest);
  std::size_t end = 0;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  const std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

// Files included within files: far deeper than any program's, and a file
// that includes itself stops here.
constexpr int kMaxIncludeDepth = 16;

struct Walk {
  const AssemblerIncludeSearch& search;
  std::set<std::string> read;  // the files read so far (each is checked once)
  AssemblerFileCheck check;

  // Checks the file `name` names (as its include line wrote it), included
  // by `by` (empty for a line of the program's own).
  void File(const std::string& name, const std::string& by, int depth) {
    if (!check.problem.empty() || depth > kMaxIncludeDepth) return;
    const std::string path = FindAssemblerInclude(name, search);
    if (path.empty()) return;
    if (!read.insert(path).second) return;
    const TextFileRead file = ReadTextFile(path, kMaxAssemblerFileBytes);
    // A file that cannot be opened is gpasm's to report, as one not found.
    if (file.refusal == TextRefusal::CannotRead) return;
    if (file.refusal != TextRefusal::None) {
      check.problem = "The assembler file " + name + (by.empty() ? "" : " (included by " + by + ")") +
                      (file.refusal == TextRefusal::NotText ? ", " : " ") +
                      TextRefusalReason(file, kMaxAssemblerFileBytes);
      return;
    }
    const std::vector<std::string> lines = platform::SplitTextLines(file.text);
    for (const std::string& line : lines) {
      const AssemblerLineEffect effect = ReadAssemblerLineEffect(line);
      if (effect.listing) check.listing = effect.listing;
      if (effect.include) File(*effect.include, name, depth + 1);
      if (!check.problem.empty()) return;
    }
  }
};

}  // namespace

AssemblerIncludeSearch AssemblerIncludeSearchOfThisCompile() {
  const auto& s = State();
  AssemblerIncludeSearch search;
  const std::string inc = platform::AbsolutePath(s.CompilerFolder + "/INC");
  search.folders = {inc, inc, platform::FolderOf(platform::AbsolutePath(s.AsmPath))};
  for (const std::string& folder : platform::AssemblerHeaderFolders()) search.folders.push_back(folder);
  search.retryLowerCase = 1;
  return search;
}

std::string FindAssemblerInclude(const std::string& name, const AssemblerIncludeSearch& search) {
  if (name.empty()) return {};
  if (name[0] == '/') return platform::FileExists(name) ? name : std::string();
  std::string lower = name;
  for (char& c : lower) c = Lower(c);
  const bool plain = name.find('/') == std::string::npos;
  for (std::size_t i = 0; i < search.folders.size(); ++i) {
    if (!plain && i > 0) break;  // a name with a folder is looked for in the working folder only
    const std::string& folder = search.folders[i];
    if (platform::FileExists(folder + "/" + name)) return folder + "/" + name;
    if (i >= search.retryLowerCase && platform::FileExists(folder + "/" + lower)) return folder + "/" + lower;
  }
  return {};
}

std::string IncludeOperandName(std::string_view operand) {
  std::string_view name = Trim(operand);
  if (name.size() >= 2 && ((name.front() == '"' && name.back() == '"') || (name.front() == '<' && name.back() == '>')))
    name = name.substr(1, name.size() - 2);
  return std::string(Trim(name));
}

AssemblerLineEffect ReadAssemblerLineEffect(std::string_view line) {
  AssemblerLineEffect effect;
  std::string_view rest = line.substr(0, asm_text::CommentStart(line));
  // The directive first on the line, or after a label.
  for (int word = 0; word < 2; ++word) {
    const std::string_view directive = NextWord(rest);
    if (directive.empty()) break;
    if (SameWord(directive, "include") || SameWord(directive, "#include")) {
      std::string name = IncludeOperandName(rest);
      if (!name.empty()) effect.include = std::move(name);
      break;
    }
    if (SameWord(directive, "list")) {
      effect.listing = true;
      break;
    }
    if (SameWord(directive, "nolist")) {
      effect.listing = false;
      break;
    }
  }
  return effect;
}

AssemblerFileCheck CheckIncludedAssemblerFile(const std::string& name, const AssemblerIncludeSearch& search) {
  Walk walk{search, {}, {}};
  walk.File(name, {}, 0);
  return walk.check;
}
