// Every parameterised test names the case it runs: a failing line in the log
// of a whole run then tells its reader what failed. A suite instantiated
// without a name generator gets the bare index (`.../3`); ctest's names are
// the same names, without the parameter's printed bytes.
#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TestNames, ParameterisedTestsNameTheirCase) {
  const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
  for (int s = 0; s < all.total_test_suite_count(); ++s) {
    const ::testing::TestSuite& suite = *all.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const ::testing::TestInfo& test = *suite.GetTestInfo(t);
      if (test.value_param() == nullptr) continue;
      const std::string name = test.name();
      const std::string last = name.substr(name.rfind('/') + 1);
      EXPECT_NE(last.find_first_not_of("0123456789"), std::string::npos)
          << suite.name() << "." << name << ": give INSTANTIATE_TEST_SUITE_P a name generator (tests/support/TestNames.h)";
    }
  }
}

}  // namespace
