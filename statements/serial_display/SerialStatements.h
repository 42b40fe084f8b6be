#pragma once
// The serial statements on the 14- and 16-bit cores, and the inline forms of
// serial input that the value-function dispatcher calls.
#include <cstdint>
#include <string>

void CompileRsout();
void CompileHrsout();
void CompileHserout();
void CompileHrsout2();
void CompileHserout2();
void CompileSerout();
void CompileSerin();

void CompileRsin();
void CompileHrsin();
void CompileHrsin2();
void CompileHserin();
void CompileHserin2();

// RSOUT and RSIN on the 12-bit core.
void CompileRsoutCore12();
void CompileRsinCore12();

// B = HRSIN, {1000, T}: one byte (or one per byte of the destination)
// received into the destination (kind, name, bit); TC_W leaves it in W.
void CompileRsinInline(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompileHrsinInline(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompileHrsin2Inline(std::uint8_t kind, const std::string& name, std::uint8_t bit);

// The device checks of a USART statement (usart 1 or 2; brackets: the
// HSEROUT/HSERIN form): a USART, a second one, a baud rate the crystal
// reaches. False after an error (reported, the statement ended).
bool SerialUsartAccepts(const char* keyword, int usart, bool brackets);
