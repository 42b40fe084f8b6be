#pragma once
// USBINIT, USBIN and USBOUT on the 14-bit USB devices. The USB firmware of
// the INC/USB folder runs the protocol; these statements call its entry
// points (Init@USB, GetUSB1/2, PutUSB1/2) and read its state in USWSTAT.
#include <cstdint>
#include <string>

// The USB statements compile only on a 14-bit core: the 16-bit core has no
// USB firmware. False after the error, which ends the statement.
bool UsbStatementsAvailable();

// USBINIT: starts the firmware and waits until the host has configured the
// device (USWSTAT's two low bits equal CONFIG#STATE).
void EmitUsbInit();

// USBIN endpoint, buffer, count, label and USBOUT endpoint, buffer, length,
// label; the keyword is consumed.
void CompileUsbin();
void CompileUsbout();

// The code of USBIN: the buffer's address in FSR (IRP for a buffer from 256
// up), its size in bytes (at most 255) in W, the call of GetUSB1 (endpoint 1)
// or GetUSB2 and the jump to the label when nothing was received; the count
// is left in W.
void EmitUsbIn(std::uint32_t endpoint, const std::string& buffer, std::uint32_t bufferBytes,
               const std::string& label);
// The code of USBOUT: the buffer's address in FSR, the length in W, the call
// of PutUSB1 or PutUSB2 and the jump to the label when the endpoint did not
// take the data.
void EmitUsbOut(std::uint32_t endpoint, std::uint32_t address, std::uint32_t length, const std::string& label);
