#pragma once
// The simulation test rig: temporary folders, assembling and compiling, and
// running the result in gpsim. See tests/README.md.
#include "tests/rig/Assembly.h"
#include "tests/rig/Compile.h"
#include "tests/rig/MinimalLibrary.h"
#include "tests/rig/Process.h"
#include "tests/rig/Simulator.h"
#include "tests/rig/TempDir.h"
