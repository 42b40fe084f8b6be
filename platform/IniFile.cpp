/*
 * Loading hands INI text to the inih parser, which calls back once per key, and the callback fills
 * a two-level map from section to key to text. Names are folded to upper case both when stored and
 * when looked up, so the two sides must keep using the same folding. Values stay text until a
 * typed read converts them, and each load empties the map first, so two loads never mix.
 */
#include "platform/IniFile.h"

#include <cctype>
#include <cstdio>
#include <ini.h>

namespace platform {

namespace {

std::string Folded(const std::string& text) {
  std::string folded = text;
  // The cast to unsigned char is needed because toupper is undefined for negative char values,
  // which bytes above 127 can be.
  for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return folded;
}

} // namespace

int IniFile::Handler(void* user, const char* section, const char* name, const char* value) {
  auto* self = static_cast<IniFile*>(user);
  if (name == nullptr) return 1; // a section line alone
  // emplace keeps the first of two equal keys
  self->sections_[Folded(section)].emplace(Folded(name), value ? value : "");
  // inih takes a zero from its handler as an error on that line.
  return 1;
}

bool IniFile::Load(const std::string& path) {
  sections_.clear();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  // The parser's result is dropped, so true from Load means only that the file opened.
  ini_parse_file(file, &IniFile::Handler, this);
  std::fclose(file);
  return true;
}

void IniFile::LoadText(const std::string& text) {
  sections_.clear();
  ini_parse_string(text.c_str(), &IniFile::Handler, this);
}

std::optional<std::string> IniFile::Find(const std::string& section, const std::string& key) const {
  auto s = sections_.find(Folded(section));
  if (s == sections_.end()) return std::nullopt;
  auto k = s->second.find(Folded(key));
  if (k == s->second.end()) return std::nullopt;
  return k->second;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
  return Find(section, key).value_or(defaultValue);
}

std::optional<int> ParseIniInteger(const std::string& text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A sign or prefix with no digits after it, such as "-" or "$", ends here.
  if (i >= text.size()) return std::nullopt;
  long long value = 0;
  for (; i < text.size(); ++i) {
    int c = std::tolower(static_cast<unsigned char>(text[i]));
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else return std::nullopt;
    value = value * base + digit;
    // Checking after each digit keeps value far from overflowing long long, however long the text.
    // The bound is one above the largest int so that "-2147483648" gets through.
    if (value > 0x80000000LL) return std::nullopt;
  }
  if (negative) value = -value;
  // Without a minus, 2147483648 passes the loop and is refused here; so "$80000000" gives nothing,
  // while "-$80000000" is the smallest int.
  if (value > 0x7FFFFFFFLL || value < -0x80000000LL) return std::nullopt;
  return static_cast<int>(value);
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int defaultValue) const {
  std::optional<std::string> text = Find(section, key);
  if (!text) return defaultValue;
  return ParseIniInteger(*text).value_or(defaultValue);
}

bool IniFile::ReadSwitch(const std::string& section, const std::string& key, bool defaultValue) const {
  // The default travels as 1 or 0, so it comes back unchanged through the same test.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

} // namespace platform
