#pragma once
// Products from the 16-bit core's 8 x 8 multiplier: a schoolbook sum of the
// byte products whose place falls inside the destination, so the result is
// the exact product modulo 2^(8 x destination bytes) whatever the widths of
// the factors.
#include <cstdint>
#include <string>
#include <vector>

// A factor: its byte registers, lowest first, or a constant's bytes.
struct ProductFactor {
  std::vector<std::string> registers;
  bool constant = false;
  std::uint32_t value = 0; // the constant's 32-bit pattern
  int bytes = 0;           // how many bytes take part

  static ProductFactor Registers(std::vector<std::string> names);
  static ProductFactor Constant(std::uint32_t pattern);
};

// d := x * y, d given by its byte registers, lowest first; at most one factor
// is a constant. When d shares a byte with a factor the sum is built in
// scratch bytes (ZQ0.. or ZQ2..) and copied into d at the end.
void EmitMultiplierProduct(const ProductFactor& x, const ProductFactor& y, const std::vector<std::string>& d);
