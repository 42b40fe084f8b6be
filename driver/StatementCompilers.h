#pragma once
// Every statement compiler the dispatcher calls. Each statement family
// declares its own compilers in its own header, included here;
// driver/PendingStatements.h declares the stand-ins for those not built yet.
#include "declarations/DataTables.h"
#include "declarations/Declare.h"
#include "declarations/Dim.h"
#include "declarations/Directives.h"
#include "declarations/EnableDisable.h"
#include "declarations/Interrupts.h"
#include "declarations/Macro.h"
#include "declarations/SetDefaults.h"
#include "declarations/Symbol.h"
#include "driver/DispatcherStatements.h"
#include "driver/PendingStatements.h"
#include "emit/PlainStatements.h"
#include "expressions/ValueFunctions.h"
#include "statements/InlineMnemonics.h"
#include "statements/buses/BusStatements.h"
#include "statements/conditions/BlockStatements.h"
#include "statements/conditions/Select.h"
#include "statements/flow/FlowStatements.h"
#include "statements/io/Adin.h"
#include "statements/io/Button.h"
#include "statements/io/Eeprom.h"
#include "statements/io/IoStatements.h"
#include "statements/io/Pulses.h"
#include "statements/serial_display/OutputItems.h"
#include "statements/serial_display/SerialStatements.h"

// Statement forms of the value functions: inline 0, no destination.
inline constexpr int kStatementForm = 0;
// The value-function form: the caller names the destination.
inline constexpr int kValueForm = 1;
