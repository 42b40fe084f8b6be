#pragma once
// DEVICE, CONFIG, ORG and SET_OSCCAL: the directives that describe the target.
#include "state/DeviceDirectiveState.h"

void CompileDevice();
void CompileConfig();
void CompileOrg();
void CompileSetOsccal();
