#pragma once
// What reading one line of text gives, kept for the line: the texts a
// compile reads again (the trial libraries of its rounds) are mostly the
// same lines, and many lines recur within one.
//
//   static auto& names = *new LineReadings<std::vector<std::string>>();
//   names.ForgetWhenMany();                    // before a text is read
//   const auto& own = names.Get(line, [&] { return NamesOf(line); });
//
// A reading stays where it is until the next ForgetWhenMany, so that a
// text's readings can be told apart by their address while it is read.
// Made with new and never freed, the readings are left to the end of the
// process: freeing them at exit would cost more than a small compile reads.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

template <typename Reading, std::size_t kKept = (std::size_t{1} << 16)>
class LineReadings {
 public:
  template <typename Read>
  const Reading& Get(std::string_view line, Read read) {
    if (const auto found = read_.find(line); found != read_.end()) return found->second;
    return read_.emplace(std::string(line), read()).first->second;
  }
  void ForgetWhenMany() {
    if (read_.size() > kKept) read_.clear();
  }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view line) const { return std::hash<std::string_view>{}(line); }
  };
  std::unordered_map<std::string, Reading, Hash, std::equal_to<>> read_;
};
