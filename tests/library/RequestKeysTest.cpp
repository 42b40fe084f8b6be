// The labels the compiler's code names as literals are keys of the library's
// request set, and the keywords it tests are #DISABLE keywords: a typo in a
// label would otherwise stop the compiler only when that line runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "declarations/EnableDisable.h"
#include "state/LibraryFlags.h"
#include "tests/support/Paths.h"

namespace {

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RequestKeys, EveryLabelAndKeywordTheCodeNamesIsKnown) {
  // A request, a test of one, or a call by label; a disable test; a request
  // in an operator row ("Request t@eb;").
  const std::regex request(R"re(\b(?:RequestRoutine|CallRoutine|Request|Requested|Clear|Set)\("([^"]+)")re");
  const std::regex disable(R"re(\bDisabled?\("([^"]+)")re");
  const std::regex rowRequest(R"re(\bRequest ([^\s;|"]+))re");
  std::size_t requests = 0, disables = 0;
  for (const char* layer : {"emit", "operators", "expressions", "declarations", "statements", "library", "driver"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(TAVRIN_SOURCE_DIR) / layer)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      const std::string text = Read(entry.path());
      const std::string file = entry.path().filename().string();
      for (const std::regex* pattern : {&request, &rowRequest})
        for (auto m = std::sregex_iterator(text.begin(), text.end(), *pattern); m != std::sregex_iterator(); ++m) {
          ++requests;
          EXPECT_GE(FindRequestKey((*m)[1].str()), 0) << file << ": " << (*m)[0].str();
        }
      for (auto m = std::sregex_iterator(text.begin(), text.end(), disable); m != std::sregex_iterator(); ++m) {
        ++disables;
        EXPECT_TRUE(IsDisableKeyword((*m)[1].str())) << file << ": " << (*m)[0].str();
      }
    }
  }
  EXPECT_GT(requests, 500u);
  EXPECT_GT(disables, 30u);
}

} // namespace
