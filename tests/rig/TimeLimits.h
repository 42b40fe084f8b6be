#pragma once
// The time limits under which the tests run gpsim and the compiler. They are
// there to stop a hang, not to time a run: a simulation that takes a few
// seconds alone can take many times that on a machine busy with parallel
// builds and test runs, so the limits are generous (ctest's limit for a whole
// test, set in CMakeLists.txt, is larger still).
namespace rig {

inline constexpr const char* kGpsimTimeLimitSeconds = "240";
inline constexpr const char* kCompilerTimeLimitSeconds = "240";
inline constexpr double kGpsimTimeLimit = 240;
inline constexpr double kCompilerTimeLimit = 240;

} // namespace rig
