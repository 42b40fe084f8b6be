#pragma once
// The device description file INC/P<device>.INF: numbered lines of device
// facts (one layout for 12/14-bit cores, one for the 16-bit core), then the
// register list between "** HARDWARE REGISTERS **" and "** BITNAMES **".
#include <cstdint>
#include <string>

// The path of the description file of DeviceName (found without regard to
// case); empty when there is none.
std::string DeviceFilePath();
// The same for the device named.
std::string DeviceFilePath(const std::string& device);

// Reads the file of DeviceName into DeviceInfo. Returns 1 when it exists;
// otherwise clears DeviceChosen and returns 0, DeviceInfo unchanged.
int LoadDeviceFile();

// The value of numbered line n of the loaded file (FileBuffer).
std::int32_t ReadDeviceFileValue(std::uint32_t line);

// Makes line n of FileBuffer the scanner's line; false when it is empty.
bool LoadDeviceFileLine(std::uint32_t line);

// Empties the table and declares the device's registers, the port aliases,
// XTAL, _DEFAULT_PIC_PAGES and the reserved names.
void DeclareDeviceRegisters();

// The fixed system variables placed before pass 2, and the fixed-address
// variables placed before pass 3.
void PlaceFixedSystemVariables();
void PlaceFixedAddressVariables();

// Marks the 12-bit TRIS shadows in use by the port count of the device loaded.
void MarkTrisShadows();
