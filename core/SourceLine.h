#pragma once
// Reading one line of the expanded source into the statement buffer.
//
//   ReadSourceLine()  unpacks SourceList[LineIndex] ("[file][line]text") into
//                     State().Statement and sets CurrentFileNumber,
//                     CurrentFileName and CurrentLineNumber for the messages;
//                     returns true when the line has text. The cursor, the
//                     statement keyword and the flags are left to the caller.

bool ReadSourceLine();
