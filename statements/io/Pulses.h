#pragma once
// The pulse, PWM and counting statements. PULSIN, RCIN, POT and COUNTER are
// value functions too: form 0 is the statement, which reads its destination
// from the line; form 1 the value function, whose caller names the
// destination (its TypeCode, name and bit; TypeCode W leaves the value in W).
#include <cstdint>
#include <string>

// PULSIN pin, state, variable: the width of the next pulse at the state's
// level, in units of ten instruction cycles (0 on a time-out).
void CompilePulsin(int form, std::uint8_t type, const std::string& name, std::uint8_t bit);
// RCIN pin, state, variable: how long the pin stays at the level.
void CompileRcin(int form, std::uint8_t type, const std::string& name, std::uint8_t bit);
// POT pin, scale, variable: a resistor-capacitor reading, 0 to 255.
void CompilePot(int form, std::uint8_t type, const std::string& name, std::uint8_t bit);
// COUNTER pin, milliseconds, variable: the rising edges within the time.
void CompileCounter(int form, std::uint8_t type, const std::string& name, std::uint8_t bit);
// PULSOUT pin, width[, HIGH or LOW]: one pulse of ten cycles per unit.
void CompilePulsout();
// PWM pin, duty, cycles: software PWM of 256 steps a cycle.
void CompilePwm();
// HPWM channel, duty, frequency: the CCP module's PWM.
void CompileHpwm();
// SERVO pin, microseconds: one pulse timed by the microsecond delay.
void CompileServo();
