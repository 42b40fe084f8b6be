#pragma once
// Asking the run-time library for a routine, by the routine's label. This is
// all a generator needs to ask: the request set (state/LibraryFlags.h) is
// keyed by the label, and its keys are the library's, so adding a routine
// rebuilds nothing that asks for one.
#include <string>
#include <string_view>

// Marks the routine labelled `label` ("dl@ms", "FLO@0832U", "Ee@rd") as
// needed; the library writes it and the routines its rows name. The case of
// the label's first letter does not matter ("Ow@in" is ow@in). A label that
// no routine has is reported as an internal fault.
void RequestRoutine(std::string_view label);

// Asks for the routine and calls it (EmitCall).
void CallRoutine(const std::string& label);
