/*
 * Checks the program's own layout of an assembler source against the one gpasm produced for the
 * same source. The source is laid out in memory, for the 12- and 14-bit cores a second time with
 * the one-pass mode off, and the two layouts are compared; then gpasm's output files are read from
 * beside the source and compared address by address. Those files must already exist, as the
 * assembler is not run here. Differences are collected as text, up to a limit, and an empty list
 * means agreement.
 */
#include "tests/support/OwnLayout.h"

#include <cstdio>
#include <regex>
#include <type_traits>

#include "emit/AssembledLayout.h"
#include "emit/SourceLayout.h"
#include "platform/Assembler.h"
#include "platform/Files.h"
#include "tests/rig/Assembly.h"

namespace support {

namespace {

// Pads to four digits but does not cut: 0x1F gives 001F and 0x12345 gives 12345.
std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

} // namespace

// Stops collecting at `limit`, so a list of that length may stand for more differences.
std::vector<std::string> LayoutDifferences(const AssembledLayout& a, const AssembledLayout& b, std::size_t limit) {
  std::vector<std::string> out;
  const auto differ = [&](const std::string& what) {
    if (out.size() < limit) out.push_back(what);
  };
  if (a.marks.size() != b.marks.size()) differ("marks " + std::to_string(a.marks.size()) + " and " + std::to_string(b.marks.size()));
  for (std::size_t n = 0; n < a.marks.size() && n < b.marks.size(); ++n) {
    const AssembledLayout::Place &p = a.marks[n], &q = b.marks[n];
    if (p.first != q.first || p.transfer != q.transfer || p.doubtful != q.doubtful || p.refused != q.refused)
      differ("mark " + std::to_string(n) + ": " + Hex(p.first) + "/" + Hex(p.transfer) + " and " + Hex(q.first) + "/" +
             Hex(q.transfer));
  }
  // Walking x alone is enough to detect inequality: if y has a key that x lacks, either the sizes
  // differ or x also has a key that y lacks.
  const auto sameMaps = [&](const auto& x, const auto& y, const char* what) {
    if (x.size() != y.size()) differ(std::string(what) + ": " + std::to_string(x.size()) + " and " + std::to_string(y.size()));
    for (const auto& [key, value] : x) {
      const auto found = y.find(key);
      if (found == y.end() || found->second != value) {
        // The choice is made at compile time because the maps have string or numeric keys, and Hex
        // would not compile for a string.
        if constexpr (std::is_same_v<std::decay_t<decltype(key)>, std::string>) differ(std::string(what) + " " + key);
        else differ(std::string(what) + " " + Hex(key));
      }
    }
  };
  sameMaps(a.symbols, b.symbols, "symbol");
  sameMaps(a.writtenTargets, b.writtenTargets, "destination at");
  sameMaps(a.sourceLines, b.sourceLines, "line of address");
  if (a.words.size() != b.words.size()) differ("program memory of another size");
  for (std::size_t w = 0; w < a.words.size() && w < b.words.size(); ++w)
    if (a.words[w] != b.words[w])
      differ("word " + Hex(static_cast<std::uint32_t>(w)) + ": " + Hex(a.words[w]) + " and " + Hex(b.words[w]));
  if (a.listed != b.listed) differ("listed");
  return out;
}

// An unreadable source is treated as empty text.
OwnLayoutCheck CheckOwnLayout(const std::string& asmPath, int core, std::uint32_t codeWords) {
  OwnLayoutCheck check;
  SourceLayoutSettings settings;
  settings.core = core;
  settings.codeWords = codeWords;
  settings.machineWords = core != 16;
  const std::string inc = platform::AbsolutePath(rig::IncFolder());
  settings.includeFolders = {inc, inc, platform::FolderOf(platform::AbsolutePath(asmPath))};
  for (const std::string& folder : platform::AssemblerHeaderFolders()) settings.includeFolders.push_back(folder);
  settings.retryLowerCase = 1;
  SourceLayout own(settings);
  const TextList text = platform::SplitTextLines(platform::ReadWholeFile(asmPath).value_or(""));
  AssembledLayout mine;
  check.modelled = own.Lay(text, {}, 0, mine);
  check.onePass = own.LaidInOnePass();
  const auto differ = [&](const std::string& what) {
    if (check.differences.size() < 40) check.differences.push_back(what);
  };
  // This runs before the early return below, so a source that cannot be laid out must also fail in
  // two passes, and with the same problem text.
  if (settings.machineWords) {
    SourceLayoutSettings plain = settings;
    plain.onePass = false;
    SourceLayout twoPasses(plain);
    AssembledLayout two;
    const bool modelled = twoPasses.Lay(text, {}, 0, two);
    if (modelled != check.modelled || twoPasses.Problem() != own.Problem())
      differ("in two passes: " + std::string(modelled ? "laid out" : twoPasses.Problem()));
    else
      for (const std::string& d : LayoutDifferences(mine, two)) differ("one pass against two: " + d);
  }
  // Without a layout there is nothing to hold against gpasm's, so only the problem and any
  // disagreement between the two modes are reported.
  if (!check.modelled) {
    check.problem = own.Problem();
    return check;
  }

  const auto output = [&](const char* extension) {
    return platform::ReadWholeFile(platform::AssemblerOutputPath(asmPath, extension)).value_or("");
  };
  const std::string cod = output(".cod"), listing = output(".lst"), hex = output(".hex"), errors = output(".err");
  // An erased program word has all bits set, at the core's word width.
  const std::uint16_t erased = core == 12 ? 0xFFF : core == 14 ? 0x3FFF : 0xFFFF;
  const AssembledLayout gpasm =
      ReadAssembledLayout({cod, listing, hex, errors, platform::FileNameOf(asmPath)}, {}, 0, codeWords, erased);
  // Only names known to both sides are compared. The count of them lets a caller notice that
  // nothing was compared.
  for (const auto& [name, value] : mine.symbols) {
    const auto found = gpasm.symbols.find(name);
    if (found == gpasm.symbols.end()) continue;
    ++check.labels;
    if (found->second != value) differ("symbol " + name + ": " + Hex(value) + ", gpasm " + Hex(found->second));
  }
  // No machine words were requested for the 16-bit core, so its check ends with the symbols.
  if (core == 16) return check;
  for (std::size_t a = 0; a < gpasm.words.size() && a < mine.words.size(); ++a)
    if (gpasm.words[a] != mine.words[a])
      differ("word " + Hex(static_cast<std::uint32_t>(a)) + ": " + Hex(mine.words[a]) + ", gpasm " + Hex(gpasm.words[a]));
  for (const auto& [address, target] : gpasm.writtenTargets) {
    const auto found = mine.writtenTargets.find(address);
    if (found == mine.writtenTargets.end() || found->second != target)
      differ("destination of the transfer at " + Hex(address) + ": gpasm " + Hex(target));
  }
  // The loop above reports missing and differing entries; this one adds those that gpasm lacks,
  // without naming a difference twice.
  for (const auto& [address, target] : mine.writtenTargets)
    if (!gpasm.writtenTargets.count(address)) differ("destination of the transfer at " + Hex(address) + " not listed");
  // The debug file's lines of placed words (gpasm also gives lines that
  // place nothing an address, which no reader takes for code).
  const auto placed = [&](std::uint32_t address) { return address < gpasm.words.size() && gpasm.words[address] != erased; };
  for (const auto& [address, line] : gpasm.sourceLines) {
    if (!placed(address)) continue;
    const auto found = mine.sourceLines.find(address);
    if (found == mine.sourceLines.end() || found->second != line)
      differ("line of address " + Hex(address) + ": gpasm " + std::to_string(line));
  }
  // Again only entries gpasm lacks are added, and only at addresses where it placed a word.
  for (const auto& [address, line] : mine.sourceLines)
    if (placed(address) && !gpasm.sourceLines.count(address))
      differ("line " + std::to_string(line) + " at " + Hex(address) + " not in the debug file");
  return check;
}

// Takes the core and memory size from the library file next to the source. If the file or a define
// is missing, the core stays 14 and the size 0.
OwnLayoutCheck CheckOwnLayoutOfProgram(const std::string& asmPath) {
  const std::string library = platform::ReadWholeFile(platform::ChangeExtension(asmPath, ".QMZ")).value_or("");
  std::smatch match;
  int core = 14;
  std::uint32_t memory = 0;
  if (std::regex_search(library, match, std::regex("#define _CORE (\\d+)"))) core = std::stoi(match[1]);
  if (std::regex_search(library, match, std::regex("#define _MAXMEM (\\d+)")))
    memory = static_cast<std::uint32_t>(std::stoul(match[1]));
  // The 16-bit core's memory size is in bytes and is halved to words: 32768 becomes 16384.
  return CheckOwnLayout(asmPath, core, core == 16 ? memory / 2 : memory);
}

}  // namespace support
