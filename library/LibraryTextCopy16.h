#pragma once
// The 16-bit library's text copiers: a 0-ended text in the data EEPROM
// (e@strstr, address in W; e@strstrW, address already in EEADR) or in code
// memory (c@strstr, low byte in W and high byte in GEN4H; c@strstrW, the
// address in GEN4:GEN4H) copied into RAM at FSR0 on, without its 0, at most
// 256 characters.
#include "library/LibraryWriter.h"

void WriteEepromTextCopy16(LibraryWriter& w);
void WriteCodeTextCopy16(LibraryWriter& w);
