#pragma once
// Every statement compiler the dispatcher calls, by the name and arguments it
// calls them with. Each is defined by the subsystem that owns the statement;
// driver/PendingStatements.cpp holds stand-ins for those not built yet, which
// report the statement as not available (a compiler replaces its stand-in
// when it lands).
#include <cstdint>
#include <string>

// Statements the dispatcher compiles itself (ENABLE ... USBINIT).
#include "driver/DispatcherStatements.h"

// Statement forms of the value functions: inline 0, no destination.
inline constexpr int kStatementForm = 0;
// The value-function form: the caller names the destination.
inline constexpr int kValueForm = 1;

// Interrupts, debug.
void CompileOnInterrupt();
void CompileOnLowInterrupt();
void CompileOnSoftwareInterrupt();
void CompileOnDebug();
void CompileContext();

// Inline mnemonics and the decrement-and-jump family.
void CompileInlineMnemonic(const std::string& word);
void CompileDecrementJump(const std::string& word);
void CompileMacroParameterStatement(const std::string& word);
void CompileResetBank();
void CompileSetBankStatement();
void CompileReturn();

// Settings and directives.
void CompileSetDefaults();
void CompileDeclare(int afterWord);
void CompileRemarks();
void CompileEnableDirective();
void CompileDisableDirective();
void CompileLocalDirective();
void CompileErrorDirective(std::uint32_t lineNumber);
void CompileIncludeDirective();
void CompileIfDirective();
void CompileElseDirective();
void CompileEndifDirective();
void CompileDefineDirective();
void CompileUndefineDirective();
void CompileIfdefDirective();
void CompileIfndefDirective();
void CompileWhileDirective();
void CompileEndwDirective();
void CompileMacroParams();

// Macros.
void DefineMacro(const std::string& name, std::uint32_t lineNumber);
void InvokeMacro(int form, const std::string& name, std::uint8_t type, const std::string& destination,
                 std::uint8_t bit);

// Declarations and data.
void CompileDim();
void CompileSymbol();
void CompileDefine();
void CompileData();
void CompileLdata();
void CompileCdataCore14();
void CompileCdataCore16();
void CompileEdata();
void CompileRead();
void CompileRestore();
// READ and LREAD as values, into a destination of the kind (a TypeCode), its
// name and bit.
void CompileReadInline(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompileLreadInline(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompileInclude();
void CompilePush();
void CompilePop();

// Assignment and flow.
void CompileAssignment();
void CompileRem();
void CompileLookup(int form, std::uint8_t type, const std::string& name, std::uint8_t bit);
void CompileLookupl(int form, std::uint8_t type, const std::string& name, std::uint8_t bit);
void CompileLookdown(int form, std::uint8_t type, const std::string& name, std::uint8_t bit);
void CompileLookdownl(int form, std::uint8_t type, const std::string& name, std::uint8_t bit);
void CompileDec();
void CompileInc();
void CompileBranch();
void CompileBranchl();
void CompileCall(int call);
void CompileClear();
void CompileFor();
void CompileGoto();
void CompileGosub();
void CompileOnGotoGosub();
void CompilePoke();
void CompileSet();
void CompileSwap();

// Expressions.
void CompileRandom(int form, std::uint8_t type, const std::string& name, std::uint8_t bit);
void CompileSeed();

// Blocks.
void CompileIf(std::uint32_t lineNumber, const std::string& fileName, const std::string& exitLabel);
void CompileSelect(std::uint32_t lineNumber, const std::string& fileName, const std::string& exitLabel);
void CompileWhile(std::uint32_t lineNumber, const std::string& fileName);
void CompileRepeat(std::uint32_t lineNumber, const std::string& fileName);

// Hardware I/O.
void CompileAdin(int form, std::uint8_t type, const std::string& name, std::uint8_t bit);
void CompilePulsin(int form, std::uint8_t type, const std::string& name, std::uint8_t bit);
void CompilePot(int form, std::uint8_t type, const std::string& name, std::uint8_t bit);
void CompileRcin(int form, std::uint8_t type, const std::string& name, std::uint8_t bit);
void CompileCounter(int form, std::uint8_t type, const std::string& name, std::uint8_t bit);
void CompileButton();
void CompileButtonCore12();
void CompileRolRor(int ror);
// BSTART, BRESTART, BSTOP, BUSACK and the HB forms: a stand-in until the bus
// routines they call are in the library.
void CompileBusPrimitiveStatement();
void CompileBusout();
void CompileHbusout();
void CompileBusin();
void CompileHbusin();
void CompileLoadbit();
void CompileSetbit();
void CompileClearbit();
void CompileCwrite();
void CompileCerase();
void CompileDtmfout();
void CompileFreqout();
void CompileDelayms();
void CompileDelayus();
void CompileEwrite();
void CompileHigh();
void CompileLow();
void CompileInput();
void CompileOutput();
void CompileOread();
void CompileOwrite();
void CompileHpwm();
void CompilePwm();
void CompilePulsout();
void CompileServo();
void CompileSleep();
void CompileNap();
void CompileSound();
void CompileSound2();
void CompileShin();
void CompileShout();
void CompileToggle();
void CompileUsbin();
void CompileUsbout();
void CompileXin();
void CompileXout();

// Serial, print and display.
void CompileCls();
void CompileCursor();
void CompileHserout();
void CompileHserout2();
void CompileHrsout();
void CompileHrsout2();
void CompileHserin();
void CompileHserin2();
void CompileHrsin();
void CompileHrsin2();
void CompileLcdwrite();
void CompilePlotUnplot(int plot);
void CompileCircle();
void CompileBox();
void CompileLine();
void CompileLineto();
void CompilePrint();
void CompilePrintCore12();
void CompileRsout();
void CompileRsoutCore12();
void CompileRsin();
void CompileRsinCore12();
void CompileStr();
void CompileStrn();
void CompileSerin();
void CompileSerout();
