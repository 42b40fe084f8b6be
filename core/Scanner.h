#pragma once
// The line scanner: character classes and the token readers that every
// statement compiler uses to read the rest of its statement from
// State().Statement (state/StatementBuffer.h).
//
// A reader skips blanks, takes one token into wordBuffer and leaves the cursor
// on the first character it did not take; the peeking readers put the cursor
// back. Quoted strings know the escapes \" and \\, hold at most 200 characters,
// and a one-character string reads as the decimal code of its character, the
// empty string as 32.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Character classes. Letters are ASCII A-Z and a-z only. The readers ask
// them of every character, so the common ones are written here in full.
inline bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); } // A-Z a-z
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }                               // 0-9
inline bool IsValueStart(char c) { return IsDigit(c) || c == '"' || c == '$' || c == '%'; } // digit " $ %
inline bool IsNameStart(char c) { return IsLetter(c) || c == '_'; }                        // letter or _
inline bool IsNameChar(char c) { return IsNameStart(c) || IsValueStart(c); } // IsNameStart or IsValueStart
inline bool IsStatementEnd(char c) {                                         // NUL LF CR ' : ;
  return c == '\0' || c == '\n' || c == '\r' || c == '\'' || c == ':' || c == ';';
}
bool IsDelimiterChar(char c);      // [ \ ] , ; : =
inline bool IsBlankChar(char c) { return c == ' ' || c == '\t'; } // blank or tab
bool IsAddOperatorChar(char c);    // + -
bool IsMulOperatorChar(char c);    // * /
bool IsAndOperatorChar(char c);    // &
bool IsOrXorOperatorChar(char c);  // | ^
bool IsShiftOperatorChar(char c);  // < >
bool IsBitwiseOperatorChar(char c);// & | ^
bool IsOperatorChar(char c);       // + - * / & | ^ < > =

// How a quoted text treats a backslash. The token readers and the list
// readers take \" as a quote and \\ as one backslash (Escaped); the readers
// that copy a text character by character into code (CWRITE and EWRITE, STR
// assignments, macro arguments, #ERROR) and the scans that step over a
// character constant or a table function take every character up to the
// next quote as it stands (Plain).
enum class QuoteRule : std::uint8_t { Escaped, Plain };

// The one scanner of quoted text: the position after the quoted text whose
// opening '"' stands at `at` in `line`, or nothing when the line ends first
// (by the Escaped rule a quote after a backslash closes nothing).
// `text` (when given) receives the characters, the escapes resolved, also
// those of a text left open.
std::optional<std::size_t> QuotedTextEnd(std::string_view line, std::size_t at, QuoteRule rule,
                                         std::string* text = nullptr);
// The same on the statement's line as written.
std::optional<std::uint32_t> QuotedTextEnd(std::uint32_t at, QuoteRule rule, std::string* text = nullptr);

// Readers; all work on State().Statement.
char SkipBlanksPeekChar();   // next non-blank character, not consumed; NUL at the end
bool ReadQuotedString();     // a quoted string at the cursor into wordBuffer
void ReadToken();            // name characters, # - ~
void ReadTokenWithDots();    // as ReadToken, and .
void PeekToken();            // as ReadTokenWithDots; the cursor stays
// The token read (with dots unless `dots` is false), or nothing after error 15
// ("Variable or Value is Missing") where none stands.
std::optional<std::string> ReadRequiredToken(bool dots = true);
void PeekWord();             // letters _ $; the cursor stays
void ReadLetterWord();       // letters $; no quoted string
void ReadRestOfStatement();  // the as-written text up to NUL CR LF : ; '

// Puts a line's text into the buffer: rawText keeps it (leading blanks
// removed), the scanned copies hold it trimmed of blanks and control
// characters at both ends, cut to 250 characters, with a warning when only a
// comment is cut. The cursor and the flags are left to the caller. Returns
// true when the line has text.
bool LoadStatementText(std::string_view text);

// True when the line's code (all before a comment: an apostrophe or ";"
// outside quotes, or REM where a statement starts) goes on beyond the 250
// characters the scanned copies hold.
bool CutsCode(std::string_view line);
