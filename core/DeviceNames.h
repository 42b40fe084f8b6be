#pragma once
// What to tell a user whose DEVICE names a device the compiler has no
// description of: why a device gputils knows is left out (the list the
// device-file generator writes into the INC folder, LEFT_OUT.TXT), or else
// the devices of a near name.
#include <string>
#include <vector>

// The names of the devices described in the INC folder, sorted.
std::vector<std::string> KnownDeviceNames();

// The lines that follow "'<name>' PICmicro device not recognised by the
// compiler.": the reason the device is left out, or the INC folder and the
// devices of a near name.
std::vector<std::string> UnknownDeviceDetail(const std::string& name);

// The device a DEVICE line names: a name written as the data sheets write
// it, with a leading PIC (PIC16F877A), is the device without it when that is
// described and the name as written is not.
std::string DeviceMeant(const std::string& written);
