#pragma once
// Asking the run-time library for a routine, by the routine's label. This is
// all a generator needs to ask: the request flags themselves
// (state/LibraryFlags.h) are read by the library writers, so a generator
// that asks for a routine is not rebuilt when a flag is added.
#include <string>
#include <string_view>

// Marks the routine labelled `label` ("dl@ms", "FLO@0832U", "Ee@rd") as
// needed; the library writes it and the routines its rows name. The request
// set is keyed by the label: its flag is "Need" followed by the label with
// its first letter capitalised and '@' written '_' (NeedDl_ms). A label that
// no routine has is reported as an internal fault.
void RequestRoutine(std::string_view label);

// Asks for the routine and calls it (EmitCall).
void CallRoutine(const std::string& label);
