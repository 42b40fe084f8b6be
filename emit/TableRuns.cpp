/*
 * Keeps execution out of the tables in the program's code: opening a run writes one jump, and
 * closing it writes the label that jump goes to. BeforeLabel chooses between the two by the word
 * that follows a label, looking ahead in the source when it is given none. The run's flag, its
 * label and the held-back byte are shared through State().Dispatch, and words are compared in
 * upper case.
 */
#include "emit/TableRuns.h"

#include <cctype>
#include <string_view>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "emit/Mnemonics.h"

bool IsCodeTableWord(const std::string& word) { return word == "DATA" || word == "LDATA" || word == "CDATA"; }

bool KeepsTableRunOpen(const std::string& word) {
  return IsCodeTableWord(word) || word == "EDATA" || word == "REM" || word == "'" || word == "DIM" ||
         word == "SYMBOL" || word == "INCLUDE" || word == "FILE_REF";
}

void FlushPendingDataByte() {
  auto& d = State().Dispatch;
  if (d.PendingDataByte.empty()) return;
  EmitLine("\tDB " + d.PendingDataByte);
  d.PendingDataByte.clear();
}

void OpenTableRun() {
  auto& s = State();
  auto& d = s.Dispatch;
  if (d.TableRunOpen) return;
  d.DataEndLabel = "Dat@end" + std::to_string(s.Labelno.general++);
  EmitJump(d.DataEndLabel);
  d.TableRunOpen = true;
}

void CloseTableRun() {
  auto& d = State().Dispatch;
  FlushPendingDataByte();
  if (!d.TableRunOpen) return;
  d.TableRunOpen = false;
  EmitLabelLine(d.DataEndLabel);
}

bool PrepareLabelBeforeTable(const std::string& tableWord) {
  // The held byte belongs to the table before the label; written later, it would land behind the
  // label and shift the new table by one byte.
  FlushPendingDataByte();
  if (tableWord == "DATA" && !State().Dispatch.DataTableOpen) return false;
  OpenTableRun();
  return true;
}

namespace {

// The first word of the next source line that holds a statement, upper-cased
// (empty at the end of the program); the line loop's position stays.
std::string FirstWordOfNextStatementLine() {
  const auto& s = State();
  for (std::uint32_t i = s.LineIndex + 1; i < s.LineCount && i < s.SourceList.size(); ++i) {
    std::string_view text = s.SourceList[i];
    // Up to two bracketed fields in front of the statement are dropped; one without its closing
    // bracket is left in the text.
    for (int field = 0; field < 2 && !text.empty() && text[0] == '['; ++field) {
      const std::size_t close = text.find(']');
      if (close == std::string_view::npos) break;
      text.remove_prefix(close + 1);
    }
    std::size_t p = 0;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
    std::string word;
    while (p < text.size() && (std::isalnum(static_cast<unsigned char>(text[p])) || text[p] == '_'))
      word += static_cast<char>(std::toupper(static_cast<unsigned char>(text[p++])));
    if (word.empty() || word == "FILE_REF") {
      if (p < text.size() && text[p] != '\'' && text[p] != ';') return std::string(1, text[p]);
      continue;
    }
    return word;
  }
  return {};
}

}  // namespace

bool BeforeLabel(std::string nextWord) {
  if (State().CompilePass == 1) return false;  // tables are compiled from pass 2 on
  if (nextWord.empty()) nextWord = FirstWordOfNextStatementLine();
  if (IsCodeTableWord(nextWord)) return PrepareLabelBeforeTable(nextWord);
  // At the end of the program the word is still empty, which is not in the list, so an open run
  // gets its label here.
  if (!KeepsTableRunOpen(nextWord)) CloseTableRun();
  return false;
}
