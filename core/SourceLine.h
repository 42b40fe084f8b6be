#pragma once
// Reading one line of the expanded source into the statement buffer.
//
//   ReadSourceLine()  unpacks SourceList[LineIndex] ("[file][line]text") into
//                     State().Statement and sets CurrentFileNumber,
//                     CurrentFileName and CurrentLineNumber for the messages;
//                     returns true when the line has text. The cursor, the
//                     statement keyword and the flags are left to the caller.

bool ReadSourceLine();

// ReadSourceLine for a line of statements: a line whose code goes on beyond
// the 250 characters the scanner holds is reported (cut, it would be another
// program) and marks the line as having its error.
bool ReadStatementLine();
