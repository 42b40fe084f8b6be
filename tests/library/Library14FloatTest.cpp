// The 14-bit writer's float requests and placement: the word counts it adds
// up are those FL14SC.INC assembles to, and the library goes high in code
// memory behind an org when page 0 cannot hold it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"
#include "library/Library14Parts.h"
#include "library/LibraryWriter.h"
#include "tests/rig/Rig.h"
#include "tests/support/LibrarySim.h"

namespace {


struct Written {
  std::uint16_t size = 0;
  std::string text;
};

Written WriteRequests(const std::vector<std::string_view>& flags, std::uint32_t codeSize = 8192,
                      std::uint32_t wordCount = 0) {
  rig::TempDir folder;
  LibraryContext ctx = MakeContext14(Device14("16F877A"), folder.Path());
  ctx.codeSize = codeSize;
  for (std::string_view flag : flags) ctx.requests.Request(flag);
  Written out;
  {
    LibraryWriter w(ctx, k14);
    EXPECT_TRUE(w.Open());
    w.SetWordCount(wordCount);
    out.size = WriteFloatRequests14(w);
    PlaceFloatLibrary14(w, out.size);
  }
  out.text = ReadFile(ctx.libraryPath);
  return out;
}

// The words FL14SC.INC assembles to under the request lines the writer wrote.
long AssembledWords(const std::string& requestText) {
  std::string program =
      "\tlist p=16F877A\n\t#include \"P16F877A.kqd\"\n\tcblock 0x20\n"
      "\tQMZ_AARG, QMZ_AARGH, QMZ_AARGHH, QMZ_AARGHHH, QMZ_BARG, QMZ_BARGH, QMZ_BARGHH, QMZ_BARGHHH\n"
      "\t_AEXP, _BEXP, _SIGN, _FP_FLAGS, _FP_TEMP, _FP_TEMPB0, _FP_TEMPB1, _AARGB4, _AARGB5\n\tendc\n";
  std::size_t at = 0;
  while ((at = requestText.find("_REQ = 1", at)) != std::string::npos) {
    std::size_t begin = requestText.rfind('\n', at) + 1;
    program += requestText.substr(begin, at + 8 - begin) + "\n";
    at += 8;
  }
  program += "\torg 0\nfl@begin\n\t#include \"FL14SC.INC\"\nfl@end\n\tend\n";
  rig::TempDir dir;
  rig::Assembly built = rig::AssembleText(dir, "WORDS.ASM", program);
  EXPECT_TRUE(built.Clean()) << built.ErrorText();
  return static_cast<long>(built.symbols.Value("fl@end") - built.symbols.Value("fl@begin"));
}

TEST(Library14Float, SizeTableMatchesTheAssembledLibrary) {
  const std::vector<std::vector<std::string_view>> cases = {
      {"TAEQB@32"}, {"TAGEB@32"}, {"TAGTB@32"}, {"TALTB@32"},
      {"FPS@32"},   {"FPA@32"},   {"FPD@32"},   {"FPM@32"},
      {"INT@3232"}, {"FLO@0832U"}, {"FLO@1632U"}, {"FLO@3232S"},
      {"TAGEB@32", "TALTB@32"},
      {"FPM@32", "FPD@32", "FLO@1632U"},
      {"TAEQB@32", "TAGEB@32", "TAGTB@32", "TALTB@32", "FPS@32", "FPA@32",
       "FPD@32", "FPM@32", "INT@3232", "FLO@0832U", "FLO@1632U",
       "FLO@3232S"}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    Written w = WriteRequests(cases[i]);
    EXPECT_EQ(w.size, AssembledWords(w.text)) << w.text;
  }
}

TEST(Library14Float, RequestsBringInWhatTheyUse) {
  Written sub = WriteRequests({"FPS@32"});
  EXPECT_NE(("\n" + sub.text).find("\nFPS@32_REQ = 1\n"), std::string::npos);
  EXPECT_NE(("\n" + sub.text).find("\nFPA@32_REQ = 1\n"), std::string::npos);
  Written byte = WriteRequests({"FLO@0832U"});
  EXPECT_NE(("\n" + byte.text).find("\nFLO@3232S_REQ = 1\n"), std::string::npos);
}

TEST(Library14Float, PlacementInPageZeroOrHigh) {
  // A 4096-word device whose routines end at 1900 puts a float addition high.
  Written high = WriteRequests({"FPA@32"}, 4096, 1900);
  EXPECT_NE(high.text.find("org@thispoint = $\n\torg 3073\n #include \""), std::string::npos) << high.text;
  EXPECT_NE(high.text.find("FL14SC.INC\"\n\torg org@thispoint\n"), std::string::npos) << high.text;
  // The same on a 2048-word device, and a sum of exactly 2048, stay in place.
  Written small = WriteRequests({"FPA@32"}, 2048, 1900);
  EXPECT_EQ(small.text.find("org@thispoint"), std::string::npos);
  Written exact = WriteRequests({"FPA@32"}, 4096, 2048 - 222);
  EXPECT_EQ(exact.text.find("org@thispoint"), std::string::npos) << exact.size;
  EXPECT_EQ(exact.size, 222);
}

} // namespace
