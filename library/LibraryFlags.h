#pragma once
// One flag per run-time library routine, request symbol or option; and the
// flags that #DISABLE sets.

struct LibraryRequestFlags {};
struct LibraryDisableFlags {};
