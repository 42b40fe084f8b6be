// Readings kept by line (core/LineReadings.h): a line is read once, its
// reading stays where it is while other lines are read, and the readings
// are forgotten, and read anew, only past their limit.
#include <gtest/gtest.h>

#include <string>

#include "core/LineReadings.h"

namespace {

TEST(LineReadings, EachLineReadOnceUntilForgotten) {
  LineReadings<std::string, 2> readings;
  int reads = 0;
  auto get = [&](const std::string& line) -> const std::string& {
    return readings.Get(line, [&] {
      ++reads;
      return "read " + line;
    });
  };
  const std::string& first = get("\tmovwf A");
  EXPECT_EQ(first, "read \tmovwf A");
  EXPECT_EQ(&get("\tmovwf A"), &first);
  EXPECT_EQ(get("\tclrf B"), "read \tclrf B");
  EXPECT_EQ(get("\tmovwf A ; again"), "read \tmovwf A ; again");
  EXPECT_EQ(reads, 3);
  EXPECT_EQ(&get("\tmovwf A"), &first);
  EXPECT_EQ(reads, 3);
  readings.ForgetWhenMany();  // three lines, past the two kept
  EXPECT_EQ(get("\tmovwf A"), "read \tmovwf A");
  EXPECT_EQ(reads, 4);
  readings.ForgetWhenMany();  // one line: kept
  get("\tmovwf A");
  EXPECT_EQ(reads, 4);
}

}  // namespace
