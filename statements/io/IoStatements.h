#pragma once
// The hardware I/O statements the dispatcher calls.

// LOADBIT variable, index, value: bit 0 of the value into the bit at the index.
void CompileLoadbit();
