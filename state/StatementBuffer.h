#pragma once
// The line being compiled: held upper-cased for scanning and as written for
// quoted text, with one cursor shared by every reader (core/Scanner.h).
//
// The scanned copies hold exactly `lineLength` characters; Upper() and
// Written() give '\0' for every position at or beyond the end, so readers may
// look past the end of the line (and a cursor moved past it after an error)
// without reading outside the storage.
#include <cstdint>
#include <string>

// Longest line the scanner takes; the loader cuts longer lines with a warning.
inline constexpr std::uint32_t kMaxLineLength = 250;
// Longest quoted string; a longer one is reported but still taken whole.
inline constexpr std::uint32_t kMaxQuotedLength = 200;

struct StatementBuffer {
  std::string upperText;       // the current line upper-cased (ASCII letters only)
  std::string writtenText;     // the same line as written, position for position
  std::string rawText;         // the line after its prefix, leading blanks removed,
                               // case kept and not cut at 250 characters
  std::uint32_t lineLength = 0; // characters in the two scanned copies, 0 to 250
  std::uint32_t cursor = 0;     // next character to scan; may stand at or past the end
  std::string wordBuffer;       // the token the last reader took
  std::string statementKeyword; // first word of the current statement
  bool newLine = false;         // a new source line whose remark label is still due
  bool lineHasError = false;    // an error has been recorded for this source line
  bool statementLabel = false;  // the current statement began with a label
  bool statementTaken = false;  // nothing is left of the statement to dispatch
  std::uint16_t itemCount = 0;  // item counter of the list steppers (core/Lists.h)
  std::uint16_t quotedLength = 0; // characters of the last quoted string, after escapes
  bool lastWasQuoted = false;     // the last token read was a quoted string

  // Character at position i of the upper-cased line, '\0' at or past its end.
  char Upper(std::uint32_t i) const {
    return i < lineLength && i < upperText.size() ? upperText[i] : '\0';
  }
  // Character at position i of the line as written, '\0' at or past its end.
  char Written(std::uint32_t i) const {
    return i < lineLength && i < writtenText.size() ? writtenText[i] : '\0';
  }
  // The character under the cursor in the upper-cased line.
  char Current() const { return Upper(cursor); }
  // True while the cursor stands inside the line.
  bool InsideLine() const { return cursor < lineLength; }
};
