#include "declarations/InlineAsm.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <string_view>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Scanner.h"
#include "core/SourceLine.h"
#include "core/SourceLoader.h"
#include "emit/AssemblerIncludes.h"
#include "emit/Mnemonics.h"
#include "declarations/FileRef.h"

namespace {

// The first word of the buffered line, upper-cased (letters, digits, '-').
std::string FirstWord() {
  const auto& b = State().Statement;
  std::string word;
  for (std::uint32_t i = 0; i < b.lineLength; ++i) {
    const char c = b.Upper(i);
    if (c == ' ' || c == '\t' || c == ';') break;
    word += c;
  }
  return word;
}

// The run of letters and digits the line begins with, upper-cased: the word
// by which the loader knows an INCLUDE line.
std::string LeadingWord() {
  const auto& b = State().Statement;
  std::string word;
  for (std::uint32_t i = 0; i < b.lineLength && (IsLetter(b.Upper(i)) || IsDigit(b.Upper(i))); ++i) word += b.Upper(i);
  return word;
}

void Remark(const char* text) {
  if (State().Declare.REMARKS) EmitLine(text);
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The program's own configuration directives, noted for the library writer
// so that the device file's defaults give way to them: a CONFIG line's
// settings ("CONFIG OSC = INTIO67, WDT = OFF") one by one, a __CONFIG line
// (whole words) all of them. A label may stand before the directive.
void NoteConfigurationDirective(const std::string& line) {
  std::string text = line.substr(0, line.find(';'));
  std::istringstream words(text);
  std::string word;
  for (int i = 0; i < 2 && words >> word; ++i) {
    const std::string upper = Upper(word);
    DeviceDirectiveState& d = State().Directives;
    if (upper == "__CONFIG" || upper == "__FUSES") {
      d.ProgramConfigWords = true;
      return;
    }
    if (upper != "CONFIG") continue;
    std::string rest;
    std::getline(words, rest);
    std::istringstream items(rest);
    std::string item;
    while (std::getline(items, item, ',')) {
      const std::size_t equals = item.find('=');
      const std::string name = Upper(Trimmed(item.substr(0, equals)));
      if (equals == std::string::npos || name.empty()) continue;
      if (std::find(d.ProgramConfigSettings.begin(), d.ProgramConfigSettings.end(), name) ==
          d.ProgramConfigSettings.end())
        d.ProgramConfigSettings.push_back(name);
    }
    return;
  }
}

// A line of the program's own assembler text, as the last pass checks it: a
// file it includes is read as gpasm will find it, through the reader that
// refuses a BASIC file that is not text (gpasm would take a NUL character in
// it for the end of all its input, and the program would end there); and
// whether it leaves the listing off, which then cannot show that gpasm read
// the text to its end.
void CheckOwnAssemblerLine(std::string_view line) {
  CompilerState& s = State();
  if (s.CompilePass != 3) return;
  const AssemblerLineEffect effect = ReadAssemblerLineEffect(line);
  if (effect.listing) s.UserAssemblerListingOff = !*effect.listing;
  if (!effect.include) return;
  const AssemblerFileCheck check = CheckIncludedAssemblerFile(*effect.include, AssemblerIncludeSearchOfThisCompile());
  if (check.listing) s.UserAssemblerListingOff = !*check.listing;
  if (!check.problem.empty()) ReportError(ERR_TEXT, check.problem);
}

}  // namespace

void CompileSAsm() {
  // The "@" statement owns the rest of the line from its "@" on; statements
  // before it on the same line are BASIC, not assembler text.
  auto& b = State().Statement;
  State().Emit.UserAssemblerSeen = true;
  const std::uint32_t at = b.cursor > 0 ? b.cursor - 1 : 0;
  std::string text = b.writtenText.substr(at, b.lineLength - at);
  if (!text.empty() && text[0] == '@') text[0] = ' ';
  NoteConfigurationDirective(text);
  CheckOwnAssemblerLine(text);
  BeginOwnPageBlock();
  EmitLine(text);
  EndOwnPageBlock();
  b.cursor = b.lineLength;
}

void CompileAsmBlock(std::uint32_t asmLineNumber) {
  auto& s = State();
  auto& b = s.Statement;
  s.Emit.UserAssemblerSeen = true;
  bool closed = false;
  // The opening line is ASM or ASM- whatever label stands before the word.
  std::string opener = b.statementKeyword;
  do {
    if (ReadSourceLine()) {
      const std::string word = opener.empty() ? FirstWord() : opener;
      opener.clear();
      if (word == "ASM") {
        Remark(";[Start of Inline Code.]");
        ResetRamBank();
        BeginOwnPageBlock();
      } else if (word == "ASM-") {
        Remark(";[Start of Inline Code. No Bank Reset.]");
        BeginOwnPageBlock();
      } else if (word == "ENDASM") {
        EndOwnPageBlock();
        ResetRamBank();
        Remark(";[End of Inline Code.]");
        closed = true;
      } else if (word == "ENDASM-") {
        EndOwnPageBlock();
        Remark(";[End of Inline Code. No Bank Reset.]");
        closed = true;
      } else if (LeadingWord() == "INCLUDE") {
        // The loader has put the file's lines after this one.
      } else if (word == "FILE_REF") {
        // The loader's marker of an included file: its remark label only.
        b.cursor = static_cast<std::uint32_t>(word.size());
        CompileFileRef();
      } else {
        // As written, from its first non-blank character, trailing blanks kept.
        NoteConfigurationDirective(b.rawText);
        CheckOwnAssemblerLine(b.rawText);
        EmitLine(b.rawText);
      }
    }
    ++s.LineIndex;
  } while (s.LineIndex < s.LineCount && !closed);

  if (!closed) {
    const std::uint32_t current = s.CurrentLineNumber;
    s.CurrentLineNumber = asmLineNumber;
    ReportError(ERR_TEXT, "ASM without ENDASM");
    s.CurrentLineNumber = current;
  }
  --s.LineIndex;
  // What follows the closing word on its line is read as after any statement.
  b.cursor = closed ? static_cast<std::uint32_t>(FirstWord().size()) : b.lineLength;
}
