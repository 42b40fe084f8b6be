#pragma once
// The flow statements the dispatcher calls.

// Assignment: a variable, an element or a port, "=" and an expression.
void CompileAssignment();
// POKE address, value.
void CompilePoke();
