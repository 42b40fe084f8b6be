#pragma once
// The condition parser: compiles the condition of IF, ELSEIF, WHILE and UNTIL
// into code that jumps to a label when the condition is false and falls
// through when it is true.
//
//   condition := and-term { (OR | XOR) and-term }     left to right
//   and-term  := factor { AND factor }
//   factor    := [BYTE | WORD | DWORD | FLOAT] [NOT | !] relation
//   relation  := operand [ (= == <> != ! < <= > >=) operand ]
//
// A condition of one relation compiles to one compare-and-jump. Relations
// that are combined, or stand under NOT, leave their truth value (1 or 0) in
// W; the values wait in "SP#P9" and "SP#P10" and are combined with Andwf,
// Iorwf and Xorwf; one zero test at the end jumps. A NOT anywhere negates the
// condition as a whole. An operand standing alone means "operand not 0".
#include <cstdint>
#include <string>

// Sets the record up for a new condition of the statement at the line and
// file (RelationCount, NotFlag, the operand slots, the truth-value stack).
void BeginCondition(const std::string& fileName, std::uint32_t lineNumber);

// Compiles the condition that begins at the cursor, with its final zero test,
// to jump to falseLabel when it is false. Afterwards CurrentToken holds the
// first token after the condition (THEN for IF) and TokenMark its position.
// Temporaries the condition needed are given back.
void CompileConditionTo(const std::string& falseLabel);

// The cursor back on the first token after the condition, for the shared
// scanner.
void ResumeAfterCondition();
