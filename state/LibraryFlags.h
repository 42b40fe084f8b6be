#pragma once
// The library's request set and #DISABLE set.
//
// The request set holds the routines the program asks for, keyed by the
// routine's label ("dl@ms", "FLO@0832U", "Ee@rd"; the first letter's case does
// not tell labels apart, so "Ow@in" is "ow@in"), and the library options that
// are not routines, named entries of the same set ("UsartInit", "StrOut", the
// list is in library/RequestKeys.cpp). Generators ask through emit/Routines.h
// (RequestRoutine("dl@ms")); the library writers read the set after the last
// pass (Requested("dl@ms")).
//
// The keys are the library's: it lists them through RequestKeySeam() before
// main runs (the labels its rows and block order name, the routines it
// writes in code, its options), so adding a routine changes nothing here. A
// key the library does not list is a fault of the code that names it:
// emit/Routines.h reports a generator's; the set itself stops the compiler
// with the key's name.
//
// The #DISABLE set is keyed by the #DISABLE keyword ("DELAYMS").
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The keys the request set knows, as the library lists them (duplicates and
// the case of a label's first letter do not matter).
struct RequestKeySource {
  void (*list)(std::vector<std::string_view>& keys) = nullptr;
};
RequestKeySource& RequestKeySeam();

// The index of a key, or -1 when the library has no routine or option by
// that name.
int FindRequestKey(std::string_view key);
// Every key, each once, as the library first spelt it (tests, listings).
std::size_t RequestKeyCount();
std::string_view RequestKeyAt(std::size_t index);

class LibraryRequestSet {
public:
  // Asks for the routine or option `key`.
  void Request(std::string_view key) { Set(key, true); }
  // Takes a request back.
  void Clear(std::string_view key) { Set(key, false); }
  void Set(std::string_view key, bool on);
  bool Requested(std::string_view key) const;

  // Clears every request for a new pass; the 32-bit divide requests survive,
  // they are cleared once per compile (ClearForCompile).
  void ClearForPass();
  void ClearForCompile() { on_.clear(); }

  // The keys requested, in the order the library lists them.
  std::vector<std::string_view> Keys() const;

  bool operator==(const LibraryRequestSet&) const = default;

private:
  std::vector<bool> on_; // by key index; an index past the end is off
};

class LibraryDisableSet {
public:
  void Disable(std::string_view keyword);
  bool Disabled(std::string_view keyword) const;
  void Clear() { keywords_.clear(); }

  bool operator==(const LibraryDisableSet&) const = default;

private:
  std::vector<std::string> keywords_;
};

// Both sets, as the compiler state holds them.
struct LibraryFlagSets {
  LibraryRequestSet requests;
  LibraryDisableSet disables;
};
