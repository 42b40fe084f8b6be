// The nearest word to a misspelt one: a letter changed, added or dropped, or
// two neighbours swapped, count one each; one such step for a word of three
// or four letters, two for a longer one, wherever in the word they fall.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Suggestions.h"

namespace {

struct NearCase {
  const char* word;
  std::vector<std::string_view> candidates;
  const char* nearest;  // "" when none is near enough
};

const std::string kLong = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

TEST(Suggestions, NearestWordWithinTheStepsTheWordsLengthAllows) {
  const NearCase cases[] = {
      {"HIHG", {"HIGH", "LOW"}, "HIGH"},                  // a swap
      {"FNI", {"FIN", "FINISH"}, "FIN"},
      {"TALY", {"TALLY"}, "TALLY"},                       // a letter added
      {"TOGGGLE", {"TOGGLE"}, "TOGGLE"},                  // a letter dropped
      {"HSEROT", {"HSEROUT", "HSERIN"}, "HSEROUT"},
      {"SPD", {"SPEED"}, ""},                             // two steps for three letters
      {"ABCD", {"ABXY"}, ""},                             // two steps for four letters
      {"ABCDE", {"XBCDY"}, "XBCDY"},                      // two changes, at both ends
      {"ABCDE", {"ABCDEFG"}, "ABCDEFG"},                  // two added at the end
      {"ABCDE", {"ABCDEFGH"}, ""},                        // three
      {"BACDEFGH", {"ABCDEFHG"}, "ABCDEFHG"},             // two swaps
      {"ABCDEFGH", {"XYCDEFGH", "ABCDEFGX"}, "ABCDEFGX"}, // the nearer
      {"ABCDEFGH", {"ABCDEFXH", "ABCDEFGX"}, "ABCDEFXH"}, // ties to the earlier
      {"AB", {"AC"}, ""},                                 // a shorter word is never matched
      {"ABCDE", {"ABCDE"}, ""},                           // the word itself is no suggestion
      {"ZZZZZZZZ", {"AAAAAAAA", "ZZZZZZ", "ZZZZZZZZZZZ"}, "ZZZZZZ"},
  };
  for (const NearCase& c : cases) EXPECT_EQ(NearestWord(c.word, c.candidates), c.nearest) << c.word;

  // Long names: the steps may fall anywhere along them.
  std::string changed = kLong;
  changed[0] = 'X';
  changed[20] = 'Y';
  std::string swapped = kLong;
  std::swap(swapped[33], swapped[34]);
  std::string far = kLong;
  far[3] = far[17] = far[30] = '_';
  std::string dropped = kLong.substr(0, 10) + kLong.substr(11, 24);
  const std::vector<std::string_view> candidates = {far, kLong};
  EXPECT_EQ(NearestWord(changed, candidates), kLong);
  EXPECT_EQ(NearestWord(swapped, candidates), kLong);
  EXPECT_EQ(NearestWord(dropped, candidates), kLong);
  EXPECT_EQ(NearestWord(far, {kLong}), "");
  EXPECT_EQ(DidYouMean(swapped, candidates), " (did you mean " + kLong + "?)");
}

}  // namespace
