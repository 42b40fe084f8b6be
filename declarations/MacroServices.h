#pragma once
// What a macro call needs of the expression compiler and the operator
// generators, in one place: folding and compiling expression arguments,
// negating or complementing a variable argument, loading an array element.
#include <cstdint>
#include <string>

struct ExpressionFindings {
  bool allIntegerConstants = false;
  bool allConstantsWithFloat = false;
  bool dwordOperand = false;
  bool floatOperand = false;
};

// Operands of the argument at the cursor: 1 for a single operand (with an
// optional sign and array index), 2 for an expression. The cursor stays.
int CountArgumentOperands();

// What the operands of the expression at the cursor are. The cursor stays.
ExpressionFindings ScanExpression();

// Folds the float constant expression at the cursor; its value as text.
std::string EvaluateFloatConstantText();

// Compiles the expression at the cursor into the named variable of the type.
void CompileExpressionInto(std::uint8_t type, const std::string& name);

// destination := -source ('-') or NOT source ('~') for a variable of the type.
void NegateOrComplement(char sign, std::uint8_t type, const std::string& source,
                        const std::string& destination);

// Loads the element of the array named in wordBuffer (its index follows at
// the cursor) into the named variable of the type.
void LoadArrayElement(bool byteArray, std::uint8_t type, const std::string& destination);
