#include "emit/AssembledLayout.h"

#include <cctype>
#include <unordered_set>

namespace {


// The letters and digits of the names the assembler's outputs hold, and the
// upper case of a character, read from tables (ASCII: the compiler runs in
// the "C" locale).
struct CharTables {
  bool nameChar[256];
  char upper[256];
  signed char hex[256];  // a hex digit's value, of either case, or -1
  constexpr CharTables() : nameChar(), upper(), hex() {
    for (int c = 0; c < 256; ++c) {
      hex[c] = static_cast<signed char>(c >= '0' && c <= '9'   ? c - '0'
                                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                               : -1);
      const bool lower = c >= 'a' && c <= 'z';
      nameChar[c] = lower || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '@' || c == '?' ||
                    c == '.';
      upper[c] = static_cast<char>(lower ? c - 'a' + 'A' : c);
    }
  }
};
constexpr CharTables kChars;

char UpperChar(char c) { return kChars.upper[static_cast<unsigned char>(c)]; }
int HexDigit(char c) { return kChars.hex[static_cast<unsigned char>(c)]; }

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperChar(c);
  return out;
}

// Calls each(line) for every line of a text.
template <typename Each> void ForEachLine(std::string_view text, Each each) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    each(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// The debug file: blocks of 512 bytes, the first a directory. A directory
// names the blocks of its line table (at 0x1B2 and 0x1B4), the high 16 bits
// of its addresses (0x1B7) and the next directory (0x1B9). A line table
// block holds 84 entries of 6 bytes: the file's number (the main source is
// 0), flags, the line number and the address, each number low byte first.
// An entry whose flags are 0x80 alone is a line that placed code.
constexpr std::size_t kBlock = 512, kEntries = 84, kEntry = 6;
constexpr unsigned kPlacedCode = 0x80;

unsigned Number16(std::string_view bytes, std::size_t at) {
  if (at + 1 >= bytes.size()) return 0;
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

template <typename Each> void ForEachCodeLine(std::string_view cod, Each each) {
  std::unordered_set<unsigned> directories;
  for (unsigned dir = 0; dir * kBlock + kBlock <= cod.size() && directories.insert(dir).second;) {
    const std::size_t d = dir * kBlock;
    const std::uint32_t high = Number16(cod, d + 0x1B7) << 16;
    const unsigned first = Number16(cod, d + 0x1B2), last = Number16(cod, d + 0x1B4);
    for (unsigned block = first; first != 0 && block <= last && (block + 1) * kBlock <= cod.size(); ++block)
      for (std::size_t e = 0; e < kEntries; ++e) {
        const std::size_t at = block * kBlock + e * kEntry;
        if (cod[at] != 0 || static_cast<unsigned char>(cod[at + 1]) != kPlacedCode) continue;
        each(Number16(cod, at + 2), high | Number16(cod, at + 4));
      }
    const unsigned next = Number16(cod, d + 0x1B9);
    if (next == 0) break;
    dir = next;
  }
}

std::vector<std::uint16_t> ProgramWords(std::string_view hex, std::uint32_t words, std::uint16_t erased) {
  std::vector<std::uint16_t> program(words, erased);
  std::uint32_t base = 0;
  std::vector<std::uint32_t> bytes;
  ForEachLine(hex, [&](std::string_view line) {
    if (line.size() < 11 || line[0] != ':') return;
    bytes.clear();
    for (std::size_t i = 1; i + 1 < line.size(); i += 2) {
      const int hi = HexDigit(line[i]), lo = HexDigit(line[i + 1]);
      if (hi < 0 || lo < 0) return;
      bytes.push_back(static_cast<std::uint32_t>(hi * 16 + lo));
    }
    if (bytes.size() < 5 || bytes.size() < 5 + bytes[0]) return;
    const std::uint32_t count = bytes[0], offset = bytes[1] << 8 | bytes[2], type = bytes[3];
    if (type == 2 && count == 2) base = (bytes[4] << 8 | bytes[5]) << 4;
    if (type == 4 && count == 2) base = (bytes[4] << 8 | bytes[5]) << 16;
    if (type != 0) return;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t at = base + offset + i, word = at / 2;
      if (word >= words) continue;
      const auto byte = static_cast<std::uint16_t>(bytes[4 + i]);
      program[word] = at % 2 == 0 ? static_cast<std::uint16_t>((program[word] & 0xFF00) | byte)
                                  : static_cast<std::uint16_t>((program[word] & 0x00FF) | byte << 8);
    }
  });
  return program;
}

bool IsNameChar(char c) { return kChars.nameChar[static_cast<unsigned char>(c)]; }

// A code line of the listing: the address in columns 0-3, the first word in
// 7-10, the line number in 22-26 and the source text from 28. A Goto or Call
// whose operand is `$`, `$ + n`, `$ - n` (decimal) gets its destination now;
// one that names a label, once the symbol table is read. Any other operand (a
// macro's parameter, an expression) tells nothing.
void ReadListedTransfer(std::string_view line, std::unordered_map<std::uint32_t, std::uint32_t>& targets,
                        std::vector<std::pair<std::uint32_t, std::string>>& named) {
  if (line.size() < 29) return;
  std::uint32_t address = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const int v = HexDigit(line[i]);
    if (v < 0) return;
    address = address * 16 + static_cast<std::uint32_t>(v);
  }
  for (std::size_t i = 7; i < 11; ++i)
    if (HexDigit(line[i]) < 0) return;
  for (std::size_t i = 22; i < 27; ++i)
    if (!std::isdigit(static_cast<unsigned char>(line[i]))) return;
  WrittenTransfer written = ReadWrittenTransfer(line.substr(28), address);
  if (written.kind == WrittenTransfer::Kind::Address) targets[address] = written.address;
  if (written.kind == WrittenTransfer::Kind::Label) named.emplace_back(address, std::move(written.label));
}

} // namespace

WrittenTransfer ReadWrittenTransfer(std::string_view source, std::uint32_t address) {
  WrittenTransfer written;
  std::size_t at = 0;
  auto blanks = [&] {
    while (at < source.size() && (source[at] == ' ' || source[at] == '\t')) ++at;
  };
  auto word = [&] {
    const std::size_t start = at;
    while (at < source.size() && IsNameChar(source[at])) ++at;
    return source.substr(start, at - start);
  };
  if (!source.empty() && source[0] != ' ' && source[0] != '\t') {
    word();
    if (at < source.size() && source[at] == ':') ++at;
  }
  blanks();
  const std::string_view mnemonic = word();
  auto is = [&](std::string_view upper) {
    if (mnemonic.size() != upper.size()) return false;
    for (std::size_t i = 0; i < upper.size(); ++i)
      if (UpperChar(mnemonic[i]) != upper[i]) return false;
    return true;
  };
  if (!is("GOTO") && !is("CALL")) return written;
  // A comment ends the operand. (None starts before the mnemonic's end: no
  // name takes a ';'.)
  if (const std::size_t comment = source.find(';', at); comment != std::string_view::npos)
    source = source.substr(0, comment);
  blanks();
  if (at < source.size() && source[at] == '$') {
    ++at;
    blanks();
    if (at == source.size()) {
      written.kind = WrittenTransfer::Kind::Address;
      written.address = address;
      return written;
    }
    const char sign = source[at++];
    if (sign != '+' && sign != '-') return written;
    blanks();
    std::uint32_t offset = 0;
    const std::size_t digits = at;
    while (at < source.size() && std::isdigit(static_cast<unsigned char>(source[at])) && at - digits < 6)
      offset = offset * 10 + static_cast<std::uint32_t>(source[at++] - '0');
    blanks();
    if (at == digits || at != source.size() || (sign == '-' && offset > address)) return written;
    written.kind = WrittenTransfer::Kind::Address;
    written.address = sign == '+' ? address + offset : address - offset;
    return written;
  }
  const std::string_view label = word();
  blanks();
  if (label.empty() || std::isdigit(static_cast<unsigned char>(label[0])) || at != source.size()) return written;
  written.kind = WrittenTransfer::Kind::Label;
  written.label = Upper(label);
  return written;
}

bool AssembledLayout::TargetAddress(const std::string& target, std::uint32_t& address) const {
  if (target.empty()) return false;
  if (std::isdigit(static_cast<unsigned char>(target[0]))) {
    address = 0;
    for (char c : target) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      address = address * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return true;
  }
  const auto found = symbols.find(Upper(target));
  if (found == symbols.end()) return false;
  address = found->second;
  return true;
}

// The line numbers of the error file's errors in the named file: lines
// "Error[nnn]   <file> <line> : <text>".
template <typename Each> void ForEachErrorLine(std::string_view errors, const std::string& file, Each each) {
  const std::string name = Upper(file);
  ForEachLine(errors, [&](std::string_view line) {
    const std::size_t close = line.find(']'), colon = line.find(" : ");
    if (line.rfind("Error[", 0) != 0 || close == std::string_view::npos || colon == std::string_view::npos ||
        colon < close)
      return;
    std::string_view where = line.substr(close + 1, colon - close - 1);
    while (!where.empty() && where.front() == ' ') where.remove_prefix(1);
    const std::size_t blank = where.rfind(' ');
    if (blank == std::string_view::npos) return;
    const std::string path = Upper(where.substr(0, blank));
    if (path.size() < name.size() || path.compare(path.size() - name.size(), name.size(), name) != 0) return;
    std::uint32_t number = 0;
    for (char c : where.substr(blank + 1)) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return;
      number = number * 10 + static_cast<std::uint32_t>(c - '0');
    }
    each(number);
  });
}

AssembledLayout ReadAssembledLayout(const AssemblerOutputs& outputs, const std::vector<MarkedLine>& marked,
                                    std::size_t markCount, std::uint32_t words, std::uint16_t erased) {
  AssembledLayout layout;
  layout.marks.assign(markCount, {});
  layout.words = ProgramWords(outputs.hex, words, erased);
  if (outputs.sourceLines) layout.sourceLines.reserve(words);
  // The marked lines by line number (the last given for a line holds), and
  // the address each was first placed at.
  struct Line {
    const MarkedLine* marked = nullptr;
    std::uint32_t placedAt = AssembledLayout::kNowhere;
  };
  std::vector<Line> byLine;
  for (const MarkedLine& m : marked)
    if (m.mark < markCount && m.line >= byLine.size()) byLine.resize(std::size_t{m.line} + 1);
  for (const MarkedLine& m : marked)
    if (m.mark < markCount) byLine[m.line].marked = &m;
  const auto lineOf = [&](std::uint32_t number) -> Line* {
    return number < byLine.size() && byLine[number].marked ? &byLine[number] : nullptr;
  };
  ForEachErrorLine(outputs.errors, outputs.sourceName, [&](std::uint32_t line) {
    const Line* found = lineOf(line);
    if (found && found->marked->transfer) layout.marks[found->marked->mark].refused = true;
  });
  // The debug file counts lines in 16 bits: in a longer text the numbers
  // start again from 0, which shows as a fall of more than half the range.
  std::uint32_t epoch = 0, last = 0;
  ForEachCodeLine(outputs.cod, [&](std::uint32_t number, std::uint32_t address) {
    if (number + 0x8000 < last) epoch += 0x10000;
    last = number;
    if (outputs.sourceLines) layout.sourceLines.emplace(address, epoch + number);
    Line* found = lineOf(epoch + number);
    if (!found) return;
    AssembledLayout::Place& p = layout.marks[found->marked->mark];
    // A line placed twice (the body of a macro used twice) has no one address.
    if (found->placedAt == AssembledLayout::kNowhere) found->placedAt = address;
    else if (found->placedAt != address) p.doubtful = true;
    if (found->marked->transfer) p.transfer = address;
    if (p.first == AssembledLayout::kNowhere || address < p.first) p.first = address;
  });

  // The listing's symbol table: "NAME    VALUE", a name for no value (a
  // macro) without the value.
  bool inSymbols = false;
  std::vector<std::pair<std::uint32_t, std::string>> named;  // a transfer's address and the label it names
  ForEachLine(outputs.listing, [&](std::string_view line) {
    if (!inSymbols) {
      inSymbols = line.rfind("SYMBOL TABLE", 0) == 0;
      layout.listed = inSymbols;
      if (!inSymbols) ReadListedTransfer(line, layout.writtenTargets, named);
      return;
    }
    const std::size_t end = line.find(' ');
    if (end == 0 || end == std::string_view::npos) return;
    const std::size_t value = line.find_first_not_of(' ', end);
    if (value == std::string_view::npos || line.size() - value != 8) return;
    std::uint32_t number = 0;
    for (std::size_t i = value; i < line.size(); ++i) {
      const int v = HexDigit(line[i]);
      if (v < 0) return;
      number = number * 16 + static_cast<std::uint32_t>(v);
    }
    layout.symbols[Upper(line.substr(0, end))] = number;
  });
  for (const auto& [address, label] : named) {
    const auto found = layout.symbols.find(label);
    if (found != layout.symbols.end()) layout.writtenTargets[address] = found->second;
  }
  return layout;
}
