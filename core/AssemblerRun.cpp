#include "core/AssemblerRun.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>
#include <string_view>
#include <vector>

#include "state/CompilerState.h"
#include "core/AsmSources.h"
#include "core/ListingNames.h"
#include "core/Progress.h"
#include "platform/Assembler.h"
#include "platform/Files.h"
#include "platform/MessagePump.h"

namespace {

std::string AssemblerOutput(const char* extension) {
  return platform::AssemblerOutputPath(State().AsmPath, extension);
}

// The assembler writes into a folder of this run's own beside the .ASM; the
// error file and the listing are moved beside the source as soon as it ends,
// the .hex and .cod only when the whole compile has succeeded
// (PlaceProgramFiles). A link planted in place of an output is replaced,
// never written through, and a failed run leaves no program file.
platform::PrivateFolder& OutputFolder() {
  static platform::PrivateFolder folder;
  return folder;
}
std::string g_outputStem;  // the outputs' path without extension while they wait

// The outputs of the assembler as read, by path. From the end of a run
// until its outputs are discarded or removed (or the next run), nothing but
// this file changes them: the checks of the run, the layout of the program
// and its size then take each as read once.
std::map<std::string, std::optional<std::string>>& ReadOutputs() {
  static std::map<std::string, std::optional<std::string>> texts;
  return texts;
}
bool g_keepReadOutputs = false;

void ForgetReadOutputs() {
  ReadOutputs().clear();
  g_keepReadOutputs = false;
}

// Where the assembler's .hex or .cod of this run lies now.
std::string PendingOutput(const char* extension) {
  return g_outputStem.empty() ? AssemblerOutput(extension) : platform::AssemblerOutputPath(g_outputStem, extension);
}

// Moves a waiting output beside the source; true when there was none.
bool PlaceOutput(const char* extension, std::string* reason) {
  if (g_outputStem.empty()) return true;
  const std::string from = platform::AssemblerOutputPath(g_outputStem, extension);
  if (!platform::FileExists(from)) return true;
  const std::string to = AssemblerOutput(extension);
  std::string why;
  auto& texts = ReadOutputs();
  texts.erase(to);
  if (platform::MoveFile(from, to, &why)) {
    if (const auto read = texts.find(from); read != texts.end()) {
      texts.emplace(to, std::move(read->second));
      texts.erase(read);
    }
    return true;
  }
  texts.erase(from);
  if (reason) *reason = "Unable to write " + to + ": " + why;
  return false;
}

// Removes a file or a link an earlier run may have left (never what a link
// names); a device or a folder of that name is the user's and stays.
void DeleteFileOrLink(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(path, error);
  if (error) return;
  if (std::filesystem::is_regular_file(status) || std::filesystem::is_symlink(status))
    std::filesystem::remove(path, error);
}

// The most a file of the assembler's may hold for this program. Its listing,
// debug and error files grow with what it reads (the .ASM, the library and
// the string file; the device headers' symbols and the memory map are the
// allowance on top); its hex file cannot hold more than every address the
// core reaches, each byte in a record of its own. A larger file was not made
// from this program by a sound assembler, and is refused unread.
std::uintmax_t AssemblerOutputLimit(const std::string& path) {
  std::string extension = platform::ExtensionOf(path);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".hex") {
    const std::uintmax_t addresses = IsCore12() ? 0x2000 : IsCore14() ? 0x20000 : 0x210000;
    return 16 * addresses + (64 << 10);
  }
  const auto& s = State();
  std::uintmax_t read = 0;
  for (const std::string& input : {s.AsmPath, s.LibraryPath, platform::ChangeExtension(s.AsmPath, ".STR")}) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(input, error);
    if (!error) read += size;
  }
  return (std::uintmax_t{16} << 20) + 64 * read;
}


// An output of the assembler's, read whole when it is no larger than it may
// be; nothing when it cannot be read or is larger. The reference holds until
// the outputs read are forgotten.
const std::optional<std::string>& ReadAssemblerFile(const std::string& path) {
  auto& texts = ReadOutputs();
  if (g_keepReadOutputs)
    if (const auto found = texts.find(path); found != texts.end()) return found->second;
  bool tooLarge = false;
  std::optional<std::string> text = platform::ReadFileUpTo(path, AssemblerOutputLimit(path), &tooLarge);
  if (tooLarge) text.reset();
  std::optional<std::string>& kept = texts[path];
  kept = std::move(text);
  return kept;
}

// Why an output of the last assembly is larger than this program can make
// (empty when none is). Such a file is removed unread.
std::string OversizeOutputProblem() {
  for (const char* extension : {".err", ".lst", ".hex", ".cod"}) {
    const std::string path = g_outputStem.empty() ? AssemblerOutput(extension)
                                                  : platform::AssemblerOutputPath(g_outputStem, extension);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    const std::uintmax_t limit = AssemblerOutputLimit(path);
    if (error || size <= limit) continue;
    ReadOutputs().erase(path);
    platform::DeleteFile(path);
    return "The assembler " + std::string(platform::kAssemblerProgram) + " wrote " + AssemblerOutput(extension) +
           " of " + std::to_string(size) + " bytes, more than this program can make (at most " +
           std::to_string(limit) + "): it is refused unread";
  }
  return {};
}

// The head of an error file for the messages: its first lines, up to
// kErrorHeadBytes of them, with the error lines of the whole file counted and
// the lines left out.
constexpr std::size_t kErrorHeadBytes = 256 << 10;
struct ErrorFileHead {
  std::vector<std::string> lines;
  std::size_t errorLines = 0;
  std::size_t linesLeftOut = 0;
};

ErrorFileHead ReadErrorFileHead(const std::string& path) {
  ErrorFileHead head;
  std::size_t kept = 0;
  platform::ForEachFileLine(path, kErrorHeadBytes, [&](std::string_view line) {
    if (line.substr(0, 2) == "Er") ++head.errorLines;
    if (head.linesLeftOut == 0 && kept + line.size() <= kErrorHeadBytes) {
      head.lines.emplace_back(line);
      kept += line.size() + 2;
    } else {
      ++head.linesLeftOut;
    }
  });
  return head;
}

// The value of a hex digit of either case, or -1.
constexpr signed char kNoDigit = -1;
struct HexDigits {
  signed char value[256];
  constexpr HexDigits() : value() {
    for (int c = 0; c < 256; ++c) value[c] = kNoDigit;
    for (int c = '0'; c <= '9'; ++c) value[c] = static_cast<signed char>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) value[c] = static_cast<signed char>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c) value[c] = static_cast<signed char>(c - 'a' + 10);
  }
};
constexpr HexDigits kHexDigits;

int HexDigit(char c) { return kHexDigits.value[static_cast<unsigned char>(c)]; }

// A record line's bytes as far as they are hex pairs: their count, the sum of
// them all and the first six (count, address, type, two data bytes).
struct RecordBytes {
  std::size_t count = 0;
  std::uint32_t sum = 0;
  std::uint32_t head[6] = {};
  bool allHex = true;  // no pair before the line's last character held another character
};

RecordBytes ReadRecordBytes(std::string_view line) {
  RecordBytes r;
  for (std::size_t i = 1; i + 1 < line.size(); i += 2) {
    const int hi = HexDigit(line[i]), lo = HexDigit(line[i + 1]);
    if (hi < 0 || lo < 0) {
      r.allHex = false;
      break;
    }
    const auto byte = static_cast<std::uint32_t>(hi * 16 + lo);
    if (r.count < 6) r.head[r.count] = byte;
    r.sum += byte;
    ++r.count;
  }
  return r;
}

// Calls each(line) for the lines of a text as platform::SplitTextLines cuts them.
template <typename Each>
void ForEachTextLine(std::string_view text, Each&& each) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    if (!each(text.substr(start, i - start))) return;
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) each(text.substr(start));
}

// Why an Intel HEX file is not whole (empty when it is): every line a record
// with its checksum, the end record last.
std::string HexFileProblem(const std::string& path) {
  const std::optional<std::string>& text = ReadAssemblerFile(path);
  if (!text) return "it cannot be read";
  bool ended = false;
  std::size_t number = 0;
  std::string problem;
  ForEachTextLine(*text, [&](std::string_view line) {
    ++number;
    if (line.empty()) return true;
    const auto fail = [&](const char* what) {
      problem = std::string(what) + " (line " + std::to_string(number) + ")";
      return false;
    };
    if (ended) return fail("it holds more after its end record");
    if (line[0] != ':' || line.size() % 2 == 0 || line.size() < 11) return fail("it holds a line that is no record");
    const RecordBytes bytes = ReadRecordBytes(line);
    if (!bytes.allHex) return fail("it holds a line that is no record");
    if (bytes.count != 5u + bytes.head[0]) return fail("a record's length is wrong");
    if ((bytes.sum & 0xFF) != 0) return fail("a record's checksum is wrong");
    if (bytes.head[3] == 1) ended = true;
    return true;
  });
  if (!problem.empty()) return problem;
  return ended ? std::string() : "it has no end record";
}

// Why the listing is not whole: gpasm ends it with the symbol table, the
// memory map with the program memory used and the count of its messages.
std::string ListingProblem(const std::string& path) {
  const std::optional<std::string>& text = ReadAssemblerFile(path);
  if (!text) return "it cannot be read";
  const std::string_view listing = *text;
  // The first line from `from` (the start of a line) on that begins with
  // `start` (and holds `holds`).
  auto LineFrom = [&](std::size_t from, std::string_view start, std::string_view holds = {}) {
    for (std::size_t at = from; (at = listing.find(start, at)) != std::string_view::npos; ++at) {
      if (at != from && listing[at - 1] != '\n') continue;
      const std::size_t end = std::min(listing.find('\n', at), listing.size());
      if (listing.substr(at, end - at).find(holds) != std::string_view::npos) return at;
    }
    return std::string_view::npos;
  };
  const std::size_t symbols = LineFrom(0, "SYMBOL TABLE");
  const std::size_t used = symbols == std::string_view::npos ? symbols : LineFrom(symbols, "Program Memory ", " Used:");
  const std::size_t counts = used == std::string_view::npos ? used : LineFrom(used, "Messages :");
  return counts != std::string_view::npos ? std::string() : "it ends before its symbol table and memory summary";
}

// Why the listing shows that the assembler stopped before the END of the
// .ASM: gpasm ends its input at an END directive of the program's own, and at
// a NUL character in any file it reads, and reports success on what it read
// before. Empty when it read to the END, or when the listing cannot show it
// (the program's own assembler text left the listing off).
std::string ListingEndProblem(const std::string& path) {
  const auto& s = State();
  if (s.AsmEndLine == 0 || s.UserAssemblerListingOff) return {};
  const std::optional<std::string>& text = ReadAssemblerFile(path);
  if (!text) return {};
  const std::optional<ListedSourceLine> last = LastListedSourceLine(*text);
  std::string_view word = last ? last->text : std::string_view();
  while (!word.empty() && (word.front() == ' ' || word.front() == '\t')) word.remove_prefix(1);
  std::size_t length = 0;
  while (length < word.size() && word[length] != ' ' && word[length] != '\t' && word[length] != ';') ++length;
  const bool end = length == 3 && std::toupper(static_cast<unsigned char>(word[0])) == 'E' &&
                   std::toupper(static_cast<unsigned char>(word[1])) == 'N' &&
                   std::toupper(static_cast<unsigned char>(word[2])) == 'D';
  if (last && last->number == s.AsmEndLine && end) return {};
  std::string shown = last ? std::string(last->text.substr(0, 80)) : std::string();
  while (!shown.empty() && (shown.front() == ' ' || shown.front() == '\t')) shown.erase(0, 1);
  return "The assembler " + std::string(platform::kAssemblerProgram) + " stopped reading before the end of " +
         platform::FileNameOf(s.AsmPath) + ": the last line its listing shows is " +
         (last ? "line " + std::to_string(last->number) + " (\"" + shown + "\")" : std::string("none")) +
         ", not the END at line " + std::to_string(s.AsmEndLine) +
         ". An END directive, or a NUL character in a file it reads, ends its input there, and the program "
         "after it is missing from the hex file";
}

// Why the debug file is not whole: it is made of 512-byte blocks.
std::string CodFileProblem(const std::string& path) {
  const std::optional<std::string>& bytes = ReadAssemblerFile(path);
  if (!bytes) return {};
  if (bytes->empty() || bytes->size() % 512 != 0) return "it is cut short";
  return {};
}

// The number that follows the colon of a listing line ("...: 1234").
std::uint32_t NumberAfterColon(const std::string& line) {
  std::size_t colon = line.find(':');
  if (colon == std::string::npos) return 0;
  std::size_t pos = colon + 1;
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  std::uint32_t value = 0;
  while (pos < line.size() && std::isdigit(static_cast<unsigned char>(line[pos]))) {
    value = value * 10 + static_cast<std::uint32_t>(line[pos] - '0');
    ++pos;
  }
  return value;
}

// Where each data record of an Intel HEX file places its bytes: the address
// of its first byte and its length. Lines that are no record are passed over.
struct HexSpan {
  std::uint32_t address, length;
};

std::vector<HexSpan> HexDataSpans(const std::string& path) {
  std::vector<HexSpan> spans;
  const std::optional<std::string>& text = ReadAssemblerFile(path);
  if (!text) return spans;
  const std::string_view all(*text);
  std::uint32_t base = 0;
  for (std::size_t start = 0; start < all.size();) {
    std::size_t stop = all.find('\n', start);
    if (stop == std::string_view::npos) stop = all.size();
    const std::string_view line = all.substr(start, stop - start);
    start = stop + 1;
    if (line.empty() || line[0] != ':') continue;
    const RecordBytes bytes = ReadRecordBytes(line);
    if (bytes.count < 5 || bytes.count < 5u + bytes.head[0]) continue;
    const std::uint32_t length = bytes.head[0], offset = bytes.head[1] << 8 | bytes.head[2], type = bytes.head[3];
    if (type == 1) break;
    if (type == 2 && length == 2) base = (bytes.head[4] << 8 | bytes.head[5]) << 4;
    if (type == 4 && length == 2) base = (bytes.head[4] << 8 | bytes.head[5]) << 16;
    if (type == 0) spans.push_back({base + offset, length});
  }
  return spans;
}

// The data bytes at addresses from `first` up to `end`. Only the hex file
// gives whole addresses: the listing's figure also counts the configuration,
// ID and EEPROM bytes, and its memory map writes addresses modulo 64K, so it
// cannot tell program memory above 64K from them.
std::uint32_t HexBytesBetween(const std::vector<HexSpan>& spans, std::uint32_t first, std::uint32_t end) {
  std::uint32_t count = 0;
  for (const HexSpan& span : spans)
    for (std::uint32_t i = 0; i < span.length; ++i)
      if (span.address + i >= first && span.address + i < end) ++count;
  return count;
}

// The bytes of code past the device's program memory in the hex file. gpasm
// only warns of it, at a level the compiler's run does not show, and leaves
// it out of its count of words used. The hex file holds bytes (two per word
// on the 12- and 14-bit cores); the areas beyond the program memory that a
// program may write are the ID words (the four after the program memory on
// the 12-bit core, 0x2000 on the 14-bit core, 0x200000 on the 16-bit core),
// the configuration and the EEPROM data, all at or above the end used here.
//
// The 18F J devices keep their configuration words in the last bytes of the
// flash memory's last 1K page, just past the program memory their description
// offers (a code space 8 or 16 bytes short of a whole page): those bytes are
// configuration, not code beyond the device.
std::uint32_t HexBytesBeyondDevice(const std::vector<HexSpan>& spans, std::uint32_t codeSpace) {
  if (IsCore16()) {
    const std::uint32_t configurationEnd = (codeSpace + 1023) / 1024 * 1024;
    return HexBytesBetween(spans, configurationEnd, 0x200000);
  }
  const std::uint32_t first = 2 * codeSpace + (IsCore12() ? 8 : 0);
  const std::uint32_t end = IsCore12() ? 2 * 0xFFF : 2 * 0x2000;
  return HexBytesBetween(spans, first, end);
}

// The words a 12- or 14-bit listing's memory map marks used, by address
// ("0440 : XXXXXXXXXXXXXX-- ----------------  ..."); empty without a map.
std::vector<bool> MappedWords(std::string_view listing) {
  std::vector<bool> used;
  std::size_t at = listing.find("MEMORY USAGE MAP");
  if (at == std::string_view::npos) return used;
  // Room for every address the map writes; cut to the last one used at the end.
  std::vector<bool> marked(0x10000, false);
  std::uint32_t size = 0;
  while ((at = listing.find('\n', at)) != std::string_view::npos) {
    ++at;
    const std::string_view line = listing.substr(at, listing.find('\n', at) - at);
    std::size_t i = 0;
    std::uint32_t address = 0;
    while (i < line.size() && HexDigit(line[i]) >= 0 && i < 6) address = address * 16 + HexDigit(line[i++]);
    if (i < 4 || line.substr(i, 3) != " : ") {
      if (!line.empty() && line[0] != '\r' && size > 0) break;  // the map's end
      continue;
    }
    for (i += 3; i < line.size() && address < 0x10000; ++i) {
      if (line[i] != 'X' && line[i] != '-') continue;
      if (line[i] == 'X') {
        marked[address] = true;
        size = std::max(size, address + 1);
      }
      ++address;
    }
  }
  marked.resize(size);
  used.swap(marked);
  return used;
}

// The addresses gpasm's error file says were written twice ("Overwriting
// previous address contents: 0x2007").
std::vector<std::uint32_t> OverwrittenAddresses(const std::vector<std::string>& errorLines) {
  std::vector<std::uint32_t> addresses;
  const std::string_view key = "Overwriting previous address contents: 0x";
  for (const std::string& line : errorLines) {
    const std::size_t at = line.find(key);
    if (at == std::string::npos) continue;
    std::uint32_t address = 0;
    for (std::size_t i = at + key.size(); i < line.size() && HexDigit(line[i]) >= 0; ++i)
      address = address * 16 + static_cast<std::uint32_t>(HexDigit(line[i]));
    addresses.push_back(address);
  }
  return addresses;
}

struct ProgramExtent {
  std::uint32_t words = 0;
  bool beyond = false;  // some of it lies past the program memory
};

// The words of code a 12- or 14-bit program takes by its listing's map: those
// in the program memory, those placed past it, and, when the code runs on
// from the program memory's last word into the ID and configuration words
// that follow, those as well. Where the code and the configuration (or the
// 12-bit core's calibration word) share a word, gpasm reports it
// overwritten, and it counts twice; a configuration word alone just after
// the code's end is no code.
ProgramExtent ProgramExtentFromMap(const std::vector<bool>& used, std::uint32_t codeSpace,
                                   const std::vector<std::uint32_t>& overwritten) {
  const auto isUsed = [&](std::uint32_t a) { return a < used.size() && used[a]; };
  const bool core12 = IsCore12();
  // The words after the program memory that are no code: the ID words, then
  // on the 14-bit core the device ID and configuration words; the 12-bit
  // configuration word lies at 0xFFF.
  const std::uint32_t reservedStart = core12 ? codeSpace : 0x2000;
  const std::uint32_t reservedEnd = core12 ? codeSpace + 4 : 0x2100;
  const auto isConfiguration = [&](std::uint32_t a) { return core12 ? a == 0xFFF : a == 0x2007 || a == 0x2008; };
  const auto wasOverwritten = [&](std::uint32_t a) {
    return std::find(overwritten.begin(), overwritten.end(), a) != overwritten.end();
  };
  ProgramExtent extent;
  const std::uint32_t end = core12 ? 0xFFF : 0x2000;
  for (std::uint32_t a = 0; a < end; ++a) {
    if (!isUsed(a) || (a >= reservedStart && a < reservedEnd)) continue;
    extent.words += wasOverwritten(a) ? 2 : 1;
    extent.beyond = extent.beyond || a >= codeSpace;
  }
  // The code ran to the program memory's end: on the 12-bit core, whose last
  // word always holds the reset vector, only when it overwrote that word (ID
  // words the program set are no overrun). On the 14-bit core code that has
  // run up to the ID words, however small the device, runs on over them and
  // over the EEPROM addresses after them for as long as it lasts.
  const bool ranToReserved = core12 ? isUsed(codeSpace - 1) && wasOverwritten(codeSpace - 1) : isUsed(reservedStart - 1);
  if (ranToReserved) {
    std::uint32_t last = reservedStart;
    while (last < reservedEnd && isUsed(last)) ++last;
    if (!core12 && last == reservedEnd)
      while (isUsed(last)) ++last;
    while (last > reservedStart && isConfiguration(last - 1) && !wasOverwritten(last - 1)) --last;
    extent.words += last - reservedStart;
    extent.beyond = extent.beyond || last > reservedStart;
  }
  return extent;
}

// 12-bit core: each GOSUB places an entry of the return-jump table under the
// reset word (three words and the selection of its return's page), the
// table ending just below it. Code that reaches the table was written over
// it (gpasm reports the words overwritten): the program needs its own words
// up to the last one it wrote there, the table's words and the reset word,
// however many words it leaves unused below (a table's alignment). 0 when
// no code lies over the table.
std::uint32_t WordsOverReturnTable12(std::uint32_t codeSpace, std::uint32_t entries,
                                     const std::vector<std::uint32_t>& overwritten) {
  if (!IsCore12() || entries == 0 || codeSpace < 2) return 0;
  const std::uint64_t tableWords = static_cast<std::uint64_t>(entries) * (3 + codeSpace / 1024);
  const std::uint32_t tableStart = tableWords >= codeSpace - 1 ? 0 : static_cast<std::uint32_t>(codeSpace - 1 - tableWords);
  std::optional<std::uint32_t> last;
  for (const std::uint32_t address : overwritten)
    if (address >= tableStart && address < codeSpace - 1) last = std::max(last.value_or(0), address);
  if (!last) return 0;
  return *last + 1 + (codeSpace - 1 - tableStart) + 1;
}

// The source lines' names are added to the listing while it still lies in
// this run's own folder (core/ListingNames.h). Returns why the named listing
// could not be written (a full disk, a file-size limit), or nothing; then
// gpasm's listing, which lacks the names, is dropped.
std::string NameListingLines() {
  if (g_outputStem.empty()) return {};
  const std::string path = platform::AssemblerOutputPath(g_outputStem, ".lst");
  const std::optional<std::string>& listing = ReadAssemblerFile(path);
  if (!listing) return {};
  std::string named = AddLineNamesToListing(*listing);
  std::string reason;
  if (named == *listing) return {};
  if (platform::WriteWholeFile(path, named, &reason)) {
    ReadOutputs()[path] = std::move(named);
    return {};
  }
  ReadOutputs().erase(path);
  platform::DeleteFile(path);
  return "Unable to write " + AssemblerOutput(".lst") + ": " + reason;
}

}  // namespace

int RunAssembler() {
  auto& s = State();
  ++s.AssemblerRuns;
  s.AssemblerFailure.clear();
  DiscardAssemblerOutputs();
  std::string why;
  if (!OutputFolder().Make(platform::FolderOf(s.AsmPath), &why)) {
    const std::string message = "Unable to make a folder for the assembler's outputs in " +
                                platform::FolderOf(s.AsmPath) + ": " + why;
    ShowMessageBox(message);
    s.AssemblerFailure = message;
    return 0;
  }
  platform::AssemblerWatch watch;
  watch.timeLimitSeconds = s.AssemblerTimeLimit;
  // The view shows how long the assembler has run while the compiler waits.
  ShowAssemblerPhase(0);
  const auto started = std::chrono::steady_clock::now();
  watch.shouldStop = [started] {
    ShowAssemblerPhase(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started)
                           .count());
    return platform::CancelRequested();
  };
  const auto run = platform::RunAssemblerProgram(s.AsmPath, s.CompilerFolder + "/INC",
                                                 platform::kAssemblerProgram, watch, OutputFolder().Path());
  g_outputStem = run.outputStem;
  g_keepReadOutputs = true;
  using Outcome = platform::AssemblerOutcome;
  // Ctrl-C during the assembly cancels the compile like Ctrl-C at any other
  // time: its cancelled result says so, and gpasm's half-written files go.
  if (run.outcome == Outcome::Stopped) {
    platform::TakeCancelRequest();
    CancelClick();
    DiscardAssemblerOutputs();
    return 0;
  }
  // A file larger than this program can make is never read (nor placed).
  const std::string oversize = OversizeOutputProblem();
  const std::string listingProblem =
      run.outcome == Outcome::Finished && oversize.empty() ? NameListingLines() : std::string();
  // The error file and the listing go beside the source whatever happened.
  std::string placeProblem;
  const bool placed = PlaceOutput(".err", &placeProblem) && PlaceOutput(".lst", &placeProblem);
  switch (run.outcome) {
    case Outcome::NotFound:
    case Outcome::CouldNotStart:
      ShowMessageBox(run.message);
      return 0;
    case Outcome::Stopped:
    case Outcome::Interrupted:
    case Outcome::TimedOut:
      ShowMessageBox(run.message);
      s.AssemblerFailure = run.message + (oversize.empty() ? "" : "\n" + oversize);
      return 0;
    case Outcome::Finished:
      break;
  }
  if (!oversize.empty()) {
    s.AssemblerFailure = oversize;
    return 0;
  }
  if (!placed || !listingProblem.empty()) {
    s.AssemblerFailure = placed ? listingProblem : placeProblem;
    return 0;
  }
  if (run.exitStatus == 0 && run.hexWritten) {
    // A file cut short (a full disk, a file-size limit: gpasm does not check
    // its writes) or not of its kind is no success, whatever the status says.
    const std::string program = platform::kAssemblerProgram;
    for (const auto& [file, problem] :
         {std::pair{AssemblerOutput(".lst"), ListingProblem(AssemblerOutput(".lst"))},
          std::pair{AssemblerOutput(".hex"), HexFileProblem(PendingOutput(".hex"))},
          std::pair{AssemblerOutput(".cod"), CodFileProblem(PendingOutput(".cod"))}}) {
      if (problem.empty()) continue;
      s.AssemblerFailure = "The assembler " + program + " wrote an incomplete " + file + ": " + problem +
                           " (is the disk full, or the file size limited?)";
      return 0;
    }
    if (std::string stopped = ListingEndProblem(AssemblerOutput(".lst")); !stopped.empty()) {
      s.AssemblerFailure = std::move(stopped);
      return 0;
    }
    return 1;
  }
  // Judged by what it produced: a failure it explained in its error file is
  // reported from there; one it did not is reported by its screen output, or
  // failing that by what the run left.
  if (ReadAssemblerErrors() == 2) return 1;
  std::vector<std::string> console = platform::SplitTextLines(run.console);
  std::string said;
  for (const std::string& line : console) {
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    said += (said.empty() ? "" : "\n") + line;
  }
  // Only a head of it is kept: the rest is counted.
  if (!said.empty() && run.consoleCut > 0)
    said += "\n(" + std::to_string(run.consoleCut) + " more bytes of what the assembler printed are not shown)";
  if (!said.empty()) {
    s.AssemblerFailure = said;
  } else if (run.exitStatus != 0) {
    s.AssemblerFailure = "The assembler " + std::string(platform::kAssemblerProgram) + " ended with status " +
                         std::to_string(run.exitStatus) + " without reporting an error";
  } else {
    s.AssemblerFailure = "The assembler " + std::string(platform::kAssemblerProgram) +
                         " ended without writing " + AssemblerOutput(".hex");
  }
  return 0;
}

int ReadAssemblerErrors() {
  auto& s = State();
  s.FileBuffer.clear();
  const std::string errorFile = AssemblerOutput(".ERR");
  if (!platform::FileExists(errorFile)) return 1;
  // Its head for the messages; the whole file lies beside the source.
  ErrorFileHead head = ReadErrorFileHead(errorFile);
  s.FileBuffer = std::move(head.lines);
  if (head.linesLeftOut > 0)
    s.FileBuffer.push_back("\t(" + std::to_string(head.linesLeftOut) + " more lines of " + errorFile +
                           " are not shown here)");
  return head.errorLines > 0 ? 2 : 0;
}

void ReadCodeSize() {
  auto& s = State();
  s.CodeWordsUsed = 0;
  s.ProgramSize = 0;
  s.CodeBeyondDevice = false;
  const auto codeSpace = static_cast<std::uint32_t>(s.Device.codeSpace);
  // The hex file is read once for its figures (there is none after errors).
  const std::vector<HexSpan> spans = codeSpace > 0 ? HexDataSpans(PendingOutput(".hex")) : std::vector<HexSpan>();
  // On the 16-bit core the listing's figure holds the configuration and
  // EEPROM bytes too: the program-memory bytes are counted from the hex file.
  if (IsCore16() && codeSpace > 0) {
    s.CodeWordsUsed = HexBytesBetween(spans, 0, codeSpace);
    const std::uint32_t beyond = HexBytesBeyondDevice(spans, codeSpace);
    s.ProgramSize = s.CodeWordsUsed + beyond;
    s.CodeBeyondDevice = beyond > 0;
    return;
  }
  const std::optional<std::string>& listing = ReadAssemblerFile(AssemblerOutput(".LST"));
  if (listing) {
    const std::string_view key(IsCore16() ? "MEMORY BYTES USED" : "MEMORY WORDS USED");
    auto sameLetter = [](char a, char b) {
      return std::toupper(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
    };
    // The figure stands in the summary at the end of the listing: the last line
    // that holds it counts, found by searching back from the end.
    const auto found = std::search(listing->rbegin(), listing->rend(), key.rbegin(), key.rend(), sameLetter);
    if (found != listing->rend()) {
      const std::size_t at = static_cast<std::size_t>(listing->rend() - found) - key.size();
      const std::size_t start = listing->rfind('\n', at);
      const std::size_t begin = start == std::string::npos ? 0 : start + 1;
      const std::size_t end = listing->find('\n', at);
      s.CodeWordsUsed = NumberAfterColon(listing->substr(begin, end == std::string::npos ? end : end - begin));
    }
  }
  if (codeSpace == 0) return;
  // The figure stops at the end of the program memory: what the program
  // takes, past it too, comes from the listing's memory map, which gpasm
  // writes after errors as well.
  const std::vector<bool> used = listing ? MappedWords(*listing) : std::vector<bool>();
  if (!used.empty()) {
    const ErrorFileHead errors = ReadErrorFileHead(AssemblerOutput(".ERR"));
    const std::vector<std::uint32_t> overwritten = OverwrittenAddresses(errors.lines);
    const ProgramExtent extent = ProgramExtentFromMap(used, codeSpace, overwritten);
    s.ProgramSize = std::max(extent.words, WordsOverReturnTable12(codeSpace, s.ReturnTableEntries12, overwritten));
    s.CodeBeyondDevice = extent.beyond;
  } else {
    s.ProgramSize = s.CodeWordsUsed;
    s.CodeBeyondDevice = HexBytesBeyondDevice(spans, codeSpace) > 0;
  }
}

bool CodeFits() {
  const auto& s = State();
  const auto codeSpace = static_cast<std::uint32_t>(s.Device.codeSpace);
  return s.CodeWordsUsed < codeSpace - 1 && s.ProgramSize < codeSpace - 1 && !s.CodeBeyondDevice;
}

std::string CodeDoesNotFitMessage() {
  const auto& s = State();
  const auto codeSpace = static_cast<std::uint32_t>(s.Device.codeSpace);
  const std::string unit = IsCore16() ? " Bytes" : " Words";
  const std::uint32_t used = std::max(s.CodeWordsUsed, s.ProgramSize);
  const std::string figures =
      used >= codeSpace - 1 || !s.CodeBeyondDevice
          ? std::to_string(used) + unit + " used, " + std::to_string(codeSpace - 2) + " available"
          : "code is placed past the end of its " + std::to_string(codeSpace) + unit + " of program memory";
  return "The program code does not fit in the PICmicro (" + figures +
         "). Reduce the program size, or switch to a larger device.";
}

const std::optional<std::string>& ReadAssemblerOutput(const char* extension) {
  const std::string pending = PendingOutput(extension);
  if (platform::FileExists(pending)) return ReadAssemblerFile(pending);
  return ReadAssemblerFile(AssemblerOutput(extension));
}

void WriteAssemblerErrorResult() {
  auto& s = State();
  if (s.CancelFlag || !s.AssemblerErrorFlag) return;
  ReadAssemblerErrors();
  TextList result{"ASSEMBLER ERRORS"};
  // gpasm's error file begins with its first error: every line is kept, an
  // error on a line of the .ASM with the BASIC line it comes from.
  for (const std::string& line : s.FileBuffer) result.push_back(line + SourceOfAssemblerError(line));
  // What happened when the error file does not tell it.
  for (const std::string& line : platform::SplitTextLines(s.AssemblerFailure)) result.push_back(line);
  result.emplace_back("ASSEMBLER ERRORS. HEX file not Created");
  SaveResultFile(result);
  s.FileBuffer.clear();
}

namespace {

// What a failed compile says of a file an earlier run left that it could
// not take away (what, "emptied" or "written over", is what it would have
// done where removing failed).
std::string StaleOutputLine(const std::string& path, const char* what, const char* isNot) {
  const std::string cannot = platform::HasOtherLinks(path)
                                 ? " cannot be removed, nor " + std::string(what) + " while other names link to it"
                                 : " can be neither removed nor " + std::string(what);
  return path + " is left from an earlier compile and" + cannot + ": " + isNot;
}

std::string StaleProgramFileLine(const std::string& path) {
  return StaleOutputLine(path, "emptied", "it is not built from this source");
}

}  // namespace

bool SaveResultFile(const TextList& given) {
  auto& s = State();
  // A failure names the program files of an earlier run it could not take
  // away, before the assembler-error result's closing line.
  TextList lines = given;
  if (!lines.empty() && lines[0].find(',') == std::string::npos) {
    const auto at = lines[0] == "ASSEMBLER ERRORS" && lines.size() > 1 ? lines.end() - 1 : lines.end();
    TextList notes;
    for (const std::string& path : s.StaleOutputs) notes.push_back("\t*** " + StaleProgramFileLine(path) + " ***");
    lines.insert(at, notes.begin(), notes.end());
  }
  std::string reason;
  s.ResultSaved = platform::SaveTextLines(s.ResultPath, lines, &reason);
  if (s.ResultSaved) return true;
  // A folder that takes no new file may still hold an earlier run's result
  // that can be written over: this run's outcome is put in it.
  std::string inPlace;
  if (platform::OverwriteInPlace(s.ResultPath, platform::TextOfLines(lines), &inPlace)) {
    s.ResultSaved = true;
    return true;
  }
  // An earlier run's result must not stay to pass for this one's.
  const bool resultLeft = !platform::DeleteFile(s.ResultPath) &&
                          !platform::OverwriteInPlace(s.ResultPath, platform::TextOfLines({"ERROR"}));
  // Without a result file, the message names what stays of an earlier run.
  std::string message = "Unable to write the result file " + s.ResultPath + ": " + reason;
  for (const std::string& path : s.StaleOutputs) message += "\n" + StaleProgramFileLine(path);
  if (resultLeft) message += "\n" + StaleOutputLine(s.ResultPath, "written over", "it is not this compile's result");
  ShowMessageBox(message);
  return false;
}

bool SaveUnfinishedResult() {
  auto& s = State();
  const TextList lines{"ERROR", "\t*** The compile of " + s.SourcePath +
                                    " did not finish: it was ended before it wrote its result, and the files it "
                                    "leaves are not to be used ***"};
  if (platform::SaveTextLines(s.ResultPath, lines)) return true;
  // Where it cannot be written, an earlier run's result goes all the same.
  platform::DeleteFile(s.ResultPath);
  return false;
}

bool EchoResultFile() {
  auto& s = State();
  FinishProgress();
  s.FileBuffer.clear();
  // Only this run's result: a file left by an earlier run is never echoed.
  if (!s.ResultSaved) return true;
  if (!platform::FileExists(s.ResultPath) || !platform::LoadTextLines(s.ResultPath, s.FileBuffer)) return true;
  // One write for the whole result, so that the results of compiles run side
  // by side (make -j) do not mix line by line.
  std::string echo;
  for (std::size_t i = 1; i < s.FileBuffer.size(); ++i) echo += s.FileBuffer[i] + "\n";
  s.FileBuffer.clear();
  const bool written = std::fflush(stdout) == 0 && platform::WriteAllTo(1, echo);
  if (!written) std::fprintf(stderr, "tavrin: cannot write the messages to standard output: %s\n", std::strerror(errno));
  return written;
}

bool PlaceProgramFiles(std::string* reason) {
  // Dated back until the result says they are built (ConfirmProgramFiles):
  // a compile ended between the two leaves none that make takes as built.
  if (!g_outputStem.empty())
    for (const char* extension : {".cod", ".hex"}) platform::SetFileDate(PendingOutput(extension), false);
  // The hex file last: while it is missing the program is not built.
  const bool placed = PlaceOutput(".cod", reason) && PlaceOutput(".hex", reason);
  DiscardAssemblerOutputs();
  if (!placed) RemoveProgramFiles();
  return placed;
}

void ConfirmProgramFiles() {
  for (const char* extension : {".cod", ".hex"}) {
    const std::string path = AssemblerOutput(extension);
    if (platform::FileExists(path)) platform::SetFileDate(path, true);
  }
}

void DiscardAssemblerOutputs() {
  ForgetReadOutputs();
  OutputFolder().Remove();
  g_outputStem.clear();
}

std::string OutputLockPath() {
  const std::string stem = platform::ChangeExtension(State().AsmPath, "");
  const std::string folder = platform::FolderOf(stem), name = platform::FileNameOf(stem);
  const std::string lock = "." + name + ".tavrin-lock";
  if (lock.size() <= platform::LongestNameIn(folder)) return folder + "/" + lock;
  // A name too long for a lock of its own name locks under a short name made
  // from it: the same for every compile of the program, and one that may at
  // worst make the compiles of two programs wait for each other.
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return folder + "/.tavrin-lock-" + digits;
}

void RemoveProgramFiles() {
  ForgetReadOutputs();
  for (const char* extension : {".hex", ".cod"}) {
    const std::string path = AssemblerOutput(extension);
    DeleteFileOrLink(path);
    // A folder that takes no change keeps the file: it is emptied in place
    // and dated back, so that neither a programmer nor make takes it as
    // built; one that cannot be emptied either is named in the result.
    if (!platform::EmptyInPlace(path)) {
      auto& stale = State().StaleOutputs;
      if (std::find(stale.begin(), stale.end(), path) == stale.end()) stale.push_back(path);
    }
  }
}

void RemoveEarlierOutputs() {
  const auto& s = State();
  RemoveProgramFiles();
  ForgetReadOutputs();
  for (const char* extension : {".lst", ".err"}) DeleteFileOrLink(AssemblerOutput(extension));
  for (const std::string& path : {s.AsmPath, s.LibraryPath, platform::ChangeExtension(s.AsmPath, ".STR")})
    DeleteFileOrLink(path);
}
