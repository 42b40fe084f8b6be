/*
 * Maps a bank number to its start or end field in DeviceInfo through two tables of member
 * pointers. The position in a table is the bank number, so both must stay in bank order. The
 * access bank's fields are in neither.
 */
#include "state/DeviceInfo.h"

namespace {
using Field = std::int32_t DeviceInfo::*;
constexpr Field kStarts[16] = {
    &DeviceInfo::BANK0_START,  &DeviceInfo::BANK1_START,  &DeviceInfo::BANK2_START,
    &DeviceInfo::BANK3_START,  &DeviceInfo::BANK4_START,  &DeviceInfo::BANK5_START,
    &DeviceInfo::BANK6_START,  &DeviceInfo::BANK7_START,  &DeviceInfo::BANK8_START,
    &DeviceInfo::BANK9_START,  &DeviceInfo::BANK10_START, &DeviceInfo::BANK11_START,
    &DeviceInfo::BANK12_START, &DeviceInfo::BANK13_START, &DeviceInfo::BANK14_START,
    &DeviceInfo::BANK15_START};
constexpr Field kEnds[16] = {
    &DeviceInfo::BANK0_END,  &DeviceInfo::BANK1_END,  &DeviceInfo::BANK2_END,
    &DeviceInfo::BANK3_END,  &DeviceInfo::BANK4_END,  &DeviceInfo::BANK5_END,
    &DeviceInfo::BANK6_END,  &DeviceInfo::BANK7_END,  &DeviceInfo::BANK8_END,
    &DeviceInfo::BANK9_END,  &DeviceInfo::BANK10_END, &DeviceInfo::BANK11_END,
    &DeviceInfo::BANK12_END, &DeviceInfo::BANK13_END, &DeviceInfo::BANK14_END,
    &DeviceInfo::BANK15_END};
}  // namespace

// The mask keeps the index within the 16 entries: 16 gives bank 0, -1 gives bank 15. The reference
// lets callers write the field.
std::int32_t& BankStart(DeviceInfo& d, int n) { return d.*kStarts[n & 15]; }
std::int32_t& BankEnd(DeviceInfo& d, int n) { return d.*kEnds[n & 15]; }
std::int32_t BankStart(const DeviceInfo& d, int n) { return d.*kStarts[n & 15]; }
std::int32_t BankEnd(const DeviceInfo& d, int n) { return d.*kEnds[n & 15]; }
