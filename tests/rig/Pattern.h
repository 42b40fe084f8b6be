#pragma once
// A regular expression (std::regex, ECMAScript grammar) compiled once. Its
// matching is compiled in one object of its own: <regex> is the costliest
// header to build, and the tests that read gpsim's or gpasm's text need only
// these two questions of it.
#include <memory>
#include <string>
#include <vector>

namespace rig {

class Pattern {
public:
  explicit Pattern(const std::string& expression, bool ignoreCase = false);
  ~Pattern();
  Pattern(Pattern&&) noexcept;
  Pattern& operator=(Pattern&&) noexcept;

  // Whether the whole text matches; groups (when given) receive the whole
  // match and then each group, an unmatched group as "".
  bool Match(const std::string& text, std::vector<std::string>* groups = nullptr) const;
  // Whether some part of the text matches (the first match fills groups).
  bool Search(const std::string& text, std::vector<std::string>* groups = nullptr) const;

private:
  struct Compiled;
  std::unique_ptr<const Compiled> compiled_;
};

} // namespace rig
