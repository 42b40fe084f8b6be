#pragma once
// Diagnostics and the line sink.
//
//   ReportError(code, text)    error, recorded in pass 3 only: at most one per
//                              source line and 21 in all; always ends the line
//                              (the cursor goes to the line's end in every pass)
//   ReportErrorCode(code)      ReportError with an empty text
//   ReportLateError(text)      error of the given text (with its position),
//                              recorded in pass 4
//   ReportWarning(code, text)  warning, recorded in pass 3 while WARNINGS is on
//   ReportReminder(code, text) reminder, recorded in pass 4 while REMINDERS is on
//   RefuseKeywordName(word)    error 14 for a keyword given as a declared name;
//                              the errors of later lines that use the word
//                              are its follow-ons and are not recorded
//   ReportStatementNotAvailable(word)  a statement this build does not compile
//   EmitLine(text)             the one line sink: appends to AsmText in pass 4
//   EmitSourceLineLabel()      the remark label of the current source line
//
// Code 0 is free text without a position, code 1 free text with a position;
// other codes pick a message from the tables, with the text placed where the
// message names a word.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ErrorCodes.h"
#include "state/CoreRecord.h"

// Errors recorded at most in one compile (ErrorCount stops counting after it).
inline constexpr std::uint32_t kMaxRecordedErrors = 21;

void ReportError(ErrorCode code, std::string_view text);
// Whether an error reported now would be listed: pass 3, the line without an
// error yet, fewer than kMaxRecordedErrors listed and no follow-on of a
// refused keyword name. A message's costly parts (a suggestion) are worked
// out only then.
bool ErrorWouldBeListed();
void ReportErrorCode(ErrorCode code);
void ReportLateError(std::string_view text);
void ReportWarning(ErrorCode code, std::string_view text);
void ReportReminder(ErrorCode code, std::string_view text);
// Whether a reminder reported now would be listed: pass 4, REMINDERS on and
// the line without an error.
bool ReminderWouldBeListed();
// A keyword refused as the name a declaration gives (error 14): reported, and
// kept for the rest of the compile, so that the lines that use the word do
// not add errors of other causes that follow from it.
void RefuseKeywordName(const std::string& word);
// The line that closes a list of errors cut at kMaxRecordedErrors, naming how
// many more the compile found (one a source line); empty when none was cut.
std::string ErrorsNotRecordedLine();
// A statement whose compiler is not part of this build yet.
void ReportStatementNotAvailable(const std::string& word);
// Refuses a word the target's core lacks (one the cores `cores` have, or
// cores with the capability; state/CoreRecord.h): error 16 where only the
// 16-bit core has it, else error 11 (the 12-bit core lacks it). True when
// refused; false, with nothing reported, on a core that has it.
bool RefusedOnCore(std::string_view word, CoreSet cores);
bool RefusedOnCore(std::string_view word, Capability capability);

void EmitLine(std::string_view text);
// True in the passes whose emitted lines are neither checked nor kept, where
// EmitLine only counts a line: its text need not be built.
bool EmittedLinesDiscarded();
void EmitSourceLineLabel();

// The message part of each kind for a code and its text (empty when the code
// has no row). Exposed for the tests and for writers that compose lines alike.
std::string ErrorMessage(ErrorCode code, std::string_view text);
std::string WarningMessage(ErrorCode code, std::string_view text);
std::string ReminderMessage(ErrorCode code, std::string_view text);
