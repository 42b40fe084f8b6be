#pragma once
// Page selection of the 14-bit core, decided once the program text is complete.
#include "state/TextList.h"

// On a 14-bit device with more than one code page: replaces the page-macro
// lines of the finished program text (F@Call, F@Jump, set@page) by the
// instruction lines they stand for. Nothing on other devices.
void ShapePageSelection(TextList& lines);
