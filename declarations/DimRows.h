#pragma once
// How the DIM declarers add their rows (internal to declarations/Dim*).
#include <cstdint>
#include <string>

// Whether a row takes RAM: the next RAM address (then stepping past it, or
// staying for a row that overlays the next one), or none (a value given).
enum class RowRam { None, Take, TakeStay };

// Adds one VariableTable row through AddVariable; returns the value the row
// got (for a refused row, the value it would have had).
std::int32_t AddDimRow(const std::string& name, std::uint8_t type, const std::string& text,
                       std::uint8_t kind, std::uint8_t flag, RowRam ram, std::int32_t value = 0,
                       std::uint32_t size = 0);

// Reads "AT address": the next RAM address becomes the address; returns the
// one it replaced, for the caller to restore.
std::uint32_t ReadAtAddress();

// The next word, peeked (letters, '_' and '$').
std::string PeekOption();
