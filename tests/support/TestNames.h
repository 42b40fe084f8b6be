#pragma once
// Name generators for the parameterised suites, so that each test's name says
// the case it runs and a failing line of a long log tells what failed
// (`Devices/TypedMoves.RoundTrip/16F877A`, not `.../1`). GoogleTest takes
// letters, digits and '_' in a name; NameText makes any text into one.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace support {

// The text with each run of characters other than letters and digits made
// one '_', none at either end ("0 into a TRIS copy" -> "0_into_a_TRIS_copy").
std::string NameText(std::string_view text);

// The parameter itself, as text (a device name, a statement).
struct ParamName {
  template <typename P> std::string operator()(const ::testing::TestParamInfo<P>& info) const {
    return NameText(std::string_view(info.param));
  }
};

// The parameter's `device` field.
struct DeviceName {
  template <typename P> std::string operator()(const ::testing::TestParamInfo<P>& info) const {
    return NameText(info.param.device);
  }
};

// The parameter's `device` and `what` fields (the emitter goldens).
struct DeviceWhatName {
  template <typename P> std::string operator()(const ::testing::TestParamInfo<P>& info) const {
    return NameText(std::string(info.param.device) + " " + info.param.what);
  }
};

// A prefix and the parameter, for a range of runs or shards ("Run3").
struct RangeName {
  const char* prefix;
  std::string operator()(const ::testing::TestParamInfo<int>& info) const {
    return prefix + std::to_string(info.param);
  }
};

}  // namespace support
