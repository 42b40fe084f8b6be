#pragma once
// The hardware I/O statements the dispatcher calls.
#include <cstdint>
#include <string>

// LOADBIT variable, index, value: bit 0 of the value into the bit at the index.
void CompileLoadbit();

// HIGH, LOW, INPUT, OUTPUT and TOGGLE of one pin: a port bit (PORTB.3), a
// constant pin number, a pin number in a variable, or (not TOGGLE) a whole
// port; HIGH and LOW also take an expression as the pin number.
void CompileHigh();
void CompileLow();
void CompileInput();
void CompileOutput();
void CompileToggle();

// The loaders through which a pin reaches a library routine; name is a port
// register (or a variable), bit 0-15 (8-15: the byte after the register).
// "Movlw <mask>" for the bit.
void LoadBitMaskIntoW(int bit);
// Port address into FSR (and IRP), mask into W.
void LoadPinAddressToFsr(const std::string& name, int bit);
// Port address into GEN (GENL: its high byte on the 16-bit core), mask into GENH.
void LoadPinToGen(const std::string& name, int bit);
// The second pin: GEN2, GEN2L and GEN2H (12-bit core: ZQ2 and ZQ2H).
void LoadPinToGen2(const std::string& name, int bit);
// Inverts one bit of a register in place.
void ToggleBitOfVariable(const std::string& name, int bit);

// SETBIT and CLEARBIT variable, index; ROL and ROR variable[, carry]
// (direction 0 left, 1 right); GETBIT variable, index as a value into the
// destination (its kind, name and bit; W and the array kinds keep it in W).
void CompileSetbit();
void CompileClearbit();
void CompileRolRor(int direction);
void CompileGetbit(std::uint8_t kind, const std::string& name, std::uint8_t bit);

// DELAYUS and DELAYMS of a count (a short constant DELAYUS inline), NAP of a
// watchdog period (0-6 or its word, 18MS to 2S), SLEEP alone (the instruction)
// or of a number of seconds.
void CompileDelayus();
void CompileDelayms();
void CompileNap();
void CompileSleep();
// The count of a DELAYUS always through the library (dl@us or dlus@w, never
// inline), as SERVO times its pulse; false after an error.
bool CompileMicrosecondLibraryDelay();

// FREQOUT, DTMFOUT, SOUND and SOUND2: tones on pins through the library.
void CompileFreqout();
void CompileDtmfout();
void CompileSound();
void CompileSound2();
