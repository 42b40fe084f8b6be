/*
 * Keeps std::regex behind a pointer to a type defined only here; both queries run the stored
 * expression and hand their groups to one helper.
 */
#include "tests/rig/Pattern.h"

#include <regex>

namespace rig {

struct Pattern::Compiled {
  std::regex expression;
};

namespace {

// Copies the groups out as strings, since the match only refers to the searched text. Callers
// reach it only after a match, so a failed one leaves groups untouched.
void Take(const std::smatch& match, std::vector<std::string>* groups) {
  if (groups == nullptr) return;
  groups->clear();
  for (const auto& group : match) groups->push_back(group.str());
}

} // namespace

Pattern::Pattern(const std::string& expression, bool ignoreCase)
    : compiled_(new Compiled{std::regex(expression, ignoreCase ? std::regex::ECMAScript | std::regex::icase
                                                                : std::regex::ECMAScript)}) {}

// Defaulted here because unique_ptr can delete Compiled only where that type is complete.
Pattern::~Pattern() = default;
Pattern::Pattern(Pattern&&) noexcept = default;
Pattern& Pattern::operator=(Pattern&&) noexcept = default;

bool Pattern::Match(const std::string& text, std::vector<std::string>* groups) const {
  std::smatch match;
  if (!std::regex_match(text, match, compiled_->expression)) return false;
  Take(match, groups);
  return true;
}

bool Pattern::Search(const std::string& text, std::vector<std::string>* groups) const {
  std::smatch match;
  if (!std::regex_search(text, match, compiled_->expression)) return false;
  Take(match, groups);
  return true;
}

} // namespace rig
