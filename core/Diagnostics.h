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
//   ReportStatementNotAvailable(word)  a statement this build does not compile
//   EmitLine(text)             the one line sink: appends to AsmText in pass 4
//   EmitSourceLineLabel()      the remark label of the current source line
//
// Code 0 is free text without a position, code 1 free text with a position;
// other codes pick a message from the tables, with the text placed where the
// message names a word.
#include <cstdint>
#include <string>
#include <string>
#include <string_view>

using ErrorCode = std::uint8_t;

// Error codes used by the scanner and list helpers and by many statements.
inline constexpr ErrorCode ERR_FREE_TEXT = 0;       // text only, no position
inline constexpr ErrorCode ERR_TEXT = 1;            // text with a position
inline constexpr ErrorCode ERR_SYNTAX = 2;          // "<word> Syntax Error"
inline constexpr ErrorCode ERR_COMMA_MISSING = 3;
inline constexpr ErrorCode ERR_OPEN_BRACKET = 4;
inline constexpr ErrorCode ERR_CLOSE_BRACKET = 5;
inline constexpr ErrorCode ERR_NOT_ON_CORE12 = 11;    // "<word> not supported with 12-bit core devices"
inline constexpr ErrorCode ERR_PROTECTED_WORD = 14;
inline constexpr ErrorCode ERR_MISSING_VALUE = 15;    // "Variable or Value is Missing"
inline constexpr ErrorCode ERR_MISSING = 17;          // "<word> Missing"
inline constexpr ErrorCode ERR_NO_USB = 24;           // "PICmicro device does not support USB"
inline constexpr ErrorCode ERR_EXTRA_COMMA = 78;
inline constexpr ErrorCode ERR_TERMINATED = 79;

// Errors recorded at most in one compile (ErrorCount stops counting after it).
inline constexpr std::uint32_t kMaxRecordedErrors = 21;

void ReportError(ErrorCode code, std::string_view text);
void ReportErrorCode(ErrorCode code);
void ReportLateError(std::string_view text);
void ReportWarning(ErrorCode code, std::string_view text);
void ReportReminder(ErrorCode code, std::string_view text);
// A statement whose compiler is not part of this build yet.
void ReportStatementNotAvailable(const std::string& word);

void EmitLine(std::string_view text);
void EmitSourceLineLabel();

// The message part of each kind for a code and its text (empty when the code
// has no row). Exposed for the tests and for writers that compose lines alike.
std::string ErrorMessage(ErrorCode code, std::string_view text);
std::string WarningMessage(ErrorCode code, std::string_view text);
std::string ReminderMessage(ErrorCode code, std::string_view text);
