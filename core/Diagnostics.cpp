/*
 * Turns a message code and the caller's text into a line of MessageList, and passes generated
 * assembler lines on to AsmText. The compile pass decides what is kept: errors and warnings are
 * listed in pass 3, late errors, reminders and assembler text in pass 4. The first error recorded
 * on a statement sets lineHasError, which then silences further errors, warnings and reminders
 * while it stays set. Reporting an error also moves the scanner's cursor to the end of the line,
 * in whatever pass it happens. EmitLine ties the two halves together, since it reports an error
 * itself when a literal is too wide.
 */
#include "core/Diagnostics.h"

#include "core/AsmSources.h"
#include "core/ListingNames.h"
#include "core/LiteralGuard.h"

#include <algorithm>
#include <cstdio>

#include "state/CompilerState.h"
#include "core/Scanner.h"

namespace {

// Rows are searched from the top by code, so their order is free, but of two rows with one code
// only the first would be found.
struct MessageRow {
  ErrorCode code;
  const char* text; // "<word>" marks where the caller's text goes
};

// Error messages by code. Codes 1 (the text itself) and 2 (syntax error) are
// composed in ErrorMessage; codes without a row give an empty message.
constexpr MessageRow kErrorRows[] = {
    {3, "Comma missing, or command terminated incorrectly"},
    {4, "Square opening bracket '[' missing"},
    {5, "Square closing bracket ']' missing"},
    {6, "Wavy opening bracket '{' missing"},
    {7, "Wavy closing bracket '}' missing"},
    {9, "This type of expression not supported in <word>"},
    {10, "ARRAY variables not supported in <word>"},
    {11, "<word> not supported with 12-bit core devices"},
    {12, "Expressions not supported at this position"},
    {13, "Arrays or Strings not allowed as a PIN declaration"},
    {14, "'<word>' is a PROTECTED keyword used by the compiler or assembler, and cannot be used at this position"},
    {15, "Variable or Value is Missing"},
    {16, "<word> only supported on 16-bit core devices"},
    {17, "<word> Missing"},
    {18, "Leading parenthasis '(' missing"},
    {19, "Closing parenthasis ')' missing"},
    {20, "<word> PIN variable/value required"},
    {21, "<word> is an unsupported variable type/value at this position"},
    {22, "Array name is Missing"},
    {23, "PICmicro device does not contain a USART"},
    {24, "PICmicro device does not support USB"},
    {25, "PICmicro device does not contain an MSSP module"},
    {26, "Must be a BYTE ARRAY variable for STR"},
    {27, "Must be a constant value for STR length"},
    {28, "<word> macro call is only supported with 16-bit core devices"},
    {32, "'<word>' Character String End Quote Missing"},
    {33, "BYTE array too small for possible conversion. At least <word> elements required"},
    {34, "Cannot use macro call <word> at this position"},
    {40, "Floating Point <word> only available with 16-bit core devices"},
    {42, "Inappropriate operation for a STRING type variable"},
    {43, "Cannot force a BIT length for a value"},
    {45, "Cannot force a FLOAT value to a labels's address"},
    {46, "Must be a CONSTANT declaration for the amount of REPEATS"},
    {47, "A Quoted character string is not supported at this position"},
    {48, "Unsupported DIGIT operation"},
    {49, "Unsupported DIVIDE operation"},
    {50, "Unsupported MAXIMUM operation"},
    {51, "Unsupported MINIMUM operation"},
    {52, "Unsupported MODULUS operation"},
    {53, "Unsupported MULTIPLY HIGH operation"},
    {54, "Unsupported MULTIPLY MIDDLE operation"},
    {55, "Unsupported SHIFT LEFT operation"},
    {56, "Unsupported SHIFT RIGHT operation"},
    {57, "Unsupported REVERSE operation"},
    {58, "Curly end brace missing from macro call"},
    {59, "<word> Macro must be wrapped in curly braces at this position"},
    {60, "Arrays or Strings are not supported with the WAIT modifier"},
    {61, "Floating point not supported with <word>"},
    {62, "<word> modifier is not supported with this command"},
    {63, "Arithmetic overflow in expression"},
    {64, "Division by Zero error"},
    {65, "Invalid Port for this device"},
    {66, "Invalid String comparison"},
    {67, "Variable '<word>' Declared earlier as a different type"},
    {68, "Inline Commands not supported at this position"},
    {70, "Quotes missing in <word> Declare"},
    {71, "Invalid Cast for this type of variable"},
    {72, "Bit number out of range for this type of variable"},
    {73, "Unsupported extension for this type of variable"},
    {74, "Cannot complement a FLOAT type value or variable"},
    {75, "Invalid <word> modifier"},
    {76, "<word> mnemonic only operates on BYTE variables"},
    {77, "SIGN comparison on an unsigned variable"},
    {78, "Extra Comma found"},
    {79, "Command terminated incorrectly"},
    {80, "ARRAY variables not supported within ARRAY variables"},
    {81, "Cannot have more than 3 part expressions as an array's index"},
    {82, "PICmicro Device only allows I2C Slave mode"},
    {83, "Misplaced <word> command"},
    {84, "Must be a CONSTANT value for the amount of shifts"},
    {85, "Not Enough Pins for an LCD on this Device"},
    {86, "Cannot display a <word> floating point value"},
    {87, "Label names not supported at this position"},
    {89, "Cannot display more than 8 remainder digits"},
    {91, "No <word> on this PICmicro device"},
    {92, "PICmicro device not compatible with <word>"},
    {93, "<word> is not supported in this version of the compiler. Version 3.0 onwards only"},
};

// Warning messages by code; code 1 is the text itself.
constexpr MessageRow kWarningRows[] = {
    {30, "<word> is a two part mnemonic"},
    {31, "<word> is a multi instruction macro"},
    {35, "The inline command at this position will always return its result as a <word>"},
    {44, "Cannot force a character string into set data lengths. Directive will be ignored"},
    {69, "This DECLARE will overide previous Declares of the same type"},
    {88, "Maximum amount of shifts is 16, you may need to split the variable"},
};

// Reminder messages by code; code 1 is the text itself.
constexpr MessageRow kReminderRows[] = {
    {30, "<word> is a two part mnemonic"},
    {31, "<word> is a multi instruction macro"},
    {35, "This comparison will always be carried out as a <word> variable"},
    {36, "Make sure BYTE array or STRING <word> is large enough to accomodate the DECIMAL "
         "conversion"},
    {37, "Make sure BYTE array or STRING <word> is large enough to accomodate the BINARY "
         "conversion"},
    {38, "Make sure BYTE array or STRING <word> is large enough to accomodate the HEXADECIMAL "
         "conversion"},
    {39, "Floating Point <word> only available with 16-bit core devices. Switching to QUIRN "
         "COMPATIBLE (8-bit integer only) mode"},
    {40, "Floating Point <word> only available with 16-bit core devices"},
    {41, "SIGN comparison on an unsigned variable. Two's compliment values will be operated on"},
    {90, "Ensure that the assignment String is large enough to accomodate all the characters"},
};

// The row's text with the caller's text in place of "<word>".
template <std::size_t N>
std::string ComposeFromRows(const MessageRow (&rows)[N], ErrorCode code, std::string_view word) {
  // Tested before the rows, so the caller's text passes through whole for errors, warnings and
  // reminders alike.
  if (code == ERR_TEXT) return std::string(word);
  for (const MessageRow& row : rows) {
    if (row.code != code) continue;
    std::string text = row.text;
    static constexpr std::string_view kMark = "<word>";
    // Only the first mark is replaced, and the inserted text is not searched again. Row 11 with
    // "USB" gives "USB not supported with 12-bit core devices"; with empty text the mark just
    // disappears and the blank after it stays.
    if (auto at = text.find(kMark); at != std::string::npos) text.replace(at, kMark.size(), word);
    return text;
  }
  return {};
}

// "[<n>]\tIn file [<file>]\t*** <message>! ***", the positioned tail of every kind.
std::string PositionedTail(const std::string& message) {
  const CompilerState& st = State();
  // CurrentLineNumber counts from 0 and users count from 1, so 0 is shown as [1]. ErrorLines and
  // the source remarks add the same 1, and the three must agree.
  return "[" + std::to_string(st.CurrentLineNumber + 1) + "]\tIn file [" + st.CurrentFileName +
         "]\t*** " + message + "! ***";
}

// Ends the statement: every scanner routine then sees the end of the line.
void EndLine() {
  StatementBuffer& sb = State().Statement;
  sb.cursor = sb.lineLength;
}

// The current line names a keyword that a declaration was refused as a
// name: its errors follow from that refusal.
bool LineNamesRefusedKeyword() {
  // The search is an exact comparison against upperText, so a refused name is found only in the
  // spelling in which it was stored.
  const CompilerState& st = State();
  const StatementBuffer& sb = st.Statement;
  // The length is capped at the buffer's size, so the view cannot run past the array.
  const std::string_view line(sb.upperText.data(), std::min<std::size_t>(sb.lineLength, sb.upperText.size()));
  for (const std::string& name : st.RefusedKeywordNames)
    for (std::size_t at = line.find(name); at != std::string_view::npos; at = line.find(name, at + 1)) {
      // Both neighbours must be outside the name characters, so a refused PORT is found in "PORT =
      // 1" but not in "PORTA = 1". A failed hit moves the search on by one character, as a later
      // one in the line may still be a whole word.
      const bool startsWord = at == 0 || !IsNameChar(line[at - 1]);
      const std::size_t end = at + name.size();
      if (startsWord && (end == line.size() || !IsNameChar(line[end]))) return true;
    }
  return false;
}

// Records an error in the given pass; shared by ReportError and ReportLateError.
void RecordError(std::uint8_t pass, ErrorCode code, std::string_view text, bool followOnsCounted = true) {
  // Comes before the tests below, so the rest of the statement is dropped even in a pass that
  // records nothing.
  EndLine();
  CompilerState& st = State();
  if (st.CompilePass != pass || st.Statement.lineHasError) return;
  // A follow-on error leaves lineHasError unset, so a warning on the same line can still be
  // listed.
  if (followOnsCounted && !st.RefusedKeywordNames.empty() && LineNamesRefusedKeyword()) return;
  if (st.ErrorCount >= kMaxRecordedErrors) {
    // Past the limit lineHasError is not set, so one line may arrive here several times. Comparing
    // with the last position counts such a run once: two errors in a row at one file and line add
    // 1 to ErrorsNotRecorded, not 2.
    const std::pair<std::uint32_t, std::uint32_t> at{st.CurrentFileNumber, st.CurrentLineNumber};
    if (at != st.LastErrorNotRecordedAt) ++st.ErrorsNotRecorded;
    st.LastErrorNotRecordedAt = at;
    return;
  }
  st.Statement.lineHasError = true;
  st.ErrorLines.emplace(st.CurrentLineNumber + 1, st.CurrentFileName);
  ++st.ErrorCount;
  // Free text is listed without file and line; every other code gets the positioned tail.
  if (code == ERR_FREE_TEXT)
    st.MessageList.push_back("\t*** " + std::string(text) + " ***");
  else
    st.MessageList.push_back("Error at Line " + PositionedTail(ErrorMessage(code, text)));
}

}  // namespace

// The syntax error is composed here because its wording changes with the text: "For" gives "For
// Syntax Error", empty text gives "General Syntax Error". A code without a row gives an empty
// message.
std::string ErrorMessage(ErrorCode code, std::string_view text) {
  if (code == ERR_SYNTAX)
    return text.empty() ? std::string("General Syntax Error") : std::string(text) + " Syntax Error";
  return ComposeFromRows(kErrorRows, code, text);
}

std::string WarningMessage(ErrorCode code, std::string_view text) {
  return ComposeFromRows(kWarningRows, code, text);
}

// Kept apart from the warnings because a code can be worded differently in each table: 35 speaks
// of an inline command there and of a comparison here.
std::string ReminderMessage(ErrorCode code, std::string_view text) {
  return ComposeFromRows(kReminderRows, code, text);
}

void ReportError(ErrorCode code, std::string_view text) { RecordError(3, code, text); }

// Repeats the tests of RecordError for pass 3 without ending the line or counting anything. A
// change to the conditions there has to be made here too.
bool ErrorWouldBeListed() {
  const CompilerState& st = State();
  if (st.CompilePass != 3 || st.Statement.lineHasError || st.ErrorCount >= kMaxRecordedErrors) return false;
  return st.RefusedKeywordNames.empty() || !LineNamesRefusedKeyword();
}

// Suits rows without "<word>"; in the others the mark would be replaced by nothing.
void ReportErrorCode(ErrorCode code) { ReportError(code, {}); }

// For errors found only in pass 4, where ReportError would record nothing. They share the limit
// and ErrorCount with the errors of pass 3.
void ReportLateError(std::string_view text) { RecordError(4, ERR_TEXT, text); }

void RefuseKeywordName(const std::string& word) {
  // The follow-on test is switched off, because this line names the word itself: once the word is
  // in the list, that test would swallow the refusal.
  RecordError(3, ERR_PROTECTED_WORD, word, false);
  std::vector<std::string>& refused = State().RefusedKeywordNames;
  // Runs in every pass, whether or not the error was recorded, and keeps each word once.
  if (std::find(refused.begin(), refused.end(), word) == refused.end()) refused.push_back(word);
}

void ReportWarning(ErrorCode code, std::string_view text) {
  CompilerState& st = State();
  // Switching warnings off stops further ones; those already listed still
  // count, so the result does not claim a clean compile beside them.
  if (st.Declare.WARNINGS == 0) return;
  // Set before the pass is looked at, so a warning raised in any pass counts, even when its line
  // is not listed.
  st.WarningsIssued = true;
  if (st.CompilePass != 3 || st.Statement.lineHasError) return;
  if (code == ERR_FREE_TEXT)
    st.MessageList.push_back("\tWarning!\t*** " + std::string(text) + " ***");
  else
    st.MessageList.push_back("Warning! Line " + PositionedTail(WarningMessage(code, text)));
}

// Lets a caller find out beforehand whether a reminder would appear; ReportReminder relies on the
// same test.
bool ReminderWouldBeListed() {
  const CompilerState& st = State();
  return st.Declare.REMINDERS != 0 && st.CompilePass == 4 && !st.Statement.lineHasError;
}

// Unlike a warning, a reminder leaves WarningsIssued alone.
void ReportReminder(ErrorCode code, std::string_view text) {
  CompilerState& st = State();
  if (!ReminderWouldBeListed()) return;
  if (code == ERR_FREE_TEXT)
    st.MessageList.push_back("\tReminder!\t*** " + std::string(text) + " ***");
  else
    st.MessageList.push_back("Reminder! Line " + PositionedTail(ReminderMessage(code, text)));
}

// Empty when nothing was dropped. A count of 1 reads "1 more error", 3 reads "3 more errors".
std::string ErrorsNotRecordedLine() {
  const std::uint32_t more = State().ErrorsNotRecorded;
  if (more == 0) return {};
  return "\t*** " + std::to_string(more) + (more == 1 ? " more error" : " more errors") +
         " not listed: only the first " + std::to_string(kMaxRecordedErrors) + " are ***";
}

void ReportStatementNotAvailable(const std::string& word) {
  ReportError(ERR_TEXT, "'" + word + "' is not supported by this version of the compiler");
}

// True means the error has been reported and the statement ended, so the caller should give up on
// the command.
bool RefusedOnCore(std::string_view word, CoreSet cores) {
  if (Core().In(cores)) return false;
  // The message follows from the set: exactly k16 says the word needs the 16-bit core, any other
  // set says it is not for the 12-bit core.
  ReportError(cores == k16 ? ERR_ONLY_CORE16 : ERR_NOT_ON_CORE12, word);
  return true;
}

bool RefusedOnCore(std::string_view word, Capability capability) {
  return RefusedOnCore(word, CoresWith(capability));
}

// Pass 3 counts as using the text although it keeps none, because EmitLine checks the literals
// there.
bool EmittedLinesDiscarded() {
  const std::uint8_t pass = State().CompilePass;
  return pass != 3 && pass != 4;
}

void EmitLine(std::string_view text) {
  CompilerState& st = State();
  // Pass 3 records the errors; every pass writes the same lines.
  if (st.CompilePass == 3) {
    // Checked in pass 3 because ReportError records in that pass alone; the line is still counted
    // below.
    const std::string oversized = OversizedLiteralInLine(text);
    if (!oversized.empty()) ReportError(ERR_TEXT, "Number too wide for its instruction: " + oversized);
  }
  if (st.CompilePass == 4) {
    // Called while AsmText does not yet hold the new line.
    NoteAsmSource();
    st.AsmText.emplace_back(text);
  } else {
    ++st.LinesNotKept;
  }
}

// newLine limits the remark to one for each source line, however many times this is called for it.
// With REMARKS off the flag is left as it was.
void EmitSourceLineLabel() {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  if (st.Declare.REMARKS == 0 || !sb.newLine) return;
  // Only the last pass keeps its output: the others just mark the line done.
  if (st.CompilePass != 4) {
    // Counts the one line EmitLine would have counted, without building the remark.
    ++st.LinesNotKept;
    sb.newLine = false;
    return;
  }
  // The line without its leading blanks (a tab among them), its tabs
  // written as blanks.
  const std::string_view written(sb.writtenText.data(), std::min<std::size_t>(sb.lineLength, sb.writtenText.size()));
  // The cast matters where char is signed: a byte above 127 would be negative there and be skipped
  // as a blank.
  std::size_t first = 0;
  while (first < written.size() && static_cast<unsigned char>(written[first]) <= ' ') ++first;
  const std::string_view line = written.substr(first);
  // The file's name without its folder.
  const std::string_view path = st.CurrentFileName;
  // Walks back to just after the last slash of either kind: "src/lib/a.bas" stops at 8 and leaves
  // "a.bas". Without a slash it reaches 0 and the whole name is used.
  std::size_t start = path.size();
  while (start > 0 && path[start - 1] != '/' && path[start - 1] != '\\') --start;
  // A comment, not a label: the name gets its address in the listing
  // (core/ListingNames.h), at no cost to the assembler.
  std::string remark = SourceLineRemark(st.CurrentLineNumber + 1, st.CurrentFileNumber, path.substr(start), line);
  // Relies on the remark ending with the source line unchanged: only its last line.size()
  // characters are touched, so a tab placed before them stays.
  for (std::size_t i = remark.size() - line.size(); i < remark.size(); ++i)
    if (remark[i] == '\t') remark[i] = ' ';
  EmitLine(remark);
  sb.newLine = false;
}
