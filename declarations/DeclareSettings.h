#pragma once
// Every DECLARE setting with its default.

struct DeclareSettings {
  int XTAL = 4;
  int WATCHDOG = 0;
  int BANK_SELECT_SWITCH = 0;
  int OPTIMISE_BIT_TEST = 0;
  int REMINDERS = 1;
  int WARNINGS = 1;
};
