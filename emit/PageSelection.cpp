// Page selection of the 14-bit core, decided when the program's text is
// complete. The emitters mark every call and jump that may cross a code page
// with the library's page macros ("\tF@Call label", "\tF@Jump label",
// "\tset@page label"). Expanding a macro costs the assembler far more than an
// instruction line, and the cost grows with the number of macro calls before
// it, so each mark is replaced here by the lines the macro would give:
//   - a label placed later in the text lies above the mark: its page bits
//     (gpasm's Pagesel, or the bit lines themselves when a DECLAREd page
//     count asks for other bits than the device has), then the Call or Goto;
//   - any other label (placed earlier, in the library, in the string file,
//     a number) keeps the macro's choice, written once as plain conditional
//     lines: Clrf PCLATH for a label at or below the mark in page 0, else
//     the page bits.
// An ORG of the program's own (or an included file, which may hold one)
// between a mark and its label could place the label lower down: such a mark
// takes the second form.
#include <cctype>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "state/CompilerState.h"
#include "emit/PageSelection.h"

namespace {

// PCLATH bits a page count selects: bit 3 for two pages, bits 3 and 4 for
// more (the library's page macros give a larger declared count both bits).
int PageBitCount(std::int32_t pages) { return pages <= 1 ? 0 : pages == 2 ? 1 : 2; }

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The first word of a line (after leading blanks when `indented`).
std::string_view FirstWord(std::string_view line, bool indented) {
  std::size_t start = 0;
  if (indented)
    while (start < line.size() && IsBlank(line[start])) ++start;
  std::size_t end = start;
  while (end < line.size() && !IsBlank(line[end]) && line[end] != ';' && line[end] != ':') ++end;
  return line.substr(start, end - start);
}

// The label a line places, or "" (equates, assignments and macro definitions
// name no code address).
std::string PlacedLabel(std::string_view line) {
  if (line.empty() || IsBlank(line[0]) || line[0] == ';' || line[0] == '#') return {};
  const std::string_view label = FirstWord(line, false);
  if (label.empty()) return {};
  std::string_view rest = line.substr(label.size());
  if (!rest.empty() && rest[0] == ':') rest.remove_prefix(1);
  const std::string next = Upper(FirstWord(rest, true));
  if (next == "EQU" || next == "SET" || next == "MACRO") return {};
  const std::size_t blank = rest.find_first_not_of(" \t");
  if (blank != std::string_view::npos && std::string_view("=+-*/<>&|^").find(rest[blank]) != std::string_view::npos)
    return {};
  return Upper(label);
}

// An ORG of the program's own, or a file included into the program's text:
// either may place a label below the lines that precede it.
bool MayPlaceBackward(std::string_view line) {
  const std::string word = Upper(FirstWord(line, true));
  if (word == "ORG")
    return line.find("(($ + 255) & 65280)") == std::string_view::npos &&
           line.find("(($ + 511) & 65024)") == std::string_view::npos;
  return word == "INCLUDE" || word == "#INCLUDE";
}

struct Mark {
  enum Kind { Call, Jump, Page } kind;
  std::string label;
};

bool ReadMark(const std::string& line, Mark& mark) {
  static const struct {
    const char* text;
    Mark::Kind kind;
  } kMarks[] = {{"\tF@Call ", Mark::Call}, {"\tF@Jump ", Mark::Jump}, {"\tset@page ", Mark::Page}};
  for (const auto& m : kMarks) {
    const std::string_view prefix = m.text;
    if (line.size() > prefix.size() && line.compare(0, prefix.size(), prefix) == 0 &&
        line.find_first_of(" \t;,", prefix.size()) == std::string::npos) {
      mark = {m.kind, line.substr(prefix.size())};
      return true;
    }
  }
  return false;
}

class Shaper {
public:
  explicit Shaper(TextList& out) : out_(out) {
    const DeviceInfo& d = State().Device;
    bits_ = PageBitCount(d.PIC_PAGES);
    pagesel_ = bits_ == PageBitCount(d.filePicPages);
    watchdog_ = State().Declare.WATCHDOG != 0;
  }

  void Write(const Mark& mark, bool forward) {
    const std::string& x = mark.label;
    // A jump to itself is a wait loop: the watchdog is served on each turn.
    if (watchdog_ && mark.kind != Mark::Call && !forward) {
      Line("\tif($ == " + x + ")");
      Line("\tClrwdt");
      Line("\tendif");
    }
    if (mark.kind == Mark::Page || forward) {
      PageBits(x);
    } else {
      // The macro's choice in one test: Clrf PCLATH only for a label known
      // to lie in page 0 at or below the mark, else the page bits. A label
      // the assembler's first pass has not met yet fails every part of the
      // test and takes the page bits, as the later pass decides too when the
      // label lies above; so the code has the same length in both passes.
      Line("\tif (" + x + " >= 1) && (" + x + " <= $) && ((" + x + " & 6144) == 0)");
      Line("\tClrf PCLATH");
      Line("\telse");
      PageBits(x);
      Line("\tendif");
    }
    if (mark.kind == Mark::Call) Line("\tCall " + x);
    if (mark.kind == Mark::Jump) Line("\tGoto " + x);
  }

private:
  void Line(std::string text) { out_.push_back(std::move(text)); }

  void PageBits(const std::string& x) {
    if (pagesel_) {
      Line("\tpagesel " + x);
      return;
    }
    for (int bit = 0; bit < bits_; ++bit) {
      Line("\tif ((" + x + " & " + std::to_string(2048 << bit) + ") == 0)");
      Line("\tBcf PCLATH," + std::to_string(3 + bit));
      Line("\telse");
      Line("\tBsf PCLATH," + std::to_string(3 + bit));
      Line("\tendif");
    }
  }

  TextList& out_;
  int bits_ = 0;
  bool pagesel_ = true, watchdog_ = false;
};

} // namespace

void ShapePageSelection(TextList& lines) {
  if (!IsCore14() || State().Device.PIC_PAGES < 2) return;
  // The last line that places each label; a label placed twice is an error
  // of its own, reported by the assembler.
  std::unordered_map<std::string, std::size_t> placed;
  // risky[i]: the lines before line i that may move the address backward.
  std::vector<std::size_t> risky(lines.size() + 1, 0);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    risky[i + 1] = risky[i] + (MayPlaceBackward(lines[i]) ? 1 : 0);
    std::string label = PlacedLabel(lines[i]);
    if (!label.empty()) placed[label] = i;
  }
  TextList out;
  out.reserve(lines.size() + lines.size() / 2);
  Shaper shaper(out);
  Mark mark;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!ReadMark(lines[i], mark)) {
      out.push_back(std::move(lines[i]));
      continue;
    }
    const auto at = placed.find(Upper(mark.label));
    const bool forward = at != placed.end() && at->second > i && risky[at->second] == risky[i];
    shaper.Write(mark, forward);
  }
  lines.swap(out);
}
