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
    std::string_view flag; // the same routine, as the writer asks for it
  };
  const Case cases[] = {
      {"dl@ms", "dl@ms"},          {"FLO@0832U", "FLO@0832U"},
      {"Ee@rd", "Ee@rd"},          {"out@float", "out@float"},
      {"fr@out1", "fr@out1"},      {"TAEQB@32", "TAEQB@32"},
      {"Ow@in", "ow@in"},          {"hbus@strt", "Hbus@strt"},
  };
  for (const Case& c : cases) {
    support::FreshPass(4);
    RequestRoutine(c.label);
    EXPECT_TRUE(State().Requests.Requested(c.flag)) << c.label;
    EXPECT_EQ(State().Requests.Keys().size(), 1u) << c.label;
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
