#pragma once
// The instruction emitter: every assembler line of generated code is written by
// one of these functions, through the line sink.
//
// Lines have the form "\tMnemonic operands"; file-register operands are the
// register's assembler name followed by ",F" or ",W", bit operands the name, a
// comma and the bit number; literals are written exactly as passed. Every
// emitter that names a file register selects its RAM bank first, except the
// NoBank forms.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// ----------------------------------------------------------- RAM bank selection
bool IsUnbankedRegister(const std::string& name);
void SelectRamBank(const std::string& name);
void ResetRamBank();
// A label line: code reaches it by a jump, so the RAM bank returns to 0.
void EmitLabelLine(std::string_view text);
void ForceResetRamBank(); // both bank bits cleared (Movlb 0), recorded always
void CompileSetBank(const std::string& name);
void AssumeFsrRamBank(const std::string& name);

// ------------------------------------------- file register with destination
void EmitAndwf(const std::string& name, int toFile);
void EmitComf(const std::string& name, int toFile);
void EmitSwapf(const std::string& name, int toFile);
void EmitSubwf(const std::string& name, int toFile);
void EmitIncf(const std::string& name, int toFile);
void EmitIncfsz(const std::string& name, int toFile);
void EmitIncfszToF(const std::string& name);
void EmitDecf(const std::string& name, int toFile);
void EmitDecfToF(const std::string& name);
void EmitDecfsz(const std::string& name, int toFile);
void EmitDecfszToF(const std::string& name);
void EmitMovf(const std::string& name, int toFile);
void EmitMovfToF(const std::string& name);
void EmitMovfToW(const std::string& name);
void EmitXorwf(const std::string& name, int toFile);
void EmitXorwfToF(const std::string& name);
void EmitXorwfToW(const std::string& name);
void EmitIorwf(const std::string& name, int toFile);
void EmitIorwfToF(const std::string& name);
void EmitIorwfToW(const std::string& name);
void EmitAddwf(const std::string& name, int toFile);
void EmitAddwfToF(const std::string& name);
void EmitAddwfToW(const std::string& name);
void EmitRrf(const std::string& name, int toFile); // Rrcf on the 16-bit core
void EmitRlf(const std::string& name, int toFile); // Rlcf on the 16-bit core
// 16-bit core only.
void EmitAddwfc(const std::string& name, int toFile);
void EmitAddwfcToF(const std::string& name);
void EmitAddwfcToW(const std::string& name);
void EmitSubwfb(const std::string& name, int toFile);
void EmitSubwfbToW(const std::string& name);
void EmitSubfwb(const std::string& name, int toFile);
void EmitInfsnzToW(const std::string& name);

// ---------------------------------------- file register without destination
void EmitClrf(const std::string& name);
void EmitMovwf(const std::string& name);
// 16-bit core only.
void EmitMulwf(const std::string& name);
void EmitTstfsz(const std::string& name);
void EmitCpfseq(const std::string& name);
void EmitCpfsgt(const std::string& name);
void EmitCpfslt(const std::string& name);

// ------------------------------------------------------------------ bit forms
// A bit number above 7 is reported (error 72) and nothing is written.
void EmitBtfss(const std::string& name, int bit);
void EmitBtfsc(const std::string& name, int bit);
void EmitBsf(const std::string& name, int bit);
void EmitBcf(const std::string& name, int bit);
void EmitBtg(const std::string& name, int bit); // 16-bit core
void EmitBtfssNoBank(const std::string& name, int bit);
void EmitBtfscNoBank(const std::string& name, int bit);
void EmitBsfNoBank(const std::string& name, int bit);
void EmitBcfNoBank(const std::string& name, int bit);
// The indirect address's ninth bit (the 14-bit core's IRP), the bank left
// as it is.
void EmitSetIndirectHigh();
void EmitClearIndirectHigh();

// -------------------------------------------------------------- literal forms
void EmitMovlw(const std::string& literal);
void EmitAndlw(const std::string& literal);
void EmitIorlw(const std::string& literal);
void EmitXorlw(const std::string& literal);
void EmitAddlw(const std::string& literal);
void EmitSublw(const std::string& literal);
void EmitRetlw(const std::string& literal);
void EmitGoto(const std::string& label); // raw jump: no bank reset, no page macro
void EmitTris(const std::string& port);
// 16-bit core only.
void EmitMullw(const std::string& literal);
void EmitMovlb(const std::string& literal);
void EmitBra(const std::string& label);
void EmitBz(const std::string& label);
void EmitBnz(const std::string& label);
void EmitBc(const std::string& label);
void EmitBnc(const std::string& label);
void EmitTblrd(const std::string& suffix); // "*" or "*+", joined without a blank

// --------------------------------------------------------- without an operand
void EmitNop();
void EmitClrw();
void EmitPush(); // 16-bit core
void EmitRetfie();
void EmitOption(); // 12-bit core
void EmitClrwdt(); // only while WATCHDOG is on

// ---------------------------------------- STATUS flags (bit forms on 12-bit)
void EmitClrc();
void EmitSetc();
void EmitClrdc();
void EmitSetdc();
void EmitClrz();
void EmitSetz();
void EmitSkpc();
void EmitSkpnc();
void EmitSkpdc();
void EmitSkpndc();
void EmitSkpz();
void EmitSkpnz();

// ------------------------------------------------------------------ raw forms
// An instruction written as given, "\tMnemonic operands", with no bank
// selection: for spellings the emitters above do not write (Movfw, a
// lower-case destination, a mnemonic as the program wrote it, a page macro)
// and for registers whose bank the caller has set itself.
void EmitRaw(const std::string& mnemonic, const std::string& operands = {});
// A whole instruction line already formed ("\tClrwdt" from a table).
void EmitRawLine(std::string_view line);
// A label the code reaches with its bank set by itself: no bank reset
// (EmitLabelLine resets the bank).
void EmitLabel(std::string_view label);

// ------------------------------------------------------------------ composites
void EmitSetf(const std::string& name);
void EmitMovlwMovwf(const std::string& literal, const std::string& name);
void EmitIncfJumpIfZero(const std::string& name, const std::string& label, int toFile);
void EmitDecfJumpIfNotZero(const std::string& name, const std::string& label, int toFile);
void EmitLfsr(const std::string& number, const std::string& value);
void EmitMovff(const std::string& source, const std::string& destination);

// ------------------------------------------------------ jumps, calls, pages
void EmitJump(const std::string& label);
void EmitPagedJump(const std::string& label);
void EmitCall(const std::string& label);
// A call of a routine that takes a value in the carry: setCarry writes the
// lines that set it (after any page selection that could change it).
void EmitCallWithCarry(const std::string& label, const std::function<void()>& setCarry);
void EmitBitTestJump(int jumpIfSet, const std::string& name, int bit, const std::string& label);
void EmitOnDebugHook(const std::string& handlerLabel);
// The statement prologue: the ON DEBUG hook and, except on the 12-bit core,
// the call of the software-interrupt poll.
void EmitStatementPrologue();
// The ON DEBUG hook alone (while the hook is active).
void EmitDebugHook();
// Places a new "Pb@lb" label (the shared label counter, incremented first)
// with EmitLabelLine, keeps it as the unique-label text and returns it. Every
// "Pb@lb" label comes from here, so no two are alike.
std::string PlaceUniqueLabel();
void EmitPageCrossingGuard(const std::string& sizeText);
// Code a Call or a computed jump must reach moves on to the next page where
// it would begin past the part of its page they reach (the 12-bit core's
// second 256 words of 512).
void EmitAlignTo512Words();
// Around code the program writes in assembler itself (and the compiler's own
// relative jumps among it): on a 12- or 14-bit device of several code pages
// its jumps and calls take their page from the page bits as they stand, so
// the block is preceded by the selection of its own page wherever the
// assembled layout does not prove the bits already hold it.
void BeginOwnPageBlock();
void EndOwnPageBlock();
// The next "P@LB" loop label. Every P@LB label, whoever makes it, takes its
// number from this one series so that no two can collide.
std::string NewPageLoopLabel();

// ---------------------------------------------------------- 12-bit TRIS writes
// The shadows in use are marked at pass start from the device's port count.
void WriteTrisConstant(const std::string& value, const std::string& port);
void WriteTrisBit(const std::string& value, const std::string& port, int bit);
// After a whole-byte store of W into a shadow (withReload false) or a bit
// change (withReload true): the line that moves the shadow into the real
// register. Nothing for other names or other cores.
void EmitTrisShadowStep(const std::string& name, bool withReload);

// ------------------------------------------------- variable bit index operations
void BuildBitMaskByte();
void BuildBitMaskWord();
void BuildBitMaskDword();
void SetVariableBitByte(const std::string& name);
void SetVariableBitWord(const std::string& name);
void SetVariableBitDword(const std::string& name);
void ClearVariableBitByte(const std::string& name);
void ClearVariableBitWord(const std::string& name);
void ClearVariableBitDword(const std::string& name);
void GetVariableBitByte(int indexKind);
void GetVariableBitWord(int indexKind);
void GetVariableBitDword(int indexKind);
