// Asking for a library routine by its label sets the routine's request, and
// a label no routine has is reported, never ignored.
#include <gtest/gtest.h>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "emit/Routines.h"
#include "tests/support/State.h"

namespace {

TEST(RoutineRequests, ALabelSetsItsRoutinesRequest) {
  struct Case {
    const char* label;
    RequestFlag flag;
  };
  const Case cases[] = {
      {"dl@ms", &LibraryRequestFlags::NeedDl_ms},          {"FLO@0832U", &LibraryRequestFlags::NeedFLO_0832U},
      {"Ee@rd", &LibraryRequestFlags::NeedEe_rd},          {"out@float", &LibraryRequestFlags::NeedOut_float},
      {"fr@out1", &LibraryRequestFlags::NeedFr_out1},      {"TAEQB@32", &LibraryRequestFlags::NeedTAEQB_32},
  };
  for (const Case& c : cases) {
    support::FreshPass(4);
    RequestRoutine(c.label);
    EXPECT_TRUE(State().Requests.*c.flag) << c.label;
    EXPECT_EQ(support::Messages(), "") << c.label;
  }
}

TEST(RoutineRequests, AnUnknownLabelIsReported) {
  support::FreshPass(3); // errors are recorded in pass 3
  RequestRoutine("no@such");
  EXPECT_NE(support::Messages().find("no@such"), std::string::npos) << support::Messages();
  EXPECT_EQ(State().ErrorCount, 1u);
}

} // namespace
