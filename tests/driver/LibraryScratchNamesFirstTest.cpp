// The library's scratch rows that may share are counted by the names the
// library's text gives before its routines are read as a call graph, and the
// reading is skipped where fewer than two could share: every 12-bit program
// of the corpus, and a few that share scratch or hold none, compiles to the
// same .ASM, .QMZ and result with the count first and with the library read
// every time. The names each program's last trial library refers to, read
// line by line once, are the names its text read anew gives.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "driver/LibraryScratchSharing.h"
#include "library/LibraryContext.h"
#include "library/Library_12.h"
#include "state/CompilerState.h"
#include "platform/Files.h"
#include "tests/rig/Rig.h"
#include "tests/support/CompileHere.h"
#include "tests/support/Paths.h"

namespace {

struct Output {
  std::string result, asm_, library;
};

Output Compile(const rig::TempDir& dir, const std::string& source, bool namesFirst) {
  CountScratchNamesFirst(namesFirst);
  Output out;
  out.result = support::CompileHere(dir, "P.BAS", source);
  CountScratchNamesFirst(true);
  out.asm_ = platform::ReadWholeFile(dir.Path() + "/P.ASM").value_or("(none)");
  out.library = platform::ReadWholeFile(dir.Path() + "/P.QMZ").value_or("(none)");
  // The folder's own name, which differs.
  for (std::string* text : {&out.result, &out.asm_, &out.library})
    for (std::size_t at; (at = text->find(dir.Path())) != std::string::npos;) text->replace(at, dir.Path().size(), "<DIR>");
  return out;
}

const char* const kPrograms[] = {
    "DEVICE 12F509\nDIM A AS BYTE\nA = 5\nEND\n",
    // The division's counter and the OPTION register's copy share a byte.
    "DEVICE 12F509\nDIM A AS WORD\nDIM B AS WORD\nDIM C AS BYTE\nA = 1000\nB = A / 7\nC = B // 3\n"
    "HIGH GPIO.0\nA = A * B\nEND\n",
    "DEVICE 16F57\nDIM I AS BYTE\nDIM W1 AS WORD\nFOR I = 0 TO 9\nW1 = W1 * I / 3\nGOSUB S\nNEXT\nEND\n"
    "S:\nW1 = W1 + 1\nRETURN\n",
    "DEVICE 12F508\nDIM X AS BYTE\nX = 3\nDELAYMS 10\nTOGGLE GPIO.1\nEND\n",
};

// Under the sanitizers the corpus's programs are a sample: one in
// kSanitizedEvery, and every one that compiles (whose library is written).
constexpr std::size_t kSanitizedEvery = 3;
const std::vector<std::string> kCompiling = {
    "238d3dee94bc4421.bas", "3e155fa973f760aa.bas", "46d1e32da6c6d0e1.bas", "4dce853804704a06.bas",
    "4e20e8516ead4914.bas", "537c8cb4e229ad60.bas", "5e99e0ce2da83ddc.bas", "71d8c76016e91cd1.bas",
    "8915578cb7496987.bas", "a2837c190aedefb0.bas", "dcf3a8a38ccccecc.bas", "ecaa3e9ac94a063f.bas"};

TEST(LibraryScratchNamesFirst, SameOutputAsReadingTheLibraryEveryTime) {
  std::vector<std::string> sources(std::begin(kPrograms), std::end(kPrograms));
  const std::regex twelveBit(R"(^\s*DEVICE\s*=?\s*(12F5|16F5|10F|12C5|16C5|12CE5|RF509))",
                             std::regex::icase | std::regex::multiline);
  std::vector<std::string> programs;
  for (const std::string& path : test_paths::CorpusPrograms())
    if (std::regex_search(platform::ReadWholeFile(path).value_or(""), twelveBit)) programs.push_back(path);
  ASSERT_GT(programs.size() + sources.size(), 30u);
  for (const std::string& path : test_paths::SanitizedSample(programs, kSanitizedEvery, kCompiling))
    sources.push_back(platform::ReadWholeFile(path).value_or(""));
  int compiled = 0;
  for (const std::string& source : sources) {
    rig::TempDir first, every;
    const Output a = Compile(first, source, true);
    if (IsCore12()) {
      const std::string text = TrialLibrary12(LibraryContextFromState()).trialText;
      EXPECT_EQ(LibraryTextNames(text), LibraryTextNamesAnew(text)) << source;
    }
    const Output b = Compile(every, source, false);
    EXPECT_EQ(a.result, b.result) << source;
    EXPECT_EQ(a.asm_, b.asm_) << source;
    EXPECT_EQ(a.library, b.library) << source;
    if (a.library != "(none)") ++compiled;
  }
  EXPECT_GT(compiled, 12);
}

}  // namespace
