#pragma once
// The results of a costly reading, kept for the last few inputs read: a
// compile's rounds read the same text, or write the same library, again.
//
//   static RecentResults<std::string, std::set<std::string>> names;
//   const auto& found = names.Get(text, [&] { return ReadNames(text); });
//
// A result holds until `kKept` other inputs have been read after it.
#include <cstddef>
#include <deque>
#include <utility>

template <typename Input, typename Result, std::size_t kKept = 4>
class RecentResults {
 public:
  template <typename Make>
  Result& Get(const Input& input, Make make) {
    for (auto& [kept, result] : kept_)
      if (kept == input) return result;
    if (kept_.size() == kKept) kept_.pop_front();
    kept_.emplace_back(input, make());
    return kept_.back().second;
  }
  void Clear() { kept_.clear(); }

 private:
  std::deque<std::pair<Input, Result>> kept_;
};
