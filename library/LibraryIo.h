#pragma once
// The BUTTON and ADIN blocks of the three cores' libraries, with the values
// their rows take from the settings (BUTTON_DELAY, ADIN_STIME, ADIN_TAD,
// ADIN_RES, WATCHDOG) and from the device's registers.
#include "library/LibraryWriter.h"

// but@n: nothing unless requested; with #DISABLE BUTTON its request symbol
// and BUTTON#DELAY (14- and 16-bit cores).
void WriteButton14(LibraryWriter& w);
void WriteButton16(LibraryWriter& w);
void WriteButton12(LibraryWriter& w);

// rd@ad: when requested, the three setting equates, then the routine or
// (#DISABLE ADIN, 14- and 16-bit cores) its request symbol.
void WriteAdin14(LibraryWriter& w);
void WriteAdin16(LibraryWriter& w);
void WriteAdin12(LibraryWriter& w);
