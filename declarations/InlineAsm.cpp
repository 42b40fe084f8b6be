#include "declarations/InlineAsm.h"

#include <string>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Scanner.h"
#include "core/SourceLine.h"
#include "core/SourceLoader.h"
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

}  // namespace

void CompileSAsm() {
  // The "@" statement owns the rest of the line from its "@" on; statements
  // before it on the same line are BASIC, not assembler text.
  auto& b = State().Statement;
  const std::uint32_t at = b.cursor > 0 ? b.cursor - 1 : 0;
  std::string text = b.writtenText.substr(at, b.lineLength - at);
  if (!text.empty() && text[0] == '@') text[0] = ' ';
  EmitLine(text);
  b.cursor = b.lineLength;
}

void CompileAsmBlock(std::uint32_t asmLineNumber) {
  auto& s = State();
  auto& b = s.Statement;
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
      } else if (word == "ASM-") {
        Remark(";[Start of Inline Code. No Bank Reset.]");
      } else if (word == "ENDASM") {
        ResetRamBank();
        Remark(";[End of Inline Code.]");
        closed = true;
      } else if (word == "ENDASM-") {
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
  if (b.cursor > b.lineLength) b.cursor = b.lineLength;
}
