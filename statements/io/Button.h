#pragma once
// BUTTON pin, down, delay, rate, workvar, action, label: reads a push button
// through the library routine but@n, which debounces the first press and
// counts the auto-repeat in workvar, and jumps to the label when the routine
// answers with the carry set.

// The 14- and 16-bit cores.
void CompileButton();
// The 12-bit core (other scratch registers; the routine returns workvar in ZQ0).
void CompileButtonCore12();
