#include "core/ListingNames.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// A listing line: the location or value columns (22 characters), the line
// number in its file, a blank, the source text.
constexpr std::size_t kPrefix = 22;
// The symbol table writes each value from this column.
constexpr std::size_t kValueColumn = 34;
constexpr std::uint32_t kNoValue = 0xFFFFFFFF;

// The value of an upper-case hex digit (the listing writes no other), or -1.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the source text of a listing line starts, or npos when the line is
// no source line.
std::size_t TextStart(std::string_view line) {
  if (line.size() <= kPrefix || !IsDigit(line[kPrefix])) return std::string_view::npos;
  std::size_t at = kPrefix;
  while (at < line.size() && IsDigit(line[at])) ++at;
  if (at >= line.size() || line[at] != ' ') return at == line.size() ? at : std::string_view::npos;
  return at + 1;
}

bool Blank(std::string_view text) {
  for (char c : text)
    if (c != ' ' && c != '\t') return false;
  return true;
}

// The address a line places code or data at, when it shows one: 4 hex digits
// (12- and 14-bit cores) or 6 (16-bit core) from the first column.
bool LocationOf(std::string_view line, std::uint32_t& address) {
  std::size_t digits = 0;
  address = 0;
  for (int value; digits < line.size() && (value = HexValue(line[digits])) >= 0; ++digits)
    address = address * 16 + static_cast<std::uint32_t>(value);
  return (digits == 4 || digits == 6) && digits < line.size() && line[digits] == ' ';
}

// The first word of a source text.
std::string_view FirstWord(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  std::size_t end = start;
  while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != ';') ++end;
  return text.substr(start, end - start);
}

// True when a word begins with `lower` (lower case) in either case.
bool StartsLower(std::string_view word, std::string_view lower) {
  if (word.size() < lower.size()) return false;
  for (std::size_t i = 0; i < lower.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(word[i])) != lower[i]) return false;
  return true;
}

// True when a word is `lower` (lower case) in either case.
bool IsLower(std::string_view word, std::string_view lower) {
  return word.size() == lower.size() && StartsLower(word, lower);
}

// The name a remark comment gives its line ("; L12_F1 in [..."), or "": a
// part of the text.
std::string_view RemarkName(std::string_view text) {
  if (text.size() < 4 || text.compare(0, 3, "; L") != 0) return {};
  std::size_t at = 3;
  const auto digits = [&] {
    const std::size_t from = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    return at > from;
  };
  if (!digits() || at + 2 > text.size() || text.compare(at, 2, "_F") != 0) return {};
  at += 2;
  if (!digits() || text.compare(at, 5, " in [") != 0) return {};
  return text.substr(2, at - 2);
}

struct Pending {
  std::size_t line;       // index of the remark line
  std::string_view name;  // in the listing's text
};

// A value as the listing writes it: eight upper-case hex digits.
void AppendHex8(std::string& out, std::uint32_t value) {
  char digits[8];
  for (int n = 7; n >= 0; --n, value >>= 4) digits[n] = "0123456789ABCDEF"[value & 15];
  out.append(digits, sizeof digits);
}

} // namespace

std::string SourceLineRemark(int lineNumber, int fileNumber, std::string_view fileName, std::string_view text) {
  // Written in one buffer: the last pass writes one for every line.
  std::string remark;
  remark.reserve(32 + fileName.size() + text.size());
  char digits[16];
  remark += "; L";
  remark.append(digits, std::to_chars(digits, digits + sizeof digits, lineNumber).ptr);
  remark += "_F";
  remark.append(digits, std::to_chars(digits, digits + sizeof digits, fileNumber).ptr);
  remark += " in [";
  remark += fileName;
  remark += "] ";
  remark += text;
  return remark;
}

std::string AddLineNamesToListing(const std::string& listing) {
  std::vector<std::string_view> lines;
  lines.reserve(listing.size() / 40);
  const std::string_view all(listing);
  for (std::size_t start = 0; start < all.size();) {
    std::size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    lines.push_back(all.substr(start, end - start));
    start = end + 1;
  }

  // The symbol table: its heading, then one line per symbol up to a blank line.
  std::size_t table = lines.size();
  for (std::size_t i = lines.size(); i-- > 0;)
    if (lines[i] == "SYMBOL TABLE" && i + 2 < lines.size() && lines[i + 1].substr(0, 7) == "  LABEL") {
      table = i;
      break;
    }
  if (table == lines.size()) return listing;

  std::vector<std::pair<std::string_view, std::uint32_t>> named;  // the names in the listing's text
  std::vector<std::uint32_t> valueOf(table, kNoValue);  // the address each remark line gets
  std::vector<Pending> pending;
  int conditionals = 0;  // conditional lines met since the first pending remark
  for (std::size_t i = 0; i < table; ++i) {
    const std::string_view line = lines[i];
    if (!line.empty() && line[0] == '\f') continue;  // a page heading
    const std::size_t text = TextStart(line);
    if (text == std::string_view::npos) {
      // The page heading's blank lines and column titles, nothing else.
      if (!Blank(line) && line.substr(0, 4) != "LOC " && line != "  VALUE") pending.clear();
      continue;
    }
    const std::string_view source = line.substr(text);
    std::uint32_t address = 0;
    if (LocationOf(line, address)) {
      if (!pending.empty()) {
        const std::string_view word = FirstWord(source);
        const bool elsewhere = IsLower(word, "org") || IsLower(word, "config") || StartsLower(word, "__");
        if (!elsewhere)
          for (const Pending& p : pending) {
            valueOf[p.line] = address;
            named.emplace_back(p.name, address);
          }
        pending.clear();
      }
      continue;
    }
    if (!Blank(line.substr(0, kPrefix))) continue;  // a value column (EQU, SET, '=') places no code
    if (source.substr(0, 3) == "; L") {
      const std::string_view name = RemarkName(source);
      if (!name.empty()) {
        if (pending.empty()) conditionals = 0;
        pending.push_back({i, name});
        continue;
      }
    }
    if (pending.empty()) continue;
    // Comments, blank lines and #define lines place nothing, nor do the
    // conditional lines of page selection and the instructions they skip
    // (those they keep show their location). Any other line without a
    // location may be a macro whose code the listing leaves out.
    const std::string_view word = FirstWord(source);
    if (word.empty() || word[0] == ';' || IsLower(word, "#define")) continue;
    if (IsLower(word, "if") || StartsLower(word, "if(") || IsLower(word, "else") || IsLower(word, "endif")) {
      if (!IsLower(word, "endif")) ++conditionals;
      continue;
    }
    if (conditionals > 0 && (IsLower(word, "clrf") || IsLower(word, "bcf") || IsLower(word, "bsf") ||
                             IsLower(word, "pagesel") || IsLower(word, "clrwdt")))
      continue;
    pending.clear();
  }
  if (named.empty()) return listing;

  // The table is in the byte order of the names; the new names go in among them.
  std::sort(named.begin(), named.end());
  std::size_t end = table + 3;
  while (end < lines.size() && !lines[end].empty()) ++end;

  std::string out;
  out.reserve(listing.size() + named.size() * (kValueColumn + 10));
  // What is kept as it stands goes out in runs of the listing's own text.
  const char* const finish = listing.data() + listing.size();
  const bool endsWithBreak = !listing.empty() && listing.back() == '\n';
  const char* run = listing.data();
  const auto flush = [&](const char* upTo) {
    out.append(run, static_cast<std::size_t>(upTo - run));
    run = upTo;
  };
  auto AddSymbol = [&](const std::pair<std::string_view, std::uint32_t>& symbol) {
    out += symbol.first;
    out.append(symbol.first.size() < kValueColumn ? kValueColumn - symbol.first.size() : 1, ' ');
    AppendHex8(out, symbol.second);
    out += '\n';
  };
  // A named remark line shows its address (the symbol table follows it, so
  // it ends with a line break).
  for (std::size_t i = 0; i < table; ++i) {
    if (valueOf[i] == kNoValue) continue;
    flush(lines[i].data());
    out += "  ";
    AppendHex8(out, valueOf[i]);
    out.append(kPrefix - 10, ' ');
    out += lines[i].substr(kPrefix);
    out += '\n';
    run = lines[i].data() + lines[i].size() + 1;
  }
  std::size_t next = 0;
  for (std::size_t i = table + 3; i < end; ++i) {
    const std::string_view row = lines[i];
    const std::string_view rowName = row.substr(0, row.find(' '));
    if (next < named.size() && named[next].first < rowName) flush(row.data());
    for (; next < named.size() && named[next].first < rowName; ++next) AddSymbol(named[next]);
  }
  if (next < named.size()) {
    if (end < lines.size()) {
      flush(lines[end].data());
    } else {
      flush(finish);
      if (!endsWithBreak) out += '\n';
    }
    for (; next < named.size(); ++next) AddSymbol(named[next]);
    // The last line ends as it did.
    if (end >= lines.size() && !endsWithBreak) out.pop_back();
  }
  flush(finish);
  return out;
}

std::optional<ListedSourceLine> LastListedSourceLine(std::string_view listing) {
  std::size_t end = listing.size();
  for (std::size_t at = 0; (at = listing.find("SYMBOL TABLE", at)) != std::string_view::npos; ++at)
    if (at == 0 || listing[at - 1] == '\n') {
      end = at;
      break;
    }
  while (end > 0) {
    const std::size_t lineEnd = end;
    const std::size_t start = listing.rfind('\n', end - 1);
    const std::size_t begin = start == std::string_view::npos ? 0 : start + 1;
    end = start == std::string_view::npos ? 0 : start;
    std::string_view line = listing.substr(begin, lineEnd - begin);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line[0] == '\f') continue;  // a page heading
    const std::size_t text = TextStart(line);
    if (text == std::string_view::npos) continue;
    ListedSourceLine listed;
    for (std::size_t i = kPrefix; i < line.size() && IsDigit(line[i]) && listed.number < 100000000; ++i)
      listed.number = listed.number * 10 + static_cast<std::uint32_t>(line[i] - '0');
    listed.text = line.substr(std::min(text, line.size()));
    return listed;
  }
  return std::nullopt;
}
