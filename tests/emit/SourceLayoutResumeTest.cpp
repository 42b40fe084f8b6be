// A layout laid again from the first line that changed (SourceLayoutSettings
// ::resume) must give what a layout of the whole text gives. The texts are
// the .ASM of random programs over several code pages, changed round after
// round as the forms of jumps change them (lines put in, taken out, written
// anew with the same text or another) at random places, with the Goto and
// Call lines marked; each layout is set against a fresh layout of the same
// text, in everything it gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "emit/AssembledLayout.h"
#include "emit/SourceLayout.h"
#include "platform/Assembler.h"
#include "platform/Files.h"
#include "platform/Sanitized.h"
#include "tests/rig/Rig.h"
#include "tests/support/CompileHere.h"
#include "tests/support/OwnLayout.h"
#include "tests/support/PagedPrograms.h"

namespace {

// A line of the text: its text stays where it is for every layout, as a
// plan's does (a layout keeps what it read from a numbered line).
struct Line {
  const std::string* text;
  std::uint32_t id = 0;  // the same number, the same text (0: written anew)
};

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A line that may be copied, taken out or written anew without making the
// text one the assembler refuses: an instruction on one register.
bool Plain(const std::string& text) {
  for (const char* p : {"\tMovf ", "\tMovwf ", "\tClrf ", "\tIncf ", "\tMovlw ", "\tBcf ", "\tBsf ", "\tAddwf "})
    if (StartsWith(text, p)) return true;
  return false;
}

class Rounds {
 public:
  Rounds(const std::string& asmText, unsigned seed) : random_(seed) {
    source_ = platform::SplitTextLines(asmText);
    for (std::size_t i = 0; i < source_.size(); ++i) text_.push_back({&source_[i], static_cast<std::uint32_t>(i + 1)});
  }

  // One round's changes: a few lines put in, taken out or written anew.
  void Change() {
    const int changes = static_cast<int>(random_() % 3) + 1;
    for (int c = 0; c < changes; ++c) {
      // Mostly late in the text, as the forms of the last rounds change.
      std::size_t at = random_() % text_.size();
      if (random_() % 2) at = text_.size() / 2 + at / 2;
      while (at < text_.size() && !Plain(*text_[at].text)) ++at;
      if (at >= text_.size()) continue;
      const auto place = text_.begin() + static_cast<std::ptrdiff_t>(at);
      switch (random_() % 5) {
        case 0: text_.insert(place, {&written_.emplace_back("\tNop"), 0}); break;
        case 1: text_.insert(place, {&written_.emplace_back(*text_[at].text), 0}); break;
        case 2: text_.erase(place); break;
        case 3: text_[at] = {&written_.emplace_back(*text_[at].text), 0}; break;  // the same text, written anew
        default:
          // A run of words that moves the code after it across a page.
          text_.insert(place, {&written_.emplace_back("\tNop\n\tNop\n\tNop\n\tNop\n\tNop\n\tNop"), 0});
          break;
      }
    }
  }

  // The text as a plan gives it, and its Goto and Call lines as marks.
  std::size_t Lines(std::vector<SourceLine>& lines, std::vector<MarkedLine>& marked) const {
    lines.clear();
    marked.clear();
    std::uint32_t number = 1;
    for (const Line& l : text_) {
      lines.push_back({*l.text, l.id});
      if (StartsWith(*l.text, "\tGoto ") || StartsWith(*l.text, "\tCall "))
        marked.push_back({number, static_cast<std::uint32_t>(marked.size()), true});
      number += static_cast<std::uint32_t>(std::count(l.text->begin(), l.text->end(), '\n')) + 1;
    }
    return marked.size();
  }

 private:
  std::mt19937 random_;
  TextList source_;
  std::deque<std::string> written_;
  std::vector<Line> text_;
};

// Under a sanitizer each layout costs several times as much: one program
// of each device.
#ifdef TAVRIN_SANITIZED
constexpr unsigned kSeeds = 1;
#else
constexpr unsigned kSeeds = 3;
#endif

struct Case {
  const char* device;
  int blocks;
};

class SourceLayoutResume : public ::testing::TestWithParam<Case> {};

TEST_P(SourceLayoutResume, LaysOutAsTheWholeTextDoes) {
  const Case c = GetParam();
  std::size_t resumed = 0;
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE(std::string(c.device) + " seed " + std::to_string(seed));
    rig::TempDir dir;
    const std::string result = support::CompileHere(dir, "PROG.BAS", support::PagedProgram(c.device, c.blocks, seed));
    ASSERT_TRUE(StartsWith(result, c.device)) << result;
    const std::string library = platform::ReadWholeFile(dir.File("PROG.QMZ")).value_or("");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(library, match, std::regex("#define _CORE (\\d+)")));
    const int core = std::stoi(match[1]);
    ASSERT_TRUE(std::regex_search(library, match, std::regex("#define _MAXMEM (\\d+)")));
    SourceLayoutSettings settings;
    settings.core = core;
    settings.codeWords = static_cast<std::uint32_t>(std::stoul(match[1]));
    settings.machineWords = true;
    const std::string inc = platform::AbsolutePath(rig::IncFolder());
    settings.includeFolders = {inc, inc, platform::AbsolutePath(dir.Path())};
    for (const std::string& folder : platform::AssemblerHeaderFolders()) settings.includeFolders.push_back(folder);
    settings.retryLowerCase = 1;
    SourceLayoutSettings resuming = settings;
    resuming.resume = true;
    SourceLayout again(resuming);
    AssembledLayout kept;
    Rounds rounds(platform::ReadWholeFile(dir.File("PROG.ASM")).value_or(""), seed);
    std::vector<SourceLine> lines;
    std::vector<MarkedLine> marked;
    for (int round = 0; round < 12; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      if (round > 0) rounds.Change();
      const std::size_t marks = rounds.Lines(lines, marked);
      const bool laid = again.Lay(lines, marked, marks, kept);
      SourceLayout whole(settings);
      AssembledLayout fresh;
      ASSERT_EQ(laid, whole.Lay(lines, marked, marks, fresh)) << again.Problem();
      ASSERT_TRUE(laid) << whole.Problem();
      EXPECT_TRUE(whole.LaidInOnePass());
      EXPECT_EQ(again.LaidInOnePass(), whole.LaidInOnePass());
      if (again.LaidFrom() > 0) ++resumed;
      for (const std::string& d : support::LayoutDifferences(kept, fresh)) ADD_FAILURE() << d;
    }
  }
  // Most rounds were laid again from a line after the start.
  EXPECT_GT(resumed, kSeeds * 6);
}

INSTANTIATE_TEST_SUITE_P(Devices, SourceLayoutResume,
                         ::testing::Values(Case{"16F877A", 400}, Case{"12F509", 70}, Case{"16F57", 160}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string("P") + info.param.device; });

}  // namespace
