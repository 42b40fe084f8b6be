#pragma once
// Read-only access to an INI file: "[SECTION]" lines open sections, "KEY=value"
// lines give values. Section and key names match without regard to case; the
// first of two equal keys in a section wins.
#include <map>
#include <optional>
#include <string>

namespace platform {

class IniFile {
public:
  // Reads the file. Returns false when it cannot be opened; the reader is
  // then empty and every read gives its default. A malformed line is skipped.
  bool Load(const std::string& path);

  // Reads from text in INI form (tests and callers that already hold it).
  void LoadText(const std::string& text);

  // The value as written (blanks around it removed), or nothing when the
  // section or key is missing. A key written with no value gives "".
  std::optional<std::string> Find(const std::string& section, const std::string& key) const;

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;

  // An integer value: decimal with an optional sign, or hexadecimal written
  // with a leading "$" or "0x". A missing key, an empty value, any other text
  // or a number outside the 32-bit range gives defaultValue.
  int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;

  // 0 is off, any other integer on; what ReadInteger would not read gives
  // defaultValue.
  bool ReadSwitch(const std::string& section, const std::string& key, bool defaultValue) const;

private:
  static int Handler(void* user, const char* section, const char* name, const char* value);
  std::map<std::string, std::map<std::string, std::string>> sections_;
};

// Reads text as a 32-bit integer by the rule of IniFile::ReadInteger.
std::optional<int> ParseIniInteger(const std::string& text);

} // namespace platform
