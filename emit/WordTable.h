#pragma once
// A fixed table of short words (the assembler's mnemonics and directives)
// found without regard to case: open addressing over a small hash, the word
// folded to lower case on the way. It is filled once and read for every line
// of the assembler text, so a look-up neither allocates nor hashes twice.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

template <typename T>
class WordTable {
 public:
  static constexpr std::size_t kLongest = 15;

  // `word` in lower case, at most kLongest characters; a word added twice
  // keeps its first value.
  void Add(std::string_view word, T value) {
    if (word.size() > kLongest) return;
    if ((count_ + 1) * 4 > slots_.size()) Grow();
    Insert(word, std::move(value));
  }

  // The value of `word` in any case; null when it is not in the table.
  const T* Find(std::string_view word) const {
    if (word.empty() || word.size() > kLongest || slots_.empty()) return nullptr;
    char lower[kLongest];
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < word.size(); ++i) {
      const char c = word[i];
      lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      hash = (hash ^ static_cast<unsigned char>(lower[i])) * 16777619u;
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (slot.length == 0) return nullptr;
      if (slot.length == word.size() && std::memcmp(slot.word, lower, word.size()) == 0) return &slot.value;
    }
  }

 private:
  struct Slot {
    char word[kLongest] = {};
    std::uint8_t length = 0;  // 0: empty
    T value{};
  };

  static std::uint32_t Hash(std::string_view lower) {
    std::uint32_t hash = 2166136261u;
    for (char c : lower) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
  }

  void Insert(std::string_view word, T value) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = Hash(word) & mask;; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      if (slot.length == word.size() && std::memcmp(slot.word, word.data(), word.size()) == 0) return;
      if (slot.length != 0) continue;
      std::memcpy(slot.word, word.data(), word.size());
      slot.length = static_cast<std::uint8_t>(word.size());
      slot.value = std::move(value);
      ++count_;
      return;
    }
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    count_ = 0;
    for (Slot& slot : old)
      if (slot.length != 0) Insert(std::string_view(slot.word, slot.length), std::move(slot.value));
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};
