#pragma once
// Whether a value function is being compiled as an operand of a larger
// expression, so that its own reading may end where the expression goes on.
bool CompilingInlineOperand();
