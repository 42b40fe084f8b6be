#pragma once
// The software I2C blocks of the three cores' libraries (BUSIN, BUSOUT and
// the bus primitives), with the values their rows take from the settings
// (SDA_PIN, SCL_PIN, INTERNAL_BUS, BUS_SCL, SLOW_BUS, XTAL, WATCHDOG).
#include "library/LibraryWriter.h"

// The pin equates, then businb, busin, busoutb and busout with the line
// drivers, each when requested: WriteSoftI2c on the 14- and 16-bit cores,
// WriteSoftI2c12 on the 12-bit core (bus@strt a block of its own there).
void WriteSoftI2c(LibraryWriter& w);
void WriteSoftI2c12(LibraryWriter& w);

// The MSSP blocks (14- and 16-bit cores): hbusinb, hbusin, hbusoutb,
// hbusout, hbus@strt and hbus@restrt, each when requested.
void WriteMsspI2c(LibraryWriter& w);

// SHIN and SHOUT (SHIFTIN, SHIFTOUT): sh@in8/sh@in, sh@ot8/sh@ot and the
// clock pulse b@sht, each when requested; the pulse lasts SHIFT_DELAYUS
// microseconds, or the shortest the crystal allows (about 2 us) without it.
void WriteShift(LibraryWriter& w);

// The 12-bit core's clock pulse s@tg, after sh@in and sh@ot when either was
// written (those two are plain rows on that core).
void WriteClockPulse12(LibraryWriter& w);
