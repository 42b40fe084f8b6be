#include "driver/SystemRowSharing.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string_view>
#include <vector>

#include "core/SystemVariables.h"
#include "state/CompilerState.h"

namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The variable a byte row belongs to: ZQ3H and ZQ3 are ZQ3.
std::string Family(std::string name) {
  while (name.size() > 1 && name.back() == 'H') name.pop_back();
  return name;
}

bool IsTemporary(const std::string& family) { return family.rfind("QMZ#VAR", 0) == 0; }
bool IsScratch(const std::string& family) {
  return family == "ZQ0" || family == "ZQ1" || family == "ZQ2" || family == "ZQ3";
}
const char* const kScratch[] = {"ZQ0", "ZQ1", "ZQ2", "ZQ3"};

// The words of the 12-bit core's instructions and the assembler words the
// code is written with, and the page-selection macros (which touch no RAM).
// Any other word a statement's lines name that the program does not define
// reaches the library.
bool IsPlainWord(const std::string& word) {
  static const std::set<std::string> kWords = {
      "ADDWF", "ANDWF", "CLRF",  "CLRW",   "COMF",  "DECF",  "DECFSZ", "INCF",  "INCFSZ",   "IORWF",
      "MOVF",  "MOVWF", "NOP",   "RLF",    "RRF",   "SUBWF", "SWAPF",  "XORWF", "BCF",      "BSF",
      "BTFSC", "BTFSS", "ANDLW", "CALL",   "CLRWDT", "GOTO", "IORLW",  "MOVLW", "OPTION",   "RETLW",
      "SLEEP", "TRIS",  "XORLW", "MOVFW",  "SKPZ",  "SKPNZ", "SKPC",   "SKPNC", "CLRC",     "SETC",
      "CLRZ",  "SETZ",  "EQU",   "W",      "F",     "END",   "LIST",   "NOLIST", "SET@PAGE", "F@CALL",
      "F@JUMP"};
  return kWords.count(word) != 0;
}
bool IsLiteralInstruction(const std::string& word) {
  return word == "MOVLW" || word == "ANDLW" || word == "IORLW" || word == "XORLW" || word == "RETLW";
}

struct Analysis {
  // Per statement, the families of the candidate rows it uses.
  std::vector<std::set<std::string>> units;
  // Temporaries that may not share: reserved over other statements, address
  // taken, or named by the library.
  std::set<std::string> barred;
  bool userAssembler = false;
};

Analysis Analyse(const std::set<std::string>& libraryNames) {
  const CompilerState& s = State();
  Analysis a;
  a.userAssembler = s.UserAssembler;
  a.barred = s.HeldTemporaries;
  std::set<std::string> known;
  for (const VariableRow& row : s.Variables.Rows()) {
    if (row.name.empty()) break;
    known.insert(Upper(row.name));
    known.insert(Upper(row.text));
  }
  for (const std::string& line : s.AsmText) {
    const std::vector<AsmWord> words = AsmLineWords(line);
    if (!words.empty() && words[0].at == 0) known.insert(words[0].word);
  }
  std::set<std::string> library;
  for (const std::string& name : libraryNames) {
    const std::string family = Family(name);
    if (IsTemporary(family)) a.barred.insert(family);
    if (IsTemporary(family) || IsScratch(family)) library.insert(family);
  }
  library.insert(std::begin(kScratch), std::end(kScratch));

  std::vector<std::size_t> starts = s.StatementStarts;
  starts.insert(starts.begin(), 0);
  starts.push_back(s.AsmText.size());
  for (std::size_t u = 0; u + 1 < starts.size(); ++u) {
    std::set<std::string> used;
    bool reachesLibrary = false;
    for (std::size_t i = starts[u]; i < starts[u + 1] && i < s.AsmText.size(); ++i) {
      std::string_view line = s.AsmText[i];
      line = line.substr(0, line.find(';'));
      const bool arithmetic = line.find_first_of("+-*/()") != std::string_view::npos;
      // A word at the start of the line is a label the program defines.
      std::vector<std::string> words;
      for (AsmWord& w : AsmLineWords(line))
        if (w.at > 0) words.push_back(std::move(w.word));
      const bool literal = !words.empty() && IsLiteralInstruction(words[0]);
      for (const std::string& word : words) {
        if (std::isdigit(static_cast<unsigned char>(word[0]))) continue;
        const std::string family = Family(word);
        if (IsTemporary(family) || IsScratch(family)) {
          used.insert(family);
          // Its address in the code: the bytes around it may be reached too.
          if (literal || arithmetic) {
            if (IsTemporary(family)) a.barred.insert(family);
            used.insert(std::begin(kScratch), std::end(kScratch));
          }
          continue;
        }
        if (!known.count(word) && !IsPlainWord(word)) reachesLibrary = true;
      }
    }
    if (reachesLibrary) used.insert(library.begin(), library.end());
    a.units.push_back(std::move(used));
  }
  return a;
}

bool Together(const Analysis& a, const std::string& one, const std::string& other) {
  return std::any_of(a.units.begin(), a.units.end(),
                     [&](const std::set<std::string>& u) { return u.count(one) && u.count(other); });
}

// True when every sharing pair still holds over the code just made.
bool Holds(const Analysis& a, const std::map<std::string, std::string>& shared) {
  if (a.userAssembler) return false;
  std::map<std::string, std::vector<std::string>> guests;
  for (const auto& [row, host] : shared) {
    const std::string family = Family(row);
    if (a.barred.count(family) || Together(a, family, Family(host))) return false;
    guests[host].push_back(family);
  }
  for (const auto& [host, families] : guests)
    for (std::size_t i = 0; i < families.size(); ++i)
      for (std::size_t k = i + 1; k < families.size(); ++k)
        if (families[i] == families[k] || Together(a, families[i], families[k])) return false;
  return true;
}

std::map<std::string, std::string> Choose(const Analysis& a) {
  const CompilerState& s = State();
  std::map<std::string, std::string> shared;
  if (a.userAssembler) return shared;
  std::vector<std::string> hosts, temporaries;
  for (const VariableRow& row : s.Variables.Rows()) {
    if (row.name.empty()) break;
    if (row.kind != SK_SYSTEM_FIXED || s.UnusedSystemRows.count(row.name)) continue;
    const std::string family = Family(row.name);
    if (IsScratch(family)) hosts.push_back(row.name);
    else if (IsTemporary(family) && !a.barred.count(family)) temporaries.push_back(row.name);
  }
  std::map<std::string, std::vector<std::string>> guests;
  for (const std::string& row : temporaries) {
    const std::string family = Family(row);
    for (const std::string& host : hosts) {
      if (Together(a, family, Family(host))) continue;
      const auto& others = guests[host];
      if (std::any_of(others.begin(), others.end(),
                      [&](const std::string& g) { return g == family || Together(a, g, family); }))
        continue;
      guests[host].push_back(family);
      shared.emplace(row, host);
      break;
    }
  }
  return shared;
}

} // namespace

bool UpdateSharedSystemRows(const std::set<std::string>& libraryNames, bool mayShare) {
  CompilerState& s = State();
  const Analysis a = Analyse(libraryNames);
  if (!s.SharedSystemRows.empty()) {
    if (Holds(a, s.SharedSystemRows)) return false;
    // The layout changed the code: the next round runs without sharing,
    // which needs no check.
    s.SharedSystemRows.clear();
    return true;
  }
  if (s.SharingTried || !mayShare) return false;
  s.SharingTried = true;
  s.SharedSystemRows = Choose(a);
  return !s.SharedSystemRows.empty();
}
