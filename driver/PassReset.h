#pragma once
// Puts all per-pass state back to its starting value, so that every pass makes
// the same decisions, labels and RAM layout. Called at the start of each pass,
// after CompilePass is set and before the pass loads its device description.
void ResetPassState();

class LibraryRequestSet;
// The library requests a pass hands on to the next: the rest are cleared.
void CarryRequestsOver(LibraryRequestSet& requests);
